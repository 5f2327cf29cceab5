#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's dynamic value: dictionaries, lists, texts, numbers, Booleans
// and null. Launch options, open options and information dictionaries are
// dictionaries of this kind.
using Value = nlohmann::json;
using Dictionary = Value;

// JSON from outside the process nests at most this deep, so that no
// recursive copy, comparison or dump of a value made from it can exhaust the
// stack.
inline constexpr int MaximumOutsideJSONDepth = 100;

// Parses JSON text that comes from outside the process: none and a one-line
// error when it is not one JSON value in UTF-8, holds a number too large for
// a double, or nests deeper than MaximumOutsideJSONDepth.
std::optional<Value> parseOutsideJSON(std::string_view text, std::string& error);

// A value as compact JSON text, for showing it: bytes of a text that are not
// UTF-8 are shown replaced, never thrown over.
std::string compactJSON(const Value& value);

} // namespace platform
