/*
 * Builds the key-value store's paths from the user's Application Support and Documents folders and
 * the main bundle's identifier, forming the storage directory once per process. Value files are
 * named by the key's MD5 digest, and damaged manifests by a UTC time to the microsecond. Also
 * creates the storage directory and syncs it and its parents onto the device.
 */
#include "StoragePaths.h"

#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StandardFolders.h"
#include "ui-runtime/Digest.h"

#include <cstdio>
#include <ctime>

namespace {

std::string userFolder(platform::SearchPathDirectory directory) {
  auto folders = platform::SearchPathForDirectoriesInDomains(
      directory, platform::SearchPathDomainMask::User, true);
  // The first folder the search finds, or empty when it finds none.
  return folders.empty() ? std::string() : folders.front();
}

std::string bundleIdentifier() {
  auto bundle = platform::Bundle::mainBundle();
  // Empty when there is no main bundle or it has no identifier.
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

} // namespace

std::string StoragePaths::storageFolderPath(const std::string& folderName) {
  std::string base = platform::appendingPathComponent(
      userFolder(platform::SearchPathDirectory::ApplicationSupport), bundleIdentifier());
  return platform::appendingPathComponent(base, folderName);
}

std::string StoragePaths::documentsFolderPath(const std::string& folderName) {
  return platform::appendingPathComponent(userFolder(platform::SearchPathDirectory::Documents),
                                          folderName);
}

namespace {

// Formed on first use and kept; formStorageDirectoryAgainForTests overwrites it.
std::string& formedStorageDirectory() {
  static std::string path = StoragePaths::storageFolderPath(StoragePaths::StorageFolderName);
  return path;
}

} // namespace

const std::string& StoragePaths::storageDirectory() {
  return formedStorageDirectory();
}

void StoragePaths::formStorageDirectoryAgainForTests() {
  formedStorageDirectory() = storageFolderPath(StorageFolderName);
}

const std::string& StoragePaths::manifestRelativePath() {
  static const std::string path =
      platform::appendingPathComponent(StorageFolderName, ManifestFileName);
  return path;
}

std::string StoragePaths::manifestFilePath() {
  // The relative path carries both the folder and the file name, so the result lies inside the
  // storage directory; it is formed anew at each call.
  return storageFolderPath(manifestRelativePath());
}

std::string StoragePaths::valueFilePath(const std::string& key) {
  // A hex digest as the file name keeps any key, including one with path separators, to one file
  // in the directory.
  return platform::appendingPathComponent(storageDirectory(), ui::md5HexDigest(key));
}

namespace {

constexpr std::string_view DamagedManifestPrefix = "damaged-manifest-";
constexpr std::string_view DamagedManifestSuffix = ".json";

} // namespace

std::string StoragePaths::damagedManifestPath(std::chrono::system_clock::time_point time) {
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch());
  // For example, 5'000'001 microseconds gives 5 whole seconds for strftime and ".000001Z" as the
  // suffix.
  std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1'000'000);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char stamp[32];
  // strftime returns how many characters it wrote, so only those go into the name.
  std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &parts);
  char micros[16];
  std::snprintf(micros, sizeof micros, ".%06lldZ",
                static_cast<long long>(sinceEpoch.count() % 1'000'000));
  return storageFolderPath(std::string(DamagedManifestPrefix) + std::string(stamp, length) +
                           micros + std::string(DamagedManifestSuffix));
}

bool StoragePaths::isDamagedManifestName(const std::string& name) {
  return name.starts_with(DamagedManifestPrefix) && name.ends_with(DamagedManifestSuffix);
}

std::optional<platform::PlatformError> StoragePaths::makeStorageDirectory(const std::string& path) {
  return platform::FileSystem::current()->createDirectory(path);
}

std::optional<platform::PlatformError> StoragePaths::makeStorageDirectoryDurably() {
  if (auto failure = makeStorageDirectory(storageDirectory())) {
    return failure;
  }
  auto files = platform::FileSystem::current();
  // An empty folder name yields the storage directory's parent; syncing it, then Application
  // Support, puts each new entry on the device.
  if (auto failure = files->syncDirectory(storageFolderPath(""))) {
    return failure;
  }
  return files->syncDirectory(userFolder(platform::SearchPathDirectory::ApplicationSupport));
}
