#include "Bundle.h"

#include "PlatformArguments.h"

#include <filesystem>
#include <fstream>
#include <mutex>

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

} // namespace

std::shared_ptr<Bundle> Bundle::load(const std::string& folder, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_directory(folder, code)) {
    error = "application package folder not found: " + folder;
    return nullptr;
  }
  std::string infoPath = (std::filesystem::path(folder) / InfoFileName).string();
  std::ifstream file(infoPath, std::ios::binary);
  if (!file) {
    error = "cannot read the package information file " + infoPath;
    return nullptr;
  }
  Dictionary info = Value::parse(file, nullptr, false);
  if (!info.is_object()) {
    error = "the package information file is not a JSON object: " + infoPath;
    return nullptr;
  }
  return std::make_shared<Bundle>(std::filesystem::absolute(folder).lexically_normal().string(), std::move(info));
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
  auto identifier = objectForInfoDictionaryKey("CFBundleIdentifier");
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
