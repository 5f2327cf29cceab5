#pragma once

#include <cstddef>
#include <string>

namespace platform {

// For tests: a small disk of its own (a tmpfs) mounted on a fresh folder in
// the system's temporary folder, so that a test can fill it or make it
// read-only. Mounting needs root; where it is not permitted, the folder is a
// plain one and `isMounted` says so. The disk is unmounted and the folder
// removed at the end, however the test ends.
class TemporaryDisk {
public:
  explicit TemporaryDisk(std::size_t bytes);
  ~TemporaryDisk();
  TemporaryDisk(const TemporaryDisk&) = delete;
  TemporaryDisk& operator=(const TemporaryDisk&) = delete;

  bool isMounted() const { return isMounted_; }
  // Why the disk is not mounted, when it is not.
  const std::string& mountFailure() const { return mountFailure_; }
  const std::string& path() const { return path_; }

  // Takes every free byte with a filler file; true when the disk is then full.
  bool fill();
  // Removes the filler file.
  void freeSpace();
  // Remounts the disk read-only or writable again; false on failure.
  bool setReadOnly(bool readOnly);

private:
  std::string fillerPath() const { return path_ + "/.filler"; }

  std::string path_;
  std::size_t bytes_;
  bool isMounted_ = false;
  std::string mountFailure_;
};

} // namespace platform
