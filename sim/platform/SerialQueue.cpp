/*
 * Implements SerialQueue around a shared State holding the work deque, its mutex and a condition
 * variable. async appends work and starts the thread on first use, and drain runs the items one by
 * one until stopping is set and the deque is empty. The destructor sets stopping and then joins
 * the thread, or detaches it when the queue is destroyed on its own thread.
 */
#include "SerialQueue.h"

#include <future>

namespace platform {

namespace {

// The state of the queue whose work this thread is running, if any.
thread_local const void* runningQueueState = nullptr;

} // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue() {
  std::thread worker;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    worker = std::move(thread_);
  }
  state_->wake.notify_one();
  if (!worker.joinable()) {
    return;
  }
  // A thread cannot join itself, so it is detached and finishes the remaining work through its own
  // State reference.
  if (worker.get_id() == std::this_thread::get_id()) {
    worker.detach();
  } else {
    worker.join();
  }
}

void SerialQueue::async(std::function<void()> work) {
  {
    std::lock_guard lock(state_->mutex);
    state_->work.push_back(std::move(work));
    if (!thread_.joinable()) {
      // The thread keeps its own copy of the State pointer, so it can keep draining after the
      // queue object is gone.
      thread_ = std::thread([state = state_] { drain(state); });
    }
  }
  state_->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& work) {
  std::promise<void> done;
  // The closure captures `work` and `done` by reference, which holds because sync waits for it.
  // Called from the queue's own thread, this would wait forever, since the item could never run.
  async([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

bool SerialQueue::isCurrent() const {
  return runningQueueState == state_.get();
}

void SerialQueue::drain(const std::shared_ptr<State>& state) {
  // isCurrent compares against this thread-local value, which is set once for the life of the
  // thread.
  runningQueueState = state.get();
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] { return state->stopping || !state->work.empty(); });
      // The deque can only be empty here when stopping is set, so every item submitted before
      // destruction runs first.
      if (state->work.empty()) {
        return;
      }
      next = std::move(state->work.front());
      state->work.pop_front();
    }
    next();
  }
}

} // namespace platform
