// The built app-host as a user runs it, each test on a fresh temporary device
// with its own small script: the key-value store and the deep-link module as
// the script reaches them, and the example application.

#include "platform/DeviceProcess.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

using platform::DeviceProcess;
using platform::TemporaryDevice;

// Reads the whole file as bytes. A missing file yields an empty string, because the failed stream
// gives an empty range.
std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds the store's directory under the device's home from defaultInfo's identifier. It matches
// only devices built with the default information.
std::string storageDirectory(const TemporaryDevice& device) {
  return device.home() + "/Library/Application Support/" +
         TemporaryDevice::defaultInfo()["CFBundleIdentifier"].get<std::string>() +
         "/HSTLocalStorage_V1";
}

// Runs the built app-host once on the device. input becomes its standard input; nullopt means
// none.
DeviceProcess runOnce(const TemporaryDevice& device, const std::optional<std::string>& input,
                      std::vector<std::string> arguments = {}) {
  return DeviceProcess::run(APP_HOST_PATH, device, input, std::move(arguments));
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The lines of `out` that the script wrote for its "url" events.
std::vector<std::string> urlEvents(const std::string& out) {
  std::vector<std::string> events;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Only lines starting with "url event" count; anything else the run prints is ignored.
    if (line.starts_with("url event")) {
      events.push_back(line);
    }
  }
  return events;
}

bool endsWith(const std::string& text, const std::string& end) {
  // The size check comes first, so the compare offset never goes below zero when end is longer
  // than text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(AppHostEndToEndTest, TheStoresSixOperationsAnswerTheScriptInTheirShapes) {
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    var store = host.modules.KeyValueStorage;
    function answer(name) {
      return function () { host.log(name, Array.prototype.slice.call(arguments)); };
    }
    store.setSeveral([["a", "1"], ["", "lost"], ["b", '{"x":{"y":1}}']], answer("set"));
    store.mergeSeveral([["b", '{"x":{"z":2}}'], ["c", "new"]], answer("merge"));
    store.getSeveral(["a", "b", "c", "never"], answer("get"));
    store.removeSeveral(["a", "never"], answer("remove"));
    store.listKeys(function (errors, keys) { host.log("list", [errors, keys.sort()]); });
    store.clearStore(answer("clear"));
    store.listKeys(answer("list after clear"));
  )");
  // Other output may come before these lines, so only the ending is compared.
  auto outcome = runOnce(device, std::nullopt);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  // The empty key is reported as an error, while a and b are still stored. Merging deep-merges b's
  // JSON: {"x":{"y":1}} and {"x":{"z":2}} give {"x":{"y":1,"z":2}}. The missing key pairs with
  // null, and removing an absent key is no error. The script sorts keys itself, so the list does
  // not depend on the store's order.
  EXPECT_TRUE(endsWith(
      outcome.out,
      R"(set [[{"key":"","message":"Invalid key - must be at least one character.  Key: "}]])"
      "\n"
      R"(merge [null])"
      "\n"
      R"(get [null,[["a","1"],["b","{\"x\":{\"y\":1,\"z\":2}}"],["c","new"],["never",null]]])"
      "\n"
      R"(remove [null])"
      "\n"
      R"(list [null,["b","c"]])"
      "\n"
      R"(clear [null])"
      "\n"
      R"(list after clear [null,[]])"
      "\n"))
      << outcome.out;
}

