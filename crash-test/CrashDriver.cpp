#include "CrashDriver.h"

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

pid_t start(const std::string& executable, std::vector<std::string> arguments) {
  pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(executable.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

int waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("waitpid failed");
    }
  }
  return status;
}

} // namespace

int CrashDriver::killOneWriter(const std::string& folder, unsigned seed) {
  int ready[2];
  if (::pipe(ready) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t writer =
      start(executable_, {"write", folder, std::to_string(seed), std::to_string(ready[1])});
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
  int status = waitFor(writer);
  if (got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
    return 0;
  }
  std::cout << "violation: the writer ended by itself (status " << status << ")" << std::endl;
  return 1;
}

int CrashDriver::checkAfterKill(const std::string& folder) {
  int status = waitFor(start(executable_, {"check", folder}));
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  std::cout << "violation: the checker crashed (status " << status << ")" << std::endl;
  return 1;
}

int CrashDriver::run(int kills) {
  std::string folder = (std::filesystem::temp_directory_path() / "store-crash-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    throw std::runtime_error("cannot make the crash test's folder");
  }
  CrashDevice(folder).create();
  auto started = std::chrono::steady_clock::now();
  int violations = 0;
  for (int kill = 0; kill < kills; ++kill) {
    violations += killOneWriter(folder, seed_ + static_cast<unsigned>(kill));
    violations += checkAfterKill(folder);
  }
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::cout << "kills: " << kills << ", violations: " << violations << " (" << seconds.count()
            << " s, seed " << seed_ << ")" << std::endl;
  if (violations == 0) {
    std::filesystem::remove_all(folder);
  } else {
    std::cout << "the device is kept in " << folder << std::endl;
  }
  return violations;
}
