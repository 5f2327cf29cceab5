#pragma once

#include <string>

// Runs the crash test on a fresh device in a temporary folder: `kills` times
// it starts a writer, kills it with SIGKILL at a random moment and starts a
// checker, then prints "kills: N, violations: M". A writer that ends by
// itself or a checker that crashes counts as a violation. The device is kept,
// and its folder named, when a violation was found.
class CrashDriver {
public:
  CrashDriver(std::string executable, unsigned seed)
      : executable_(std::move(executable)), seed_(seed) {}

  // The number of violations.
  int run(int kills);

private:
  int killOneWriter(const std::string& folder, unsigned seed);
  int checkAfterKill(const std::string& folder);

  std::string executable_;
  unsigned seed_;
};
