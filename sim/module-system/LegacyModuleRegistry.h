#pragma once

#include "platform/Object.h"

#include <vector>

namespace modules {

// Services of the module system's older interface, which register themselves
// at load time with a priority. Safe from any thread.
class LegacyModuleRegistry {
public:
  struct Entry {
    platform::ObjectPtr module;
    int priority;
  };

  static void registerModule(platform::ObjectPtr module, int priority);
  // Highest priority first; equal priorities keep registration order.
  static std::vector<platform::ObjectPtr> modulesByPriority();
  // Only for tests; returns the old entries.
  static std::vector<Entry> replaceAll(std::vector<Entry> entries);
};

} // namespace modules
