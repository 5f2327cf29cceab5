#include "StoreMigration.h"

#include "StoragePaths.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "ui-runtime/NativeLog.h"

#include <chrono>
#include <optional>
#include <string>

namespace {

using platform::PlatformError;
using Date = std::chrono::system_clock::time_point;

constexpr const char* FirstCandidateName = "KVSLocalStorage_V1";
constexpr const char* SecondCandidateName = "HSTLocalStorage";
// The same name as the storage directory's, but in the Documents folder.
constexpr const char* IntermediateFolderName = "HSTLocalStorage_V1";

// Copy leaves the source in place; move removes it once the target holds it.
enum class TransferMode { Copy, Move };

std::optional<platform::ItemAttributes> itemAt(const std::string& path) {
  PlatformError ignored;
  return platform::FileSystem::current()->attributesOfItem(path, ignored);
}

// `line` is the caller's line in this file.
void logMigrationWarning(int line, const std::string& message, const std::string& description) {
  ui::nativeLog(ui::LogWarning, __FILE__, line, "%@: %@", {message, description});
}

void logMigrationWarning(int line, const std::string& message,
                         const std::optional<PlatformError>& error) {
  logMigrationWarning(line, message, error ? error->text() : std::string());
}

// Whether a folder, not a link to one, lies at `path`. A link where an older
// folder should be is no folder: carried over, it would make the storage
// directory a link, and the store would write wherever the link points.
bool isFolder(const std::string& path) {
  std::optional<platform::ItemAttributes> item = itemAt(path);
  if (item && item->isSymbolicLink) {
    logMigrationWarning(
        __LINE__, "Found a symbolic link in place of an old storage directory during migration",
        path);
    return false;
  }
  return item && item->isDirectory;
}

std::string manifestPathOf(const std::string& folder) {
  return platform::appendingPathComponent(folder, StoragePaths::ManifestFileName);
}

// The modification date of the item at `manifestPath`; none when its
// attributes cannot be read.
std::optional<Date> manifestDate(const std::string& manifestPath) {
  PlatformError ignored;
  auto attributes = platform::FileSystem::current()->attributesOfItem(manifestPath, ignored);
  return attributes ? std::optional<Date>(attributes->modificationDate) : std::nullopt;
}

// Whether `first` lies strictly after `second`. No date is never later; a
// date is later than no date: a folder without a manifest holds no key the
// store could read, so the folder with one wins.
bool isStrictlyLater(const std::optional<Date>& first, const std::optional<Date>& second) {
  return first && (!second || *first > *second);
}

void removeOldFolder(const std::string& path) {
  if (auto error = platform::FileSystem::current()->removeItem(path)) {
    logMigrationWarning(__LINE__, "Failed to remove old storage directory during migration", error);
  }
}

void transferFolder(const std::string& source, const std::string& target, TransferMode mode) {
  const auto files = platform::FileSystem::current();
  std::optional<PlatformError> failure = files->copyItem(source, target);
  if (failure && failure->code == platform::FileNoSuchFile &&
      target == StoragePaths::storageDirectory()) {
    // The storage directory's parent does not exist before the store's first
    // use. Make it and copy once more; should that copy miss a file again
    // (the source vanished meanwhile), it fails like any other copy.
    if (auto error = StoragePaths::makeStorageDirectory(StoragePaths::storageFolderPath(""))) {
      logMigrationWarning(__LINE__, "Failed to create storage directory during migration.", error);
      return;
    }
    failure = files->copyItem(source, target);
  }
  if (failure) {
    logMigrationWarning(
        __LINE__,
        "Failed to copy old storage directory to new storage directory location during migration",
        failure);
    return;
  }
  if (mode == TransferMode::Move) {
    removeOldFolder(source);
  }
}

void carryOverFolder(const std::string& source, const std::string& target, TransferMode mode) {
  if (!isFolder(source)) {
    return;
  }
  if (!itemAt(target)) {
    transferFolder(source, target, mode);
    return;
  }
  if (mode == TransferMode::Copy) {
    return;
  }
  // Anything but a folder at the target holds no store, and so has no date.
  std::optional<Date> targetDate =
      isFolder(target) ? manifestDate(manifestPathOf(target)) : std::nullopt;
  if (isStrictlyLater(targetDate, manifestDate(manifestPathOf(source)))) {
    removeOldFolder(source);
    return;
  }
  if (auto error = platform::FileSystem::current()->removeItem(target)) {
    logMigrationWarning(__LINE__, "Failed to remove new storage directory during migration", error);
    return;
  }
  transferFolder(source, target, mode);
}

// The candidate folder to carry over, if any; of two, the one whose manifest
// is strictly newer, the second on a tie. The other one is removed.
std::optional<std::string> chooseCandidate() {
  std::string first = StoragePaths::documentsFolderPath(FirstCandidateName);
  std::string second = StoragePaths::documentsFolderPath(SecondCandidateName);
  bool firstCounts = isFolder(first);
  bool secondCounts = isFolder(second);
  if (firstCounts && secondCounts) {
    bool firstIsNewer =
        isStrictlyLater(manifestDate(manifestPathOf(first)), manifestDate(manifestPathOf(second)));
    removeOldFolder(firstIsNewer ? second : first);
    return firstIsNewer ? first : second;
  }
  if (firstCounts) {
    return first;
  }
  if (secondCounts) {
    return second;
  }
  return std::nullopt;
}

} // namespace

std::vector<std::string> StoreMigration::olderFolderNames() {
  return {FirstCandidateName, SecondCandidateName, IntermediateFolderName};
}

std::string StoreMigration::intermediateFolderPath() {
  return StoragePaths::documentsFolderPath(IntermediateFolderName);
}

void StoreMigration::run() {
  std::string intermediate = intermediateFolderPath();
  if (std::optional<std::string> candidate = chooseCandidate()) {
    carryOverFolder(*candidate, intermediate, TransferMode::Move);
  }
  carryOverFolder(intermediate, StoragePaths::storageFolderPath(StoragePaths::StorageFolderName),
                  TransferMode::Copy);
}
