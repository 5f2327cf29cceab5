#include "StoreClearing.h"

#include "StoragePaths.h"
#include "StoreMigration.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::FileSystem;
using platform::PlatformError;

// An item on its way out: its name in `folder`, where it is put aside under a
// hidden name that starts with `asidePrefix`.
struct ClearedItem {
  std::string path;
  std::string folder;
  std::string asidePrefix;
};

ClearedItem itemIn(const std::string& folder, const std::string& name) {
  return {platform::appendingPathComponent(folder, name), folder, "." + name + ".cleared"};
}

ClearedItem storageDirectoryItem() {
  ClearedItem item = itemIn(StoragePaths::storageFolderPath(""), StoragePaths::StorageFolderName);
  item.path = StoragePaths::storageDirectory();
  return item;
}

std::vector<ClearedItem> olderFolderItems() {
  std::vector<ClearedItem> items;
  for (const std::string& name : StoreMigration::olderFolderNames()) {
    items.push_back(itemIn(StoragePaths::documentsFolderPath(""), name));
  }
  return items;
}

// Whether `name` is one under which `item` was put aside: the prefix alone
// (as earlier versions named it) or followed by a clear's own suffix.
bool isAsideName(const ClearedItem& item, const std::string& name) {
  return name == item.asidePrefix ||
         (name.starts_with(item.asidePrefix) && name[item.asidePrefix.size()] == '-');
}

bool isGone(const std::optional<PlatformError>& failure) {
  return failure && failure->code == platform::FileNoSuchFile;
}

// A name beside `item` that nothing holds yet, so that no leftover of an
// earlier clear can make the rename aside fail.
std::string freshAsidePath(const ClearedItem& item) {
  auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  for (;; ++stamp) {
    std::string path = platform::appendingPathComponent(item.folder, item.asidePrefix + "-" +
                                                                         std::to_string(stamp));
    PlatformError ignored;
    if (!FileSystem::current()->attributesOfItem(path, ignored)) {
      return path;
    }
  }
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

// The names in `folder`; none, and no failure, when it is not there.
std::optional<PlatformError> listFolder(const std::string& folder,
                                        std::vector<std::string>& names) {
  PlatformError listFailure;
  auto listed = FileSystem::current()->contentsOfDirectory(folder, listFailure);
  if (!listed) {
    return listFailure.code == platform::FileNoSuchFile ? std::nullopt
                                                        : std::optional<PlatformError>(listFailure);
  }
  names = std::move(*listed);
  return std::nullopt;
}

// Renames `item` aside, on the device when this answers. A link or a file
// where an older folder should be is no part of any store and stays.
std::optional<PlatformError> putAside(const ClearedItem& item, bool foldersOnly) {
  PlatformError lookFailure;
  auto found = FileSystem::current()->attributesOfItem(item.path, lookFailure);
  if (!found) {
    return lookFailure.code == platform::FileNoSuchFile ? std::nullopt
                                                        : std::optional<PlatformError>(lookFailure);
  }
  if (foldersOnly && !found->isDirectory) {
    return std::nullopt;
  }
  std::optional<PlatformError> failure =
      FileSystem::current()->moveItem(item.path, freshAsidePath(item));
  return isGone(failure) ? std::nullopt : failure;
}

// Whether the item's name is still taken; one that cannot be looked at counts
// as there.
bool isStillThere(const ClearedItem& item) {
  PlatformError lookFailure;
  return FileSystem::current()->attributesOfItem(item.path, lookFailure) ||
         lookFailure.code != platform::FileNoSuchFile;
}

// The manifests kept aside as damaged beside the storage directory, and the
// copies that a migration cut short left beside its targets: none of them
// is read again, so each goes at once.
std::optional<PlatformError> removeKeptCopies() {
  std::string parent = StoragePaths::storageFolderPath("");
  std::vector<std::string> names;
  std::optional<PlatformError> firstFailure = listFolder(parent, names);
  std::vector<std::pair<std::string, std::string>> kept = {
      {FileSystem::unfinishedCopyPath(StoragePaths::storageDirectory()), parent},
      {FileSystem::unfinishedCopyPath(StoreMigration::intermediateFolderPath()),
       StoragePaths::documentsFolderPath("")}};
  for (const std::string& name : names) {
    if (StoragePaths::isDamagedManifestName(name)) {
      kept.emplace_back(StoragePaths::storageFolderPath(name), parent);
    }
  }
  for (const auto& [path, folder] : kept) {
    std::optional<PlatformError> failure = removeDurably(path, folder);
    firstFailure = firstFailure ? firstFailure : failure;
  }
  return firstFailure;
}

// Removes every item put aside, by whichever clear; the first failure, if
// any. One that cannot be removed stays for the next clear or start.
std::optional<PlatformError> removeItemsPutAside() {
  std::vector<ClearedItem> items = olderFolderItems();
  items.push_back(storageDirectoryItem());
  std::optional<PlatformError> firstFailure;
  std::vector<std::string> folders;
  for (const ClearedItem& item : items) {
    if (std::find(folders.begin(), folders.end(), item.folder) == folders.end()) {
      folders.push_back(item.folder);
    }
  }
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    std::optional<PlatformError> failure = listFolder(folder, names);
    firstFailure = firstFailure ? firstFailure : failure;
    for (const std::string& name : names) {
      for (const ClearedItem& item : items) {
        if (item.folder == folder && isAsideName(item, name)) {
          failure = removeDurably(platform::appendingPathComponent(folder, name), folder);
          firstFailure = firstFailure ? firstFailure : failure;
        }
      }
    }
  }
  return firstFailure;
}

} // namespace

StoreClearing::Outcome StoreClearing::clearAll() {
  // The copies outside the store go first, so that once the store is empty
  // nothing but what is aside, which every start removes, holds its values.
  // One that cannot be removed is no reason to keep the store.
  std::optional<PlatformError> keptFailure = removeKeptCopies();
  // The older folders go aside before the storage directory: with the
  // storage directory gone and one of them still there, the next start
  // would carry that older copy of the store back.
  for (const ClearedItem& item : olderFolderItems()) {
    if (auto failure = putAside(item, true)) {
      return {false, keptFailure ? keptFailure : failure};
    }
  }
  // From here on the store is empty, also after a crash; a rename whose
  // folder sync failed has happened all the same.
  ClearedItem storageDirectory = storageDirectoryItem();
  if (auto failure = putAside(storageDirectory, false)) {
    return {!isStillThere(storageDirectory), keptFailure ? keptFailure : failure};
  }
  std::optional<PlatformError> asideFailure = removeItemsPutAside();
  return {true, keptFailure ? keptFailure : asideFailure};
}

void StoreClearing::removeWhatWasLeftAside() {
  // A failure leaves the items aside, where no store reads them, until the
  // next start or clear tries again.
  removeItemsPutAside();
}
