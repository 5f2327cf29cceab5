#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Keeps copies of texts in large blocks until it is cleared: a text costs no
// allocation of its own, and texts kept one after the other lie side by side.
// A kept text never moves.
class TextArena {
public:
  TextArena() = default;
  // The arena moved from is left empty: its free room lies in blocks that
  // it no longer owns.
  TextArena(TextArena&& other) noexcept { *this = std::move(other); }
  TextArena& operator=(TextArena&& other) noexcept {
    blocks_ = std::exchange(other.blocks_, {});
    free_ = std::exchange(other.free_, nullptr);
    freeBytes_ = std::exchange(other.freeBytes_, 0);
    keptBytes_ = std::exchange(other.keptBytes_, 0);
    return *this;
  }

  // A copy of `text` that lasts until `clear`.
  std::string_view keep(std::string_view text) {
    if (text.empty()) {
      return {};
    }
    if (text.size() > freeBytes_) {
      return keepInNewBlock(text);
    }
    char* place = free_;
    std::memcpy(place, text.data(), text.size());
    free_ += text.size();
    freeBytes_ -= text.size();
    keptBytes_ += text.size();
    return {place, text.size()};
  }
  // The bytes of every text kept since the last `clear`.
  std::size_t keptBytes() const { return keptBytes_; }
  // Forgets every kept text and frees the blocks.
  void clear();

private:
  std::string_view keepInNewBlock(std::string_view text);

  // Below the C allocator's threshold for mapping blocks of their own, so
  // the blocks of an arena freed earlier are used again without faulting in
  // fresh pages.
  static constexpr std::size_t BlockBytes = 64 * 1024;
  // A text longer than this gets a block of its own, so that no block is
  // left mostly empty.
  static constexpr std::size_t LargestSharedText = BlockBytes / 8;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t freeBytes_ = 0;
  std::size_t keptBytes_ = 0;
};
