#include "SerialQueue.h"

#include <future>

namespace platform {

SerialQueue::SerialQueue(std::string label)
    : label_(std::move(label)), thread_([state = state_] { drain(state); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_one();
  if (isCurrent()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void SerialQueue::async(std::function<void()> work) {
  {
    std::lock_guard lock(state_->mutex);
    state_->work.push_back(std::move(work));
  }
  state_->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& work) {
  std::promise<void> done;
  async([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void SerialQueue::drain(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] { return state->stopping || !state->work.empty(); });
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
