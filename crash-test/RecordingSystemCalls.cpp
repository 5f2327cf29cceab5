/*
 * Wraps each kernel call so that one that succeeds is appended, under the mutex, to the list that
 * calls() copies out, while a failed call leaves no trace. Alongside the list it tracks which open
 * descriptors are folders and whether the latest disk-changing call was a rename. fsync uses these
 * to leave out a folder sync after a rename, and fdatasync can be left out entirely; a sync left
 * out is answered 0 and never recorded.
 */
#include "RecordingSystemCalls.h"

#include <fcntl.h>

namespace {

using Kind = FileCall::Kind;

FileCall fileCall(Kind kind, int descriptor, std::string path = {}, std::string target = {}) {
  FileCall call;
  call.kind = kind;
  call.descriptor = descriptor;
  call.path = std::move(path);
  call.target = std::move(target);
  return call;
}

} // namespace

// Success means a result of 0 or more, so a write of no bytes is recorded too. Open, Close and the
// two marks leave `renamed_` as it was, and every other call sets it, so it is true only while a
// rename is the latest such call.
template <typename Result> Result RecordingSystemCalls::record(Result result, FileCall call) {
  if (result >= 0) {
    std::lock_guard lock(mutex_);
    // For an open, `descriptor` is the kernel's result, so a failed open never enters `folders_`.
    if (call.kind == Kind::Open && (call.flags & O_DIRECTORY)) {
      folders_.insert(call.descriptor);
    } else if (call.kind == Kind::Close) {
      folders_.erase(call.descriptor);
    } else if (call.kind != Kind::Open && call.kind != Kind::CallMade &&
               call.kind != Kind::CallAnswered) {
      renamed_ = call.kind == Kind::Rename;
    }
    calls_.push_back(std::move(call));
  }
  return result;
}

int RecordingSystemCalls::open(const std::string& path, int flags, mode_t mode) {
  int descriptor = SystemCalls::open(path, flags, mode);
  FileCall call = fileCall(Kind::Open, descriptor, path);
  call.flags = flags;
  return record(descriptor, std::move(call));
}

ssize_t RecordingSystemCalls::write(int descriptor, const void* bytes, std::size_t count) {
  ssize_t written = SystemCalls::write(descriptor, bytes, count);
  FileCall call = fileCall(Kind::Write, descriptor);
  // A write that stored nothing records no bytes.
  if (written > 0) {
    call.bytes.assign(static_cast<const char*>(bytes), std::size_t(written));
  }
  return record(written, std::move(call));
}

int RecordingSystemCalls::fdatasync(int descriptor) {
  // The kernel is not called at all, so the data stays unsynced, as if the file code had skipped
  // the call.
  if (omission_ == Omission::DataSync) {
    return 0;
  }
  return record(SystemCalls::fdatasync(descriptor), fileCall(Kind::Sync, descriptor));
}

int RecordingSystemCalls::fsync(int descriptor) {
  if (omission_ == Omission::FolderSyncAfterRename) {
    std::lock_guard lock(mutex_);
    // Only a folder fsync that directly follows the rename is dropped. A file sync in between is
    // recorded and clears `renamed_` through record, so the folder sync after it goes through.
    if (renamed_ && folders_.contains(descriptor)) {
      renamed_ = false;
      return 0;
    }
  }
  return record(SystemCalls::fsync(descriptor), fileCall(Kind::Sync, descriptor));
}

int RecordingSystemCalls::close(int descriptor) {
  // The descriptor is free again whatever close answers.
  int result = SystemCalls::close(descriptor);
  // Recorded with 0 so that `folders_` forgets the descriptor, which the kernel may hand out again
  // for a file.
  record(0, fileCall(Kind::Close, descriptor));
  return result;
}

int RecordingSystemCalls::mkdir(const std::string& path, mode_t mode) {
  return record(SystemCalls::mkdir(path, mode), fileCall(Kind::MakeFolder, -1, path));
}

int RecordingSystemCalls::rename(const std::string& from, const std::string& to, unsigned flags) {
  return record(SystemCalls::rename(from, to, flags), fileCall(Kind::Rename, -1, from, to));
}

int RecordingSystemCalls::unlink(const std::string& path) {
  return record(SystemCalls::unlink(path), fileCall(Kind::Unlink, -1, path));
}

int RecordingSystemCalls::rmdir(const std::string& path) {
  return record(SystemCalls::rmdir(path), fileCall(Kind::RemoveFolder, -1, path));
}

// Always recorded, and never changes `renamed_`.
void RecordingSystemCalls::mark(Kind kind, ui::ScriptValue mark) {
  FileCall call = fileCall(kind, -1);
  call.mark = std::move(mark);
  record(0, std::move(call));
}

std::vector<FileCall> RecordingSystemCalls::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}
