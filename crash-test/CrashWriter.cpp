#include "CrashWriter.h"

#include "CallGenerator.h"
#include "StoreCalls.h"

#include <cerrno>
#include <fcntl.h>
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
  int log =
      ::open(device.logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) {
    throw std::runtime_error("the crash writer cannot open its log");
  }
  auto store = std::make_shared<KeyValueStorage>();
  char ready = 1;
  if (::write(readyDescriptor, &ready, 1) != 1) {
    throw std::runtime_error("the crash writer cannot report that it is ready");
  }
  ::close(readyDescriptor);
  CallGenerator calls(seed);
  for (;;) {
    ui::ScriptValue call = calls.next();
    writeLine(log, {{"call", call}});
    writeLine(log, {{"answer", StoreCalls::perform(*store, call)}});
  }
}
