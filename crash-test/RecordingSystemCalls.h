#pragma once

#include "platform/SystemCalls.h"
#include "ui-runtime/ScriptBinding.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

// One call that changed the disk below the file seam, as it was made, or a
// mark of a store call made or answered between such calls.
struct FileCall {
  enum class Kind {
    Open,         // `descriptor` = open(`path`, `flags`)
    Write,        // `bytes` written at `descriptor`'s offset
    Sync,         // fsync or fdatasync of `descriptor`
    Close,        // of `descriptor`
    MakeFolder,   // mkdir(`path`)
    Rename,       // `path` to `target`
    Unlink,       // of `path`
    RemoveFolder, // rmdir(`path`)
    CallMade,     // `mark` is the store call
    CallAnswered, // `mark` is the store's answer to the oldest call not yet answered
  };
  Kind kind = Kind::Open;
  int descriptor = -1;
  std::string path;
  std::string target;
  int flags = 0;
  std::string bytes;
  ui::ScriptValue mark;
};

// The kernel's system calls, each that succeeds also recorded in order, with
// the store's calls and answers marked among them. Safe from any thread.
//
// To show that the power-cut test notices a missing sync, it can leave out
// one kind of sync as if the file code did not make it.
class RecordingSystemCalls : public platform::SystemCalls {
public:
  enum class Omission {
    None,
    DataSync,              // every fdatasync
    FolderSyncAfterRename, // the fsync of a folder that follows a rename
  };

  explicit RecordingSystemCalls(Omission omission = Omission::None) : omission_(omission) {}

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t write(int descriptor, const void* bytes, std::size_t count) override;
  int fdatasync(int descriptor) override;
  int fsync(int descriptor) override;
  int close(int descriptor) override;
  int mkdir(const std::string& path, mode_t mode) override;
  int rename(const std::string& from, const std::string& to, unsigned flags) override;
  int unlink(const std::string& path) override;
  int rmdir(const std::string& path) override;

  void mark(FileCall::Kind kind, ui::ScriptValue mark);
  std::vector<FileCall> calls() const;

private:
  // Records `call` when `result` tells of success; gives back `result`.
  template <typename Result> Result record(Result result, FileCall call);

  const Omission omission_;
  mutable std::mutex mutex_;
  std::vector<FileCall> calls_;
  std::set<int> folders_;
  bool renamed_ = false;
};
