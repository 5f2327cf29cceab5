/*
 * Implements the main run loop. run starts a reader thread that splits the input into lines and
 * queues each one as work, with at most MaximumQueuedLines waiting at a time. Meanwhile, the
 * calling thread takes work off a single queue under one mutex and runs it with the lock released.
 * The loop ends once the queue is empty, the input has ended and no PendingWork is unfinished; it
 * then wakes the reader through a pipe and joins it. endInput stops both the reading and the
 * handling of lines already queued.
 */
#include "RunLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Reads lines from `fd` and hands each to `onLine` until the input ends or a
// byte arrives on `stopFd`.
void readLines(int fd, int stopFd, std::size_t maximumLineLength,
               const LineSplitter::LineHandler& onLine) {
  LineSplitter splitter(maximumLineLength);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    // The stop pipe is polled together with the input, so the reader can be woken while it waits
    // on an input that never ends.
    pollfd sources[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    // A poll failure other than EINTR ends the reading as if the input had ended.
    if (::poll(sources, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    // A stop byte wins even when input is also ready. Returning here skips finish, so a partial
    // last line is not handed on after the loop has stopped.
    if (sources[1].revents != 0) {
      return;
    }
    ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Zero means the end of the input, and a read error also ends reading; in both cases finish
    // still delivers an unfinished last line.
    if (count <= 0) {
      break;
    }
    splitter.append(std::string_view(buffer.data(), static_cast<std::size_t>(count)), onLine);
  }
  splitter.finish(onLine);
}

} // namespace

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

// Every change that may let the loop return is signalled under the lock: the
// loop cannot see the change before the signal, so it cannot return, and the
// process cannot end and destroy the loop, while another thread is still
// signalling it.
void RunLoop::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  work_.push_back(std::move(work));
  wake_.notify_one();
}

RunLoop::PendingWork::PendingWork(RunLoop& loop) : loop_(loop) {
  std::lock_guard lock(loop_.mutex_);
  // The count is changed under the loop's mutex so that the loop's exit condition sees it.
  ++loop_.unfinishedWork_;
}

RunLoop::PendingWork::~PendingWork() {
  finish();
}

bool RunLoop::PendingWork::finish() {
  // exchange lets only the first caller, on any thread, decrement the count, so the destructor
  // after an explicit finish does nothing.
  if (finished_.exchange(true)) {
    return false;
  }
  std::lock_guard lock(loop_.mutex_);
  --loop_.unfinishedWork_;
  loop_.wake_.notify_one();
  return true;
}

std::shared_ptr<RunLoop::PendingWork> RunLoop::beginPendingWork() {
  return std::make_shared<PendingWork>(*this);
}

void RunLoop::endInput() {
  std::lock_guard lock(mutex_);
  inputEnded_ = true;
  // Unlike inputReachedEnd, this also marks queued lines as dropped. It wakes a reader waiting for
  // room, which then returns without queueing.
  linesDropped_ = true;
  wake_.notify_one();
  roomForLines_.notify_one();
}

void RunLoop::inputReachedEnd() {
  std::lock_guard lock(mutex_);
  inputEnded_ = true;
  wake_.notify_one();
}

void RunLoop::queueLine(InputLine line, const std::function<void(const InputLine&)>& onLine) {
  std::unique_lock lock(mutex_);
  // Blocks the reader while MaximumQueuedLines lines await handling. The pipe is then not read, so
  // a fast writer blocks instead of the queue growing.
  roomForLines_.wait(lock, [this] { return queuedLines_ < MaximumQueuedLines || inputEnded_; });
  if (inputEnded_) {
    return;
  }
  ++queuedLines_;
  // Lines share the work queue with posted work, so the two run in the order queued. takeLine
  // frees the slot and, after endInput, skips the line.
  work_.push_back([this, &onLine, line = std::move(line)] {
    if (takeLine()) {
      onLine(line);
    }
  });
  wake_.notify_one();
}

bool RunLoop::takeLine() {
  std::lock_guard lock(mutex_);
  // The slot is freed even for a dropped line, so the count matches the lines still queued.
  --queuedLines_;
  roomForLines_.notify_one();
  return !linesDropped_;
}

bool RunLoop::run(int inputFd, std::size_t maximumLineLength,
                  const std::function<void(const InputLine& line)>& onLine,
                  const std::function<void()>& start) {
  int stopPipe[2];
  // The stop pipe is made before anything runs, so on failure run returns false with `start` never
  // called and errno set by pipe2.
  if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // Reset on each run, so a loop that was ended by endInput reads its next input normally.
    inputEnded_ = false;
    linesDropped_ = false;
  }
  if (start) {
    start();
  }
  std::thread reader([&] {
    readLines(inputFd, stopPipe[0], maximumLineLength,
              [&](InputLine line) { queueLine(std::move(line), onLine); });
    inputReachedEnd();
  });

  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      // Woken either for work or for the exit condition; work already queued still runs after the
      // input has ended.
      wake_.wait(lock, [this] { return !work_.empty() || (inputEnded_ && unfinishedWork_ == 0); });
      if (work_.empty()) {
        break;
      }
      next = std::move(work_.front());
      work_.pop_front();
    }
    next();
  }

  (void)!::write(stopPipe[1], "x", 1);
  reader.join();
  ::close(stopPipe[0]);
  ::close(stopPipe[1]);
  return true;
}

} // namespace platform
