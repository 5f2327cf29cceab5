#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// One line of an input, without its end.
struct InputLine {
  std::string text;
  // The line was longer than the bound; its bytes were dropped and `text` is
  // empty.
  bool tooLong = false;
};

// Splits the bytes of an input, as they arrive, into lines. A line ends with
// a line feed, a carriage return and a line feed, or the end of the input;
// its end is not part of it, and not counted. A carriage return without a
// line feed after it, also the input's last byte, is part of the line. Each byte is looked at once,
// whatever the lengths of the reads, and no more than `maximumLength` bytes of
// a line (and a carriage return that may start its end) are kept: a longer
// line is handed over as too long once its end arrives.
class LineSplitter {
public:
  using LineHandler = std::function<void(InputLine)>;

  explicit LineSplitter(std::size_t maximumLength) : maximumLength_(maximumLength) {}

  // Takes the next bytes of the input and hands every line they finish to
  // `onLine`, in order.
  void append(std::string_view bytes, const LineHandler& onLine);
  // The input has ended: hands over its last line when it had no end.
  void finish(const LineHandler& onLine);

private:
  enum class LineEnd { LineFeed, EndOfInput };

  void handOver(const LineHandler& onLine, LineEnd end);

  std::size_t maximumLength_;
  std::string partial_;
  bool partialTooLong_ = false;
};

} // namespace platform
