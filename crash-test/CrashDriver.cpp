#include "CrashDriver.h"

#include "ChildProcess.h"
#include "CrashDevice.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The writer is killed within this long after its store object exists: long
// enough for a few dozen durable calls, so kills land in every step of them.
constexpr auto LongestRun = std::chrono::microseconds(40'000);

// About half the cuts of a run without a needed sync find a violation, so
// this many miss it only by a chance of one in a million.
constexpr int CutsToNoticeAnOmission = 20;

// A new folder for devices. Power cuts use one in memory where the machine
// has it: a sync costs nothing there, and what a power cut keeps comes from
// the recorded calls, not from the disk.
std::string makeFolder(const std::string& name, bool inMemory = false) {
  std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string folder = (base / (name + "-XXXXXX")).string();
  if (::mkdtemp(folder.data()) == nullptr) {
    throw std::runtime_error("cannot make the crash test's folder");
  }
  return folder;
}

} // namespace

int CrashDriver::killOneWriter(const std::string& folder, unsigned seed) {
  int ready[2];
  if (::pipe(ready) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t writer = ChildProcess::start(
      executable_, {"write", folder, std::to_string(seed), std::to_string(ready[1])});
  ::close(ready[1]);
  char byte = 0;
  ssize_t got;
  do {
    got = ::read(ready[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  ::close(ready[0]);
  std::mt19937 random(seed);
  std::this_thread::sleep_for(std::chrono::microseconds(
      std::uniform_int_distribution<long>(0, LongestRun.count())(random)));
  ::kill(writer, SIGKILL);
  int status = ChildProcess::waitFor(writer);
  if (got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
    return 0;
  }
  std::cout << "violation: the writer ended by itself (status " << status << ")" << std::endl;
  return 1;
}

int CrashDriver::kill(int kills) {
  std::string folder = makeFolder("store-crash");
  CrashDevice(folder).create();
  auto started = std::chrono::steady_clock::now();
  int violations = 0;
  for (int round = 0; round < kills; ++round) {
    violations += killOneWriter(folder, seed_ + static_cast<unsigned>(round));
    violations += ChildProcess::exitCodeOf(executable_, {"check", folder});
  }
  report("kills", kills, violations, folder, started);
  return violations;
}

int CrashDriver::cutPower(int cuts, int cutsPerRound) {
  std::string folder = makeFolder("store-power-cut", true);
  auto started = std::chrono::steady_clock::now();
  int violations = 0;
  for (int round = 0, done = 0; done < cuts; ++round) {
    int count = std::min(cutsPerRound, cuts - done);
    std::string roundFolder = folder + "/round-" + std::to_string(round);
    std::filesystem::create_directory(roundFolder);
    int found = ChildProcess::exitCodeOf(
        executable_,
        {"power", roundFolder, std::to_string(seed_ + unsigned(round)), std::to_string(count)});
    if (found == 0) {
      std::filesystem::remove_all(roundFolder);
    }
    violations += found;
    done += count;
  }
  report("power cuts", cuts, violations, folder, started);
  return violations;
}

bool CrashDriver::noticesOmission(const std::string& omission) {
  std::string folder = makeFolder("store-power-cut", true);
  // Only violations count: a round that crashed noticed nothing.
  int status = ChildProcess::waitFor(
      ChildProcess::start(executable_, {"power", folder, std::to_string(seed_),
                                        std::to_string(CutsToNoticeAnOmission), omission}));
  int found = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  std::cout << "power cuts without the " << omission << ": " << CutsToNoticeAnOmission
            << ", violations: " << found << " (seed " << seed_ << ")"
            << (WIFEXITED(status) ? "" : "; the round crashed") << std::endl;
  std::filesystem::remove_all(folder);
  return found > 0;
}

void CrashDriver::report(const std::string& what, int count, int violations,
                         const std::string& folder,
                         std::chrono::steady_clock::time_point started) const {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::cout << what << ": " << count << ", violations: " << violations << " (" << seconds.count()
            << " s, seed " << seed_ << ")" << std::endl;
  if (violations == 0) {
    std::filesystem::remove_all(folder);
  } else {
    std::cout << "what failed is kept in " << folder << std::endl;
  }
}
