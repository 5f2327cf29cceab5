/*
 * Runs the main run loop on a pipe whose write end is closed first, so the loop sees its input end
 * at once.
 */
#include "MainLoopForTests.h"

#include "RunLoop.h"

#include <stdexcept>
#include <unistd.h>

namespace platform {

void runMainLoopUntilIdle() {
  int input[2];
  if (::pipe(input) != 0) {
    throw std::runtime_error("cannot make a pipe for the run loop's input");
  }
  ::close(input[1]);
  RunLoop::main().run(input[0], 0, [](const InputLine&) {});
  ::close(input[0]);
}

} // namespace platform
