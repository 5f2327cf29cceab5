#pragma once

#include "Geometry.h"

#include <string>

namespace platform {

// Standard output and standard error of the simulated device, one whole line
// per call, so that lines from several threads never interleave.
class Console {
public:
  static void out(const std::string& line);
  static void error(const std::string& line);
};

std::string describe(Rect rect);

} // namespace platform
