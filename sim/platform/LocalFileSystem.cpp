#include "LocalFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t PrivateFolderMode = 0700;

std::string parentFolder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error that a delayed write may surface here.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The first `size` bytes of the file, or fewer when it has shrunk since it
// was measured; bytes added since are not read, so that a file that keeps
// growing cannot hold the reader.
std::optional<std::string> readAll(int fd, std::size_t size) {
  // Room past the end for a parser that reads a little beyond the text (the
  // manifest's reads up to 64 bytes), so that it need not copy the text.
  constexpr std::size_t ParserPadding = 64;
  std::string bytes;
  bytes.reserve(size + ParserPadding);
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t got = ::read(fd, bytes.data() + filled, size - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

PlatformError notARegularFile(const std::string& path) {
  return {FileErrorDomain, FileReadUnknown,
          "Could not read \"" + path + "\": it is not a regular file"};
}

// Makes the rename of an entry of `folder` durable.
bool syncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// A name beside `path` that no other copy of this process uses at the
// same time. An item left there by a crashed process is ours to replace.
std::string temporarySibling(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return parentFolder(path) + "/." + lastComponent(path) + ".copy-" + std::to_string(::getpid()) +
         "-" + std::to_string(counter++);
}

// Puts every file and folder below `path`, and `path` itself, on the
// device; the error number of the first that fails, or 0. Symbolic links
// are copied as links and need nothing.
int syncTree(const std::string& path) {
  auto sync = [](const std::filesystem::path& item) {
    FileDescriptor fd(::open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0 ? 0 : errno;
  };
  std::filesystem::file_status status = std::filesystem::symlink_status(path);
  if (std::filesystem::is_symlink(status)) {
    return 0;
  }
  std::error_code failure;
  if (std::filesystem::is_directory(status)) {
    for (std::filesystem::recursive_directory_iterator entry(path, failure), end;
         !failure && entry != end; entry.increment(failure)) {
      if (!entry->is_symlink()) {
        if (int errorNumber = sync(entry->path())) {
          return errorNumber;
        }
      }
    }
  }
  return failure ? failure.value() : sync(path);
}

} // namespace

bool LocalFileSystem::fileExists(const std::string& path, bool* isDirectory) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return false;
  }
  if (isDirectory != nullptr) {
    *isDirectory = S_ISDIR(status.st_mode);
  }
  return true;
}

std::optional<ItemAttributes> LocalFileSystem::attributesOfItem(const std::string& path,
                                                                PlatformError& error) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    error = fileError(errno, FileAccess::Read, path);
    return std::nullopt;
  }
  auto sinceEpoch = std::chrono::seconds(status.st_mtim.tv_sec) +
                    std::chrono::nanoseconds(status.st_mtim.tv_nsec);
  return ItemAttributes{
      S_ISDIR(status.st_mode),
      std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch))};
}

std::optional<PlatformError> LocalFileSystem::createDirectory(const std::string& path) {
  std::size_t next = path.empty() || path[0] != '/' ? 0 : 1;
  for (;;) {
    std::size_t slash = path.find('/', next);
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) {
      return fileError(errno, FileAccess::Write, prefix);
    }
    if (slash == std::string::npos) {
      break;
    }
    next = slash + 1;
  }
  bool isDirectory = false;
  if (!fileExists(path, &isDirectory) || !isDirectory) {
    return fileError(EEXIST, FileAccess::Write, path);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::copyItem(const std::string& source,
                                                       const std::string& destination) {
  struct stat status {};
  if (::lstat(source.c_str(), &status) != 0) {
    return fileError(errno, FileAccess::Read, source);
  }
  if (::lstat(destination.c_str(), &status) == 0) {
    return fileError(EEXIST, FileAccess::Write, destination);
  }
  // The copy is made under a temporary name beside the destination and put
  // in place only once it is whole and on the device: a failure or a crash
  // midway leaves nothing at the destination rather than part of the source.
  std::string temporary = temporarySibling(destination);
  std::error_code failure;
  std::filesystem::remove_all(temporary, failure);
  std::filesystem::copy(source, temporary,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks,
                        failure);
  int errorNumber = failure ? failure.value() : syncTree(temporary);
  if (errorNumber == 0 && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(),
                                      RENAME_NOREPLACE) != 0) {
    errorNumber = errno;
  }
  if (errorNumber != 0) {
    std::filesystem::remove_all(temporary, failure);
    return fileError(errorNumber, FileAccess::Write, destination);
  }
  if (!syncFolder(parentFolder(destination))) {
    return fileError(errno, FileAccess::Write, destination);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::removeItem(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return fileError(errno, FileAccess::Write, path);
  }
  std::error_code failure;
  std::filesystem::remove_all(path, failure);
  if (failure) {
    return fileError(failure.value(), FileAccess::Write, path);
  }
  std::lock_guard lock(backupMutex_);
  std::string below = path + "/";
  for (auto entry = excludedFromBackup_.lower_bound(path);
       entry != excludedFromBackup_.end() &&
       (entry->first == path || entry->first.starts_with(below));) {
    entry = excludedFromBackup_.erase(entry);
  }
  return std::nullopt;
}

std::optional<DecodedText> LocalFileSystem::readText(const std::string& path,
                                                     PlatformError& error) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer; with
  // O_NOFOLLOW a symbolic link fails with ELOOP instead of being followed.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
    error = errno == ELOOP ? notARegularFile(path) : fileError(errno, FileAccess::Read, path);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    error = fileError(EISDIR, FileAccess::Read, path);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = notARegularFile(path);
    return std::nullopt;
  }
  std::optional<std::string> bytes = readAll(fd.get(), static_cast<std::size_t>(status.st_size));
  if (!bytes) {
    error = fileError(errno, FileAccess::Read, path);
    return std::nullopt;
  }
  std::optional<DecodedText> text = decodeText(std::move(*bytes));
  if (!text) {
    error = {FileErrorDomain, FileReadUnknownStringEncoding,
             "The text encoding of \"" + path + "\" cannot be determined"};
  }
  return text;
}

std::optional<PlatformError> LocalFileSystem::writeTextAtomically(const std::string& path,
                                                                  std::string_view utf8) {
  std::string folder = parentFolder(path);
  std::string temporary = folder + "/." + lastComponent(path) + ".XXXXXX";
  // mkstemp makes the file with permissions 0600.
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) {
    return fileError(errno, FileAccess::Write, path);
  }
  // The data must be on the device before the rename makes it the file;
  // otherwise a power cut could leave an empty file in place of the old one.
  if (!writeAll(fd.get(), utf8) || ::fdatasync(fd.get()) != 0 || fd.close() != 0 ||
      ::rename(temporary.c_str(), path.c_str()) != 0) {
    int failure = errno;
    ::unlink(temporary.c_str());
    return fileError(failure, FileAccess::Write, path);
  }
  if (!syncFolder(folder)) {
    return fileError(errno, FileAccess::Write, folder);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::setExcludedFromBackup(const std::string& path,
                                                                    bool excluded) {
  if (!fileExists(path)) {
    return fileError(ENOENT, FileAccess::Write, path);
  }
  std::lock_guard lock(backupMutex_);
  excludedFromBackup_[path] = excluded;
  return std::nullopt;
}

std::optional<bool> LocalFileSystem::isExcludedFromBackup(const std::string& path) {
  std::lock_guard lock(backupMutex_);
  auto found = excludedFromBackup_.find(path);
  return found == excludedFromBackup_.end() ? std::nullopt : std::optional<bool>(found->second);
}

} // namespace platform
