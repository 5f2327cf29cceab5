#pragma once

#include "platform/SerialQueue.h"
#include "platform/UserActivity.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace modules {

// Joins what several subscribers hand their restoration handlers into one call
// of the platform's handler, made when each has called its handler once. The
// calls are counted on a serial queue of the collector's own, so handlers may
// be called from any thread; the platform's handler runs on that queue.
class RestorationCollector : public std::enable_shared_from_this<RestorationCollector> {
public:
  RestorationCollector(std::size_t expectedCalls, platform::RestorationHandler platformHandler);

  // A handler that adds what it receives (nothing for an absent list) to the
  // joined list. It keeps the collector alive.
  platform::RestorationHandler collectingHandler();

private:
  void collect(const platform::RestoringObjects& objects);

  std::size_t remainingCalls_;
  platform::RestorationHandler platformHandler_;
  std::vector<platform::ObjectPtr> joined_;
  platform::SerialQueue queue_{"restoration-collector"};
};

} // namespace modules
