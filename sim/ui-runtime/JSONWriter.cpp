#include "JSON.h"

#include "platform/Text.h"

#include <cmath>

namespace ui {

namespace {

bool needsEscape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

void appendString(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (!needsEscape(byte)) {
      continue;
    }
    out.append(text, runStart, i - runStart);
    runStart = i + 1;
    switch (byte) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += "\\u00";
      out.push_back(Hex[byte >> 4]);
      out.push_back(Hex[byte & 0x0F]);
    }
  }
  out.append(text, runStart, text.size() - runStart);
  out.push_back('"');
}

// False when the value cannot be written: too deep or a number that is not
// finite.
bool appendValue(std::string& out, const ScriptValue& value, std::size_t depth) {
  switch (value.type()) {
  case ScriptValue::value_t::object: {
    if (depth >= JSONMaximumDepth) {
      return false;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [name, member] : value.get_ref<const ScriptValue::object_t&>()) {
      if (!first) {
        out.push_back(',');
      }
      first = false;
      appendString(out, name);
      out.push_back(':');
      if (!appendValue(out, member, depth + 1)) {
        return false;
      }
    }
    out.push_back('}');
    return true;
  }
  case ScriptValue::value_t::array: {
    if (depth >= JSONMaximumDepth) {
      return false;
    }
    out.push_back('[');
    bool first = true;
    for (const ScriptValue& item : value) {
      if (!first) {
        out.push_back(',');
      }
      first = false;
      if (!appendValue(out, item, depth + 1)) {
        return false;
      }
    }
    out.push_back(']');
    return true;
  }
  case ScriptValue::value_t::string:
    appendString(out, value.get_ref<const std::string&>());
    return true;
  case ScriptValue::value_t::number_float:
    if (!std::isfinite(value.get<double>())) {
      return false;
    }
    out += value.dump();
    return true;
  default:
    out += value.dump();
    return true;
  }
}

} // namespace

std::optional<std::string> writeJSON(const ScriptValue& value, platform::PlatformError& error) {
  std::string out;
  // Mostly texts, each written with a few bytes around it.
  out.reserve(1024);
  bool written = appendValue(out, value, 0);
  // Escaping leaves bytes above 0x7F alone, so the output is UTF-8 exactly
  // when every text of the value is.
  if (!written || !platform::isValidUTF8(out)) {
    error = {JSONErrorDomain, JSONInvalidErrorCode,
             written ? "Invalid text in JSON write: not UTF-8" : "Invalid value in JSON write"};
    return std::nullopt;
  }
  return out;
}

} // namespace ui
