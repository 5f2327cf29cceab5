/*
 * Checks how the detail's text form is joined to the message, and that the logging variant writes
 * one error entry.
 */
#include "ErrorRecord.h"

#include "NativeLog.h"

#include <gtest/gtest.h>

namespace {

using ui::ScriptValue;

TEST(ErrorRecordTest, WritesTheDetailsTextFormAfterTheMessage) {
  platform::PlatformError error{"Domain", 4, "Gone"};
  EXPECT_EQ(ui::makeErrorRecord("Key: ", ScriptValue("k"), {{"key", "k"}}),
            ScriptValue({{"message", "Key: k"}, {"key", "k"}}));
  EXPECT_EQ(ui::makeErrorRecord("Got: ", ScriptValue::parse(R"(["a", 1])")),
            ScriptValue({{"message", R"(Got: ["a",1])"}}));
  EXPECT_EQ(ui::makeErrorRecord("Failed.", error),
            ScriptValue({{"message", R"(Failed. Error Domain=Domain Code=4 "Gone")"}}));
  EXPECT_EQ(ui::makeErrorRecord("Plain."), ScriptValue({{"message", "Plain."}}));
  // The detail is a text that is not UTF-8, so it goes through compact JSON: it comes back quoted,
  // with its bad byte replaced.
  EXPECT_EQ(ui::makeErrorRecord("Key: ", ScriptValue("\xC3\x28")),
            ScriptValue({{"message", "Key: \"\xEF\xBF\xBD(\""}}));
  // The description "Gone" becomes the message, and the error's text() follows after one blank.
  EXPECT_EQ(ui::errorRecordFromPlatformError(error),
            ScriptValue({{"message", R"(Gone Error Domain=Domain Code=4 "Gone")"}}));
}

TEST(ErrorRecordTest, TheLoggingVariantWritesAnError) {
  std::vector<ui::LogEntry> entries;
  // The sink collects entries only for this call, and the previous sink is put back before the
  // checks.
  auto previous = ui::setLogSink([&](const ui::LogEntry& entry) { entries.push_back(entry); });
  // The number 5 is written as JSON "5" and follows "Bad key: " directly.
  ui::makeLoggedErrorRecord("Bad key: ", ScriptValue(5));
  ui::setLogSink(previous);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, ui::LogError);
  EXPECT_EQ(entries[0].message, "Bad key: 5");
}

} // namespace
