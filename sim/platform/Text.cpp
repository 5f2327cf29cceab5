/*
 * Text helpers over UTF-8 bytes: counting UTF-16 units, validating, spotting control characters,
 * measuring one character, escaping for terminals, encoding code points and decoding file bytes.
 * printableText combines hasControlCharacters, isValidUTF8 and utf8SequenceAt. decodeText turns
 * UTF-16 and UTF-32 into UTF-8 through appendUTF8, and otherwise checks the bytes with simdjson.
 */
#include "Text.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// How many bytes of `marks` have their top bit set (and no other bit).
std::size_t bytesMarked(std::uint64_t marks) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  // Shifting by 7 moves each top bit to its byte's lowest bit. Multiplying by Ones sums all eight
  // bytes into the top byte, which >> 56 reads. Marks at bytes 0 and 3 give 0x01000001, whose
  // product has 2 in its top byte; the sum is at most 8, so it never carries.
  return std::size_t(((marks >> 7) * Ones) >> 56);
}

} // namespace

std::size_t utf16Length(std::string_view utf8) {
  // Every byte that starts a character is one unit; four-byte characters lie
  // outside the basic plane and take a surrogate pair. Values run to many
  // megabytes, so the bytes are counted eight at a time.
  constexpr std::uint64_t Highs = 0x8080808080808080;
  std::size_t units = 0;
  std::size_t at = 0;
  for (; at + 8 <= utf8.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, utf8.data() + at, sizeof word);
    // Shifting left by one puts each byte's bit 6 under its bit 7. The carry from the byte below
    // lands on bit 0, which Highs masks away. Top bit set with bit 6 clear marks a continuation.
    std::uint64_t continuations = word & ~(word << 1) & Highs; // 10xxxxxx
    // In the same way, bits 7 to 4 all set mark a four-byte lead, which adds the pair's second
    // unit.
    std::uint64_t fourByteLeads =
        word & (word << 1) & (word << 2) & (word << 3) & Highs; // 1111xxxx
    // For "ab\xC3\xA9cdef", one continuation and no four-byte lead give 8 - 1 + 0 = 7 units.
    units += 8 - bytesMarked(continuations) + bytesMarked(fourByteLeads);
  }
  // The last zero to seven bytes follow the same rule one at a time.
  for (unsigned char byte : utf8.substr(at)) {
    units +=
        static_cast<std::size_t>((byte & 0xC0) != 0x80) + static_cast<std::size_t>(byte >= 0xF0);
  }
  return units;
}

