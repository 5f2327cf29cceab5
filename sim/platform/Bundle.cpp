#include "Bundle.h"

#include "PlatformArguments.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex mainBundleMutex;
std::shared_ptr<Bundle> currentMainBundle;
bool mainBundleChosen = false;

// The package this process was started with, as the loader knows it before
// the entry function runs; none when the arguments or the package are bad
// (the application main function reports that).
std::shared_ptr<Bundle> packageOfThisProcess() {
  std::string error;
  auto arguments = PlatformArguments::parse(PlatformArguments::ofThisProcess(), error);
  if (!arguments) {
    return nullptr;
  }
  return Bundle::load(arguments->packageFolder.value_or(defaultPackageFolder()), error);
}

struct ClosedAtEnd {
  int fd;
  ~ClosedAtEnd() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

// The bytes of the information file; none and an error text unless it is a
// regular file of at most MaximumInfoFileSize bytes. Opened without waiting,
// so that a pipe in its place cannot hold the process up.
std::optional<std::string> readInfoFile(const std::string& path, std::string& error) {
  ClosedAtEnd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
    error = "cannot read the package information file " + path;
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "the package information file is not a regular file: " + path;
    return std::nullopt;
  }
  // One byte more than the file holds (or the bound allows) shows a file over
  // the bound.
  std::string bytes(std::min<std::size_t>(status.st_size, Bundle::MaximumInfoFileSize) + 1, '\0');
  std::size_t size = 0;
  for (ssize_t count = 1; count > 0 && size < bytes.size(); size += std::size_t(count)) {
    count = ::read(file.fd, bytes.data() + size, bytes.size() - size);
    if (count < 0) {
      error = "cannot read the package information file " + path;
      return std::nullopt;
    }
  }
  if (size > Bundle::MaximumInfoFileSize) {
    error = "the package information file is larger than " +
            std::to_string(Bundle::MaximumInfoFileSize) + " bytes: " + path;
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

// Parts of letters, digits and hyphens, joined by periods: the only form the
// platform accepts, and one that cannot lead a path out of its folder.
bool isReverseDomainIdentifier(std::string_view text) {
  std::size_t partLength = 0;
  for (char c : text) {
    if (c == '.') {
      if (partLength == 0) {
        return false;
      }
      partLength = 0;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-') {
      ++partLength;
    } else {
      return false;
    }
  }
  return partLength > 0;
}

} // namespace

std::shared_ptr<Bundle> Bundle::load(const std::string& folder, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_directory(folder, code)) {
    error = "application package folder not found: " + folder;
    return nullptr;
  }
  std::string infoPath = (std::filesystem::path(folder) / InfoFileName).string();
  auto bytes = readInfoFile(infoPath, error);
  if (!bytes) {
    return nullptr;
  }
  std::string jsonError;
  auto info = parseOutsideJSON(*bytes, jsonError);
  if (!info || !info->is_object()) {
    error = "the package information file is not a JSON object" +
            (info ? std::string() : " (" + jsonError + ")") + ": " + infoPath;
    return nullptr;
  }
  auto identifier = info->find(IdentifierKey);
  if (identifier != info->end() &&
      !(identifier->is_string() &&
        isReverseDomainIdentifier(identifier->get_ref<const std::string&>()))) {
    error = std::string("the package's ") + IdentifierKey +
            " is not a reverse-domain identifier (letters, digits, hyphens and periods): " +
            compactJSON(*identifier);
    return nullptr;
  }
  return std::make_shared<Bundle>(std::filesystem::absolute(folder).lexically_normal().string(),
                                  std::move(*info));
}

std::string defaultPackageFolder() { return executableFolder() + "/example-package"; }

std::shared_ptr<Bundle> Bundle::mainBundle() {
  std::lock_guard lock(mainBundleMutex);
  if (!mainBundleChosen) {
    currentMainBundle = packageOfThisProcess();
    mainBundleChosen = true;
  }
  return currentMainBundle;
}

void Bundle::setMainBundle(std::shared_ptr<Bundle> bundle) {
  std::lock_guard lock(mainBundleMutex);
  currentMainBundle = std::move(bundle);
  mainBundleChosen = true;
}

std::optional<URL> Bundle::URLForResource(const std::string& name, const std::string& extension) const {
  std::filesystem::path resource = std::filesystem::path(folder_) / (name + "." + extension);
  std::error_code code;
  if (!std::filesystem::is_regular_file(resource, code)) {
    return std::nullopt;
  }
  return URL::fileURL(resource.string());
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto identifier = objectForInfoDictionaryKey(IdentifierKey);
  if (!identifier || !identifier->is_string()) {
    return std::nullopt;
  }
  return identifier->get<std::string>();
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
  auto found = info_.find(key);
  if (found == info_.end()) {
    return std::nullopt;
  }
  return *found;
}

} // namespace platform
