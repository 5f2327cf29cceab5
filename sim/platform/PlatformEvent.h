#pragma once

#include "URL.h"
#include "Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A longer line of the event input is refused whole.
inline constexpr std::size_t MaximumEventLineLength = 64 * 1024;

// One platform event, as one line of the event input:
//   open-url URL [OPTIONS-JSON]
//   continue-activity TYPE [PAGE-URL]
//   will-continue-activity TYPE
//   activity-updated TYPE [PAGE-URL]
//   activity-failed TYPE MESSAGE
//   memory-warning
//   quit
struct OpenURLEvent {
  URL url;
  Dictionary options;
};
// A user activity as a line gives it: its type and, for a web link, its page.
struct ActivityDescription {
  std::string activityType;
  std::optional<URL> webpageURL;
};
struct ContinueActivityEvent : ActivityDescription {};
struct WillContinueActivityEvent {
  std::string activityType;
};
struct ActivityUpdatedEvent : ActivityDescription {};
struct ActivityFailedEvent {
  std::string activityType;
  std::string message;
};
struct MemoryWarningEvent {};
struct QuitEvent {};

using PlatformEvent =
    std::variant<OpenURLEvent, ContinueActivityEvent, WillContinueActivityEvent,
                 ActivityUpdatedEvent, ActivityFailedEvent, MemoryWarningEvent, QuitEvent>;

// Whether a line of the event input (without its end) holds no event: it
// holds nothing but spaces and tabs. Such a line is skipped.
bool isBlankLine(std::string_view line);

// None and a one-line error for an unknown or malformed line.
std::optional<PlatformEvent> parsePlatformEvent(const std::string& line, std::string& error);

} // namespace platform
