/*
 * Maps an application group to the folder Shared/AppGroup/<identifier> under the simulated home.
 * It refuses identifiers that are not plain names, and groups whose folder is not an existing
 * directory.
 */
#include "SharedContainers.h"

#include "StandardFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform {

namespace {

bool isPlainName(const std::string& identifier) {
  // "." and ".." pass the character check below but would name the AppGroup folder itself or its
  // parent.
  if (identifier.empty() || identifier == "." || identifier == "..") {
    return false;
  }
  return std::all_of(identifier.begin(), identifier.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

} // namespace

std::optional<URL>
SharedContainers::containerURLForSecurityApplicationGroupIdentifier(const std::string& identifier) {
  if (!isPlainName(identifier)) {
    return std::nullopt;
  }
  std::filesystem::path folder =
      std::filesystem::path(StandardFolders::homeDirectory()) / "Shared" / "AppGroup" / identifier;
  std::error_code code;
  if (!std::filesystem::is_directory(folder, code)) {
    return std::nullopt;
  }
  return URL::fileURL(folder.string());
}

} // namespace platform
