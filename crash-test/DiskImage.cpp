#include "DiskImage.h"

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
  // The map's order puts every folder before what lies in it.
  for (const auto& [path, content] : items) {
    std::filesystem::path item = std::filesystem::path(folder) / path;
    if (!content) {
      std::filesystem::create_directory(item);
    } else if (!(std::ofstream(item, std::ios::binary) << *content)) {
      throw std::runtime_error("cannot write " + item.string());
    }
  }
}
