/*
 * Tests parsePlatformEvent. One test parses a line of each event kind and checks the fields it
 * fills, including the optional page and options. One checks that options nested exactly to the
 * JSON depth bound are taken. One feeds malformed lines and expects each to be refused with an
 * error: extra or missing words, invalid UTF-8 in each place a line carries text, and options
 * nested past the bound.
 */
#include "PlatformEvent.h"
#include "UserActivity.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PlatformEventTest, ParsesEachEvent) {
  std::string error;
  // The raw string keeps the JSON quotes, and everything after the URL forms the options object.
  auto open = parsePlatformEvent(R"(open-url demo://a?b=1 {"source": "mail"})", error);
  ASSERT_TRUE(open) << error;
  const auto& url = std::get<OpenURLEvent>(*open);
  EXPECT_EQ(url.url.absoluteString(), "demo://a?b=1");
  EXPECT_EQ(url.options, (Dictionary{{"source", "mail"}}));

  auto bare = parsePlatformEvent("open-url demo://a", error);
  ASSERT_TRUE(bare);
  // With no options given, the event still holds an empty object rather than nothing.
  EXPECT_EQ(std::get<OpenURLEvent>(*bare).options, Dictionary::object());

  auto web = parsePlatformEvent(
      "continue-activity NSUserActivityTypeBrowsingWeb https://example.com/item/7", error);
  ASSERT_TRUE(web);
  // The parser copies the type as written, so this check relies on the word in the line matching
  // UserActivityTypeBrowsingWeb.
  EXPECT_EQ(std::get<ContinueActivityEvent>(*web).activityType, UserActivityTypeBrowsingWeb);
  EXPECT_EQ(std::get<ContinueActivityEvent>(*web).webpageURL->absoluteString(),
            "https://example.com/item/7");

  auto noPage = parsePlatformEvent("continue-activity com.example.view", error);
  ASSERT_TRUE(noPage);
  EXPECT_FALSE(std::get<ContinueActivityEvent>(*noPage).webpageURL);

  auto willContinue = parsePlatformEvent("will-continue-activity com.example.view", error);
  ASSERT_TRUE(willContinue) << error;
  EXPECT_EQ(std::get<WillContinueActivityEvent>(*willContinue).activityType, "com.example.view");

  auto updated =
      parsePlatformEvent("activity-updated NSUserActivityTypeBrowsingWeb https://e.com/b", error);
  ASSERT_TRUE(updated) << error;
  EXPECT_EQ(std::get<ActivityUpdatedEvent>(*updated).activityType, UserActivityTypeBrowsingWeb);
  EXPECT_EQ(std::get<ActivityUpdatedEvent>(*updated).webpageURL,
            URL::fromString("https://e.com/b"));
  auto updatedNoPage = parsePlatformEvent("activity-updated com.example.view", error);
  ASSERT_TRUE(updatedNoPage) << error;
  EXPECT_FALSE(std::get<ActivityUpdatedEvent>(*updatedNoPage).webpageURL);

  // The message is the rest of the line, blanks inside kept and around it not.
  auto failed =
      parsePlatformEvent("activity-failed com.example.view  the  device is locked \t", error);
  ASSERT_TRUE(failed) << error;
  EXPECT_EQ(std::get<ActivityFailedEvent>(*failed).activityType, "com.example.view");
  EXPECT_EQ(std::get<ActivityFailedEvent>(*failed).message, "the  device is locked");

  EXPECT_TRUE(
      std::holds_alternative<MemoryWarningEvent>(*parsePlatformEvent("memory-warning", error)));
  EXPECT_TRUE(std::holds_alternative<QuitEvent>(*parsePlatformEvent("quit", error)));
}

// nested(3) gives "[[[]]]": `depth` arrays, each one inside the last.
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(PlatformEventTest, TakesOptionsNestedAsDeepAsTheBound) {
  std::string error;
  // The outer object is one level and the arrays add MaximumOutsideJSONDepth - 1 more, so the
  // whole value is nested exactly to the bound.
  auto open = parsePlatformEvent(
      "open-url demo://a {\"a\":" + nested(platform::MaximumOutsideJSONDepth - 1) + "}", error);
  EXPECT_TRUE(open) << error;
}

TEST(PlatformEventTest, RefusesMalformedLines) {
  const std::string tooDeep =
      "open-url demo://a {\"a\":" + nested(platform::MaximumOutsideJSONDepth) + "}";
  // 200000 levels, far beyond the bound, must be refused just like the case one level past it.
  const std::string farTooDeep = "open-url demo://a {\"a\":" + nested(200000) + "}";
  // The list includes words after events that take none ("quit now"), a second page URL, an
  // activity-failed whose message is only blanks, an array instead of an options object, and a
  // number too large for a double.
  for (const std::string& line : std::vector<std::string>{
           "launch", "open-url", "open-url not-a-url", "open-url demo://a [1]",
           "open-url demo://a {bad", "open-url demo://a {\"n\": 1e400}", "continue-activity",
           "continue-activity t nourl", "continue-activity t https://a https://b", "quit now",
           "memory-warning 2", "will-continue-activity", "will-continue-activity t extra",
           "activity-updated", "activity-updated t nourl", "activity-updated t https://a https://b",
           "activity-failed", "activity-failed t", "activity-failed t  \t ",
           "activity-failed t message \xff",
           // Not UTF-8: a cut sequence, an overlong form, a surrogate, a byte
           // that never occurs, in each place where a line carries text.
           "open-url demo://\xe9", "open-url demo://\xc0\xaf", "open-url demo://\xed\xa0\x80",
           "open-url demo://a {\"k\": \"\xff\"}",
           "continue-activity NSUserActivityTypeBrowsingWeb https://e.com/\xc3",
           "continue-activity type\xfe", tooDeep, farTooDeep}) {
    std::string error;
    // On failure, the message shows the line that was wrongly accepted.
    EXPECT_FALSE(parsePlatformEvent(line, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}
