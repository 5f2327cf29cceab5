#include "Value.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(ValueTest, OutsideJSONIsRefusedWhenNotUTF8OrNestedTooDeep) {
  const std::string atBound(platform::MaximumOutsideJSONDepth, '[');
  const struct {
    std::string text;
    bool taken;
  } cases[] = {
      {R"({"a": [1, {"b": null}]})", true},
      {atBound + std::string(atBound.size(), ']'), true},
      {"[" + atBound + std::string(atBound.size() + 1, ']'), false},
      {"{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}", false},
      {"\"\xff\"", false},
      {"{} {}", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto parsed = platform::parseOutsideJSON(c.text, error);
    EXPECT_EQ(parsed.has_value(), c.taken) << c.text.substr(0, 40);
    EXPECT_EQ(error.empty(), c.taken) << c.text.substr(0, 40);
  }
}

TEST(ValueTest, ShowingATextThatIsNotUTF8ReplacesItsBadBytes) {
  EXPECT_EQ(platform::compactJSON(Value{{"url", "demo://\xe9"}}),
            "{\"url\":\"demo://\xEF\xBF\xBD\"}");
}
