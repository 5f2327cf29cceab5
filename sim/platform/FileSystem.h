#pragma once

#include "PlatformError.h"
#include "Text.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ItemAttributes {
  bool isDirectory = false;
  bool isSymbolicLink = false;
  std::chrono::system_clock::time_point modificationDate;
};

// The one way to the file system. Product code reaches files only through
// `FileSystem::current()`, so that tests can put an implementation in its
// place that makes any single operation fail.
//
// Operations answer none on success and the platform error on failure; a path
// that does not exist fails with code FileNoSuchFile (4).
//
// A change is on the device, so that a power cut keeps it, once the
// operation that made it has answered; only a removal leaves that to
// `syncDirectory`, so that a caller that removes many items syncs their
// folder once, or not at all when losing a removal does no harm.
class FileSystem {
public:
  virtual ~FileSystem() = default;

  // The file system in use: the device's own unless a test installed another.
  static std::shared_ptr<FileSystem> current();
  // Installs `fileSystem` (none restores the device's own); returns the
  // previous one.
  static std::shared_ptr<FileSystem> install(std::shared_ptr<FileSystem> fileSystem);
  static std::shared_ptr<FileSystem> local();

  // Whether something exists at `path`, and whether it is a folder.
  virtual bool fileExists(const std::string& path, bool* isDirectory = nullptr) = 0;
  // Whether a folder, not a file, exists at `path`.
  bool directoryExists(const std::string& path) {
    bool isDirectory = false;
    return fileExists(path, &isDirectory) && isDirectory;
  }
  // The item at `path` itself: a symbolic link there is not followed.
  virtual std::optional<ItemAttributes> attributesOfItem(const std::string& path,
                                                         PlatformError& error) = 0;
  // The names of the items in the folder at `path`, in no particular order.
  virtual std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path,
                                                                      PlatformError& error) = 0;
  // Creates the folder and every missing parent, private to the user; a
  // folder that exists already is no error.
  virtual std::optional<PlatformError> createDirectory(const std::string& path) = 0;
  // Copies a file or a folder with everything in it; nothing may exist at
  // `destination` yet. The copy is private to the user, whatever the
  // source's permissions.
  virtual std::optional<PlatformError> copyItem(const std::string& source,
                                                const std::string& destination) = 0;
  // Where a copy to `destination` is made before it takes that name, and
  // where a copy cut short leaves what it had copied (the next copy to
  // `destination` replaces it).
  static std::string unfinishedCopyPath(const std::string& destination);
  // Removes a file or a folder with everything in it.
  virtual std::optional<PlatformError> removeItem(const std::string& path) = 0;
  // Puts on the device the names made, renamed or removed in the folder at
  // `path`.
  virtual std::optional<PlatformError> syncDirectory(const std::string& path) = 0;
  // Gives a file or a folder the path `destination`, where nothing may exist
  // yet, in one step.
  virtual std::optional<PlatformError> moveItem(const std::string& source,
                                                const std::string& destination) = 0;
  // Reads a whole file as text, detecting its encoding (see `decodeText`). A
  // file whose bytes do not decode fails with FileReadUnknownStringEncoding.
  // Only a regular file is read, and only as far as its size when opened: a
  // symbolic link is not followed, and a folder, a FIFO or a device fails, so
  // that no read can wait forever or never end.
  virtual std::optional<DecodedText> readText(const std::string& path, PlatformError& error) = 0;
  // Reads the same files as `readText`, as far, but as bytes that it hands
  // to `consume` in order, in pieces of at most PieceBytes, as they are
  // read: nothing of the file's size is held at once. Stops early, with no
  // error, when `consume` answers false.
  static constexpr std::size_t PieceBytes = 64 * 1024;
  virtual std::optional<PlatformError>
  readInPieces(const std::string& path, const std::function<bool(std::string_view)>& consume) = 0;
  // Replaces the file at `path` with `utf8` in one step: a crash at any
  // instant leaves the old content or the new one. The file is private to
  // the user. The new content is written to a temporary file beside `path`,
  // made new and exclusively: whatever lies at its name (what a write cut
  // short left, a link, a FIFO, a folder) is removed first, so two writes of
  // one path must not run at the same time.
  virtual std::optional<PlatformError> writeTextAtomically(const std::string& path,
                                                           std::string_view utf8) = 0;
  // The resource value that keeps an item out of backups.
  virtual std::optional<PlatformError> setExcludedFromBackup(const std::string& path,
                                                             bool excluded) = 0;
  // The value last set for `path`, or none when none was set.
  virtual std::optional<bool> isExcludedFromBackup(const std::string& path) = 0;
};

} // namespace platform
