#include "TemporaryDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::string mountOptions(std::size_t bytes) {
  return "size=" + std::to_string(bytes) + ",mode=0700";
}

// Writes `chunk` bytes at a time until the disk refuses; the error number
// that stopped it.
int writeUntilRefused(int descriptor, std::size_t chunk) {
  std::vector<char> bytes(chunk, 'f');
  for (;;) {
    if (::write(descriptor, bytes.data(), bytes.size()) < 0 && errno != EINTR) {
      return errno;
    }
  }
}

} // namespace

TemporaryDisk::TemporaryDisk(std::size_t bytes) : bytes_(bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "disk-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder for a temporary disk");
  }
  path_ = pattern;
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              mountOptions(bytes_).c_str()) == 0) {
    isMounted_ = true;
  } else {
    mountFailure_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
  }
}

TemporaryDisk::~TemporaryDisk() {
  std::error_code ignored;
  if (isMounted_) {
    setReadOnly(false);
    // A file that is still open keeps the disk busy; detach it then, so the
    // folder is free at once and the disk goes when the file is closed.
    if (::umount(path_.c_str()) != 0) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

bool TemporaryDisk::fill() {
  int descriptor = ::open(fillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return false;
  }
  bool full =
      writeUntilRefused(descriptor, 65536) == ENOSPC && writeUntilRefused(descriptor, 1) == ENOSPC;
  ::close(descriptor);
  return full;
}

void TemporaryDisk::freeSpace() {
  ::unlink(fillerPath().c_str());
}

bool TemporaryDisk::setReadOnly(bool readOnly) {
  unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return isMounted_ &&
         ::mount("tmpfs", path_.c_str(), "tmpfs", flags, mountOptions(bytes_).c_str()) == 0;
}

} // namespace platform
