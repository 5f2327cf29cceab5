/*
 * Picks a mode from the first argument: the whole test, short power-cut rounds, the missing-sync
 * check, or one of the three child roles that the test starts through /proc/self/exe. A run exits
 * 0 when no violation was found and 1 otherwise, and wrong arguments give 2 after printing the
 * usage.
 */
#include "CrashChecker.h"
#include "CrashDriver.h"
#include "CrashWriter.h"
#include "PowerCutRound.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: store-crash-test [COUNT [SEED]]\n"
    "         runs the test: COUNT kills, then COUNT power cuts (3000 of each, a seed from\n"
    "         the clock)\n"
    "       store-crash-test power-cuts COUNT\n"
    "         power cuts only, in short rounds, every other one carrying an older store over\n"
    "       store-crash-test without \"data sync\"|\"folder sync\"\n"
    "         shows that power cuts notice the sync's absence\n"
    "       store-crash-test write FOLDER SEED FD             a writer to kill\n"
    "       store-crash-test check FOLDER                     a checker\n"
    "       store-crash-test power FOLDER SEED CUTS [OMISSION]   a round of power cuts\n"
    "         (these three are started by the test)\n";

// Each recorded run of the full test serves this many power cuts; the short
// rounds record twice as many runs for their cuts.
constexpr int CutsPerRound = 50;
constexpr int CutsPerShortRound = 10;

// The whole of `text` as a number that is not negative; none otherwise.
template <typename Number> std::optional<Number> numberIn(const std::string& text) {
  // from_chars needs the whole text: "12x" and "" fail, and for unsigned a leading '-' fails at
  // once. The value < 0 test only matters for signed types, turning "-5" away.
  Number value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

int usageError() {
  std::cerr << Usage;
  return 2;
}

} // namespace

int main(int argc, char* argv[]) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--help" || mode == "-h") {
    std::cout << Usage;
    return EXIT_SUCCESS;
  }
  // The writer role takes the folder, a seed and a descriptor number.
  if (mode == "write" && argc == 5) {
    CrashWriter::run(CrashDevice(argv[2]), static_cast<unsigned>(std::stoul(argv[3])),
                     std::stoi(argv[4]));
  }
  // A process's exit code tells its violations, up to 100.
  if (mode == "check" && argc == 3) {
    return std::min(CrashChecker::run(CrashDevice(argv[2])), 100);
  }
  if (mode == "power" && (argc == 5 || argc == 6)) {
    // OMISSION is optional; an empty text is passed when it is absent.
    return std::min(PowerCutRound::run("/proc/self/exe", argv[2],
                                       static_cast<unsigned>(std::stoul(argv[3])),
                                       std::stoi(argv[4]), argc == 6 ? argv[5] : ""),
                    100);
  }
  // The power-cuts and without modes take no seed, so they always use the clock.
  unsigned clockSeed = static_cast<unsigned>(std::time(nullptr));
  if (mode == "without" && argc == 3) {
    bool noticed = CrashDriver("/proc/self/exe", clockSeed).noticesOmission(argv[2]);
    return noticed ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (mode == "power-cuts" && argc == 3) {
    std::optional<int> cuts = numberIn<int>(argv[2]);
    if (!cuts) {
      return usageError();
    }
    int violations = CrashDriver("/proc/self/exe", clockSeed).cutPower(*cuts, CutsPerShortRound);
    return violations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  // Reached for any other first argument, which must then be a number: "store-crash-test 20" gives
  // 20 kills and then 20 power cuts at 50 per round. With no arguments the count is 3000 and the
  // seed comes from the clock.
  std::optional<int> count = argc > 1 ? numberIn<int>(argv[1]) : 3000;
  std::optional<unsigned> seed = argc > 2 ? numberIn<unsigned>(argv[2]) : clockSeed;
  // More than two arguments, or a count or seed that is not a whole non-negative number, is a
  // usage error.
  if (argc > 3 || !count || !seed) {
    return usageError();
  }
  CrashDriver driver("/proc/self/exe", *seed);
  // Kills come first, then power cuts, and the violations of both are added before the exit code
  // is chosen.
  int violations = driver.kill(*count);
  violations += driver.cutPower(*count, CutsPerRound);
  return violations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
