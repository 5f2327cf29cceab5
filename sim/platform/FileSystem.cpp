#include "FileSystem.h"

#include "LocalFileSystem.h"

#include <mutex>

namespace platform {

namespace {

std::mutex installedMutex;
std::shared_ptr<FileSystem> installed;

} // namespace

std::shared_ptr<FileSystem> FileSystem::local() {
  static const std::shared_ptr<FileSystem> device = std::make_shared<LocalFileSystem>();
  return device;
}

std::shared_ptr<FileSystem> FileSystem::current() {
  {
    std::lock_guard lock(installedMutex);
    if (installed) {
      return installed;
    }
  }
  return local();
}

std::shared_ptr<FileSystem> FileSystem::install(std::shared_ptr<FileSystem> fileSystem) {
  std::lock_guard lock(installedMutex);
  std::swap(installed, fileSystem);
  return fileSystem;
}

} // namespace platform
