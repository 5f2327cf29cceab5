#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

// What lies in a folder: every folder and file below it by its path relative
// to the folder, a file with its content, a folder with none.
struct DiskImage {
  std::map<std::string, std::optional<std::string>> items;
  // For files whose content a recorded run changed, the index of the last
  // change kept. `write` dates them in that order, after every other file,
  // as a device would: code that compares modification dates sees the same
  // order.
  std::map<std::string, std::size_t> lastChanges;

  static DiskImage read(const std::string& folder);
  // Makes every item below `folder`, which exists.
  void write(const std::string& folder) const;
};
