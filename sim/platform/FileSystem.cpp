/*
 * Chooses the file system that product code uses: the one held in `installed` when it holds one,
 * otherwise a single device implementation shared by every caller.
 */
#include "FileSystem.h"

#include "LocalFileSystem.h"

#include "Replaceable.h"

namespace platform {

namespace {

Replaceable<std::shared_ptr<FileSystem>> installed;

} // namespace

std::shared_ptr<FileSystem> FileSystem::local() {
  // A function-local static, so it is made once, on the first call, and every later call returns
  // that same object.
  static const std::shared_ptr<FileSystem> device = std::make_shared<LocalFileSystem>();
  return device;
}

std::shared_ptr<FileSystem> FileSystem::current() {
  if (auto fileSystem = installed.get()) {
    return fileSystem;
  }
  return local();
}

std::shared_ptr<FileSystem> FileSystem::install(std::shared_ptr<FileSystem> fileSystem) {
  return installed.replace(std::move(fileSystem));
}

} // namespace platform
