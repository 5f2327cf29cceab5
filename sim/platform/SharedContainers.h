#pragma once

#include "URL.h"

#include <optional>
#include <string>

namespace platform {

// The shared containers of application groups. On the simulated device the
// container of group ID is the folder "Shared/AppGroup/ID" of the home folder;
// a group resolves only when that folder exists.
class SharedContainers {
public:
  // The container's folder URL, or none when the group does not resolve. An
  // identifier that is not a plain name (letters, digits, ".", "-", "_")
  // never resolves, so it cannot lead outside the containers' folder.
  static std::optional<URL>
  containerURLForSecurityApplicationGroupIdentifier(const std::string& identifier);
};

} // namespace platform
