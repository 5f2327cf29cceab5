#include "JSON.h"

#include <gtest/gtest.h>

namespace {

using ui::ScriptValue;

TEST(JSONTest, WritesWhatItParsesBack) {
  ScriptValue value = ScriptValue::parse(
      R"({"text": "quote \" slash \\ line\n tab\t bell\u0007 é 😀", "n": [1, -2, 3.5, 18446744073709551615],
          "b": true, "nothing": null, "nested": {"empty": {}, "list": []}})");
  platform::PlatformError error;
  auto text = ui::writeJSON(value, error);
  ASSERT_TRUE(text);
  EXPECT_EQ(ui::parseJSON(*text, error), value);
  EXPECT_EQ(*ui::writeJSON(ScriptValue::parse(R"({"b": 1, "a": "x"})"), error),
            R"({"a":"x","b":1})");
}

TEST(JSONTest, ParsingRefusesInvalidTextAndNestingBeyondTheBound) {
  std::string deepest =
      std::string(ui::JSONMaximumDepth, '[') + std::string(ui::JSONMaximumDepth, ']');
  platform::PlatformError error;
  EXPECT_TRUE(ui::parseJSON(deepest, error));
  for (const std::string& text :
       {std::string("{"), std::string("{} trailing"), std::string("\"\xC3\x28\""),
        std::string(ui::JSONMaximumDepth + 1, '[') + std::string(ui::JSONMaximumDepth + 1, ']'),
        std::string(1000000, '[')}) {
    error = {};
    EXPECT_FALSE(ui::parseJSON(text, error)) << text.substr(0, 20);
    EXPECT_EQ(error.domain, ui::JSONErrorDomain);
    EXPECT_EQ(error.code, ui::JSONInvalidErrorCode);
  }
  ScriptValue duplicate = *ui::parseJSON(R"({"a": 1, "a": 2})", error);
  EXPECT_EQ(duplicate["a"], 2);
}

TEST(JSONTest, WritingRefusesWhatJSONCannotHold) {
  ScriptValue deep = ScriptValue::array();
  for (std::size_t i = 0; i < ui::JSONMaximumDepth; ++i) {
    deep = ScriptValue::array({std::move(deep)});
  }
  for (const ScriptValue& value : {ScriptValue("\xC3\x28"), ScriptValue(std::nan("")), deep}) {
    platform::PlatformError error;
    EXPECT_FALSE(ui::writeJSON(value, error));
    EXPECT_EQ(error.domain, ui::JSONErrorDomain);
  }
}

} // namespace
