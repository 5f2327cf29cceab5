/*
 * Runs the killed writer's endless loop. It logs each batch of generated calls first, then queues
 * all of them on the store without waiting. It then blocks until every answer has been logged, so
 * a log's last lines are calls in flight and answers to some of them.
 */
#include "CrashWriter.h"

#include "CallGenerator.h"
#include "StoreCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <unistd.h>

namespace {

void writeLine(int descriptor, const ui::ScriptValue& record) {
  std::string line = record.dump() + "\n";
  ssize_t written;
  do {
    written = ::write(descriptor, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("the crash writer cannot write its log");
  }
}

} // namespace

void CrashWriter::run(const CrashDevice& device, unsigned seed, int readyDescriptor) {
  device.enter();
  // O_TRUNC starts each writer with an empty log, and O_APPEND puts every line at the end even
  // though answers are written from the store queue.
  int log =
      ::open(device.logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) {
    throw std::runtime_error("the crash writer cannot open its log");
  }
  // The store object exists before the ready byte is sent, so the driver's random kill delay
  // counts from that moment.
  auto store = std::make_shared<KeyValueStorage>();
  char ready = 1;
  if (::write(readyDescriptor, &ready, 1) != 1) {
    throw std::runtime_error("the crash writer cannot report that it is ready");
  }
  ::close(readyDescriptor);
  CallGenerator calls(seed);
  for (;;) {
    std::vector<ui::ScriptValue> inFlight = calls.nextInFlight();
    for (const ui::ScriptValue& call : inFlight) {
      writeLine(log, {{"call", call}});
    }
    std::promise<void> allAnswered;
    // waiting and allAnswered live on this iteration's stack; the wait below keeps them alive
    // until the last callback has used them.
    std::size_t waiting = inFlight.size(); // counted down on the store queue
    for (ui::ScriptValue& call : inFlight) {
      StoreCalls::queue(store, std::move(call), [&](ui::ScriptValue answer) {
        writeLine(log, {{"answer", std::move(answer)}});
        if (--waiting == 0) {
          allAnswered.set_value();
        }
      });
    }
    allAnswered.get_future().wait();
  }
}
