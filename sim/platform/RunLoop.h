#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The main run loop: the one loop of the process, on the thread that runs it.
// It serves two sources: work posted from any thread, and the lines of an
// input (the platform's events), read on a helper thread and handled on the
// loop's thread one at a time.
class RunLoop {
public:
  // Work under way elsewhere that will post to the loop later, such as an
  // answer on its way from another thread. While it is unfinished the loop
  // does not return, even when its input has ended.
  class PendingWork {
  public:
    explicit PendingWork(RunLoop& loop);
    // An abandoned piece of work finishes here.
    ~PendingWork();
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;

    // Marks the work finished; true the first time only.
    bool finish();

  private:
    RunLoop& loop_;
    std::atomic<bool> finished_ = false;
  };

  static RunLoop& main();

  // Queues `work` to run on the loop's thread. Safe from any thread.
  void post(std::function<void()> work);

  // Keeps the loop running until the returned work is finished or released.
  // Safe from any thread.
  std::shared_ptr<PendingWork> beginPendingWork();

  // Runs until the input has ended (or `endInput` was called), no posted work
  // is left and no pending work is unfinished. `onLine` receives each line of
  // `inputFd` without its end.
  void run(int inputFd, const std::function<void(const std::string& line)>& onLine);

  // Reads no more input and drops the lines read but not yet handled; the
  // loop still runs the other work already queued.
  void endInput();

private:
  void inputReachedEnd();
  bool takesLines();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool inputEnded_ = false;
  bool linesDropped_ = false;
  int unfinishedWork_ = 0;
};

} // namespace platform
