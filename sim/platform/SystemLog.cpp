#include "SystemLog.h"

#include "Console.h"

#include <mutex>

namespace platform {

namespace {

std::mutex sinkMutex;
SystemLog::Sink currentSink;

} // namespace

void SystemLog::write(const std::string& line) {
  Sink sink;
  {
    std::lock_guard lock(sinkMutex);
    sink = currentSink;
  }
  if (sink) {
    sink(line);
    return;
  }
  Console::error("[system] " + line);
}

SystemLog::Sink SystemLog::setSink(Sink sink) {
  std::lock_guard lock(sinkMutex);
  std::swap(sink, currentSink);
  return sink;
}

} // namespace platform
