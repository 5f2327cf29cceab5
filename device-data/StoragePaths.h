#pragma once

#include "platform/PlatformError.h"

#include <chrono>
#include <optional>
#include <string>

// Where the key-value store lies on the device:
//   <Application Support>/<bundle identifier>/HSTLocalStorage_V1/manifest.json
//   <Application Support>/<bundle identifier>/HSTLocalStorage_V1/<MD5 of the key>
// and, beside the storage directory, each manifest file that held no JSON
// object and was put aside:
//   <Application Support>/<bundle identifier>/damaged-manifest-<UTC time>.json
class StoragePaths {
public:
  static constexpr const char* StorageFolderName = "HSTLocalStorage_V1";
  static constexpr const char* ManifestFileName = "manifest.json";

  // Application Support / bundle identifier / `folderName`; an empty name
  // gives the storage directory's parent folder.
  static std::string storageFolderPath(const std::string& folderName);
  // Documents / `folderName`, where earlier versions kept their folders.
  static std::string documentsFolderPath(const std::string& folderName);
  // The storage directory, formed once per process.
  static const std::string& storageDirectory();
  // For tests that run one after another in one process, each on a device
  // of its own: forms the storage directory again, for the device in use.
  // Only while no store work runs.
  static void formStorageDirectoryAgainForTests();
  // The manifest file below the storage directory's parent, formed once.
  static const std::string& manifestRelativePath();
  // The manifest file's full path, formed afresh at each call.
  static std::string manifestFilePath();
  // The file that holds a long value of `key`.
  static std::string valueFilePath(const std::string& key);
  // Where a damaged manifest found at `time` is kept; the time, to the
  // microsecond, tells it from those kept before.
  static std::string damagedManifestPath(std::chrono::system_clock::time_point time);
  // Whether `name`, in the storage directory's parent, is that of a damaged
  // manifest kept there.
  static bool isDamagedManifestName(const std::string& name);

  // Creates the folder and every missing parent; one that exists is no error.
  static std::optional<platform::PlatformError> makeStorageDirectory(const std::string& path);
  // Makes the storage directory and puts its name, and its parent's, on the
  // device, also when they were there already: one made earlier may not be
  // named on the device yet, if the sync after its making failed or the
  // process ended before it.
  static std::optional<platform::PlatformError> makeStorageDirectoryDurably();
};
