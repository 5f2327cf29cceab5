#include "LocalStore.h"

#include "ManifestParser.h"
#include "ManifestPieceParser.h"
#include "SharedStoreState.h"
#include "StoragePaths.h"
#include "StoreClearing.h"
#include "StoreErrors.h"

#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "platform/SystemLog.h"
#include "platform/Text.h"
#include "ui-runtime/NativeLog.h"

#include <chrono>

namespace {

constexpr const char* ExcludeFromBackupInfoKey = "HSTStorageExcludeFromBackup";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

ui::ScriptValue keyField(const ui::ScriptValue& key) {
  return {{"key", key}};
}

bool excludeFromBackup() {
  auto bundle = platform::Bundle::mainBundle();
  auto setting =
      bundle ? bundle->objectForInfoDictionaryKey(ExcludeFromBackupInfoKey) : std::nullopt;
  if (setting && setting->is_boolean()) {
    return setting->get<bool>();
  }
  if (setting && setting->is_number()) {
    return setting->get<double>() != 0;
  }
  return true;
}

// The manifest file read piece by piece into the in-memory manifest, when it
// holds the store's own form; none for any other text, and when it cannot be
// read, which the whole read then reports.
std::optional<ManifestTable> readManifestInPieces() {
  ManifestPieceParser parser;
  auto failure = platform::FileSystem::current()->readInPieces(
      StoragePaths::manifestFilePath(),
      [&](std::string_view piece) { return parser.parse(piece); });
  return failure ? std::nullopt : parser.finish();
}

// Moves a manifest file that holds no JSON object out of the storage
// directory to a name of its own beside it, so that the next save does not
// destroy what may still be recovered from it. Where it went is logged.
void keepDamagedManifest() {
  auto files = platform::FileSystem::current();
  std::string kept = StoragePaths::damagedManifestPath(std::chrono::system_clock::now());
  if (auto failure = files->moveItem(StoragePaths::manifestFilePath(), kept)) {
    ui::nativeLog(ui::LogError, __FILE__, __LINE__, "The damaged manifest could not be kept: %@",
                  {failure->text()});
    return;
  }
  ui::nativeLog(ui::LogError, __FILE__, __LINE__, "The damaged manifest is kept in %@", {kept});
}

} // namespace

bool LocalStore::isText(const ui::ScriptValue& value) {
  return value.is_string() && platform::isValidUTF8(value.get_ref<const std::string&>());
}

std::optional<ui::ErrorRecord> LocalStore::checkKey(const ui::ScriptValue& key) {
  if (!isText(key)) {
    return ui::makeLoggedErrorRecord(StoreErrors::KeyNotText, key, keyField(key));
  }
  if (key.get_ref<const std::string&>().empty()) {
    return ui::makeLoggedErrorRecord(StoreErrors::KeyEmpty, key, keyField(key));
  }
  return std::nullopt;
}

std::optional<std::string> LocalStore::readStoreFile(const std::string& path,
                                                     const ui::ScriptValue& key,
                                                     std::optional<ui::ErrorRecord>& error) {
  platform::PlatformError failure;
  std::optional<platform::DecodedText> text =
      platform::FileSystem::current()->readText(path, failure);
  if (!text) {
    // Only a file that is not there is absent: one that cannot be examined
    // may hold the store's data all the same.
    if (failure.code != platform::FileNoSuchFile) {
      error = ui::makeErrorRecord(StoreErrors::ReadFileFailed, failure, keyField(key));
    }
    return std::nullopt;
  }
  if (text->encoding != platform::StringEncoding::UTF8) {
    error = ui::makeErrorRecord(StoreErrors::IncorrectEncoding,
                                ui::ScriptValue(static_cast<unsigned long>(text->encoding)),
                                keyField(key));
    return std::nullopt;
  }
  return std::move(text->text);
}

std::optional<ui::ErrorRecord> LocalStore::deleteStorageDirectory(bool& storeEmptied) {
  StoreClearing::Outcome outcome = StoreClearing::clearAll();
  SharedStoreState::storageDirectoryCreated = false;
  storeEmptied = outcome.storeEmptied;
  if (!outcome.failure) {
    return std::nullopt;
  }
  return ui::makeErrorRecord(StoreErrors::DeleteDirectoryFailed, *outcome.failure);
}