bool isValidUTF8(std::string_view bytes) {
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

namespace {

bool isC0OrDelete(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// A C1 control character is two bytes in UTF-8: 0xC2 and 0x80 to 0x9F.
bool startsC1(std::string_view text, std::size_t at) {
  // The size check comes before the second byte is read, so a trailing 0xC2 is not taken for a C1
  // control.
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

} // namespace

bool hasControlCharacters(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (isC0OrDelete(static_cast<unsigned char>(text[at])) || startsC1(text, at)) {
      return true;
    }
  }
  return false;
}

UTF8Sequence utf8SequenceAt(std::string_view text, std::size_t at) {
  auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byteAt(at);
  if (lead < 0x80) {
    return {1, true};
  }
  // The bytes that may follow the lead: the ranges leave out overlong forms,
  // surrogates and code points past U+10FFFF.
  std::size_t following = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    following = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    following = 2;
    // E0 needs A0 or more and F0 needs 90 or more, which excludes overlong forms. ED stops at 9F,
    // leaving out the surrogates. F4 stops at 8F, which keeps code points at or below U+10FFFF.
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    following = 3;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    // 80 to C1 and F5 to FF never lead a character; one bad byte is consumed.
    return {1, false};
  }
  for (std::size_t length = 1; length <= following; ++length) {
    // length counts the bytes accepted so far, including the lead. E2 82 41 therefore gives {2,
    // false}, and the 41 is read afresh.
    if (at + length == text.size() || byteAt(at + length) < low || byteAt(at + length) > high) {
      return {length, false};
    }
    low = 0x80;
    high = 0xBF;
  }
  return {following + 1, true};
}

std::string printableText(std::string_view text) {
  if (!hasControlCharacters(text) && isValidUTF8(text)) {
    return std::string(text);
  }
  static const char hex[] = "0123456789abcdef";
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD
  std::string shown;
  shown.reserve(text.size() + 16);
  for (std::size_t at = 0; at < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    UTF8Sequence sequence = utf8SequenceAt(text, at);
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (!sequence.wellFormed) {
      // utf8SequenceAt always returns at least one byte, so each bad start gets one U+FFFD and the
      // loop always advances.
      shown += Replacement;
    } else if (isC0OrDelete(byte) || startsC1(text, at)) {
      byte = static_cast<unsigned char>(text[at + sequence.length - 1]);
      shown += {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
    } else {
      shown.append(text.substr(at, sequence.length));
    }
    at += sequence.length;
  }
  return shown;
}

void appendUTF8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    // From 0x10000 on, four bytes: U+1F600 gives F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

namespace {

enum class ByteOrder { Little, Big };

std::uint32_t readUnit(std::string_view bytes, std::size_t at, std::size_t width, ByteOrder order) {
  std::uint32_t unit = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Big-endian reads forward from at, and little-endian reads from the unit's last byte back.
    // Bytes 3D D8 therefore read as 0xD83D little-endian.
    std::size_t index = order == ByteOrder::Big ? at + i : at + width - 1 - i;
    unit = (unit << 8) | static_cast<unsigned char>(bytes[index]);
  }
  return unit;
}

bool isSurrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

std::optional<std::string> decodeUTF16(std::string_view bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    std::uint32_t unit = readUnit(bytes, at, 2, order);
    if (!isSurrogate(unit)) {
      appendUTF8(out, unit);
      continue;
    }
    // A low surrogate first, or a high one in the last unit, cannot form a pair.
    if (unit >= 0xDC00 || at + 2 >= bytes.size()) {
      return std::nullopt;
    }
    std::uint32_t low = readUnit(bytes, at + 2, 2, order);
    if (low < 0xDC00 || low > 0xDFFF) {
      return std::nullopt;
    }
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    at += 2;
  }
  return out;
}

std::optional<std::string> decodeUTF32(std::string_view bytes, ByteOrder order) {
  if (bytes.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    std::uint32_t point = readUnit(bytes, at, 4, order);
    // Only Unicode scalar values reach appendUTF8.
    if (point > 0x10FFFF || isSurrogate(point)) {
      return std::nullopt;
    }
    appendUTF8(out, point);
  }
  return out;
}

bool startsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

std::optional<DecodedText> decoded(std::optional<std::string> text, StringEncoding encoding) {
  if (!text) {
    return std::nullopt;
  }
  return DecodedText{std::move(*text), encoding};
}

} // namespace

std::optional<DecodedText> decodeText(std::string bytes) {
  using namespace std::string_view_literals;
  std::string_view view = bytes;
  // The four-byte marks first: the UTF-32 little-endian mark begins with the
  // UTF-16 one.
  if (startsWith(view, "\xFF\xFE\0\0"sv)) {
    return decoded(decodeUTF32(view.substr(4), ByteOrder::Little), StringEncoding::UTF32);
  }
  if (startsWith(view, "\0\0\xFE\xFF"sv)) {
    return decoded(decodeUTF32(view.substr(4), ByteOrder::Big), StringEncoding::UTF32);
  }
  if (startsWith(view, "\xFF\xFE"sv)) {
    return decoded(decodeUTF16(view.substr(2), ByteOrder::Little), StringEncoding::UTF16);
  }
  if (startsWith(view, "\xFE\xFF"sv)) {
    return decoded(decodeUTF16(view.substr(2), ByteOrder::Big), StringEncoding::UTF16);
  }
  // Without a mark, the bytes are kept unchanged, including a leading EF BB BF.
  if (!isValidUTF8(bytes)) {
    return std::nullopt;
  }
  return DecodedText{std::move(bytes), StringEncoding::UTF8};
}

} // namespace platform
