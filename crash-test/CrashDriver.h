#pragma once

#include <chrono>
#include <string>

// Runs the crash test, each part on fresh devices in a temporary folder:
// - `kill`: `kills` times it starts a writer, kills it with SIGKILL at a
//   random moment and starts a checker, then prints "kills: N, violations: M".
//   A writer that ends by itself or a checker that crashes counts as a
//   violation.
// - `cutPower`: rounds of PowerCutRound of `cutsPerRound` states each,
//   `cuts` in all, then prints "power cuts: N, violations: M".
// - `noticesOmission`: one round in which the file code leaves out a kind of
//   sync (see PowerCutRound), which must find violations.
// A folder in which a violation was found is kept, and named.
class CrashDriver {
public:
  CrashDriver(std::string executable, unsigned seed)
      : executable_(std::move(executable)), seed_(seed) {}

  // Each gives the number of violations.
  int kill(int kills);
  int cutPower(int cuts, int cutsPerRound);
  bool noticesOmission(const std::string& omission);

private:
  int killOneWriter(const std::string& folder, unsigned seed);
  // Prints the closing line of a part and removes its folder when all went
  // well.
  void report(const std::string& what, int count, int violations, const std::string& folder,
              std::chrono::steady_clock::time_point started) const;

  std::string executable_;
  unsigned seed_;
};
