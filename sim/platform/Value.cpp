#include "Value.h"

namespace platform {

std::optional<Value> parseOutsideJSON(std::string_view text, std::string& error) {
  bool tooDeep = false;
  // A container that starts too deep is discarded with everything in it, so
  // the parse goes on without building the deep part.
  auto boundDepth = [&tooDeep](int depth, Value::parse_event_t event, Value&) {
    bool opens =
        event == Value::parse_event_t::object_start || event == Value::parse_event_t::array_start;
    if (opens && depth >= MaximumOutsideJSONDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  Value value;
  try {
    value = Value::parse(text, boundDepth);
  } catch (const Value::out_of_range&) {
    error = "a number is out of range";
    return std::nullopt;
  } catch (const Value::exception&) {
    error = "not one JSON value in UTF-8";
    return std::nullopt;
  }
  if (tooDeep) {
    error = "nested deeper than " + std::to_string(MaximumOutsideJSONDepth) + " levels";
    return std::nullopt;
  }
  return value;
}

std::string compactJSON(const Value& value) {
  return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

} // namespace platform