TEST(AppHostEndToEndTest, WhatOneProcessStoresTheNextReadsFromTheLayoutsFiles) {
  // The first run finds nothing and stores a short value, kept in the
  // manifest, and a long one, kept in a file of its own.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    var store = host.modules.KeyValueStorage;
    store.getSeveral(["short", "long"], function (errors, pairs) {
      host.log("found", errors, pairs[0][1], pairs[1][1] && pairs[1][1].length);
      if (pairs[0][1] === null) {
        store.setSeveral([["short", "kept inline"], ["long", new Array(2001).join("x")]],
                         function (errors) { host.log("stored", errors); });
      }
    });
  )");
  // No standard input at all on the first run.
  auto first = runOnce(device, std::nullopt);
  EXPECT_EQ(first.exitStatus, 0) << first.error;
  // "found null null null": the errors, the short value, and the long length, which is null
  // because && stops at the null value. new Array(2001).join("x") gives 2000 x's, one per gap
  // between 2001 slots.
  EXPECT_TRUE(endsWith(first.out, "found null null null\nstored null\n")) << first.out;
  // The store's trace of a first start stays below the console's levels.
  EXPECT_FALSE(contains(first.error, "Manifest does not exist")) << first.error;

  const std::string directory = storageDirectory(device);
  // The long key's manifest entry is null; its value lives in the file checked next.
  EXPECT_EQ(nlohmann::json::parse(contentOf(directory + "/manifest.json")),
            (nlohmann::json{{"short", "kept inline"}, {"long", nullptr}}));
  // A value file is named by the lower-case MD5 hex digest of its key ("long").
  EXPECT_EQ(contentOf(directory + "/0f5264038205edfb1ac05fbb0e8c5e94"), std::string(2000, 'x'));

  // The second run reads both values back: the inline short one and the long one, length 2000.
  auto second = runOnce(device, "quit\n");
  EXPECT_EQ(second.exitStatus, 0) << second.error;
  EXPECT_TRUE(endsWith(second.out, "found null kept inline 2000\n")) << second.out;
}

TEST(AppHostEndToEndTest, AStoreCallWithTheWrongArgumentCountIsAScriptErrorAndStoresNothing) {
  const struct {
    std::string call;
    std::string error;
  } cases[] = {
      {R"(setSeveral([["kept", "no"]], function () {}, "extra"))",
       "KeyValueStorage.setSeveral expects 2 arguments (the last a callback function), got 3"},
      {R"(setSeveral([["kept", "no"]]))",
       "KeyValueStorage.setSeveral expects 2 arguments (the last a callback function), got 1"},
  };
  for (const auto& badCall : cases) {
    // Each case gets a fresh device, so nothing stored by an earlier case can hide this one.
    TemporaryDevice device(TemporaryDevice::defaultInfo(), "host.modules.KeyValueStorage." +
                                                               badCall.call +
                                                               ";\nhost.log('not reached');\n");
    auto outcome = runOnce(device, "quit\n");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
    EXPECT_TRUE(contains(outcome.error, "script error: TypeError: " + badCall.error + " (" +
                                            device.package() + "/main.jsbundle:1)\n"))
        << outcome.error;
    EXPECT_FALSE(contains(outcome.out, "not reached")) << outcome.out;
    // With no manifest, not even the valid pair was stored.
    EXPECT_FALSE(std::filesystem::exists(storageDirectory(device) + "/manifest.json"));
  }
}