std::optional<ui::ErrorRecord> LocalStore::clear() {
  bool storeEmptied = false;
  std::optional<ui::ErrorRecord> error = deleteStorageDirectory(storeEmptied);
  if (storeEmptied) {
    reset(false);
    SharedStoreState::valueCache().removeAllObjects();
  }
  return error;
}

std::optional<ui::ErrorRecord> LocalStore::prepareStore() {
  if (!SharedStoreState::storageDirectoryCreated) {
    // A start, or the first set-up after a clear: nothing that a clear cut
    // short left may outlive it.
    StoreClearing::removeWhatWasLeftAside();
    // Until the directory's name is on the device, no write in it may be
    // answered as done; a failure here is tried again by the next set-up.
    if (auto failure = StoragePaths::makeStorageDirectoryDurably()) {
      return ui::makeErrorRecord(StoreErrors::CreateDirectoryFailed, *failure);
    }
    SharedStoreState::storageDirectoryCreated = true;
  }
  if (isPrepared_) {
    return std::nullopt;
  }
  applyBackupSetting();
  if (auto error = loadManifest()) {
    return error;
  }
  isPrepared_ = true;
  return std::nullopt;
}

void LocalStore::applyBackupSetting() {
  auto fileSystem = platform::FileSystem::current();
  std::string folder = StoragePaths::storageFolderPath(StoragePaths::StorageFolderName);
  if (!fileSystem->directoryExists(folder)) {
    return;
  }
  if (auto failure = fileSystem->setExcludedFromBackup(folder, excludeFromBackup())) {
    platform::SystemLog::write("Excluding the storage folder from backup failed: " +
                               failure->text());
  }
}

std::optional<ui::ErrorRecord> LocalStore::loadManifest() {
  if (std::optional<ManifestTable> manifest = readManifestInPieces()) {
    manifestEntries_ = std::move(*manifest);
    return std::nullopt;
  }
  std::optional<ui::ErrorRecord> readError;
  std::optional<std::string> text =
      readStoreFile(StoragePaths::manifestFilePath(), StoragePaths::ManifestFileName, readError);
  if (readError) {
    ui::nativeLog(ui::LogError, __FILE__, __LINE__,
                  "Could not open the existing manifest, perhaps data protection is enabled?\n\n%@",
                  {ui::ErrorDetail(*readError).text()});
    return readError;
  }
  if (!text) {
    ui::nativeLog(ui::LogTrace, __FILE__, __LINE__,
                  "Manifest does not exist - creating a new one.\n\n%@", {});
    manifestEntries_.clear();
    return std::nullopt;
  }
  // The store writes no byte-order mark, but another writer may have put one
  // before the JSON, of which it is no part.
  if (text->starts_with(ByteOrderMark)) {
    text->erase(0, ByteOrderMark.size());
  }
  std::optional<platform::PlatformError> parseError;
  if (std::optional<ManifestTable> manifest = ManifestParser::parse(std::move(*text), parseError)) {
    manifestEntries_ = std::move(*manifest);
    return std::nullopt;
  }
  ui::nativeLog(ui::LogError, __FILE__, __LINE__,
                "Failed to parse manifest - creating a new one.\n\n%@",
                {parseError ? parseError->text() : ui::LogArgument()});
  keepDamagedManifest();
  manifestEntries_.clear();
  return std::nullopt;
}

std::optional<std::string> LocalStore::loadValue(const std::string& key,
                                                 std::optional<ui::ErrorRecord>& error) {
  const ManifestTable::Member* member = manifestEntries_.find(key);
  if (member == nullptr || member->kind == ManifestTable::Kind::OtherJSON) {
    return std::nullopt;
  }
  if (member->kind == ManifestTable::Kind::Text) {
    return std::string(member->value);
  }
  if (auto cached = SharedStoreState::valueCache().object(key)) {
    return **cached;
  }
  std::optional<std::string> value = readStoreFile(StoragePaths::valueFilePath(key), key, error);
  if (value) {
    SharedStoreState::valueCache().setObject(key, std::make_shared<const std::string>(*value),
                                             platform::utf16Length(*value));
  } else if (!error) {
    // The value file is gone; the manifest file forgets the key at its next save.
    manifestEntries_.remove(key);
  }
  return value;
}

