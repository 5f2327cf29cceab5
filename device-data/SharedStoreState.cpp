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

namespace {

std::shared_ptr<platform::SerialQueue> makeStoreQueue() {
  return std::make_shared<platform::SerialQueue>("key-value-store");
}

std::shared_ptr<platform::SerialQueue>& queueInUse() {
  // Never destroyed, like the cache: work may be queued until the very end.
  static auto* const queue = new std::shared_ptr<platform::SerialQueue>(makeStoreQueue());
  return *queue;
}

} // namespace

const std::shared_ptr<platform::SerialQueue>& SharedStoreState::storeQueue() {
  return queueInUse();
}

void SharedStoreState::startAfreshForTests() {
  // The old queue, released here unless a store object still holds it,
  // runs what was submitted to it and ends its thread.
  queueInUse() = makeStoreQueue();
  storageDirectoryCreated = false;
  valueCache().removeAllObjects();
}
