#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

// A thread-safe cache of values by key. Each entry has a cost; when the total
// cost passes the limit, the least recently used entries are dropped. Callers
// must expect any entry to be gone at any time.
template <class Value> class MemoryCache {
public:
  explicit MemoryCache(std::size_t totalCostLimit) : totalCostLimit_(totalCostLimit) {}
  MemoryCache(const MemoryCache&) = delete;
  MemoryCache& operator=(const MemoryCache&) = delete;

  std::optional<Value> object(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) {
      return std::nullopt;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->value;
  }

  void setObject(const std::string& key, Value value, std::size_t cost) {
    std::lock_guard lock(mutex_);
    removeLocked(key);
    entries_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, entries_.begin());
    totalCost_ += cost;
    while (totalCost_ > totalCostLimit_) {
      removeLocked(entries_.back().key);
    }
  }

  void removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    removeLocked(key);
  }

  void removeAllObjects() {
    std::lock_guard lock(mutex_);
    index_.clear();
    entries_.clear();
    totalCost_ = 0;
  }

  std::size_t totalCost() {
    std::lock_guard lock(mutex_);
    return totalCost_;
  }

private:
  struct Entry {
    std::string key;
    Value value;
    std::size_t cost;
  };

  void removeLocked(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) {
      return;
    }
    totalCost_ -= found->second->cost;
    entries_.erase(found->second);
    index_.erase(found);
  }

  const std::size_t totalCostLimit_;
  std::mutex mutex_;
  std::list<Entry> entries_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
  std::size_t totalCost_ = 0;
};

} // namespace platform
