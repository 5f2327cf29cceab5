#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Levels of the native log: 3 error, 2 warning, 1 info, 0 the lowest.
enum LogLevel : int { LogTrace = 0, LogInfo = 1, LogWarning = 2, LogError = 3 };

// One argument of a log format; none prints as "(null)".
using LogArgument = std::optional<std::string>;

struct LogEntry {
  int level;
  std::string file;
  int line;
  std::string message;
};

// Writes one line, "[level] file:line message", to standard error for levels
// 1 to 3; an entry of level 0 reaches only a sink. Each "%@" of `format` takes
// the next argument in turn.
void nativeLog(int level, std::string_view file, int line, std::string_view format,
               const std::vector<LogArgument>& arguments = {});

// The text that `format` gives with `arguments`.
std::string formatLogMessage(std::string_view format, const std::vector<LogArgument>& arguments);

// Where log entries go; tests read them from here. Returns the previous sink;
// an empty sink restores standard error.
using LogSink = std::function<void(const LogEntry&)>;
LogSink setLogSink(LogSink sink);

} // namespace ui
