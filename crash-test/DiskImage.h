#pragma once

#include <map>
#include <optional>
#include <string>

// What lies in a folder: every folder and file below it by its path relative
// to the folder, a file with its content, a folder with none.
struct DiskImage {
  std::map<std::string, std::optional<std::string>> items;

  static DiskImage read(const std::string& folder);
  // Makes every item below `folder`, which exists.
  void write(const std::string& folder) const;
};
