/*
 * Tests Bundle::load against information files written into a temporary device's package folder.
 * Each case writes the file through an InfoMaker, then loads it and checks the outcome. Accepted
 * cases must return a bundle. Refused cases must return none, together with a non-empty error text
 * that holds no line break.
 */
#include "Bundle.h"

#include "TemporaryDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using platform::Bundle;

// Puts the information file in place, in whatever form a case needs.
using InfoMaker = std::function<void(const std::string& path)>;

InfoMaker text(const std::string& content) {
  return [content](const std::string& path) { std::ofstream(path, std::ios::binary) << content; };
}

// A one-entry object under the identifier key, serialised by Value::dump, so identifier cases
// differ only in that one string.
InfoMaker identifier(const std::string& value) {
  return text(platform::Value{{Bundle::IdentifierKey, value}}.dump());
}

std::shared_ptr<Bundle> load(const platform::TemporaryDevice& device, const InfoMaker& makeInfo,
                             std::string& error) {
  // The path is cleared first, so each maker starts from nothing; remove also takes away the empty
  // directory that one refused case leaves behind.
  std::string path = device.package() + "/" + Bundle::InfoFileName;
  std::filesystem::remove(path);
  makeInfo(path);
  return Bundle::load(device.package(), error);
}

} // namespace

TEST(BundleTest, LoadsAnInformationFileWithAReverseDomainIdentifierOrNone) {
  platform::TemporaryDevice device;
  // Sizes sit on the bound: a 7-byte prefix, MaximumInfoFileSize - 9 x's and a 2-byte suffix add
  // up to exactly the bound. The outer object and MaximumOutsideJSONDepth - 1 nested arrays reach
  // the depth limit exactly.
  for (const InfoMaker& makeInfo :
       {identifier("com.example.app"), identifier("x"), identifier("a-b.C1.9"), text("{}"),
        text("\xEF\xBB\xBF{\"CFBundleName\": \"N\"}"),
        // Exactly as large as the bound.
        text("{\"a\": \"" + std::string(Bundle::MaximumInfoFileSize - 9, 'x') + "\"}"),
        text("{\"a\":" + std::string(platform::MaximumOutsideJSONDepth - 1, '[') +
             std::string(platform::MaximumOutsideJSONDepth - 1, ']') + "}")}) {
    std::string error;
    EXPECT_TRUE(load(device, makeInfo, error)) << error;
  }
}

TEST(BundleTest, RefusesWhatIsNotAnInformationFileWithOneLine) {
  platform::TemporaryDevice device;
  // Refused cases: a directory, a FIFO, no file at all, and files over the bound (the -8 case is
  // one byte over: 7 + 2 + bound - 8). Also an out-of-range number, 200000-deep nesting, a
  // top-level array and a bad string byte. The rest are identifiers with empty labels, separators,
  // spaces, bytes outside ASCII or a non-string value.
  const InfoMaker refused[] = {
      [](const std::string& path) { std::filesystem::create_directory(path); },
      [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
      [](const std::string&) {},
      text("{\"a\": \"" + std::string(Bundle::MaximumInfoFileSize, 'x') + "\"}"),
      text("{\"a\": \"" + std::string(Bundle::MaximumInfoFileSize - 8, 'x') + "\"}"),
      text(R"({"CFBundleName": 1e400})"),
      text("{\"CFBundleName\":" + std::string(200000, '[') + std::string(200000, ']') + "}"),
      text("[]"),
      text("{\"CFBundleName\": \"\xff\"}"),
      identifier("../../../../x"),
      identifier(".."),
      identifier(""),
      identifier("a..b"),
      identifier(".a"),
      identifier("a."),
      identifier("a/b"),
      identifier("a b"),
      identifier("com.ex\xC3\xA4mple"),
      text(R"({"CFBundleIdentifier": 7})"),
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    std::string error;
    EXPECT_FALSE(load(device, refused[i], error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
    // No newline may appear anywhere in the error text.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}