std::optional<ui::ErrorRecord> LocalStore::storeEntry(const ui::ScriptValue& entry,
                                                      bool& needsSave) {
  if (!entry.is_array() || entry.size() != 2) {
    return StoreErrors::badEntry(entry);
  }
  if (auto keyError = checkKey(entry[0])) {
    return keyError;
  }
  if (!isText(entry[1])) {
    return StoreErrors::badEntry(entry);
  }
  const std::string& key = entry[0].get_ref<const std::string&>();
  const std::string& value = entry[1].get_ref<const std::string&>();
  const ManifestTable::Member* member = manifestEntries_.find(key);
  bool inValueFile = member != nullptr && member->kind == ManifestTable::Kind::Null;
  std::size_t length = platform::utf16Length(value);

  if (length <= InlineThreshold) {
    if (inValueFile) {
      dropValueFile(key);
    }
    manifestEntries_.set(key, ManifestTable::Kind::Text, value);
    noteEffect(key, true, needsSave);
    return std::nullopt;
  }

  if (auto failure = platform::FileSystem::current()->writeTextAtomically(
          StoragePaths::valueFilePath(key), value)) {
    // The write may have failed after its rename, so the file may hold the
    // new value: the next read takes the file's, whichever it is.
    SharedStoreState::valueCache().removeObject(key);
    return ui::makeErrorRecord(StoreErrors::WriteValueFailed, *failure, keyField(key));
  }
  SharedStoreState::valueCache().setObject(key, std::make_shared<const std::string>(value), length);
  unneededValueFiles_.erase(key);
  if (!inValueFile) {
    manifestEntries_.set(key, ManifestTable::Kind::Null);
  }
  noteEffect(key, !inValueFile, needsSave);
  return std::nullopt;
}

void LocalStore::removeEntry(const std::string& key, bool& needsSave) {
  const ManifestTable::Member* member = manifestEntries_.find(key);
  if (member != nullptr) {
    if (member->kind == ManifestTable::Kind::Null) {
      dropValueFile(key);
    }
    manifestEntries_.remove(key);
  }
  noteEffect(key, member != nullptr, needsSave);
}

void LocalStore::noteEffect(const std::string& key, bool memberChanged, bool& needsSave) {
  if (memberChanged) {
    unsavedKeys_.insert(key);
  }
  if (lastSaveFailed_ || unsavedKeys_.contains(key)) {
    needsSave = true;
  }
}

std::optional<ui::ErrorRecord> LocalStore::saveManifest() {
  platform::PlatformError writerError;
  std::optional<std::string> text = manifestEntries_.toJSON(writerError);
  std::optional<platform::PlatformError> failure =
      text ? platform::FileSystem::current()->writeTextAtomically(StoragePaths::manifestFilePath(),
                                                                  *text)
           : writerError;
  lastSaveFailed_ = failure.has_value();
  if (!failure) {
    for (const std::string& key : unneededValueFiles_) {
      // A file that cannot be deleted stays; no key names it any more.
      platform::FileSystem::current()->removeItem(StoragePaths::valueFilePath(key));
    }
    unneededValueFiles_.clear();
    unsavedKeys_.clear();
    return std::nullopt;
  }
  return ui::makeErrorRecord(StoreErrors::WriteManifestFailed, *failure);
}

ui::ScriptValue LocalStore::keys() const {
  ui::ScriptValue keys = ui::ScriptValue::array();
  auto& list = keys.get_ref<ui::ScriptValue::array_t&>();
  list.reserve(manifestEntries_.size());
  for (const ManifestTable::Member& member : manifestEntries_.members()) {
    list.emplace_back(std::string(member.key));
  }
  return keys;
}

void LocalStore::dropValueFile(const std::string& key) {
  SharedStoreState::valueCache().removeObject(key);
  unneededValueFiles_.insert(key);
}

void LocalStore::reset(bool unprepare) {
  // The manifest file may still name the value files that were to go.
  unneededValueFiles_.clear();
  unsavedKeys_.clear();
  lastSaveFailed_ = false;
  manifestEntries_.clear();
  if (unprepare) {
    isPrepared_ = false;
  }
}