TEST(AppHostEndToEndTest, TheLaunchURLAndEveryOpenedURLReachTheScript) {
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    var deepLink = host.modules.DeepLink;
    host.registerEntry("main", function (props) {
      host.log("launched with", props.url, "initial URL", deepLink.getInitialURL());
      host.on("url", function (event) {
        host.log("url event", event.url, "initial URL", deepLink.getInitialURL());
      });
      return "ready";
    });
  )");
  // The launch URL comes in the launch options, and once the launch is done
  // it is opened as any URL: the deep-link module then answers it.
  auto launched = runOnce(device, std::nullopt, {"--url", "demo://launch"});
  // While the entry runs the initial URL is still null. The launch URL then comes as a url event,
  // by which time getInitialURL answers it.
  EXPECT_EQ(launched.exitStatus, 0) << launched.error;
  EXPECT_TRUE(contains(launched.out, "launched with demo://launch initial URL null\n"))
      << launched.out;
  EXPECT_EQ(urlEvents(launched.out),
            (std::vector<std::string>{"url event demo://launch initial URL demo://launch"}));

  // Same launch URL plus three events. The launch's own event comes first, then the rest in input
  // order.
  auto outcome =
      runOnce(device,
              "open-url demo://one\n"
              "open-url https://example.com/two\n"
              "continue-activity NSUserActivityTypeBrowsingWeb https://example.com/item/7\n",
              {"--url", "demo://launch"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  auto events = urlEvents(outcome.out);
  ASSERT_EQ(events.size(), 4u) << outcome.out;
  EXPECT_TRUE(events[0].starts_with("url event demo://launch ")) << events[0];
  EXPECT_TRUE(events[1].starts_with("url event demo://one ")) << events[1];
  EXPECT_TRUE(events[2].starts_with("url event https://example.com/two ")) << events[2];
  // The last event reaches the script after every platform event has been
  // handled: the web link was announced but did not replace the initial URL.
  EXPECT_EQ(events[3], "url event https://example.com/item/7 initial URL https://example.com/two");
}

TEST(AppHostEndToEndTest, TheOtherActivityEventsReachTheDelegateAndAreAnswered) {
  TemporaryDevice device;
  // None of these events opens a URL. Each is answered or delivered, and the result is printed on
  // standard output.
  auto outcome = runOnce(device, "will-continue-activity com.example.view\n"
                                 "activity-updated NSUserActivityTypeBrowsingWeb https://e.com/a\n"
                                 "activity-failed com.example.view the device is locked\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  // No registered subscriber takes these, so none is named before the answer.
  EXPECT_TRUE(endsWith(outcome.out, "will-continue-activity com.example.view: answered false\n"
                                    "activity-updated NSUserActivityTypeBrowsingWeb: delivered\n"
                                    "activity-failed com.example.view: delivered\n"))
      << outcome.out;
}

TEST(AppHostEndToEndTest, TheExampleApplicationCountsItsLaunchesAndShowsItsURLs) {
  // The example bundle becomes the device's script. The same device is reused, so its stored
  // launch count goes from 1 to 2.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), contentOf(EXAMPLE_BUNDLE_PATH));
  auto first = runOnce(device, std::nullopt);
  EXPECT_EQ(first.exitStatus, 0) << first.error;
  EXPECT_TRUE(endsWith(first.out, "window: root view\n"
                                  "  Page {\"title\":\"Example\"}\n"
                                  "    \"Launch number 1\"\n"
                                  "    \"Launched without a URL\"\n"))
      << first.out;

  // The opened URL and the stored count may reach the script in either order;
  // the page ends the same.
  auto second = runOnce(device, "open-url demo://x\nquit\n", {"--url", "demo://item/1"});
  EXPECT_EQ(second.exitStatus, 0) << second.error;
  EXPECT_TRUE(endsWith(second.out, "window: root view\n"
                                   "  Page {\"title\":\"Example\"}\n"
                                   "    \"Launch number 2\"\n"
                                   "    \"Launched with demo://item/1\"\n"
                                   "    Link {\"url\":\"demo://x\"}\n"
                                   "      \"Opened demo://x\"\n"))
      << second.out;

  // The page keeps the latest twenty URLs, so that it does not grow without end.
  std::string input;
  // Twenty-one opens, one more than the page keeps.
  for (int i = 1; i <= 21; ++i) {
    input += "open-url demo://" + std::to_string(i) + "\n";
  }
  auto third = runOnce(device, input + "quit\n");
  EXPECT_EQ(third.exitStatus, 0) << third.error;
  // The page is printed again after changes, so only its last printout is checked.
  std::size_t lastPageStart = third.out.rfind("window: root view\n");
  ASSERT_NE(lastPageStart, std::string::npos) << third.out;
  std::string lastPage = third.out.substr(lastPageStart);
  // Four header lines (window, Page, launch number, launch URL) plus two per link (Link and its
  // text) for twenty links: 4 + 2 * 20 = 44.
  EXPECT_EQ(std::count(lastPage.begin(), lastPage.end(), '\n'), 4 + 2 * 20) << lastPage;
  EXPECT_TRUE(contains(lastPage, "    \"Launched without a URL\"\n"
                                 "    Link {\"url\":\"demo://2\"}\n"))
      << lastPage;
  // The newest URL is last.
  EXPECT_TRUE(endsWith(lastPage, "\"Opened demo://21\"\n")) << lastPage;
}

TEST(AppHostEndToEndTest, ABadArgumentOrPackageEndsTheLaunchWithStatusTwoAndOneLine) {
  using SpoilPackage = std::function<void(const std::string& infoPath)>;
  // Makes a spoiler that overwrites the information file with the given content.
  auto writeInfo = [](const std::string& content) -> SpoilPackage {
    return [content](const std::string& infoPath) {
      std::ofstream(infoPath, std::ios::binary | std::ios::trunc) << content;
    };
  };
  const std::string usage =
      "usage: [--package DIR] [--home DIR] [--screen WIDTHxHEIGHT] [--url URL]\n";
  // Argument errors end with the usage line; package errors name the file path or the bad
  // identifier, without usage.
  const struct {
    std::vector<std::string> arguments;
    SpoilPackage spoil;
    std::string error;
  } cases[] = {
      {{"--url", "demo://\xff"}, nullptr, "an argument is not valid UTF-8\n" + usage},
      {{"--url", "a:", "--url", "b:"}, nullptr, "--url is given more than once\n" + usage},
      {{"--screen", "infxinf"},
       nullptr,
       "--screen takes WIDTHxHEIGHT with two finite positive numbers, got: infxinf\n" + usage},
      {{},
       [](const std::string& infoPath) {
         // A directory now stands where the information file was.
         std::filesystem::remove(infoPath);
         std::filesystem::create_directory(infoPath);
       },
       "the package information file is not a regular file: %INFO%\n"},
      {{},
       writeInfo("{\"CFBundleName\":" + std::string(200000, '[') + std::string(200000, ']') + "}"),
       "the package information file is not a JSON object (nested deeper than 100 levels): "
       "%INFO%\n"},
      {{},
       writeInfo(R"({"CFBundleName": [1, -1e400]})"),
       "the package information file is not a JSON object (a number is out of range): %INFO%\n"},
      {{},
       writeInfo(R"({"CFBundleIdentifier": "../../../../x"})"),
       "the package's CFBundleIdentifier is not a reverse-domain identifier (letters, digits, "
       "hyphens and periods): \"../../../../x\"\n"},
  };
  for (const auto& c : cases) {
    TemporaryDevice device;
    const std::string infoPath = device.package() + "/Info.json";
    // A case without a spoiler keeps the device's default package.
    if (c.spoil) {
      c.spoil(infoPath);
    }
    auto outcome = runOnce(device, std::nullopt, c.arguments);
    std::string expected = c.error;
    // The marker %INFO% is replaced by this device's information file path; 6 is the marker's
    // length.
    if (auto at = expected.find("%INFO%"); at != std::string::npos) {
      expected.replace(at, 6, infoPath);
    }
    // Exact equality, so the message is the only thing on standard error.
    EXPECT_EQ(outcome.exitStatus, 2) << expected;
    EXPECT_EQ(outcome.error, expected);
  }
}

TEST(AppHostEndToEndTest, AnEventLineNotUTF8OrTooLongIsSkippedWithOneLineAndTheRunGoesOn) {
  TemporaryDevice device;
  // Three bad lines come first. One has a lone 0xE9 byte, one ends in 0xC3 with no continuation
  // byte, and the third is 9 + 7 + 65536 bytes, over the 65536 limit. The last line is good.
  auto outcome =
      runOnce(device, "open-url demo://\xe9\n"
                      "continue-activity NSUserActivityTypeBrowsingWeb https://e.com/\xc3\n"
                      "open-url demo://" +
                          std::string(64 * 1024, 'x') +
                          "\n"
                          "open-url demo://after\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(contains(outcome.error,
                       "event input: the line is not valid UTF-8 (line skipped)\n"
                       "event input: the line is not valid UTF-8 (line skipped)\n"
                       "event input: a line longer than 65536 bytes (line skipped)\n"))
      << outcome.error;
  // The run goes on past the skipped lines and handles the good one.
  EXPECT_TRUE(contains(outcome.out, "open-url demo://after: answered false\n")) << outcome.out;
}

TEST(AppHostEndToEndTest, AClosedStandardStreamIsFilledSoAClosedInputEndsTheRunAfterTheLaunch) {
  const std::string script = R"(
    var store = host.modules.KeyValueStorage;
    store.setSeveral([["k", "v"]], function (errors) {
      store.getSeveral(["k"], function (errors, pairs) { host.log("stored", pairs[0][1]); });
    });
  )";
  // The script registers no entry, so the run writes an error line too: with
  // descriptor 2 closed it goes to /dev/null, and a write that failed would
  // end the run with status 1.
  for (int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    TemporaryDevice device(TemporaryDevice::defaultInfo(), script);
    // Each run starts with one of descriptors 0, 1 or 2 closed.
    auto outcome =
        DeviceProcess::run(APP_HOST_PATH, device, "quit\n", {}, {.closedStreams = {closed}});
    EXPECT_EQ(outcome.exitStatus, 0) << "closed " << closed << ": " << outcome.error;
    // With standard output closed there is nothing to read back.
    if (closed != STDOUT_FILENO) {
      EXPECT_TRUE(endsWith(outcome.out, "stored v\n"))
          << "closed " << closed << ": " << outcome.out;
    }
    // No file of the store was taken for a standard stream.
    EXPECT_EQ(nlohmann::json::parse(contentOf(storageDirectory(device) + "/manifest.json")),
              (nlohmann::json{{"k", "v"}}))
        << "closed " << closed;
  }
}

