/*
 * Writes a ScriptValue as compact JSON into a JSONOutput. Texts are copied in runs of bytes that
 * need no escape, found by plainJSONTextLength, and each byte that does need one is escaped
 * between the runs. appendValue recurses through containers and stops at the depth bound or at a
 * number that is not finite. UTF-8 is checked once, over the finished text, in finishWriting,
 * which both writeJSON and JSONObjectWriter go through.
 */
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

} // namespace

std::size_t plainJSONTextLength(std::string_view text, bool& aboveASCII) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  __m128i seen = _mm_setzero_si128();
  for (; at + 16 <= text.size(); at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // A byte is a control byte when its unsigned minimum with 0x1F is the byte itself: 0x0A stays
    // 0x0A and matches, while 0x41 turns into 0x1F and does not.
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
    if (int mask = _mm_movemask_epi8(hits)) {
      // The lowest set bit marks the first byte that needs an escape: a mask of 0b100 gives 2
      // plain bytes.
      int plain = __builtin_ctz(static_cast<unsigned>(mask));
      // Counts the high bits of earlier whole blocks and of the bytes before the hit only; bytes
      // from the hit onward do not count.
      int highBits = _mm_movemask_epi8(seen) | (_mm_movemask_epi8(bytes) & ((1 << plain) - 1));
      aboveASCII = aboveASCII || highBits != 0;
      return at + static_cast<std::size_t>(plain);
    }
    // Only blocks with no byte to escape are gathered here.
    seen = _mm_or_si128(seen, bytes);
  }
  aboveASCII = aboveASCII || _mm_movemask_epi8(seen) != 0;
#else
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Highs = 0x8080808080808080;
  auto hasZeroByte = [](std::uint64_t w) { return (w - Ones) & ~w & Highs; };
  std::uint64_t seen = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // Nonzero exactly when some byte is below 0x20; it serves only as yes or no, and the byte loop
    // below then finds the exact place.
    std::uint64_t control = (word - Ones * 0x20) & ~word & Highs;
    // XOR with a repeated quote or backslash turns those bytes into zero, which hasZeroByte then
    // finds.
    if ((control | hasZeroByte(word ^ (Ones * '"')) | hasZeroByte(word ^ (Ones * '\\'))) != 0) {
      // The block with the hit is scanned again byte by byte, so its high bytes before the hit are
      // counted there.
      break;
    }
    seen |= word;
  }
  aboveASCII = aboveASCII || (seen & Highs) != 0;
#endif
  // Covers the tail shorter than one block, and the block where the wide scan stopped.
  for (; at < text.size() && !needsEscape(static_cast<unsigned char>(text[at])); ++at) {
    aboveASCII = aboveASCII || static_cast<unsigned char>(text[at]) > 0x7F;
  }
  return at;
}

namespace {

void appendEscaped(JSONOutput& out, unsigned char byte) {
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

void appendString(JSONOutput& out, std::string_view text) {
  out.put('"');
  // Not read here; the flag only has to be passed.
  bool aboveASCII = false; // UTF-8 is checked once, over the whole output
  for (std::size_t runStart = 0;;) {
    // The length is counted from runStart, so adding runStart gives the escape's place in the
    // whole text.
    std::size_t escape = runStart + plainJSONTextLength(text.substr(runStart), aboveASCII);
    out.put(text.substr(runStart, escape - runStart));
    // An empty text ends at once, with escape 0 equal to its size, giving "".
    if (escape == text.size()) {
      break;
    }
    appendEscaped(out, static_cast<unsigned char>(text[escape]));
    // Scanning resumes after the escaped byte.
    runStart = escape + 1;
  }
  out.put('"');
}

// False when the value cannot be written: too deep or a number that is not
// finite.
bool appendValue(JSONOutput& out, const ScriptValue& value, std::size_t depth) {
  switch (value.type()) {
  case ScriptValue::value_t::object: {
    // Checked before the bracket is written, so a container at depth 512 fails; the partial output
    // is then thrown away by finishWriting.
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
    // Only finite doubles reach dump.
    out.put(value.dump());
    return true;
  // Other kinds, such as integers, booleans and null, are written by dump.
  default:
    out.put(value.dump());
    return true;
  }
}

// The written text, when `written` and UTF-8; escaping leaves bytes above
// 0x7F alone, so the output is UTF-8 exactly when every text written is.
std::optional<std::string> finishWriting(JSONOutput& out, bool written,
                                         platform::PlatformError& error) {
  std::string text = out.finish();
  // The check covers names as well as values, and for JSONObjectWriter any JSON that was added as
  // it stands.
  if (!written || !platform::isValidUTF8(text)) {
    error = {JSONErrorDomain, JSONInvalidErrorCode,
             written ? "Invalid text in JSON write: not UTF-8" : "Invalid value in JSON write"};
    return std::nullopt;
  }
  return text;
}

} // namespace

std::optional<std::string> writeJSON(const ScriptValue& value, platform::PlatformError& error) {
  JSONOutput out;
  bool written = appendValue(out, value, 0);
  return finishWriting(out, written, error);
}

JSONObjectWriter::JSONObjectWriter(std::size_t expectedBytes) : out_(expectedBytes) {
  // The brace is opened here and closed by finish, which must be called exactly once.
  out_.put('{');
}

void JSONObjectWriter::addText(std::string_view name, std::string_view text) {
  startMember(name);
  appendString(out_, text);
}

void JSONObjectWriter::addNull(std::string_view name) {
  startMember(name);
  out_.put("null");
}

void JSONObjectWriter::addJSON(std::string_view name, std::string_view json) {
  startMember(name);
  out_.put(json);
}

std::optional<std::string> JSONObjectWriter::finish(platform::PlatformError& error) {
  out_.put('}');
  // Members cannot fail here, so only the UTF-8 check can refuse the object.
  return finishWriting(out_, true, error);
}

void JSONObjectWriter::startMember(std::string_view name) {
  if (!first_) {
    out_.put(',');
  }
  first_ = false;
  // A name is escaped just as a text value is.
  appendString(out_, name);
  out_.put(':');
}

} // namespace ui
