#include "ManifestParser.h"
#include "ManifestInPieces.h"

#include "ui-runtime/JSON.h"

#include <gtest/gtest.h>

namespace {

// A manifest as the store writes it, long enough to cross the file's pieces
// and the parser's blocks, with escapes, characters of several bytes, nulls
// and a repeated key.
std::string writtenManifest() {
  std::string text = "{";
  for (int i = 0; i < 500; ++i) {
    text += "\"key-" + std::to_string(i) + "\":";
    text += i % 7 == 0 ? "null," : "\"v\\\"" + std::to_string(i) + "\\\\ \\n\\u00e9 \xC3\xA9\",";
  }
  return text + "\"key-3\":\"last one counts\"}";
}

// Every text gets the general parser's answer, the same value or the same
// error; the store's own manifests get it without the general parser, read
// in pieces that may end anywhere, in an escape, a character or "null".
TEST(ManifestParserTest, AnswersEveryTextAsTheGeneralParserDoes) {
  struct Case {
    std::string text;
    bool readInPieces;
  };
  const std::vector<Case> cases = {
      // What the store writes.
      {"{}", true},
      {R"( { "a" : null , "b":"c" } )", true},
      {R"({"a\"b\u0041":"c\\d\n\ud83d\ude00"})", true},
      {R"({"a":"b","a":"c"})", true},
      {"{\"\xC3\xA9\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\"}", true},
      {writtenManifest(), true},
      // Members of other kinds, which only someone else writes.
      {R"({"a":1})", false},
      {R"({"a":"b","c":[1,"d"]})", false},
      {R"({"a":{"b":null}})", false},
      {R"({"a":true})", false},
      {"{\"a\":" + std::string(600, '[') + std::string(600, ']') + "}", false},
      // Not one object.
      {"", false},
      {"  ", false},
      {R"("x")", false},
      {"null", false},
      {R"([{"a":"b"}])", false},
      // Content after the object.
      {R"({"a":"b"} x)", false},
      {R"({"a":"b"}})", false},
      {R"({"a":"b"} {"c":"d"})", false},
      {R"({} x)", false},
      {R"({}})", false},
      {R"({} {})", false},
      {R"({"a":"b"}0})", false},
      {R"({"a":"b"}"x"})", false},
      {R"({"a":"b"},"c":"d"})", false},
      {R"({"a":"b"}])", false},
      {"{\"a\":\"b\"}\x01", false},
      // Broken objects and texts.
      {R"({"a":"b",})", false},
      {R"({"a" "b"})", false},
      {R"({"a":"b" "c":"d"})", false},
      {R"({"a":nul})", false},
      {R"({"a":nullx})", false},
      {R"({"a":"b")", false},
      {R"({"a":"b)", false},
      {R"({"a":"\x"})", false},
      {R"({"a":"\u12g4"})", false},
      {R"({"a":"\ud800"})", false},
      {R"({"a":"\udc00"})", false},
      {R"({"a":"\ud83d\u0041"})", false},
      {R"({"a":"\ud83d"})", false},
      {R"({1:"a"})", false},
      {R"({"a":"b",,"c":"d"})", false},
      {R"({"a" : "b" : "c"})", false},
      {"{\"a\":\"b\x01\"}", false},
      {"{\"a\":\"\xC3\x28\"}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    platform::PlatformError expectedError;
    std::optional<ui::ScriptValue> value = ui::parseJSON(c.text, expectedError);
    std::optional<ManifestTable> expected = value ? ManifestTable::fromJSON(*value) : std::nullopt;
    std::optional<platform::PlatformError> error;
    std::optional<ManifestTable> parsed = ManifestParser::parse(c.text, error);
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (expected) {
      EXPECT_TRUE(*parsed == *expected);
    } else {
      // A parser's error, or none for JSON of another kind.
      EXPECT_EQ(error.has_value(), !value);
      EXPECT_EQ(error ? error->text() : "", value ? "" : expectedError.text());
    }
    for (std::size_t pieceSize : {std::size_t(1), std::size_t(5), std::size_t(64), c.text.size()}) {
      SCOPED_TRACE(pieceSize);
      std::optional<ManifestTable> inPieces =
          parseManifestInPieces(c.text, std::max(pieceSize, std::size_t(1)));
      ASSERT_EQ(inPieces.has_value(), c.readInPieces);
      if (inPieces) {
        EXPECT_TRUE(*inPieces == *expected);
      }
    }
  }
}

} // namespace
