#include "Text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using platform::StringEncoding;

TEST(TextTest, LengthCountsUTF16CodeUnits) {
  EXPECT_EQ(platform::utf16Length(""), 0u);
  EXPECT_EQ(platform::utf16Length("abc"), 3u);
  EXPECT_EQ(platform::utf16Length("\xC3\xA9"), 1u);         // é
  EXPECT_EQ(platform::utf16Length("\xE2\x82\xAC"), 1u);     // €
  EXPECT_EQ(platform::utf16Length("\xF0\x9F\x98\x80"), 2u); // an emoji: a surrogate pair
  // Long texts are counted in words of eight bytes, with the rest one by one.
  EXPECT_EQ(
      platform::utf16Length("abc\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80xyz\xC3\xA9"),
      13u);
}

TEST(TextTest, DecodingFollowsTheByteOrderMarkElseRequiresUTF8) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
    StringEncoding encoding;
  };
  const std::vector<Case> cases = {
      {"plain \xC3\xA9", "plain \xC3\xA9", StringEncoding::UTF8},
      // UTF-8 needs no byte-order mark: U+FEFF is the text's first character.
      {"\xEF\xBB\xBFmarked", "\xEF\xBB\xBFmarked", StringEncoding::UTF8},
      {"\xFF\xFE"
       "a\0\x3D\xD8\x00\xDE"s,
       "a\xF0\x9F\x98\x80", StringEncoding::UTF16},
      {"\xFE\xFF\0a"s, "a", StringEncoding::UTF16},
      {"\xFF\xFE\0\0a\0\0\0"s, "a", StringEncoding::UTF32},
      {"\0\0\xFE\xFF\0\0\0a"s, "a", StringEncoding::UTF32},
      {"bad \xC3\x28", std::nullopt, StringEncoding::UTF8},
      {"\xFF\xFE"
       "a"s,
       std::nullopt, StringEncoding::UTF16}, // odd length
      {"\xFF\xFE\x00\xD8"
       "a\0"s,
       std::nullopt, StringEncoding::UTF16},                            // lone surrogate
      {"\0\0\xFE\xFF\0\x11\0\0"s, std::nullopt, StringEncoding::UTF32}, // beyond Unicode
  };
  for (const Case& c : cases) {
    auto decoded = platform::decodeText(c.bytes);
    ASSERT_EQ(decoded.has_value(), c.text.has_value()) << c.bytes;
    if (decoded) {
      EXPECT_EQ(decoded->text, *c.text);
      EXPECT_EQ(decoded->encoding, c.encoding);
    }
  }
}

TEST(TextTest, ControlCharactersAreShownEscapedAndNothingElseIsChanged) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain \xC3\xA9 \\ \"q\"", "plain \xC3\xA9 \\ \"q\""},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1B[2J\x07\x7F"s + '\0', "\\u001b[2J\\u0007\\u007f\\u0000"},
      // C1 controls are two bytes in UTF-8; other two-byte characters stay
      // as they are.
      {"\xC2\x85\xC2\x9B\xC2\x9F\xC2\xA0", "\\u0085\\u009b\\u009f\xC2\xA0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::hasControlCharacters(c.text), c.text != c.shown) << c.text;
    EXPECT_EQ(platform::printableText(c.text), c.shown);
  }
}

} // namespace
