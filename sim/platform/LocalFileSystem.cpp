#include "LocalFileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t PrivateFileMode = 0600;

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
  FileDescriptor(SystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      calls_.close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now, reporting the error that a delayed write may surface here.
  int close() {
    int result = calls_.close(fd_);
    fd_ = -1;
    return result;
  }

private:
  SystemCalls& calls_;
  int fd_;
};

bool writeAll(SystemCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = calls.write(fd, bytes.data(), bytes.size());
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
  std::string bytes(size, '\0');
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

// A descriptor open for reading on the regular file at `path`, with the
// file's size; -1 with the error for anything else.
int openRegularFile(SystemCalls& calls, const std::string& path, std::size_t& size,
                    PlatformError& error) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer; with
  // O_NOFOLLOW a symbolic link fails with ELOOP instead of being followed.
  FileDescriptor fd(calls, calls.open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
    error = errno == ELOOP ? notARegularFile(path) : fileError(errno, FileAccess::Read, path);
    return -1;
  }
  if (S_ISDIR(status.st_mode)) {
    error = fileError(EISDIR, FileAccess::Read, path);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    error = notARegularFile(path);
    return -1;
  }
  size = static_cast<std::size_t>(status.st_size);
  return fd.release();
}

// Puts the names made, renamed or removed in `folder` on the device.
bool syncFolder(SystemCalls& calls, const std::string& folder) {
  FileDescriptor fd(calls, calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  return fd.get() >= 0 && calls.fsync(fd.get()) == 0;
}

// The name beside `path` under which a whole new item is made before it
// takes `path`'s place. It is the same every time, so that what a crash
// left there is replaced by the next write or copy to `path`.
std::string temporarySibling(const std::string& path, const char* purpose) {
  return parentFolder(path) + "/." + lastComponent(path) + "." + purpose;
}

// Copies the regular file `source` to the new file `destination`.
int copyFile(SystemCalls& calls, const std::string& source, const std::string& destination) {
  FileDescriptor from(calls, calls.open(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
  if (from.get() < 0) {
    return errno;
  }
  FileDescriptor to(calls,
                    calls.open(destination, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               PrivateFileMode));
  if (to.get() < 0) {
    return errno;
  }
  std::array<char, FileSystem::PieceBytes> piece;
  for (;;) {
    ssize_t got = ::read(from.get(), piece.data(), piece.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return errno;
    }
    if (got == 0) {
      return 0;
    }
    if (!writeAll(calls, to.get(), std::string_view(piece.data(), static_cast<std::size_t>(got)))) {
      return errno;
    }
  }
}

// Copies the file, folder or symbolic link at `source`, with everything below
// a folder, to the new name `destination`; the error number of the first
// step that fails, or 0. Every name and byte of the copy is made through
// `calls`, so that a recording of them holds the whole copy.
int copyTree(SystemCalls& calls, const std::string& source, const std::string& destination) {
  struct stat status {};
  if (::lstat(source.c_str(), &status) != 0) {
    return errno;
  }
  if (S_ISLNK(status.st_mode)) {
    std::error_code failure;
    std::filesystem::copy_symlink(source, destination, failure);
    return failure.value();
  }
  if (S_ISREG(status.st_mode)) {
    return copyFile(calls, source, destination);
  }
  if (!S_ISDIR(status.st_mode)) {
    return ENOTSUP; // a FIFO, socket or device has no content to copy
  }
  if (calls.mkdir(destination, PrivateFolderMode) != 0) {
    return errno;
  }
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(source, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (int errorNumber = copyTree(calls, entry->path().string(),
                                   destination + "/" + entry->path().filename().string())) {
      return errorNumber;
    }
  }
  return failure.value();
}

// Makes every file and folder below `path`, and `path` itself, private to
// the user and puts it on the device; the error number of the first that
// fails, or 0. Symbolic links are copied as links and need nothing.
int secureAndSyncTree(SystemCalls& calls, const std::string& path) {
  auto secureAndSync = [&calls](const std::filesystem::path& item, bool isDirectory) {
    FileDescriptor fd(calls, calls.open(item, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    bool done = fd.get() >= 0 &&
                ::fchmod(fd.get(), isDirectory ? PrivateFolderMode : PrivateFileMode) == 0 &&
                calls.fsync(fd.get()) == 0;
    return done ? 0 : errno;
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
        if (int errorNumber = secureAndSync(entry->path(), entry->is_directory())) {
          return errorNumber;
        }
      }
    }
  }
  return failure ? failure.value() : secureAndSync(path, std::filesystem::is_directory(status));
}

// Removes `path` and, when it is a folder (not a link to one), everything
// below it; the error number of the first removal that fails, or 0.
int removeTree(SystemCalls& calls, const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno;
  }
  if (!S_ISDIR(status.st_mode)) {
    return calls.unlink(path) == 0 ? 0 : errno;
  }
  std::vector<std::string> entries;
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(path, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    entries.push_back(entry->path().string());
  }
  if (failure) {
    return failure.value();
  }
  for (const std::string& entry : entries) {
    if (int errorNumber = removeTree(calls, entry)) {
      return errorNumber;
    }
  }
  return calls.rmdir(path) == 0 ? 0 : errno;
}

// A descriptor open for writing on a file made new at `path`, or -1. The file
// is made exclusively, so the write never goes through a link nor into a
// FIFO, a device or a file that someone else holds open. Whatever a crash or
// anyone else left at the name (a file, a link, a FIFO, a folder) is not
// ours to keep: it is removed and the file made once more.
int openNewFile(SystemCalls& calls, const std::string& path) {
  constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = calls.open(path, Flags, PrivateFileMode);
  if (fd < 0 && errno == EEXIST) {
    if (int errorNumber = removeTree(calls, path)) {
      errno = errorNumber;
      return -1;
    }
    fd = calls.open(path, Flags, PrivateFileMode);
  }
  return fd;
}

} // namespace

std::string FileSystem::unfinishedCopyPath(const std::string& destination) {
  return temporarySibling(destination, "copy");
}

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
      S_ISDIR(status.st_mode), S_ISLNK(status.st_mode),
      std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch))};
}

