#include "SharedStoreState.h"

#include "platform/NotificationCenter.h"

std::atomic<bool> SharedStoreState::storageDirectoryCreated{false};

SharedStoreState::ValueCache& SharedStoreState::valueCache() {
  // Never destroyed: the queue's thread may still use it while the process
  // exits.
  static ValueCache* const cache = [] {
    auto* made = new ValueCache(ValueCacheCostLimit);
    platform::NotificationCenter::defaultCenter().addObserver(
        platform::ApplicationDidReceiveMemoryWarningNotification,
        [made](const platform::Notification&) { made->removeAllObjects(); });
    return made;
  }();
  return *cache;
}

const std::shared_ptr<platform::SerialQueue>& SharedStoreState::storeQueue() {
  // Never destroyed, like the cache: work may be queued until the very end.
  static const auto* const queue = new std::shared_ptr<platform::SerialQueue>(
      std::make_shared<platform::SerialQueue>("key-value-store"));
  return *queue;
}
