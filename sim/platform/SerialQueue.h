#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A serial dispatch queue: work items run one at a time, in submission order,
// on the queue's own thread. Destroying the queue runs what was submitted.
class SerialQueue {
public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const { return label_; }
  void async(std::function<void()> work);
  // Runs `work` on the queue and waits until it has run. Must not be called
  // from the queue itself.
  void sync(const std::function<void()>& work);
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
  void drain();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace platform
