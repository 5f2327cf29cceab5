#pragma once

#include "LineSplitter.h"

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
  // The input is read only while fewer lines than this wait to be handled,
  // so that an input faster than the loop cannot swell the process.
  static constexpr int MaximumQueuedLines = 64;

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
  // `inputFd`; of a line longer than `maximumLineLength` bytes it learns only
  // that it was too long. `start`, if any, runs first, on the loop's thread,
  // once the loop is able to run and before any line is read. False, with
  // nothing run, when the loop cannot be set up (errno tells why).
  bool run(int inputFd, std::size_t maximumLineLength,
           const std::function<void(const InputLine& line)>& onLine,
           const std::function<void()>& start = {});

  // Reads no more input and drops the lines read but not yet handled; the
  // loop still runs the other work already queued.
  void endInput();

private:
  // On the reader's thread: waits for room, then queues the line.
  void queueLine(InputLine line, const std::function<void(const InputLine&)>& onLine);
  // On the loop's thread: a queued line is taken off; whether to handle it.
  bool takeLine();
  void inputReachedEnd();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable roomForLines_;
  std::deque<std::function<void()>> work_;
  int queuedLines_ = 0;
  bool inputEnded_ = false;
  bool linesDropped_ = false;
  int unfinishedWork_ = 0;
};

} // namespace platform
