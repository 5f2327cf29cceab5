#pragma once

#include "ScriptBinding.h"

#include "platform/PlatformError.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr const char* JSONErrorDomain = "PlatformJSONErrorDomain";
inline constexpr int JSONInvalidErrorCode = 3840;

// Deeper nesting is refused by both directions, so that neither can exhaust
// the stack on input from outside.
inline constexpr std::size_t JSONMaximumDepth = 512;

// JSON text to a value of mutable containers; none with a JSONErrorDomain
// error when the text is not one valid JSON value in UTF-8. Of members with
// the same name the last one counts.
std::optional<ScriptValue> parseJSON(std::string_view text, platform::PlatformError& error);

// A value to compact JSON text; none with a JSONErrorDomain error when a text
// is not UTF-8, a number is not finite or the value nests too deeply.
std::optional<std::string> writeJSON(const ScriptValue& value, platform::PlatformError& error);

} // namespace ui
