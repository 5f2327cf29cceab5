#pragma once

#include "NativeLog.h"

#include <vector>

namespace ui {

// For tests: collects the native log's entries for as long as it lives, in
// place of standard error.
class LogRecorder {
public:
  LogRecorder()
      : previous_(setLogSink([this](const LogEntry& entry) { entries.push_back(entry); })) {}
  ~LogRecorder() { setLogSink(previous_); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<LogEntry> entries;

private:
  LogSink previous_;
};

} // namespace ui
