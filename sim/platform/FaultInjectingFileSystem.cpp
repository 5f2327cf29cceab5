/*
 * Wraps the local file system with faults that tests arm. Each operation first calls enter, which
 * counts the call under the mutex and scans the faults in the order they were armed. The first
 * fault whose operation matches and whose text appears in the path supplies its error, and the
 * real call is skipped. A counted fault is removed when its count reaches zero; an uncounted one
 * stays until heal. Each method hands the error back in its own form: a false answer, an error
 * out-parameter with an empty result, or a returned error.
 */
#include "FaultInjectingFileSystem.h"

namespace platform {

void FaultInjectingFileSystem::fail(FileOperation operation, PlatformError error,
                                    std::string pathContaining, std::optional<int> times) {
  std::lock_guard lock(mutex_);
  // Faults are appended, so an earlier-armed fault that matches wins over a later one. An empty
  // pathContaining matches every path, since find of an empty string returns 0.
  faults_.push_back({operation, std::move(error), std::move(pathContaining), times});
}

void FaultInjectingFileSystem::heal() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

int FaultInjectingFileSystem::calls(FileOperation operation) {
  std::lock_guard lock(mutex_);
  // operator[] inserts a zero count for an operation that has not been called yet, so it reads as
  // 0.
  return calls_[operation];
}

std::optional<PlatformError> FaultInjectingFileSystem::enter(FileOperation operation,
                                                             const std::string& path) {
  std::lock_guard lock(mutex_);
  // Every call is counted, whether it is failed by a fault or passed on to the device.
  ++calls_[operation];
  for (auto fault = faults_.begin(); fault != faults_.end(); ++fault) {
    // Matching is by substring anywhere in the path: the fault text "tmp" matches both "/a/tmp/b"
    // and "/tmpfile".
    if (fault->operation != operation || path.find(fault->pathContaining) == std::string::npos) {
      continue;
    }
    PlatformError error = fault->error;
    // With times 2, the first match leaves 1 and the second leaves 0 and erases the fault, so the
    // third call reaches the device. Returning right after the erase never touches the invalidated
    // iterator. A count armed at 0 or below never reaches zero here.
    if (fault->remaining && --*fault->remaining == 0) {
      faults_.erase(fault);
    }
    return error;
  }
  return std::nullopt;
}

bool FaultInjectingFileSystem::fileExists(const std::string& path, bool* isDirectory) {
  // A fault makes the item look absent, and isDirectory is then left untouched.
  return !enter(FileOperation::FileExists, path) && device_->fileExists(path, isDirectory);
}

std::optional<ItemAttributes> FaultInjectingFileSystem::attributesOfItem(const std::string& path,
                                                                         PlatformError& error) {
  if (auto fault = enter(FileOperation::AttributesOfItem, path)) {
    error = *fault;
    return std::nullopt;
  }
  return device_->attributesOfItem(path, error);
}

std::optional<std::vector<std::string>>
FaultInjectingFileSystem::contentsOfDirectory(const std::string& path, PlatformError& error) {
  if (auto fault = enter(FileOperation::ContentsOfDirectory, path)) {
    error = *fault;
    return std::nullopt;
  }
  return device_->contentsOfDirectory(path, error);
}

std::optional<PlatformError> FaultInjectingFileSystem::createDirectory(const std::string& path) {
  if (auto fault = enter(FileOperation::CreateDirectory, path)) {
    return fault;
  }
  return device_->createDirectory(path);
}

std::optional<PlatformError> FaultInjectingFileSystem::copyItem(const std::string& source,
                                                                const std::string& destination) {
  // Source and destination are joined by a newline into one matching text, so a fault's text can
  // match either path.
  if (auto fault = enter(FileOperation::CopyItem, source + "\n" + destination)) {
    return fault;
  }
  return device_->copyItem(source, destination);
}

std::optional<PlatformError> FaultInjectingFileSystem::removeItem(const std::string& path) {
  if (auto fault = enter(FileOperation::RemoveItem, path)) {
    return fault;
  }
  return device_->removeItem(path);
}

std::optional<PlatformError> FaultInjectingFileSystem::syncDirectory(const std::string& path) {
  if (auto fault = enter(FileOperation::SyncDirectory, path)) {
    return fault;
  }
  return device_->syncDirectory(path);
}

std::optional<PlatformError> FaultInjectingFileSystem::moveItem(const std::string& source,
                                                                const std::string& destination) {
  // Matched the same way as copyItem, over both paths joined by a newline.
  if (auto fault = enter(FileOperation::MoveItem, source + "\n" + destination)) {
    return fault;
  }
  return device_->moveItem(source, destination);
}

std::optional<DecodedText> FaultInjectingFileSystem::readText(const std::string& path,
                                                              PlatformError& error) {
  if (auto fault = enter(FileOperation::ReadText, path)) {
    error = *fault;
    return std::nullopt;
  }
  return device_->readText(path, error);
}

std::optional<PlatformError>
FaultInjectingFileSystem::readInPieces(const std::string& path,
                                       const std::function<bool(std::string_view)>& consume) {
  // Shares the ReadText operation with readText, so one armed fault and one count cover both ways
  // of reading.
  if (auto fault = enter(FileOperation::ReadText, path)) {
    return fault;
  }
  return device_->readInPieces(path, consume);
}

std::optional<PlatformError> FaultInjectingFileSystem::writeTextAtomically(const std::string& path,
                                                                           std::string_view utf8) {
  if (auto fault = enter(FileOperation::WriteTextAtomically, path)) {
    return fault;
  }
  return device_->writeTextAtomically(path, utf8);
}

std::optional<PlatformError>
FaultInjectingFileSystem::setExcludedFromBackup(const std::string& path, bool excluded) {
  if (auto fault = enter(FileOperation::SetExcludedFromBackup, path)) {
    return fault;
  }
  return device_->setExcludedFromBackup(path, excluded);
}

// Bypasses enter: FileOperation has no entry for this call, so it is never counted and never
// failed.
std::optional<bool> FaultInjectingFileSystem::isExcludedFromBackup(const std::string& path) {
  return device_->isExcludedFromBackup(path);
}

} // namespace platform
