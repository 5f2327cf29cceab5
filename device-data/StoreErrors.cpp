/*
 * Builds the logged entries error, and appends error records to a call's error list, which stays a
 * non-array until the first record arrives.
 */
#include "StoreErrors.h"

#include "ui-runtime/ValueRelease.h"

#include <new>

namespace StoreErrors {

ui::ErrorRecord badEntry(const ui::ScriptValue& entry) {
  return ui::makeLoggedErrorRecord(BadEntry, entry);
}

void appendError(std::optional<ui::ErrorRecord> record, ui::ScriptValue& errors) {
  if (!record) {
    return;
  }
  try {
    if (!errors.is_array()) {
      errors = ui::ScriptValue::array();
    }
    errors.push_back(std::move(*record));
  } catch (const std::bad_alloc&) {
    ui::releaseValue(*record);
    throw;
  }
}

} // namespace StoreErrors
