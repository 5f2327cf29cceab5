#include "JSON.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

bool needsEscape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

// Where the next byte that needs escaping lies at or after `from`, or the
// text's size. Manifest texts are long runs of plain bytes, so they are
// scanned sixteen or eight bytes at a time.
std::size_t nextEscape(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  for (; at + 16 <= text.size(); at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
    if (int mask = _mm_movemask_epi8(hits)) {
      return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
  }
#else
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Highs = 0x8080808080808080;
  auto hasZeroByte = [](std::uint64_t w) { return (w - Ones) & ~w & Highs; };
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    std::uint64_t control = (word - Ones * 0x20) & ~word & Highs;
    if ((control | hasZeroByte(word ^ (Ones * '"')) | hasZeroByte(word ^ (Ones * '\\'))) != 0) {
      break;
    }
  }
#endif
  while (at < text.size() && !needsEscape(static_cast<unsigned char>(text[at]))) {
    ++at;
  }
  return at;
}

// The text being written. Plain appends to a std::string check and grow
// one byte at a time; the manifest is a million of them, so space is made in
// larger steps and bytes are then put in place.
class Output {
public:
  void put(char byte) {
    reserve(1);
    text_[used_++] = byte;
  }
  void put(std::string_view bytes) {
    reserve(bytes.size());
    std::memcpy(text_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void reserve(std::size_t more) {
    if (used_ + more > text_.size()) {
      text_.resize(std::max(2 * text_.size(), used_ + more));
    }
  }
  std::string finish() {
    text_.resize(used_);
    return std::move(text_);
  }

private:
  std::string text_ = std::string(1024, '\0');
  std::size_t used_ = 0;
};

void appendEscaped(Output& out, unsigned char byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  switch (byte) {
  case '"':
    out.put("\\\"");
    break;
  case '\\':
    out.put("\\\\");
    break;
  case '\n':
    out.put("\\n");
    break;
  case '\r':
    out.put("\\r");
    break;
  case '\t':
    out.put("\\t");
    break;
  default:
    out.put("\\u00");
    out.put(Hex[byte >> 4]);
    out.put(Hex[byte & 0x0F]);
  }
}

void appendString(Output& out, std::string_view text) {
  out.put('"');
  for (std::size_t runStart = 0;;) {
    std::size_t escape = nextEscape(text, runStart);
    out.put(text.substr(runStart, escape - runStart));
    if (escape == text.size()) {
      break;
    }
    appendEscaped(out, static_cast<unsigned char>(text[escape]));
    runStart = escape + 1;
  }
  out.put('"');
}

// False when the value cannot be written: too deep or a number that is not
// finite.
bool appendValue(Output& out, const ScriptValue& value, std::size_t depth) {
  switch (value.type()) {
  case ScriptValue::value_t::object: {
    if (depth >= JSONMaximumDepth) {
      return false;
    }
    out.put('{');
    bool first = true;
    for (const auto& [name, member] : value.get_ref<const ScriptValue::object_t&>()) {
      if (!first) {
        out.put(',');
      }
      first = false;
      appendString(out, name);
      out.put(':');
      if (!appendValue(out, member, depth + 1)) {
        return false;
      }
    }
    out.put('}');
    return true;
  }
  case ScriptValue::value_t::array: {
    if (depth >= JSONMaximumDepth) {
      return false;
    }
    out.put('[');
    bool first = true;
    for (const ScriptValue& item : value) {
      if (!first) {
        out.put(',');
      }
      first = false;
      if (!appendValue(out, item, depth + 1)) {
        return false;
      }
    }
    out.put(']');
    return true;
  }
  case ScriptValue::value_t::string:
    appendString(out, value.get_ref<const std::string&>());
    return true;
  case ScriptValue::value_t::number_float:
    if (!std::isfinite(value.get<double>())) {
      return false;
    }
    out.put(value.dump());
    return true;
  default:
    out.put(value.dump());
    return true;
  }
}

} // namespace

std::optional<std::string> writeJSON(const ScriptValue& value, platform::PlatformError& error) {
  Output out;
  bool written = appendValue(out, value, 0);
  std::string text = out.finish();
  // Escaping leaves bytes above 0x7F alone, so the output is UTF-8 exactly
  // when every text of the value is.
  if (!written || !platform::isValidUTF8(text)) {
    error = {JSONErrorDomain, JSONInvalidErrorCode,
             written ? "Invalid text in JSON write: not UTF-8" : "Invalid value in JSON write"};
    return std::nullopt;
  }
  return text;
}

} // namespace ui