std::optional<std::vector<std::string>>
LocalFileSystem::contentsOfDirectory(const std::string& path, PlatformError& error) {
  std::vector<std::string> names;
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(path, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    names.push_back(entry->path().filename().string());
  }
  if (failure) {
    error = fileError(failure.value(), FileAccess::Read, path);
    return std::nullopt;
  }
  return names;
}

std::optional<PlatformError> LocalFileSystem::createDirectory(const std::string& path) {
  std::size_t next = path.empty() || path[0] != '/' ? 0 : 1;
  for (;;) {
    std::size_t slash = path.find('/', next);
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty()) {
      if (calls_->mkdir(prefix, PrivateFolderMode) == 0) {
        // The new folder's name must reach the device before anything is
        // put in the folder and answered as stored.
        if (!syncFolder(*calls_, parentFolder(prefix))) {
          return fileError(errno, FileAccess::Write, prefix);
        }
      } else if (errno != EEXIST) {
        return fileError(errno, FileAccess::Write, prefix);
      }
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
  std::string temporary = unfinishedCopyPath(destination);
  removeTree(*calls_, temporary);
  int errorNumber = copyTree(*calls_, source, temporary);
  if (errorNumber == 0) {
    errorNumber = secureAndSyncTree(*calls_, temporary);
  }
  if (errorNumber == 0 && calls_->rename(temporary, destination, RENAME_NOREPLACE) != 0) {
    errorNumber = errno;
  }
  if (errorNumber != 0) {
    removeTree(*calls_, temporary);
    return fileError(errorNumber, FileAccess::Write, destination);
  }
  if (!syncFolder(*calls_, parentFolder(destination))) {
    return fileError(errno, FileAccess::Write, destination);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::removeItem(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return fileError(errno, FileAccess::Write, path);
  }
  if (int errorNumber = removeTree(*calls_, path)) {
    return fileError(errorNumber, FileAccess::Write, path);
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

std::optional<PlatformError> LocalFileSystem::syncDirectory(const std::string& path) {
  if (!syncFolder(*calls_, path)) {
    return fileError(errno, FileAccess::Write, path);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::moveItem(const std::string& source,
                                                       const std::string& destination) {
  if (calls_->rename(source, destination, RENAME_NOREPLACE) != 0) {
    return fileError(errno, FileAccess::Write, destination);
  }
  std::string from = parentFolder(source);
  std::string to = parentFolder(destination);
  if (!syncFolder(*calls_, to) || (from != to && !syncFolder(*calls_, from))) {
    return fileError(errno, FileAccess::Write, destination);
  }
  return std::nullopt;
}

std::optional<DecodedText> LocalFileSystem::readText(const std::string& path,
                                                     PlatformError& error) {
  std::size_t size = 0;
  FileDescriptor fd(*calls_, openRegularFile(*calls_, path, size, error));
  if (fd.get() < 0) {
    return std::nullopt;
  }
  std::optional<std::string> bytes = readAll(fd.get(), size);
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

std::optional<PlatformError>
LocalFileSystem::readInPieces(const std::string& path,
                              const std::function<bool(std::string_view)>& consume) {
  PlatformError error;
  std::size_t left = 0;
  FileDescriptor fd(*calls_, openRegularFile(*calls_, path, left, error));
  if (fd.get() < 0) {
    return error;
  }
  // On the reading thread's stack, whose pages stay with the thread: a large
  // file costs no buffer that every read would fault in afresh.
  std::array<char, PieceBytes> piece;
  while (left > 0) {
    ssize_t got = ::read(fd.get(), piece.data(), std::min(left, piece.size()));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return fileError(errno, FileAccess::Read, path);
    }
    if (got == 0 || !consume(std::string_view(piece.data(), static_cast<std::size_t>(got)))) {
      break;
    }
    left -= static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::writeTextAtomically(const std::string& path,
                                                                  std::string_view utf8) {
  std::string folder = parentFolder(path);
  std::string temporary = temporarySibling(path, "tmp");
  FileDescriptor fd(*calls_, openNewFile(*calls_, temporary));
  if (fd.get() < 0) {
    return fileError(errno, FileAccess::Write, path);
  }
  // The data must be on the device before the rename makes it the file;
  // otherwise a power cut could leave an empty file in place of the old one.
  if (!writeAll(*calls_, fd.get(), utf8) || calls_->fdatasync(fd.get()) != 0 || fd.close() != 0 ||
      calls_->rename(temporary, path, 0) != 0) {
    int failure = errno;
    calls_->unlink(temporary);
    return fileError(failure, FileAccess::Write, path);
  }
  // And the rename must be on the device before the write is answered.
  if (!syncFolder(*calls_, folder)) {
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
