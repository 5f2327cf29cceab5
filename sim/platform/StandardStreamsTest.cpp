#include "StandardStreams.h"

#include "Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a child with the standard streams `closed` closed, as a service
// manager may start the host. It fills them, opens a file as the host opens
// its own, and writes a line to standard output and one to standard error.
// Exits with 0 when the file took no standard stream's descriptor and no line
// landed in it.
int runWithClosedStreams(const std::vector<int>& closed, const std::string& filePath) {
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_RDWR);
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
      ::dup2(null, stream);
    }
    ::close(null);
    for (int stream : closed) {
      ::close(stream);
    }
    if (!platform::openClosedStandardStreams()) {
      ::_exit(2);
    }
    int file = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    platform::Console::out("an output line");
    platform::Console::error("an error line");
    struct stat status {};
    bool untouched = file > STDERR_FILENO && ::fstat(file, &status) == 0 && status.st_size == 0;
    ::_exit(untouched ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(StandardStreamsTest, AClosedStreamIsFilledSoNoFileOfOursBecomesOne) {
  const std::string filePath =
      (std::filesystem::temp_directory_path() / ("standard-streams-" + std::to_string(::getpid())))
          .string();
  const std::vector<std::vector<int>> closedSets = {{STDIN_FILENO},
                                                    {STDOUT_FILENO},
                                                    {STDERR_FILENO},
                                                    {STDOUT_FILENO, STDERR_FILENO},
                                                    {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
  for (const auto& closed : closedSets) {
    EXPECT_EQ(runWithClosedStreams(closed, filePath), 0) << testing::PrintToString(closed);
  }
  std::filesystem::remove(filePath);
}
