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
// on the queue's own thread, which the first submission starts: a queue that
// is never given work costs no thread. Destroying the queue runs what was
// submitted; a queue may also be destroyed by its own work (the last
// reference released on the queue), and then finishes its work without
// waiting for itself.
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
  // True while called from work that this queue runs.
  bool isCurrent() const;

private:
  // Shared with the queue's thread, which may outlive the queue object.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool stopping = false;
  };
  static void drain(const std::shared_ptr<State>& state);

  std::string label_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  // Started by the first submission; guarded by the state's mutex.
  std::thread thread_;
};

} // namespace platform
