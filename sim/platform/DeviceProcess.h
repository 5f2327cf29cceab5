#pragma once

#include "TemporaryDevice.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// For end-to-end tests: one run of an executable on a temporary device, as a
// person would start it from a terminal, and what it wrote.
struct DeviceProcess {
  std::string out;
  std::string error;
  // The exit status, or -1 when the process did not exit normally.
  int exitStatus = -1;

  // Runs `executable --package <package> --home <home> arguments...` with
  // `input` as its standard input (none: /dev/null) and waits for its end.
  static DeviceProcess run(const std::string& executable, const TemporaryDevice& device,
                           const std::optional<std::string>& input,
                           std::vector<std::string> arguments = {});
};

} // namespace platform
