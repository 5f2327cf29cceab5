/*
 * Runs an executable as a child process on a temporary device. The parent writes the input file,
 * builds the argument vector and forks. The child redirects its three standard streams, applies
 * the start conditions and execs. The parent waits, then reads the captured output and error
 * files.
 */
#include "DeviceProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A missing or unreadable file reads as empty text, since the stream then yields no characters.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// In the child: a descriptor open on where its standard output goes.
int openOutput(OutputTarget target, const std::string& outPath) {
  switch (target) {
  case OutputTarget::File:
    return ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  case OutputTarget::FullDevice:
    return ::open("/dev/full", O_WRONLY);
  // The reading end is closed at once, so writes to the returned end fail. SIGPIPE stays ignored
  // across execv, so the failure comes back as an error instead of ending the child.
  case OutputTarget::ClosedPipe: {
    int ends[2];
    if (::pipe(ends) != 0) {
      return -1;
    }
    ::close(ends[0]);
    ::signal(SIGPIPE, SIG_IGN);
    return ends[1];
  }
  }
  return -1;
}

} // namespace

DeviceProcess DeviceProcess::run(const std::string& executable, const TemporaryDevice& device,
                                 const std::optional<std::string>& input,
                                 std::vector<std::string> arguments, const StartConditions& conditions) {
  const std::string inputPath = input ? device.root() + "/input" : "/dev/null";
  const std::string outPath = device.root() + "/stdout";
  const std::string errorPath = device.root() + "/stderr";
  if (input) {
    std::ofstream(inputPath, std::ios::binary) << *input;
  }
  // Prepends the program name and the package and home options, so argv[0] is the path that execv
  // runs.
  arguments.insert(arguments.begin(),
                   {executable, "--package", device.package(), "--home", device.home()});
  std::vector<char*> argv;
  // argv points into the strings of `arguments`, which must not change from here until execv.
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
    ::dup2(openOutput(conditions.output, outPath), STDOUT_FILENO);
    ::dup2(::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    // Closing runs after the redirections, so a closed 1 or 2 undoes the file just opened on it.
    for (int stream : conditions.closedStreams) {
      ::close(stream);
    }
    if (conditions.addressSpaceLimit) {
      // Soft and hard limits are set alike, so the program cannot raise its own bound.
      rlimit bound{*conditions.addressSpaceLimit, *conditions.addressSpaceLimit};
      ::setrlimit(RLIMIT_AS, &bound);
    }
    ::alarm(120);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A process ended by a signal, such as the alarm's SIGALRM, gives -1. An exit status of 127
  // comes from a failed execv.
  return {contentOf(outPath), contentOf(errorPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace platform
