#pragma once

#include <nlohmann/json.hpp>

namespace platform {

// The platform's dynamic value: dictionaries, lists, texts, numbers, Booleans
// and null. Launch options, open options and information dictionaries are
// dictionaries of this kind.
using Value = nlohmann::json;
using Dictionary = Value;

} // namespace platform
