/*
 * Copies texts that do not fit the current free room into a new block, and releases every block on
 * clear.
 */
#include "TextArena.h"

std::string_view TextArena::keepInNewBlock(std::string_view text) {
  char* place;
  if (text.size() > LargestSharedText) {
    place = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size())).get();
  } else {
    // A shared block becomes the new free room; whatever room was left in the previous block is
    // never used again.
    free_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(BlockBytes)).get();
    freeBytes_ = BlockBytes - text.size();
    place = free_;
    free_ += text.size();
  }
  std::memcpy(place, text.data(), text.size());
  keptBytes_ += text.size();
  return {place, text.size()};
}

void TextArena::clear() {
  // Assigning an empty vector also releases the vector's own storage, which clear() would keep.
  blocks_ = std::vector<std::unique_ptr<char[]>>();
  free_ = nullptr;
  freeBytes_ = 0;
  keptBytes_ = 0;
}
