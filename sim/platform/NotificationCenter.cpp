/*
 * Observers are kept by name in one mutex-guarded list; post copies out the matches, then calls
 * them unlocked.
 */
#include "NotificationCenter.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(std::string name, Observer observer) {
  std::lock_guard lock(mutex_);
  observers_.emplace_back(std::move(name), std::move(observer));
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<Observer> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, observer] : observers_) {
      if (name == notification.name) {
        matching.push_back(observer);
      }
    }
  }
  // Unlocked, so an observer may add observers or post without deadlock; observers added meanwhile
  // miss this post.
  for (const Observer& observer : matching) {
    observer(notification);
  }
}

} // namespace platform
