/*
 * Turns a format and its arguments into a log entry, then hands it to the installed sink or, when
 * none is set, prints it to the console's error stream. setLogSink swaps the sink and returns the
 * old one, so a caller such as LogRecorder can put it back.
 */
#include "NativeLog.h"

#include "platform/Console.h"

#include "platform/Replaceable.h"

namespace ui {

namespace {

platform::Replaceable<LogSink> currentSink;

const char* levelName(int level) {
  switch (level) {
  case LogError:
    return "error";
  case LogWarning:
    return "warning";
  case LogInfo:
    return "info";
  default:
    return "trace";
  }
}

} // namespace

std::string formatLogMessage(std::string_view format, const std::vector<LogArgument>& arguments) {
  std::string message;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Only the pair "%@" takes an argument, and a '%' before any other character or at the end is
    // copied as is. With format "a %@ b %@" and the one argument "x", the message is "a x b
    // (null)"; arguments past the last "%@" are ignored.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
      const LogArgument* argument = next < arguments.size() ? &arguments[next++] : nullptr;
      message += argument && *argument ? **argument : std::string("(null)");
      ++i;
    } else {
      message.push_back(format[i]);
    }
  }
  return message;
}

void nativeLog(int level, std::string_view file, int line, std::string_view format,
               const std::vector<LogArgument>& arguments) {
  LogEntry entry{level, std::string(file), line, formatLogMessage(format, arguments)};
  // A set sink receives every level, trace included, and nothing reaches the console.
  if (LogSink sink = currentSink.get()) {
    sink(entry);
    return;
  }
  // As a device's console by default, the lowest level is kept from view: it
  // traces the runtime's inner steps for its developers.
  if (level < LogInfo) {
    return;
  }
  platform::Console::error(std::string("[") + levelName(level) + "] " + entry.file + ":" +
                           std::to_string(line) + " " + entry.message);
}

LogSink setLogSink(LogSink sink) {
  return currentSink.replace(std::move(sink));
}

} // namespace ui
