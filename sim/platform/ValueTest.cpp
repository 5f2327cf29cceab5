/*
 * Checks that parseOutsideJSON accepts or refuses each text with its exact error, and that
 * compactJSON replaces bytes that are not UTF-8.
 */
#include "Value.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(ValueTest, OutsideJSONIsRefusedWhenNotUTF8NestedTooDeepOrOutOfRange) {
  // Exactly MaximumOutsideJSONDepth brackets is the deepest nesting still taken; one more bracket
  // level is refused.
  const std::string atBound(platform::MaximumOutsideJSONDepth, '[');
  const std::string notJSON = "not one JSON value in UTF-8";
  const std::string tooDeep = "nested deeper than 100 levels";
  const std::string outOfRange = "a number is out of range";
  const struct {
    std::string text;
    // An empty error means the text must parse.
    std::string error; // none: taken
  } cases[] = {
      {R"({"a": [1, {"b": null}]})", ""},
      {atBound + std::string(atBound.size(), ']'), ""},
      {"[1e308, -1e-400, 18446744073709551616]", ""},
      {"[" + atBound + std::string(atBound.size() + 1, ']'), tooDeep},
      {"{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}", tooDeep},
      {"\"\xff\"", notJSON},
      {"{} {}", notJSON},
      {"", notJSON},
      {R"({"a": 1e400})", outOfRange},
      {"[-1" + std::string(400, '0') + "]", outOfRange},
  };
  for (const auto& c : cases) {
    std::string error;
    auto parsed = platform::parseOutsideJSON(c.text, error);
    // Only 40 characters are printed on failure, because one case is 400,000 brackets long.
    EXPECT_EQ(parsed.has_value(), c.error.empty()) << c.text.substr(0, 40);
    EXPECT_EQ(error, c.error) << c.text.substr(0, 40);
  }
}

TEST(ValueTest, ShowingATextThatIsNotUTF8ReplacesItsBadBytes) {
  // 0xE9 alone is not UTF-8, so it shows as U+FFFD (bytes EF BF BD).
  EXPECT_EQ(platform::compactJSON(Value{{"url", "demo://\xe9"}}),
            "{\"url\":\"demo://\xEF\xBF\xBD\"}");
}
