#include "PlatformEvent.h"
#include "UserActivity.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PlatformEventTest, ParsesEachEvent) {
  std::string error;
  auto open = parsePlatformEvent(R"(open-url demo://a?b=1 {"source": "mail"})", error);
  ASSERT_TRUE(open) << error;
  const auto& url = std::get<OpenURLEvent>(*open);
  EXPECT_EQ(url.url.absoluteString(), "demo://a?b=1");
  EXPECT_EQ(url.options, (Dictionary{{"source", "mail"}}));

  auto bare = parsePlatformEvent("open-url demo://a", error);
  ASSERT_TRUE(bare);
  EXPECT_EQ(std::get<OpenURLEvent>(*bare).options, Dictionary::object());

  auto web = parsePlatformEvent("continue-activity NSUserActivityTypeBrowsingWeb https://example.com/item/7", error);
  ASSERT_TRUE(web);
  EXPECT_EQ(std::get<ContinueActivityEvent>(*web).activityType, UserActivityTypeBrowsingWeb);
  EXPECT_EQ(std::get<ContinueActivityEvent>(*web).webpageURL->absoluteString(), "https://example.com/item/7");

  auto noPage = parsePlatformEvent("continue-activity com.example.view", error);
  ASSERT_TRUE(noPage);
  EXPECT_FALSE(std::get<ContinueActivityEvent>(*noPage).webpageURL);

  EXPECT_TRUE(std::holds_alternative<MemoryWarningEvent>(*parsePlatformEvent("memory-warning", error)));
  EXPECT_TRUE(std::holds_alternative<QuitEvent>(*parsePlatformEvent("quit\r", error)));
}

TEST(PlatformEventTest, RefusesMalformedLines) {
  for (const char* line : {"launch", "open-url", "open-url not-a-url", "open-url demo://a [1]",
                           "open-url demo://a {bad", "continue-activity", "continue-activity t nourl",
                           "continue-activity t https://a https://b", "quit now", "memory-warning 2"}) {
    std::string error;
    EXPECT_FALSE(parsePlatformEvent(line, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}
