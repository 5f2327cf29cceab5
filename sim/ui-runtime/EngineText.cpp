#include "EngineText.h"

#include "platform/Text.h"

#include <algorithm>

namespace ui {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

unsigned char byteAt(std::string_view text, std::size_t index) {
  return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The surrogate's value whose three bytes begin at `index`, or 0.
unsigned surrogateAt(std::string_view text, std::size_t index) {
  if (byteAt(text, index) != 0xED || (byteAt(text, index + 1) & 0xE0) != 0xA0 ||
      !isContinuation(byteAt(text, index + 2))) {
    return 0;
  }
  return 0xD000u | ((byteAt(text, index + 1) & 0x3Fu) << 6) | (byteAt(text, index + 2) & 0x3Fu);
}

// How many bytes the character at `index` takes: a UTF-8 sequence, or a
// surrogate in three bytes; 0 for a byte that begins neither.
std::size_t characterLength(std::string_view text, std::size_t index) {
  platform::UTF8Sequence sequence = platform::utf8SequenceAt(text, index);
  if (sequence.wellFormed) {
    return sequence.length;
  }
  return surrogateAt(text, index) != 0 ? 3 : 0;
}

} // namespace

std::string utf8FromEngine(std::string_view engineText, LoneSurrogates loneSurrogates) {
  std::string utf8;
  utf8.reserve(engineText.size());
  for (std::size_t i = 0; i < engineText.size();) {
    unsigned high = surrogateAt(engineText, i);
    if (high == 0) {
      utf8.push_back(engineText[i++]);
      continue;
    }
    unsigned low = surrogateAt(engineText, i + 3);
    if (high >= 0xDC00 || low < 0xDC00) {
      utf8 +=
          loneSurrogates == LoneSurrogates::Keep ? engineText.substr(i, 3) : ReplacementCharacter;
      i += 3;
      continue;
    }
    platform::appendUTF8(utf8, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
    i += 6;
  }
  return utf8;
}

namespace {

// What a character of a native text becomes in the engine: itself, three
// bytes of U+FFFD for a byte that is not UTF-8, or two three-byte surrogates
// for a character outside the basic plane. Calls `write` with each run of
// bytes, in order; returns the number of native bytes taken.
template <typename Write>
std::size_t convertCharacter(std::string_view text, std::size_t index, const Write& write) {
  std::size_t length = characterLength(text, index);
  if (length == 0) {
    write(ReplacementCharacter);
    return 1;
  }
  if (length < 4) {
    write(text.substr(index, length));
    return length;
  }
  unsigned codePoint = ((byteAt(text, index) & 0x07u) << 18) |
                       ((byteAt(text, index + 1) & 0x3Fu) << 12) |
                       ((byteAt(text, index + 2) & 0x3Fu) << 6) | (byteAt(text, index + 3) & 0x3Fu);
  codePoint -= 0x10000;
  // Each surrogate in the three bytes that UTF-8 would give its value.
  std::string surrogates;
  platform::appendUTF8(surrogates, 0xD800 + (codePoint >> 10));
  platform::appendUTF8(surrogates, 0xDC00 + (codePoint & 0x3FF));
  write(surrogates);
  return 4;
}

} // namespace

std::size_t engineTextSize(std::string_view text) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < text.size();) {
    i += convertCharacter(text, i, [&size](std::string_view bytes) { size += bytes.size(); });
  }
  return size;
}

void writeEngineText(std::string_view text, char* destination) {
  for (std::size_t i = 0; i < text.size();) {
    i += convertCharacter(text, i, [&destination](std::string_view bytes) {
      destination = std::copy(bytes.begin(), bytes.end(), destination);
    });
  }
}

} // namespace ui
