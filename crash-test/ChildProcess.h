#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The crash test's own processes: the writers it kills, the recorders of
// power cuts and the checkers.
namespace ChildProcess {

// Starts `executable` with `arguments`.
pid_t start(const std::string& executable, std::vector<std::string> arguments);
// Waits for `child` to end and gives its wait status.
int waitFor(pid_t child);
// Runs `executable` with `arguments` to its end and gives its exit code;
// a crash counts as one violation, with a line saying so.
int exitCodeOf(const std::string& executable, std::vector<std::string> arguments);

} // namespace ChildProcess
