#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace ui {

// JSON text being written. Plain appends to a std::string check and grow one
// byte at a time; a manifest is a million of them, so space is made in larger
// steps and bytes are then put in place.
class JSONOutput {
public:
  explicit JSONOutput(std::size_t expectedBytes = 1024) : text_(expectedBytes, '\0') {}

  void put(char byte) {
    reserve(1);
    text_[used_++] = byte;
  }
  void put(std::string_view bytes) {
    if (bytes.empty()) {
      return; // an empty view may have no data to copy from
    }
    reserve(bytes.size());
    std::memcpy(text_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  std::string finish() {
    text_.resize(used_);
    return std::move(text_);
  }

private:
  void reserve(std::size_t more) {
    if (used_ + more > text_.size()) {
      text_.resize(std::max(2 * text_.size(), used_ + more));
    }
  }

  std::string text_;
  std::size_t used_ = 0;
};

} // namespace ui
