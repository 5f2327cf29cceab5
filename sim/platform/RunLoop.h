#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

// The main run loop: the one loop of the process, on the thread that runs it.
// It serves two sources: work posted from any thread, and the lines of an
// input (the platform's events), read on a helper thread and handled on the
// loop's thread one at a time.
class RunLoop {
public:
  static RunLoop& main();

  // Queues `work` to run on the loop's thread. Safe from any thread.
  void post(std::function<void()> work);

  // Runs until the input has ended (or `endInput` was called) and no posted
  // work is left. `onLine` receives each line of `inputFd` without its end.
  void run(int inputFd, const std::function<void(const std::string& line)>& onLine);

  // Reads no more input; the loop still runs the work already queued.
  void endInput();

private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool inputEnded_ = false;
};

} // namespace platform
