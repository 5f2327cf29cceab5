/*
 * Builds a test device under a fresh mkdtemp folder: a home and a package folder, the package's
 * info file written from the dictionary, and an optional main.jsbundle. It then installs the
 * loaded package as the main bundle and the home as the home folder. The destructor clears the
 * main bundle and deletes the whole tree.
 */
#include "TemporaryDevice.h"

#include "Bundle.h"
#include "StandardFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace platform {

namespace {

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
}

} // namespace

Dictionary TemporaryDevice::defaultInfo() {
  return {{"CFBundleIdentifier", "com.example.tests"}, {"CFBundleName", "TestApp"}};
}

TemporaryDevice::TemporaryDevice(Dictionary info, std::optional<std::string> bundleScript,
                                 const std::string& parentFolder) {
  std::filesystem::path parent = parentFolder.empty() ? std::filesystem::temp_directory_path()
                                                      : std::filesystem::path(parentFolder);
  std::string pattern = (parent / "device-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder, so pattern
  // then holds the root.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary device folder");
  }
  root_ = pattern;
  home_ = root_ + "/home";
  package_ = root_ + "/package";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(package_);
  // Bundle::load reads this file, so it must be written before the load below.
  writeFile(package_ + "/" + Bundle::InfoFileName, info.dump());
  if (bundleScript) {
    writeFile(package_ + "/main.jsbundle", *bundleScript);
  }
  std::string error;
  Bundle::setMainBundle(Bundle::load(package_, error));
  StandardFolders::setHomeDirectory(home_);
}

TemporaryDevice::~TemporaryDevice() {
  Bundle::setMainBundle(nullptr);
  std::error_code ignored;
  // Owner rights are added to the root before removing it, so a root a test made unreadable or
  // unwritable can still be emptied. Errors go to ignored, so the destructor never throws.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

} // namespace platform
