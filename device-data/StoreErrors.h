#pragma once

#include "ui-runtime/ErrorRecord.h"

#include <optional>

// The messages of the store's error records, as the script's storage
// wrapper knows them. The key messages have two blanks before "Key:".
namespace StoreErrors {
inline constexpr const char* CreateDirectoryFailed = "Failed to create storage directory.";
inline constexpr const char* ReadFileFailed = "Failed to read storage file.";
inline constexpr const char* IncorrectEncoding = "Incorrect encoding of storage file: ";
inline constexpr const char* WriteManifestFailed = "Failed to write manifest file.";
inline constexpr const char* KeyNotText = "Invalid key - must be a string.  Key: ";
inline constexpr const char* KeyEmpty = "Invalid key - must be at least one character.  Key: ";
inline constexpr const char* BadEntry =
    "Entries must be arrays of the form [key: string, value: string], got: ";
inline constexpr const char* WriteValueFailed = "Failed to write value.";
inline constexpr const char* DeleteDirectoryFailed = "Failed to delete storage directory.";
inline constexpr const char* OutOfMemory = "Out of memory while handling the call.";

// The entries error, logged as it is made.
ui::ErrorRecord badEntry(const ui::ScriptValue& entry);

// Appends `record`, if any, to the call's error list, which is null until
// the first error arrives. When memory runs out, the record is released
// member by member before the failure goes on: destroyed whole, it would
// take memory again (see ui::releaseValue).
void appendError(std::optional<ui::ErrorRecord> record, ui::ScriptValue& errors);
} // namespace StoreErrors
