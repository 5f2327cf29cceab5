#pragma once

#include "Object.h"
#include "URL.h"
#include "Value.h"

#include <optional>
#include <string>

namespace platform {

// The application package: a folder holding the resources and the
// information file "Info.json" (a JSON object).
class Bundle : public Object {
public:
  static constexpr const char* InfoFileName = "Info.json";
  static constexpr std::size_t MaximumInfoFileSize = 1 << 20;
  static constexpr const char* IdentifierKey = "CFBundleIdentifier";

  // Reads the information file; an error text when the folder or the file
  // cannot be read, the file is not a regular file of at most
  // MaximumInfoFileSize bytes holding a JSON object (nested at most
  // MaximumOutsideJSONDepth deep), or its identifier, when it has one, is
  // not a reverse-domain identifier.
  static std::shared_ptr<Bundle> load(const std::string& folder, std::string& error);

  static std::shared_ptr<Bundle> mainBundle();
  static void setMainBundle(std::shared_ptr<Bundle> bundle);

  Bundle(std::string folder, Dictionary info) : folder_(std::move(folder)), info_(std::move(info)) {}

  // The file URL of the resource `name`.`extension` at the top of the
  // package, or none when there is no such file.
  std::optional<URL> URLForResource(const std::string& name, const std::string& extension) const;
  std::optional<std::string> bundleIdentifier() const;
  const Dictionary& infoDictionary() const { return info_; }
  // The entry of the information dictionary under `key`, or none.
  std::optional<Value> objectForInfoDictionaryKey(const std::string& key) const;

private:
  std::string folder_;
  Dictionary info_;
};

// The example package that the build places beside the executable.
std::string defaultPackageFolder();

} // namespace platform
