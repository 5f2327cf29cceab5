#include "Console.h"

#include "Text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

const std::string Replacement = "\xEF\xBF\xBD"; // U+FFFD

std::string times(int count, const std::string& text) {
  std::string repeated;
  for (int i = 0; i < count; ++i) {
    repeated += text;
  }
  return repeated;
}

} // namespace

TEST(ConsoleTest, EveryLineIsWrittenAsUTF8WithEachBrokenSequenceShownAsOneReplacement) {
  const struct {
    std::string line;
    std::string written;
  } cases[] = {
      // Valid text of every length is written as it is, U+FFFD and the last
      // code point included.
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBD \xF4\x8F\xBF\xBF",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBD \xF4\x8F\xBF\xBF"},
      // A lone surrogate as the script engine encodes it, and a pair encoded
      // one half at a time: no lead byte takes a surrogate's second byte.
      {"T\xED\xA0\x80", "T" + times(3, Replacement)},
      {"\xED\xA0\xBD\xED\xB8\x80", times(6, Replacement)},
      // Code points past U+10FFFF in the engine's extended forms (0x7FFFFFFF,
      // 0x11009B): no byte of them is written, so none is read as a C1 control.
      {"A\xFD\xBF\xBF\xBF\xBF\xBF"
       "B\xF4\x90\x82\x9B"
       "C",
       "A" + times(6, Replacement) + "B" + times(4, Replacement) + "C"},
      // Overlong forms.
      {"\xC0\xAF|\xC1\xBF|\xE0\x80\xAF|\xF0\x80\x80\xAF",
       times(2, Replacement) + "|" + times(2, Replacement) + "|" + times(3, Replacement) + "|" +
           times(4, Replacement)},
      // A cut sequence is one replacement, in the middle or at the end.
      {"\xE2\x82x\xF0\x9F\x98", Replacement + "x" + Replacement},
      {"ab\xC3", "ab" + Replacement},
      // Bytes that start no character.
      {"\x80\xBF\xF8\x88\xFF", times(5, Replacement)},
      // Control characters beside a broken sequence are escaped as ever.
      {"\xC2\x9B\x9B\x1B[2J\xC2", "\\u009b" + Replacement + "\\u001b[2J" + Replacement},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    platform::Console::out(c.line);
    std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, c.written + "\n") << testing::PrintToString(c.line);
    EXPECT_TRUE(platform::isValidUTF8(written)) << testing::PrintToString(c.line);
  }
}

TEST(ConsoleTest, AWriteThatFailsIsKeptAsTheFirstFailure) {
  EXPECT_EQ(platform::Console::firstFailedWrite(), std::nullopt);
  int savedOut = ::dup(STDOUT_FILENO);
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ::dup2(full, STDOUT_FILENO);
  platform::Console::out("lost");
  ::dup2(savedOut, STDOUT_FILENO);
  ::close(full);
  ::close(savedOut);
  platform::Console::out("written");
  EXPECT_EQ(platform::Console::firstFailedWrite(), "standard output: No space left on device");
}
