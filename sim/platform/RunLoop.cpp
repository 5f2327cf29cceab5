#include "RunLoop.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Reads lines from `fd` and hands each to `onLine` until the input ends or a
// byte arrives on `stopFd`.
void readLines(int fd, int stopFd, const std::function<void(std::string)>& onLine) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd sources[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (::poll(sources, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (sources[1].revents != 0) {
      return;
    }
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    pending.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      onLine(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  if (!pending.empty()) {
    onLine(pending);
  }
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
  ++loop_.unfinishedWork_;
}

RunLoop::PendingWork::~PendingWork() {
  finish();
}

bool RunLoop::PendingWork::finish() {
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
  linesDropped_ = true;
  wake_.notify_one();
}

void RunLoop::inputReachedEnd() {
  std::lock_guard lock(mutex_);
  inputEnded_ = true;
  wake_.notify_one();
}

bool RunLoop::takesLines() {
  std::lock_guard lock(mutex_);
  return !linesDropped_;
}

void RunLoop::run(int inputFd, const std::function<void(const std::string& line)>& onLine) {
  {
    std::lock_guard lock(mutex_);
    inputEnded_ = false;
    linesDropped_ = false;
  }
  int stopPipe[2];
  if (::pipe(stopPipe) != 0) {
    return;
  }
  std::thread reader([&] {
    readLines(inputFd, stopPipe[0], [&](std::string line) {
      std::lock_guard lock(mutex_);
      if (!inputEnded_) {
        work_.push_back([this, &onLine, line = std::move(line)] {
          if (takesLines()) {
            onLine(line);
          }
        });
        wake_.notify_one();
      }
    });
    inputReachedEnd();
  });

  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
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
}

} // namespace platform
