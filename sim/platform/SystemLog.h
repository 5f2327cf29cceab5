#pragma once

#include <functional>
#include <string>

namespace platform {

// The platform's system log, apart from the UI runtime's native log. Lines go
// to standard error unless a test installed a sink.
class SystemLog {
public:
  using Sink = std::function<void(const std::string& line)>;

  static void write(const std::string& line);
  // Returns the previous sink; an empty sink restores standard error.
  static Sink setSink(Sink sink);
};

} // namespace platform
