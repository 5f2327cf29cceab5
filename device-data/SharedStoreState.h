#pragma once

#include "platform/MemoryCache.h"
#include "platform/SerialQueue.h"

#include <atomic>
#include <memory>
#include <string>

// What every store object of the process shares. Each part is made on first
// use and lives until the process ends (see startAfreshForTests).
class SharedStoreState {
public:
  // Long values by key; the cost of an entry is the value's length in UTF-16
  // code units.
  using ValueCache = platform::MemoryCache<std::shared_ptr<const std::string>>;
  static constexpr std::size_t ValueCacheCostLimit = 2'097'152;

  // Emptied whenever the device warns of low memory.
  static ValueCache& valueCache();
  // The one queue on which every store operation runs.
  static const std::shared_ptr<platform::SerialQueue>& storeQueue();

  // The set-up has made the storage directory since the process started or
  // since the directory was last deleted. Invalidation may reset it off the
  // store queue, hence atomic.
  static std::atomic<bool> storageDirectoryCreated;

  // For tests that run one after another in one process: each starts as a
  // new process would. The store queue is replaced by one that has no thread
  // yet, once the old one has finished its work, so that a test that forks
  // finds no queue whose thread its child lacks, the storage directory
  // counts as not made and the value cache is empty. Only while no store
  // work runs.
  static void startAfreshForTests();
};
