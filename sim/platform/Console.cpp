#include "Console.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex consoleMutex;

void writeLine(std::FILE* stream, const std::string& line) {
  std::lock_guard lock(consoleMutex);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace

void Console::out(const std::string& line) { writeLine(stdout, line); }

void Console::error(const std::string& line) { writeLine(stderr, line); }

std::string describe(Rect rect) {
  return "{x " + number(rect.x) + ", y " + number(rect.y) + ", width " + number(rect.width) + ", height " +
         number(rect.height) + "}";
}

} // namespace platform