TEST(AppHostEndToEndTest, TextsThatAreNotUnicodeAreWrittenAsUTF8WithReplacementCharacters) {
  // A lone surrogate in a view's type, code points past U+10FFFF (the second
  // one's last byte is 0x9B, a C1 control on some terminals) in a logged text
  // and in an uncaught error.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    host.registerEntry("main", function () {
      host.log(Duktape.dec("jx", '"A\\U7fffffffB\\U0011009bC"'));
      return {type: "T\ud800"};
    });
    throw new Error(Duktape.dec("jx", '"E\\U0011009bF"'));
  )");
  auto outcome = runOnce(device, std::nullopt);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  // U+FFFD encoded in UTF-8.
  const std::string replacement = "\xEF\xBF\xBD";
  auto replacements = [&](int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
      repeated += replacement;
    }
    return repeated;
  };
  // Each code point beyond the range becomes one replacement per byte of its extended encoding: 6
  // for U+7FFFFFFF and 4 for U+0011009B.
  EXPECT_TRUE(contains(outcome.out, "\nA" + replacements(6) + "B" + replacements(4) + "C\n"))
      << outcome.out;
  // The lone surrogate is three bytes, hence three replacements.
  EXPECT_TRUE(contains(outcome.out, "window: root view\n  T" + replacements(3) + "\n"))
      << outcome.out;
  EXPECT_TRUE(contains(outcome.error, "script error: Error: E" + replacements(4) + "F ("))
      << outcome.error;
  // Both streams as a whole must be valid UTF-8.
  EXPECT_TRUE(platform::isValidUTF8(outcome.out)) << outcome.out;
  EXPECT_TRUE(platform::isValidUTF8(outcome.error)) << outcome.error;
}

