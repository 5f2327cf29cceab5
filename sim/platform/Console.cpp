/*
 * Serialises console output. Each call makes every line printable, joins the lines with newlines
 * into one buffer and writes that buffer while holding a single mutex. Because of this, concurrent
 * calls never interleave. Only the first failed write is kept, for firstFailedWrite.
 */
#include "Console.h"

#include "Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

std::mutex consoleMutex;
std::optional<std::string> failedWrite;

// Writes all of `text` to `fd`, as many writes as that takes; the system's
// reason when one fails.
std::optional<std::string> writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    // An interrupted write wrote nothing, so it is simply retried.
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A write that returns zero is reported as EIO, so the loop cannot spin forever.
    if (written <= 0) {
      return std::strerror(written < 0 ? errno : EIO);
    }
    // A partial write advances past the bytes already written: 10 of 25 leaves 15 for the next
    // write.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

void writeLines(int fd, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += printableText(line);
    text += '\n';
  }
  std::lock_guard lock(consoleMutex);
  std::optional<std::string> failure = writeAll(fd, text);
  // Only the first failure is kept; later failing writes are still attempted, but their reasons
  // are dropped.
  if (failure && !failedWrite) {
    failedWrite = (fd == STDOUT_FILENO ? "standard output: " : "standard error: ") + *failure;
  }
}

std::string number(double value) {
  char text[32];
  // %g keeps at most six significant digits: 0.5 prints as 0.5, 1234567 as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace

void Console::out(const std::string& line) {
  writeLines(STDOUT_FILENO, {line});
}

void Console::error(const std::string& line) {
  writeLines(STDERR_FILENO, {line});
}

void Console::out(const std::vector<std::string>& lines) {
  writeLines(STDOUT_FILENO, lines);
}

void Console::error(const std::vector<std::string>& lines) {
  writeLines(STDERR_FILENO, lines);
}

std::optional<std::string> Console::firstFailedWrite() {
  std::lock_guard lock(consoleMutex);
  return failedWrite;
}

std::string describe(Rect rect) {
  return "{x " + number(rect.x) + ", y " + number(rect.y) + ", width " + number(rect.width) +
         ", height " + number(rect.height) + "}";
}

} // namespace platform
