#pragma once

#include "ManifestTable.h"

#include "ui-runtime/ErrorRecord.h"

#include <atomic>
#include <optional>
#include <set>
#include <string>

// A store object's own data, the in-memory manifest, and the steps from which
// every store operation is built. Everything here runs on the store queue,
// except `reset`, which the owner calls when no operation of it can run.
//
// The in-memory manifest (see ManifestTable) holds a member per key: the
// value text when the value is short, or the null marker when the value lies
// in the key's value file. Members of any other kind (only a manifest written
// by someone else has them) read as absent and are kept.
//
// A value file that the in-memory manifest no longer needs (its key was
// removed or now holds a short value) is deleted only after a manifest file
// without the key's null member has been saved: until then the manifest file
// on the device still names the value file, and a crash or a failed save
// must leave the key's previous value readable.
//
// Memory is ahead of the manifest file from a change until a save succeeds,
// and a failed save leaves it so. A call's effect needs the next save when it
// changed the in-memory manifest, when it depends on a member that is not yet
// saved (a long value written again under a key whose null member an earlier
// call made), or when the last save failed: then every changing call saves,
// so that its answer tells whether the file holds what memory holds.
class LocalStore {
public:
  static constexpr std::size_t InlineThreshold = 1024;

  // A text as the platform knows it: a string of UTF-8. A script text with a
  // lone surrogate arrives as a string that is not UTF-8, and is no text:
  // the UTF-8 files could not hold it as it is.
  static bool isText(const ui::ScriptValue& value);
  // Key errors, logged as they are made; none for a text of one unit or more.
  static std::optional<ui::ErrorRecord> checkKey(const ui::ScriptValue& key);
  // The whole file as UTF-8 text; none and no error when nothing is at
  // `path`. `key` (or null) goes into the error record's "key" field.
  static std::optional<std::string> readStoreFile(const std::string& path,
                                                  const ui::ScriptValue& key,
                                                  std::optional<ui::ErrorRecord>& error);
  // Removes the storage directory with every file in it, and every other
  // copy of the store's values on the device (see StoreClearing). A
  // directory that is already gone is no error. `storeEmptied` tells whether
  // the store is empty on the device afterwards, also after a failure.
  static std::optional<ui::ErrorRecord> deleteStorageDirectory(bool& storeEmptied);

  bool isPrepared() const { return isPrepared_; }

  // Makes the storage directory if needed and, once per object, applies the
  // backup setting and loads the manifest file.
  std::optional<ui::ErrorRecord> prepareStore();
  // The value of `key`, or none when it is not stored or its file cannot be
  // read (then with an error).
  std::optional<std::string> loadValue(const std::string& key,
                                       std::optional<ui::ErrorRecord>& error);
  // Stores one [key, value] entry. Sets `needsSave` when the entry's effect
  // needs the next manifest save; never clears it.
  std::optional<ui::ErrorRecord> storeEntry(const ui::ScriptValue& entry, bool& needsSave);
  // Removes `key` (its value file goes with the next save); sets `needsSave`
  // as `storeEntry` does.
  void removeEntry(const std::string& key, bool& needsSave);
  // Writes the in-memory manifest to the manifest file, then deletes the value
  // files that it no longer names.
  std::optional<ui::ErrorRecord> saveManifest();
  // The stored keys, in no particular order.
  ui::ScriptValue keys() const;
  // Forgets every key; with `unprepare` the next set-up reads the manifest
  // file again.
  void reset(bool unprepare);
  // Deletes the storage directory (see above) and forgets every key once the
  // store is empty on the device: a clear that fails before that leaves
  // memory as it was, reading what the device still holds.
  std::optional<ui::ErrorRecord> clear();

private:
  void applyBackupSetting();
  std::optional<ui::ErrorRecord> loadManifest();
  // Leaves the value file of `key` to the next save, and drops its cached value.
  void dropValueFile(const std::string& key);
  // Notes an effect on `key` that succeeded, and whether it changed the key's
  // member; sets `needsSave` when the effect needs the next save.
  void noteEffect(const std::string& key, bool memberChanged, bool& needsSave);

  // Read from any thread through the store object's `isReady`.
  std::atomic<bool> isPrepared_{false};
  ManifestTable manifestEntries_;
  // Keys whose value files are to be deleted after the next save.
  std::set<std::string> unneededValueFiles_;
  // Keys whose members changed since the last save that succeeded.
  std::set<std::string> unsavedKeys_;
  bool lastSaveFailed_ = false;
};
