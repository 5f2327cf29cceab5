#include "ManifestParser.h"

#include "platform/MemoryRelease.h"
#include "ui-runtime/JSON.h"

#include <simdjson.h>

#include <memory>

namespace {

namespace ondemand = simdjson::ondemand;

// A text of the manifest, unescaped into `scratch` (room for any text of the
// manifest, reused for each) and copied out. None when an escape is wrong.
std::optional<std::string> textOf(ondemand::parser& parser, ondemand::raw_json_string raw,
                                  std::uint8_t* scratch) {
  std::string_view text;
  if (parser.unescape(raw, scratch).get(text)) {
    return std::nullopt;
  }
  return std::string(text);
}

// A member's value when it is a text or null; none for anything else.
std::optional<ui::ScriptValue> textOrNull(ondemand::parser& parser, ondemand::value& value,
                                          std::uint8_t* scratch) {
  ondemand::json_type type;
  if (value.type().get(type)) {
    return std::nullopt;
  }
  ondemand::raw_json_string raw;
  if (type == ondemand::json_type::string && !value.get_raw_json_string().get(raw)) {
    std::optional<std::string> text = textOf(parser, raw, scratch);
    return text ? std::optional(ui::ScriptValue(std::move(*text))) : std::nullopt;
  }
  bool isNull = false;
  if (type == ondemand::json_type::null && !value.is_null().get(isNull) && isNull) {
    return ui::ScriptValue();
  }
  return std::nullopt;
}

// Where a token ends: at the brace, colon or comma that follows it.
const char* endOf(std::string_view token) {
  return token.data() + token.size();
}

} // namespace

std::optional<ui::ScriptValue> ManifestParser::parseTextsAndNulls(std::string& text) {
  // The parser reads a little past the end; the file reader leaves room for
  // it, so this seldom copies.
  text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  ondemand::parser parser;
  ondemand::document document;
  std::string_view openingBrace;
  ondemand::object object;
  if (parser.iterate(text).get(document) || document.raw_json_token().get(openingBrace) ||
      document.get_object().get(object)) {
    return std::nullopt;
  }
  auto scratch =
      std::make_unique_for_overwrite<std::uint8_t[]>(text.size() + simdjson::SIMDJSON_PADDING);
  ui::ScriptValue manifest = ui::ScriptValue::object();
  auto& members = manifest.get_ref<ui::ScriptValue::object_t&>();
  const char* closingBrace = endOf(openingBrace);
  for (auto next : object) {
    ondemand::field member;
    if (std::move(next).get(member)) {
      return std::nullopt;
    }
    closingBrace = endOf(member.value().raw_json_token());
    std::optional<std::string> key = textOf(parser, member.key(), scratch.get());
    std::optional<ui::ScriptValue> value = textOrNull(parser, member.value(), scratch.get());
    if (!key || !value) {
      return std::nullopt;
    }
    // Members usually arrive in the writer's order, which is the map's; of
    // members with the same name the last one counts.
    members.insert_or_assign(members.end(), std::move(*key), std::move(*value));
  }
  // The walk ends at the object's closing brace and looks no further; the
  // general parser refuses anything but blanks after it.
  std::size_t afterObject = std::size_t(closingBrace - text.data()) + 1;
  if (text.find_first_not_of(" \t\n\r", afterObject) != std::string::npos) {
    return std::nullopt;
  }
  return manifest;
}

std::optional<ui::ScriptValue> ManifestParser::parse(std::string text,
                                                     platform::PlatformError& error) {
  std::optional<ui::ScriptValue> manifest = parseTextsAndNulls(text);
  if (!manifest) {
    manifest = ui::parseJSON(text, error);
  }
  platform::releaseLargeBuffer(std::move(text));
  return manifest;
}
