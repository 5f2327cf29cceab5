#pragma once

#include "ScriptBinding.h"

#include "platform/PlatformError.h"

#include <string>
#include <string_view>

namespace ui {

// How native modules report a failure to the script: a plain object
//   {"message": <message><detail's text form>, <extra fields>...}
// The detail's text form follows the message directly when the message ends
// in a blank, else after one blank. A text detail is written as it is, any
// other value as compact JSON, a platform error as its `text()`.
using ErrorRecord = ScriptValue;

class ErrorDetail {
public:
  ErrorDetail() = default;
  ErrorDetail(const ScriptValue& value);
  ErrorDetail(const platform::PlatformError& error) : text_(error.text()) {}

  const std::string& text() const { return text_; }

private:
  std::string text_;
};

// `extraFields` is an object of fields added beside the message, or null.
ErrorRecord makeErrorRecord(std::string_view message, const ErrorDetail& detail = {},
                            const ScriptValue& extraFields = nullptr);

// The same, also written to the native log as an error.
ErrorRecord makeLoggedErrorRecord(std::string_view message, const ErrorDetail& detail = {},
                                  const ScriptValue& extraFields = nullptr);

// The record of a platform error: its description as the message, the error
// as the detail.
ErrorRecord errorRecordFromPlatformError(const platform::PlatformError& error);

} // namespace ui
