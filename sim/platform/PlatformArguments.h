#pragma once

#include "Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The simulated device's settings, taken from the process arguments by the
// platform, never by the application:
//   --package DIR          the application package folder
//   --home DIR             the device's home folder
//   --screen WIDTHxHEIGHT  the main screen's size in points
//   --url URL              a URL that launches the application
struct PlatformArguments {
  std::optional<std::string> packageFolder;
  std::optional<std::string> homeFolder;
  std::optional<Rect> screenBounds;
  std::optional<std::string> launchURL;

  // None and a one-line error for an unknown or malformed argument.
  static std::optional<PlatformArguments> parse(const std::vector<std::string>& arguments, std::string& error);
  // The arguments of this process, read from the operating system; lets the
  // platform know its package before the entry function runs.
  static std::vector<std::string> ofThisProcess();
};

inline constexpr const char* PlatformUsage =
    "usage: [--package DIR] [--home DIR] [--screen WIDTHxHEIGHT] [--url URL]";

// The folder of the running executable.
std::string executableFolder();

} // namespace platform
