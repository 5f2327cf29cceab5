#pragma once

#include "Value.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct Notification {
  std::string name;
  Dictionary userInfo;
};

// The process's notification centre. Observers run on the thread that posts,
// in the order in which they were added. Registrations last for the process.
class NotificationCenter {
public:
  using Observer = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  void addObserver(std::string name, Observer observer);
  void post(const Notification& notification);

private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, Observer>> observers_;
};

inline constexpr const char* ApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";

} // namespace platform
