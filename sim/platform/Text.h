#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Texts are UTF-8 in memory; the platform measures them in UTF-16 code units.
std::size_t utf16Length(std::string_view utf8);

bool isValidUTF8(std::string_view bytes);

// Whether `text` holds a control character: C0 (below U+0020), DEL or C1
// (U+0080 to U+009F, in UTF-8).
bool hasControlCharacters(std::string_view text);

// The bytes at `at`: a whole character of UTF-8, or, when they are not UTF-8,
// the longest start of a character that they hold (at least one byte).
// Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
struct UTF8Sequence {
  std::size_t length;
  bool wellFormed;
};
UTF8Sequence utf8SequenceAt(std::string_view text, std::size_t at);

// `text` as it may be written to a terminal: every control character written
// out ("\n", "\r", "\t", others as "\u001b"), and every byte sequence that is
// not UTF-8 (a lone surrogate as the script engine encodes it, a code point
// past U+10FFFF, an overlong or cut sequence) shown as U+FFFD, one for each
// longest start of a character that the bytes hold. It then shows as it
// stands: it can neither end a line nor steer the terminal, and a reader of
// UTF-8 takes it whole. Backslashes are left as they are, so shown JSON keeps
// its form.
std::string printableText(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void appendUTF8(std::string& text, char32_t point);

// The platform's numbers for the text encodings that file reading detects.
enum class StringEncoding : unsigned long {
  UTF8 = 4,
  UTF16 = 10,
  UTF32 = 0x8c000100,
};

struct DecodedText {
  std::string text;
  StringEncoding encoding;
};

// Decodes file content: a byte-order mark selects UTF-16 or UTF-32 (either
// byte order) and is dropped; without one the bytes must be UTF-8. UTF-8
// needs no mark, so a leading U+FEFF is kept as the text's first character.
// None when the bytes do not decode.
std::optional<DecodedText> decodeText(std::string bytes);

} // namespace platform
