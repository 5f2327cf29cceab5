/*
 * Builds the plain error objects that native modules hand to the script. An ErrorDetail turns its
 * value into text once, when it is built, and makeErrorRecord joins that text to the message and
 * stores it under "message" in a copy of the extra fields. makeLoggedErrorRecord builds the same
 * record and then writes its message to the native log.
 */
#include "ErrorRecord.h"

#include "NativeLog.h"

#include "platform/Text.h"
#include "platform/Value.h"

namespace ui {

// A text that is not UTF-8 is written as JSON with its bad bytes replaced,
// so that the record itself stays valid.
ErrorDetail::ErrorDetail(const ScriptValue& value)
    : text_(value.is_string() && platform::isValidUTF8(value.get_ref<const std::string&>())
                ? value.get<std::string>()
                : platform::compactJSON(value)) {}

ErrorRecord makeErrorRecord(std::string_view message, const ErrorDetail& detail,
                            const ScriptValue& extraFields) {
  std::string text(message);
  // An empty detail adds nothing, not even a blank, so "Plain." stays "Plain.".
  if (!detail.text().empty()) {
    // "Key: " already ends in a blank, so "k" follows it and gives "Key: k"; "Failed." gets one
    // blank before the detail.
    if (!text.empty() && text.back() != ' ') {
      text.push_back(' ');
    }
    text += detail.text();
  }
  // Extra fields that are not an object, such as the default null, give an empty object; a
  // "message" among them is overwritten.
  ErrorRecord record = extraFields.is_object() ? extraFields : ScriptValue::object();
  record["message"] = std::move(text);
  return record;
}

ErrorRecord makeLoggedErrorRecord(std::string_view message, const ErrorDetail& detail,
                                  const ScriptValue& extraFields) {
  ErrorRecord record = makeErrorRecord(message, detail, extraFields);
  nativeLog(LogError, __FILE__, __LINE__, "%@", {record["message"].get<std::string>()});
  return record;
}

ErrorRecord errorRecordFromPlatformError(const platform::PlatformError& error) {
  return makeErrorRecord(error.localizedDescription, error);
}

} // namespace ui
