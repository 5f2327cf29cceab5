#include "CrashChecker.h"
#include "CrashDriver.h"
#include "CrashWriter.h"
#include "PowerCutRound.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

// store-crash-test [COUNT [SEED]]     runs the test: COUNT kills, then COUNT power cuts
//                                     (3000 of each, a seed from the clock)
// store-crash-test write FOLDER SEED FD      a writer to kill (started by the test)
// store-crash-test check FOLDER              a checker (started by the test)
// store-crash-test without "data sync"|"folder sync"
//                                     shows that power cuts notice the sync's absence
// store-crash-test power FOLDER SEED CUTS [OMISSION]   a round of power cuts (started
//                                                       by the test)
int main(int argc, char* argv[]) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 5) {
    CrashWriter::run(CrashDevice(argv[2]), static_cast<unsigned>(std::stoul(argv[3])),
                     std::stoi(argv[4]));
  }
  // A process's exit code tells its violations, up to 100.
  if (mode == "check" && argc == 3) {
    return std::min(CrashChecker::run(CrashDevice(argv[2])), 100);
  }
  if (mode == "power" && (argc == 5 || argc == 6)) {
    return std::min(PowerCutRound::run("/proc/self/exe", argv[2],
                                       static_cast<unsigned>(std::stoul(argv[3])),
                                       std::stoi(argv[4]), argc == 6 ? argv[5] : ""),
                    100);
  }
  unsigned clockSeed = static_cast<unsigned>(std::time(nullptr));
  if (mode == "without" && argc == 3) {
    bool noticed = CrashDriver("/proc/self/exe", clockSeed).noticesOmission(argv[2]);
    return noticed ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (argc > 3) {
    std::cerr << "usage: store-crash-test [COUNT [SEED]]" << std::endl;
    return 2;
  }
  int count = argc > 1 ? std::stoi(argv[1]) : 3000;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : clockSeed;
  CrashDriver driver("/proc/self/exe", seed);
  int violations = driver.kill(count);
  violations += driver.cutPower(count);
  return violations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
