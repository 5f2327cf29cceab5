#pragma once

#include "TemporaryDevice.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A sanitizer reserves terabytes of address space at start, so a bound on
// the address space cannot hold in a build with one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool AddressSpaceCanBeBounded = false;
#else
inline constexpr bool AddressSpaceCanBeBounded = true;
#endif

// Where a run's standard output goes.
enum class OutputTarget {
  // A file, read into `DeviceProcess::out` once the run ends.
  File,
  // `/dev/full`: every write fails with "No space left on device".
  FullDevice,
  // A pipe whose reading end is closed, with SIGPIPE ignored as a shell's
  // `trap '' PIPE` leaves it: every write fails with "Broken pipe".
  ClosedPipe,
};

// How a run is started, beyond its arguments.
struct StartConditions {
  // Each of these (0, 1, 2) is closed instead, as a service manager or a
  // shell's `<&-` may start a process.
  std::vector<int> closedStreams = {};
  // A bound on the process's address space in bytes, as `ulimit -v` sets;
  // this process itself stays unbounded.
  std::optional<std::size_t> addressSpaceLimit = std::nullopt;
  OutputTarget output = OutputTarget::File;
};

// For end-to-end tests: one run of an executable on a temporary device, as a
// person would start it from a terminal, and what it wrote.
struct DeviceProcess {
  std::string out;
  std::string error;
  // The exit status, or -1 when the process did not exit normally.
  int exitStatus = -1;

  // Runs `executable --package <package> --home <home> arguments...` with
  // `input` as its standard input (none: /dev/null) and waits for its end.
  // A run that outlasts two minutes is killed, so that a hang fails its test
  // instead of holding it up.
  static DeviceProcess run(const std::string& executable, const TemporaryDevice& device,
                           const std::optional<std::string>& input,
                           std::vector<std::string> arguments = {},
                           const StartConditions& conditions = {});
};

} // namespace platform
