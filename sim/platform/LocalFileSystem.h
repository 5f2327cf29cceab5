#pragma once

#include "FileSystem.h"
#include "SystemCalls.h"

#include <map>
#include <mutex>

namespace platform {

// The device's own file system. Files are written with permissions 0600 and
// folders made with 0700. This machine has no backups, so the backup
// resource value is only remembered, per path, until the item is removed.
// Every change goes through `calls`.
class LocalFileSystem : public FileSystem {
public:
  explicit LocalFileSystem(std::shared_ptr<SystemCalls> calls = std::make_shared<SystemCalls>())
      : calls_(std::move(calls)) {}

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
  std::shared_ptr<SystemCalls> calls_;
  std::mutex backupMutex_;
  std::map<std::string, bool> excludedFromBackup_;
};

} // namespace platform
