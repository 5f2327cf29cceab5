#pragma once

#include "FileSystem.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {

enum class FileOperation {
  FileExists,
  AttributesOfItem,
  ContentsOfDirectory,
  CreateDirectory,
  CopyItem,
  RemoveItem,
  SyncDirectory,
  MoveItem,
  ReadText, // whole or in pieces
  WriteTextAtomically,
  SetExcludedFromBackup,
};

// For tests: the device's file system with faults on demand. An armed fault
// makes the named operation fail with the chosen error, on any path or only
// on paths that contain a given text; every other call goes to the device.
// It also counts the calls of each operation.
class FaultInjectingFileSystem : public FileSystem {
public:
  // `times` calls fail, or every call until `heal` when `times` is none.
  void fail(FileOperation operation, PlatformError error, std::string pathContaining = "",
            std::optional<int> times = std::nullopt);
  void heal();
  int calls(FileOperation operation);

  bool fileExists(const std::string& path, bool* isDirectory = nullptr) override;
  std::optional<ItemAttributes> attributesOfItem(const std::string& path,
                                                 PlatformError& error) override;
  std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path,
                                                              PlatformError& error) override;
  std::optional<PlatformError> createDirectory(const std::string& path) override;
  std::optional<PlatformError> copyItem(const std::string& source,
                                        const std::string& destination) override;
  std::optional<PlatformError> removeItem(const std::string& path) override;
  std::optional<PlatformError> syncDirectory(const std::string& path) override;
  std::optional<PlatformError> moveItem(const std::string& source,
                                        const std::string& destination) override;
  std::optional<DecodedText> readText(const std::string& path, PlatformError& error) override;
  std::optional<PlatformError>
  readInPieces(const std::string& path,
               const std::function<bool(std::string_view)>& consume) override;
  std::optional<PlatformError> writeTextAtomically(const std::string& path,
                                                   std::string_view utf8) override;
  std::optional<PlatformError> setExcludedFromBackup(const std::string& path,
                                                     bool excluded) override;
  std::optional<bool> isExcludedFromBackup(const std::string& path) override;

private:
  struct Fault {
    FileOperation operation;
    PlatformError error;
    std::string pathContaining;
    std::optional<int> remaining;
  };

  // Counts the call and answers the error of the first armed fault that
  // matches, if any.
  std::optional<PlatformError> enter(FileOperation operation, const std::string& path);

  std::shared_ptr<FileSystem> device_ = FileSystem::local();
  std::mutex mutex_;
  std::vector<Fault> faults_;
  std::map<FileOperation, int> calls_;
};

} // namespace platform
