/*
 * Parses JSON text into a ScriptValue in two steps. simdjson first parses and validates the whole
 * text, with its depth bounded by JSONMaximumDepth, and only then does toValue copy the document
 * into ScriptValue containers, recursively. Any failure becomes one JSONErrorDomain error that
 * carries simdjson's message.
 */
#include "JSON.h"

#include <simdjson.h>

namespace ui {

namespace {

// The document is validated whole, its depth bounded, before this runs, so
// the recursion stays within JSONMaximumDepth.
ScriptValue toValue(simdjson::dom::element element) {
  using simdjson::dom::element_type;
  switch (element.type()) {
  case element_type::OBJECT: {
    ScriptValue object = ScriptValue::object();
    auto& members = object.get_ref<ScriptValue::object_t&>();
    for (simdjson::dom::key_value_pair member : simdjson::dom::object(element)) {
      // Members usually arrive in the writer's order, which is the map's.
      members.insert_or_assign(members.end(), std::string(member.key), toValue(member.value));
    }
    return object;
  }
  case element_type::ARRAY: {
    simdjson::dom::array elements(element);
    ScriptValue array = ScriptValue::array();
    auto& items = array.get_ref<ScriptValue::array_t&>();
    // Reserved ahead, since the array's size is known.
    items.reserve(elements.size());
    for (simdjson::dom::element item : elements) {
      items.push_back(toValue(item));
    }
    return array;
  }
  case element_type::STRING:
    return std::string(std::string_view(element));
  case element_type::INT64:
    // Integer kinds are kept apart, so 18446744073709551615 stays an exact unsigned number rather
    // than turning into a double.
    return std::int64_t(element);
  case element_type::UINT64:
    return std::uint64_t(element);
  case element_type::DOUBLE:
    return double(element);
  case element_type::BOOL:
    return bool(element);
  case element_type::NULL_VALUE:
    break;
  }
  // Null, and any kind not handled above, gives null.
  return nullptr;
}

} // namespace

std::optional<ScriptValue> parseJSON(std::string_view text, platform::PlatformError& error) {
  simdjson::dom::parser parser;
  // Room for the whole text and the depth bound is set up first; a text nested deeper then fails
  // in parse, and a failed allocation is reported like invalid text.
  simdjson::error_code failure = parser.allocate(text.size(), JSONMaximumDepth);
  simdjson::dom::element root;
  if (!failure) {
    failure = parser.parse(text.data(), text.size()).get(root);
  }
  if (failure) {
    error = {JSONErrorDomain, JSONInvalidErrorCode,
             std::string("The data is not valid JSON: ") + simdjson::error_message(failure)};
    return std::nullopt;
  }
  return toValue(root);
}

} // namespace ui
