#include "CrashChecker.h"
#include "CrashDriver.h"
#include "CrashWriter.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

// store-crash-test [KILLS [SEED]]      runs the test (3000 kills, a seed from the clock)
// store-crash-test write FOLDER SEED FD    the writer (started by the test)
// store-crash-test check FOLDER            the checker (started by the test)
int main(int argc, char* argv[]) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 5) {
    CrashWriter::run(CrashDevice(argv[2]), static_cast<unsigned>(std::stoul(argv[3])),
                     std::stoi(argv[4]));
  }
  if (mode == "check" && argc == 3) {
    int violations = CrashChecker::run(CrashDevice(argv[2]));
    return violations > 100 ? 100 : violations;
  }
  if (argc > 3) {
    std::cerr << "usage: store-crash-test [KILLS [SEED]]" << std::endl;
    return 2;
  }
  int kills = argc > 1 ? std::stoi(argv[1]) : 3000;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2]))
                           : static_cast<unsigned>(std::time(nullptr));
  return CrashDriver("/proc/self/exe", seed).run(kills) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
