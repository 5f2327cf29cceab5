/*
 * Counts down the expected handler calls on its own serial queue, appending each received list to
 * a joined list. The platform's handler gets that list once the count reaches zero.
 */
#include "RestorationCollector.h"

namespace modules {

RestorationCollector::RestorationCollector(std::size_t expectedCalls,
                                           platform::RestorationHandler platformHandler)
    : remainingCalls_(expectedCalls), platformHandler_(std::move(platformHandler)) {}

platform::RestorationHandler RestorationCollector::collectingHandler() {
  // shared_from_this requires the collector to be owned by a shared_ptr already. Each copy of the
  // returned handler holds a strong reference to it.
  return [collector = shared_from_this()](const platform::RestoringObjects& objects) {
    collector->collect(objects);
  };
}

void RestorationCollector::collect(const platform::RestoringObjects& objects) {
  queue_.sync([&] {
    // Once the platform's handler has had its one call, later calls change
    // nothing.
    if (remainingCalls_ == 0) {
      return;
    }
    if (objects) {
      joined_.insert(joined_.end(), objects->begin(), objects->end());
    }
    // With expectedCalls 2, the first call leaves 1 and the second reaches 0 and calls the
    // platform's handler. A third call returns at the guard above. A collector built with 0 never
    // calls the platform's handler at all.
    if (--remainingCalls_ == 0) {
      platformHandler_(joined_);
    }
  });
}

} // namespace modules
