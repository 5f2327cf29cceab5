#pragma once

#include "JSONOutput.h"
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

// How many bytes at the start of `text` may stand in a JSON text as they are:
// none of them a quote, a backslash or a control character. Sets
// `aboveASCII` when one of those bytes is above 0x7F, and leaves it otherwise.
// Long runs of plain bytes are scanned many bytes at a time.
std::size_t plainJSONTextLength(std::string_view text, bool& aboveASCII);

// Writes one JSON object member by member, in writeJSON's form, for a caller
// that keeps its members in a structure of its own. Members are written in
// the order they are added; names should not repeat.
class JSONObjectWriter {
public:
  // `expectedBytes` is room made at once for the text, which grows if needed.
  explicit JSONObjectWriter(std::size_t expectedBytes);

  void addText(std::string_view name, std::string_view text);
  void addNull(std::string_view name);
  // `json` is one JSON value, written as it stands.
  void addJSON(std::string_view name, std::string_view json);
  // The object's text; none with writeJSON's error when a name or text is not
  // UTF-8. Ends the writing.
  std::optional<std::string> finish(platform::PlatformError& error);

private:
  void startMember(std::string_view name);

  JSONOutput out_;
  bool first_ = true;
};

} // namespace ui
