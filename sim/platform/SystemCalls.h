#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// The system calls by which LocalFileSystem changes what lies on the disk,
// each answering as the kernel does (-1 with errno set on failure). This
// class makes them as they are; a test may derive from it to record every
// change that a run makes, or to make a call fail, and hand its object to
// LocalFileSystem.
class SystemCalls {
public:
  virtual ~SystemCalls() = default;

  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t write(int descriptor, const void* bytes, std::size_t count);
  virtual int fdatasync(int descriptor);
  virtual int fsync(int descriptor);
  virtual int close(int descriptor);
  virtual int mkdir(const std::string& path, mode_t mode);
  // `flags` as renameat2 takes them: 0, or RENAME_NOREPLACE.
  virtual int rename(const std::string& from, const std::string& to, unsigned flags);
  virtual int unlink(const std::string& path);
  virtual int rmdir(const std::string& path);
};

} // namespace platform
