/*
 * Tests PlatformArguments::parse. One test passes every setting at once and checks each field,
 * including a fractional screen height kept as given. The other passes a list of argument vectors,
 * and each one must be refused with a non-empty error.
 */
#include "PlatformArguments.h"

#include <gtest/gtest.h>

using platform::PlatformArguments;

TEST(PlatformArgumentsTest, ReadsEverySetting) {
  std::string error;
  auto parsed = PlatformArguments::parse(
      {"--package", "/p", "--home", "/h", "--screen", "320x568.5", "--url", "demo://item/1"},
      error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->packageFolder, "/p");
  EXPECT_EQ(parsed->homeFolder, "/h");
  // A WIDTHxHEIGHT screen size becomes bounds at the origin, so "320x568.5" gives {0, 0, 320,
  // 568.5}.
  EXPECT_EQ(parsed->screenBounds, (platform::Rect{0, 0, 320, 568.5}));
  EXPECT_EQ(parsed->launchURL, "demo://item/1");
}

TEST(PlatformArgumentsTest, RefusesUnknownAndMalformedArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--verbose"},
      {"--home"},
      {"--home", ""},
      {"--screen", "320"},
      {"--screen", "0x10"},
      {"--screen", "axb"},
      {"--screen", "10x-5"},
      {"--url", "no scheme"},
      {"positional"},
      {"--screen", "infxinf"},
      {"--screen", "10xinf"},
      {"--screen", "nanx10"},
      {"--screen", "1e999x10"},
      // Not UTF-8.
      {"--url", "demo://\xff"},
      {"--home", "/h\xc3"},
      {"--package", "/p\xed\xa0\x80"},
      // Not a URL: spaces and control characters.
      {"--url", "demo://a b"},
      {"--url", "demo://a\nb"},
      {"--url", "demo://\x1b[2J"},
      {"--url", "demo://a\xc2\x85"},
      // Given twice, even with the same value.
      {"--url", "a:", "--url", "b:"},
      {"--home", "/h", "--package", "/p", "--home", "/h"},
  };
  // Each vector is parsed alone with a fresh error string, so an error left by an earlier vector
  // cannot satisfy the check; a failure message shows only the vector's first argument.
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(PlatformArguments::parse(arguments, error)) << arguments.front();
    EXPECT_FALSE(error.empty());
  }
}
