/*
 * Keeps the simulated home folder in one process-wide string behind a mutex, so a reader never
 * sees a half-written value. The search-path answer is built from that string.
 */
#include "StandardFolders.h"

#include <mutex>

namespace platform {

namespace {

std::mutex homeMutex;
std::string currentHome = "/tmp/device";

std::string relativeFolder(SearchPathDirectory directory) {
  switch (directory) {
  case SearchPathDirectory::Documents:
    return "Documents";
  case SearchPathDirectory::ApplicationSupport:
    return "Library/Application Support";
  }
  return {};
}

} // namespace

void StandardFolders::setHomeDirectory(std::string path) {
  // Trailing slashes are dropped so joined paths get one separator: "/a/b//" becomes "/a/b", while
  // "/" stays.
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  std::lock_guard lock(homeMutex);
  currentHome = std::move(path);
}

std::string StandardFolders::homeDirectory() {
  std::lock_guard lock(homeMutex);
  return currentHome;
}

std::vector<std::string> SearchPathForDirectoriesInDomains(SearchPathDirectory directory, SearchPathDomainMask,
                                                           bool expandTilde) {
  // Unexpanded, the answer reads "~/Documents"; the domain mask is not used and one folder is
  // returned.
  std::string home = expandTilde ? StandardFolders::homeDirectory() : "~";
  return {home + "/" + relativeFolder(directory)};
}

} // namespace platform
