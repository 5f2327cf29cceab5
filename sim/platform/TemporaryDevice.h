#pragma once

#include "Value.h"

#include <optional>
#include <string>

namespace platform {

// For tests: a fresh simulated device in a temporary folder, with its own
// home folder and application package, made the process's main bundle and
// home for as long as it lives. Everything is removed at the end.
class TemporaryDevice {
public:
  // `bundleScript` becomes the package's "main.jsbundle"; none leaves it out.
  // The device's folder is made in `parentFolder`, or in the system's
  // temporary folder when that is empty.
  explicit TemporaryDevice(Dictionary info = defaultInfo(),
                           std::optional<std::string> bundleScript = "",
                           const std::string& parentFolder = "");
  ~TemporaryDevice();
  TemporaryDevice(const TemporaryDevice&) = delete;
  TemporaryDevice& operator=(const TemporaryDevice&) = delete;

  static Dictionary defaultInfo();

  const std::string& root() const { return root_; }
  const std::string& home() const { return home_; }
  const std::string& package() const { return package_; }

private:
  std::string root_;
  std::string home_;
  std::string package_;
};

} // namespace platform
