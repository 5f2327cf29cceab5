/*
 * Gathers the current line in `partial_` across `append` calls; a line feed, or `finish`, passes
 * it to `handOver`, which strips a final carriage return and checks the bound.
 */
#include "LineSplitter.h"

namespace platform {

void LineSplitter::append(std::string_view bytes, const LineHandler& onLine) {
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view piece = bytes.substr(0, end);
    // One byte over the bound may yet be the carriage return of the end.
    if (!partialTooLong_ && partial_.size() + piece.size() > maximumLength_ + 1) {
      partialTooLong_ = true;
      // Swapping with an empty string frees the kept bytes, which clear alone may not.
      std::string().swap(partial_);
    }
    if (!partialTooLong_) {
      partial_.append(piece);
    }
    if (end == std::string_view::npos) {
      return;
    }
    handOver(onLine, LineEnd::LineFeed);
    bytes.remove_prefix(end + 1);
  }
}

void LineSplitter::finish(const LineHandler& onLine) {
  if (!partial_.empty() || partialTooLong_) {
    handOver(onLine, LineEnd::EndOfInput);
  }
}

void LineSplitter::handOver(const LineHandler& onLine, LineEnd end) {
  if (end == LineEnd::LineFeed && !partial_.empty() && partial_.back() == '\r') {
    partial_.pop_back();
  }
  // With bound 5, "12345\r" at the input's end keeps its carriage return, so it is 6 bytes and too
  // long.
  if (partial_.size() > maximumLength_) {
    partialTooLong_ = true;
    std::string().swap(partial_);
  }
  InputLine line{std::move(partial_), partialTooLong_};
  // A moved-from string is only valid, not surely empty.
  partial_.clear();
  partialTooLong_ = false;
  onLine(std::move(line));
}

} // namespace platform
