#include "DiskImage.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

DiskImage DiskImage::read(const std::string& folder) {
  DiskImage image;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string path = entry.path().lexically_relative(folder).string();
    if (entry.is_directory()) {
      image.items[path] = std::nullopt;
    } else if (entry.is_regular_file()) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream content;
      content << file.rdbuf();
      image.items[path] = content.str();
    } else {
      throw std::runtime_error("only folders and files can be imaged: " + entry.path().string());
    }
  }
  return image;
}

void DiskImage::write(const std::string& folder) const {
  // Files written in one go may share a modification date; a day ago, one
  // second apart, they do not.
  auto unchanged = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  // The map's order puts every folder before what lies in it.
  for (const auto& [path, content] : items) {
    std::filesystem::path item = std::filesystem::path(folder) / path;
    if (!content) {
      std::filesystem::create_directory(item);
      continue;
    }
    if (!(std::ofstream(item, std::ios::binary) << *content)) {
      throw std::runtime_error("cannot write " + item.string());
    }
    auto changed = lastChanges.find(path);
    std::filesystem::last_write_time(
        item,
        unchanged + std::chrono::seconds(changed == lastChanges.end() ? 0 : changed->second + 1));
  }
}
