/*
 * Hands each line to the installed sink, or else writes it to standard error prefixed "[system] ".
 */
#include "SystemLog.h"

#include "Console.h"

#include "Replaceable.h"

namespace platform {

namespace {

Replaceable<SystemLog::Sink> currentSink;

} // namespace

void SystemLog::write(const std::string& line) {
  // An empty std::function tests false, so an empty sink falls through to standard error.
  if (Sink sink = currentSink.get()) {
    sink(line);
    return;
  }
  Console::error("[system] " + line);
}

SystemLog::Sink SystemLog::setSink(Sink sink) { return currentSink.replace(std::move(sink)); }

} // namespace platform
