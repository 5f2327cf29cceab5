#pragma once

#include <mutex>
#include <vector>

namespace modules {

// A list that several threads share: appended to at load time, read as
// copies, replaced wholesale only by tests.
template <class T> class LockedList {
public:
  void append(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  std::vector<T> snapshot() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  // Returns the old items.
  std::vector<T> replaceAll(std::vector<T> items) {
    std::lock_guard lock(mutex_);
    std::swap(items, items_);
    return items;
  }

private:
  mutable std::mutex mutex_;
  std::vector<T> items_;
};

} // namespace modules
