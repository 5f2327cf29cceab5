#include "StoreClearing.h"

#include "StoragePaths.h"
#include "StoreMigration.h"

#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace {

using platform::FileSystem;
using platform::PlatformError;

// An item on its way out, and the hidden name beside it under which it waits
// for its removal.
struct ClearedItem {
  std::string path;
  std::string aside;
  std::string folder;
};

std::string asideName(const std::string& name) {
  return "." + name + ".cleared";
}

ClearedItem storageDirectoryItem() {
  return {StoragePaths::storageDirectory(),
          StoragePaths::storageFolderPath(asideName(StoragePaths::StorageFolderName)),
          StoragePaths::storageFolderPath("")};
}

std::vector<ClearedItem> olderFolderItems() {
  std::vector<ClearedItem> items;
  for (const std::string& name : StoreMigration::olderFolderNames()) {
    items.push_back({StoragePaths::documentsFolderPath(name),
                     StoragePaths::documentsFolderPath(asideName(name)),
                     StoragePaths::documentsFolderPath("")});
  }
  return items;
}

bool isGone(const std::optional<PlatformError>& failure) {
  return failure && failure->code == platform::FileNoSuchFile;
}

// Removes `path` with everything in it and puts its removal from `folder`
// on the device. Nothing at `path` is no failure.
std::optional<PlatformError> removeDurably(const std::string& path, const std::string& folder) {
  std::optional<PlatformError> failure = FileSystem::current()->removeItem(path);
  if (isGone(failure)) {
    return std::nullopt;
  }
  return failure ? failure : FileSystem::current()->syncDirectory(folder);
}

// Renames `item` aside, on the device when this answers. A link or a file
// where an older folder should be is no part of any store and stays.
std::optional<PlatformError> putAside(const ClearedItem& item, bool foldersOnly) {
  PlatformError ignored;
  auto found = FileSystem::current()->attributesOfItem(item.path, ignored);
  if (!found || (foldersOnly && !found->isDirectory)) {
    return std::nullopt;
  }
  std::optional<PlatformError> failure = FileSystem::current()->moveItem(item.path, item.aside);
  return isGone(failure) ? std::nullopt : failure;
}

// The manifests kept aside as damaged beside the storage directory, and the
// copies that a migration cut short left beside its targets: none of them
// is read again, so each goes at once.
std::optional<PlatformError> removeKeptCopies() {
  auto files = FileSystem::current();
  std::string parent = StoragePaths::storageFolderPath("");
  PlatformError listFailure;
  auto names = files->contentsOfDirectory(parent, listFailure);
  if (!names && listFailure.code != platform::FileNoSuchFile) {
    return listFailure;
  }
  std::vector<std::pair<std::string, std::string>> kept = {
      {FileSystem::unfinishedCopyPath(StoragePaths::storageDirectory()), parent},
      {FileSystem::unfinishedCopyPath(StoreMigration::intermediateFolderPath()),
       StoragePaths::documentsFolderPath("")}};
  for (const std::string& name : names.value_or(std::vector<std::string>())) {
    if (StoragePaths::isDamagedManifestName(name)) {
      kept.emplace_back(StoragePaths::storageFolderPath(name), parent);
    }
  }
  for (const auto& [path, folder] : kept) {
    if (auto failure = removeDurably(path, folder)) {
      return failure;
    }
  }
  return std::nullopt;
}

// Removes every item put aside; the first failure, if any.
std::optional<PlatformError> removeItemsPutAside() {
  std::vector<ClearedItem> items = olderFolderItems();
  items.push_back(storageDirectoryItem());
  std::optional<PlatformError> firstFailure;
  for (const ClearedItem& item : items) {
    std::optional<PlatformError> failure = removeDurably(item.aside, item.folder);
    firstFailure = firstFailure ? firstFailure : failure;
  }
  return firstFailure;
}

} // namespace

std::optional<PlatformError> StoreClearing::clearAll() {
  if (auto failure = removeItemsPutAside()) {
    return failure;
  }
  if (auto failure = removeKeptCopies()) {
    return failure;
  }
  // The older folders go aside before the storage directory: with the
  // storage directory gone and one of them still there, the next start
  // would carry that older copy of the store back.
  for (const ClearedItem& item : olderFolderItems()) {
    if (auto failure = putAside(item, true)) {
      return failure;
    }
  }
  // From here on the store is empty, also after a crash.
  if (auto failure = putAside(storageDirectoryItem(), false)) {
    return failure;
  }
  return removeItemsPutAside();
}

void StoreClearing::removeWhatWasLeftAside() {
  // A failure leaves the items aside, where no store reads them, until the
  // next start or clear tries again.
  removeItemsPutAside();
}