TEST(AppHostEndToEndTest, OutputThatCannotBeWrittenEndsTheRunWithStatusOneAndOneLine) {
  const struct {
    platform::OutputTarget output;
    std::string error;
  } cases[] = {
      {platform::OutputTarget::FullDevice,
       "cannot write standard output: No space left on device\n"},
      {platform::OutputTarget::ClosedPipe, "cannot write standard output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    TemporaryDevice device;
    // One open-url event forces an output line, which the target cannot take.
    auto outcome =
        DeviceProcess::run(APP_HOST_PATH, device, "open-url demo://x\n", {}, {.output = c.output});
    EXPECT_EQ(outcome.exitStatus, 1) << c.error;
    // One line that says so, the last one.
    EXPECT_TRUE(endsWith(outcome.error, c.error)) << outcome.error;
    // The first "cannot write" starts exactly where the expected last line starts, so the message
    // appears once and ends the error output.
    EXPECT_EQ(outcome.error.find("cannot write"), outcome.error.size() - c.error.size())
        << outcome.error;
  }
}

TEST(AppHostEndToEndTest, ControlCharactersFromOutsideAreRefusedInURLsAndShownEscaped) {
  using namespace std::string_literals;
  const std::string usage =
      "usage: [--package DIR] [--home DIR] [--screen WIDTHxHEIGHT] [--url URL]\n";
  const std::string refusedURL = "open-url needs an absolute URL (no spaces or control characters)";
  const struct {
    std::string input;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
    std::string error;
  } cases[] = {
      {"open-url demo://a\x1b[2J\n", {}, 0, "", "event input: " + refusedURL + " (line skipped)\n"},
      {"open-url demo://a\x07\n", {}, 0, "", "event input: " + refusedURL + " (line skipped)\n"},
      {"open-url demo://a\rforged\n",
       {},
       0,
       "",
       "event input: " + refusedURL + " (line skipped)\n"},
      {"open-url demo://a\xc2\x9b"
       "2J\n",
       {},
       0,
       "",
       "event input: " + refusedURL + " (line skipped)\n"},
      {"continue-activity NSUserActivityTypeBrowsingWeb https://e.com/\x1b]0;x\x07\n",
       {},
       0,
       "",
       "event input: continue-activity page URL must be an absolute URL (no spaces or control "
       "characters) (line skipped)\n"},
      {"continue-activity com.example\x1b[2Jview\n",
       {},
       0,
       "continue-activity com.example\\u001b[2Jview: answered false\n",
       ""},
      {"will-continue-activity a\x00"
       "b\xc2\x9b"
       "c\x7f\n"s,
       {},
       0,
       "will-continue-activity a\\u0000b\\u009bc\\u007f: answered false\n",
       ""},
      {"activity-updated a\rb\n", {}, 0, "activity-updated a\\rb: delivered\n", ""},
      {"forged\x1b[1A\x1b[2K\n",
       {},
       0,
       "",
       "event input: unknown platform event: forged\\u001b[1A\\u001b[2K (line skipped)\n"},
      {"",
       {"--url", "demo://a\nopen-url demo://forged: answered true"},
       2,
       "",
       "--url takes an absolute URL with a scheme (no spaces or control characters), got: "
       "demo://a\\nopen-url demo://forged: answered true\n" +
           usage},
      {"",
       {"--url", "demo://a b"},
       2,
       "",
       "--url takes an absolute URL with a scheme (no spaces or control characters), got: "
       "demo://a b\n" +
           usage},
      {"", {"--scr\teen\x1b", "1x1"}, 2, "", "unknown argument: --scr\\teen\\u001b\n" + usage},
  };
  for (const auto& c : cases) {
    TemporaryDevice device;
    auto outcome = runOnce(device, c.input, c.arguments);
    // The label is printed on failure; PrintToString escapes control bytes so the label stays
    // readable.
    const std::string what =
        ::testing::PrintToString(c.input + ::testing::PrintToString(c.arguments));
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << what << outcome.error;
    EXPECT_TRUE(endsWith(outcome.out, c.out)) << what << outcome.out;
    // For argument errors the whole error output is compared; for event lines only containment is
    // checked, since the run writes other lines too.
    if (c.exitStatus == 2) {
      EXPECT_EQ(outcome.error, c.error) << what;
    } else {
      EXPECT_TRUE(contains(outcome.error, c.error)) << what << outcome.error;
    }
    for (const std::string& written : {outcome.out, outcome.error}) {
      // Neither stream may hold a raw control byte other than newline: 0 to 31 except 10, or 127.
      // Where char is signed, bytes from 128 up are negative and fall outside this count.
      EXPECT_EQ(std::count_if(written.begin(), written.end(),
                              [](char c) { return (c >= 0 && c < ' ' && c != '\n') || c == 0x7f; }),
                0)
          << what << written;
    }
  }
}

TEST(AppHostEndToEndTest, CRLFLinesAreTakenAsLFLinesAndBlankLinesAreSkippedSilently) {
  TemporaryDevice device;
  // The longest line taken, its end not counted.
  const std::string longURL = "demo://" + std::string(64 * 1024 - 16, 'x');
  // Blank lines and lines of only spaces and tabs come first, some ending in CRLF. The \r before
  // \n is dropped, so the long line still counts 65536 bytes.
  auto outcome = runOnce(device, "\n \t\n\r\n \t\r\nopen-url " + longURL + "\r\nquit\r\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  // No skip messages at all, not even for the blank lines.
  EXPECT_FALSE(contains(outcome.error, "event input")) << outcome.error;
  EXPECT_TRUE(endsWith(outcome.out, "open-url " + longURL + ": answered false\n"));
}
