/*
 * Runs the crash test's helper programs with fork and execv. start returns the child's pid,
 * waitFor reaps it, and exitCodeOf chains the two, turning a death by signal into a single printed
 * violation.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {

pid_t start(const std::string& executable, std::vector<std::string> arguments) {
  pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    // arguments is a copy taken by value, so its buffers can be handed to execv as non-const
    // char*.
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
  // Retries when a signal interrupts the wait; any other error throws.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("waitpid failed");
    }
  }
  return status;
}

int exitCodeOf(const std::string& executable, std::vector<std::string> arguments) {
  // Read before the arguments move into start. The first argument names the process in the crash
  // line.
  std::string mode = arguments.empty() ? "" : arguments.front();
  int status = waitFor(start(executable, std::move(arguments)));
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  std::cout << "violation: the " << mode << " process crashed (status " << status << ")"
            << std::endl;
  return 1;
}

} // namespace ChildProcess
