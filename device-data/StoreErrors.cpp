#include "StoreErrors.h"

namespace StoreErrors {

ui::ErrorRecord badEntry(const ui::ScriptValue& entry) {
  return ui::makeLoggedErrorRecord(BadEntry, entry);
}

void appendError(const std::optional<ui::ErrorRecord>& record, ui::ScriptValue& errors) {
  if (!record) {
    return;
  }
  if (!errors.is_array()) {
    errors = ui::ScriptValue::array();
  }
  errors.push_back(*record);
}

} // namespace StoreErrors
