#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

// The application's code-signing entitlements, as far as the module system
// reads them: the shared application groups, when listed.
struct CodeSignEntitlements {
  std::optional<std::vector<std::string>> appGroups;

  // Decodes a JSON object whose optional member "appGroups" is a list of
  // texts. Text that is not such an object gives no list and one error entry
  // in the native log.
  static CodeSignEntitlements fromJSON(std::string_view text);
};

} // namespace modules
