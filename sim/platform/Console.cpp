#include "Console.h"

#include "Text.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex consoleMutex;

void writeLines(std::FILE* stream, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += printableText(line);
    text += '\n';
  }
  std::lock_guard lock(consoleMutex);
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace

void Console::out(const std::string& line) {
  writeLines(stdout, {line});
}

void Console::error(const std::string& line) {
  writeLines(stderr, {line});
}

void Console::out(const std::vector<std::string>& lines) {
  writeLines(stdout, lines);
}

void Console::error(const std::vector<std::string>& lines) {
  writeLines(stderr, lines);
}

std::string describe(Rect rect) {
  return "{x " + number(rect.x) + ", y " + number(rect.y) + ", width " + number(rect.width) +
         ", height " + number(rect.height) + "}";
}

} // namespace platform
