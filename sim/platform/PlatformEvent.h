#pragma once

#include "URL.h"
#include "Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// A longer line of the event input is refused whole.
inline constexpr std::size_t MaximumEventLineLength = 64 * 1024;

// One platform event, as one line of the event input:
//   open-url URL [OPTIONS-JSON]
//   continue-activity TYPE [PAGE-URL]
//   memory-warning
//   quit
struct OpenURLEvent {
  URL url;
  Dictionary options;
};
struct ContinueActivityEvent {
  std::string activityType;
  std::optional<URL> webpageURL;
};
struct MemoryWarningEvent {};
struct QuitEvent {};

using PlatformEvent = std::variant<OpenURLEvent, ContinueActivityEvent, MemoryWarningEvent, QuitEvent>;

// None and a one-line error for an unknown or malformed line.
std::optional<PlatformEvent> parsePlatformEvent(const std::string& line, std::string& error);

} // namespace platform
