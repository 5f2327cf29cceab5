/*
 * Each virtual call forwards straight to the kernel function of the same kind, passing arguments
 * through and returning its result, with errno as the kernel set it. A derived class can then
 * replace any one call.
 */
#include "SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int SystemCalls::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}

ssize_t SystemCalls::write(int descriptor, const void* bytes, std::size_t count) {
  return ::write(descriptor, bytes, count);
}

int SystemCalls::fdatasync(int descriptor) {
  return ::fdatasync(descriptor);
}

int SystemCalls::fsync(int descriptor) {
  return ::fsync(descriptor);
}

int SystemCalls::close(int descriptor) {
  return ::close(descriptor);
}

int SystemCalls::mkdir(const std::string& path, mode_t mode) {
  return ::mkdir(path.c_str(), mode);
}

int SystemCalls::rename(const std::string& from, const std::string& to, unsigned flags) {
  // AT_FDCWD on both sides resolves relative paths against the working directory as rename does;
  // renameat2 also accepts RENAME_NOREPLACE.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int SystemCalls::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}

int SystemCalls::rmdir(const std::string& path) {
  return ::rmdir(path.c_str());
}

} // namespace platform
