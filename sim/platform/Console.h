#pragma once

#include "Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Standard output and standard error of the simulated device, whole lines
// per call, so that lines from several threads never interleave. Each line is
// written as `printableText` shows it: a line may hold text from outside, and
// every line written is then one line of UTF-8 that the host made, whatever
// that text holds.
class Console {
public:
  static void out(const std::string& line);
  static void error(const std::string& line);
  // Several lines in one write, so that no other line lands among them.
  static void out(const std::vector<std::string>& lines);
  static void error(const std::vector<std::string>& lines);

  // The first write that failed in this process, as "standard output: " or
  // "standard error: " and the system's reason; none while every line was
  // written whole. Output that was lost is a failure of the run.
  static std::optional<std::string> firstFailedWrite();
};

std::string describe(Rect rect);

} // namespace platform
