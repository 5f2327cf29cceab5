/*
 * Round-trips values through writeJSON and parseJSON, and checks that both refuse what they must:
 * bad text, bad numbers and nesting past the bound.
 */
#include "JSON.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
  // Object members come out in the map's order, here sorted by name, so "a" comes before "b".
  EXPECT_EQ(*ui::writeJSON(ScriptValue::parse(R"({"b": 1, "a": "x"})"), error),
            R"({"a":"x","b":1})");
}

// Every byte that JSON text cannot hold as it stands, at every place in
// texts shorter than one scan block, and at every place in the last partial
// block of longer ones, where the scan goes byte by byte: each is escaped,
// as a value and as a member's name, and reads back as it was.
TEST(JSONTest, EscapesEveryControlCharacterWhereverItStands) {
  std::vector<unsigned char> escaped = {'"', '\\'};
  for (unsigned char control = 0; control < 0x20; ++control) {
    escaped.push_back(control);
  }
  // Lengths on both sides of multiples of 16: 47, for example, is two whole blocks and then 15
  // bytes scanned one at a time.
  for (std::size_t length : {1, 2, 7, 15, 16, 17, 31, 32, 33, 47}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (unsigned char byte : escaped) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        SCOPED_TRACE(testing::Message()
                     << "byte " << int(byte) << " at " << at << " of " << length);
        platform::PlatformError error;
        std::optional<std::string> written = ui::writeJSON(ScriptValue(text), error);
        // Room for zero bytes, so the output must grow from an empty buffer.
        ui::JSONObjectWriter member(0);
        member.addText(text, text);
        std::optional<std::string> object = member.finish(error);
        ASSERT_TRUE(written && object);
        for (const std::string& json : {*written, *object}) {
          // Every control byte must come out as an escape, never raw.
          EXPECT_TRUE(std::none_of(json.begin(), json.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
          })) << json;
        }
        EXPECT_EQ(ui::parseJSON(*written, error), ScriptValue(text));
        EXPECT_EQ(ui::parseJSON(*object, error), ScriptValue({{text, text}}));
      }
    }
  }
}

TEST(JSONTest, ParsingRefusesInvalidTextAndNestingBeyondTheBound) {
  // Exactly JSONMaximumDepth levels parse; one level more fails.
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
  // The later of two members with the same name wins.
  ScriptValue duplicate = *ui::parseJSON(R"({"a": 1, "a": 2})", error);
  EXPECT_EQ(duplicate["a"], 2);
}

TEST(JSONTest, WritingRefusesWhatJSONCannotHold) {
  // The starting array wrapped 512 more times makes 513 levels, so the innermost stands at depth
  // 512, which the writer refuses.
  ScriptValue deep = ScriptValue::array();
  for (std::size_t i = 0; i < ui::JSONMaximumDepth; ++i) {
    deep = ScriptValue::array({std::move(deep)});
  }
  // A text that is not UTF-8, a NaN and nesting that is too deep each fail with the JSON error
  // domain.
  for (const ScriptValue& value : {ScriptValue("\xC3\x28"), ScriptValue(std::nan("")), deep}) {
    platform::PlatformError error;
    EXPECT_FALSE(ui::writeJSON(value, error));
    EXPECT_EQ(error.domain, ui::JSONErrorDomain);
  }
}

} // namespace
