#include "StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool openClosedStandardStreams() {
  for (int stream = 0; stream <= STDERR_FILENO; ++stream) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // Descriptors are given lowest first, and every lower one is open now,
    // so this one lands on `stream`.
    int fd = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (fd != stream) {
      return false;
    }
  }
  return true;
}

} // namespace platform
