#include "LineSplitter.h"

#include <gtest/gtest.h>

#include <vector>

using platform::InputLine;
using platform::LineSplitter;

namespace {

// The lines of `reads`, each line's text or "<too long>", after the input ends.
std::vector<std::string> split(const std::vector<std::string>& reads, std::size_t maximumLength) {
  std::vector<std::string> lines;
  auto onLine = [&](InputLine line) { lines.push_back(line.tooLong ? "<too long>" : line.text); };
  LineSplitter splitter(maximumLength);
  for (const std::string& bytes : reads) {
    splitter.append(bytes, onLine);
  }
  splitter.finish(onLine);
  return lines;
}

} // namespace

TEST(LineSplitterTest, SplitsReadsIntoLinesAndRefusesLinesOverTheBound) {
  using Lines = std::vector<std::string>;
  const struct {
    std::vector<std::string> reads;
    Lines lines;
  } cases[] = {
      {{"one\ntwo\n"}, {"one", "two"}},
      {{"o", "ne\ntw", "o"}, {"one", "two"}},
      {{"\n\nx"}, {"", "", "x"}},
      {{""}, {}},
      {{"12345\n"}, {"12345"}},
      {{"123456\nnext\n"}, {"<too long>", "next"}},
      {{"123", "456", "789", "\nnext"}, {"<too long>", "next"}},
      // A last line without an end: one byte over the bound, and more than
      // that, so that its bytes are dropped before the input ends.
      {{"123456"}, {"<too long>"}},
      {{"1234567"}, {"<too long>"}},
      {{"next\n123", "4567"}, {"next", "<too long>"}},
      {{"1234", "5\n"}, {"12345"}},
      // A carriage return before the line feed ends the line too and is not
      // counted; one at the end of the input is the line's content.
      {{"12345\r\nnext\r\n"}, {"12345", "next"}},
      {{"12345\r", "\n123456\r\n"}, {"12345", "<too long>"}},
      {{"1234\r"}, {"1234\r"}},
      {{"12", "3\r"}, {"123\r"}},
      {{"12345\r"}, {"<too long>"}},
      {{"1\r2\r\r\n"}, {"1\r2\r"}},
      {{"\r\n\r\n"}, {"", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.reads, 5), c.lines) << ::testing::PrintToString(c.reads);
  }
}
