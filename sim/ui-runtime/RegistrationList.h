#pragma once

#include <mutex>
#include <vector>

namespace ui {

// A list that load-time code adds to and the runtime reads, from any thread.
template <class Item> class RegistrationList {
public:
  void add(Item item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  // A copy, in the order added.
  std::vector<Item> snapshot() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  // Only for tests that stand in their own items; returns the old ones.
  std::vector<Item> replaceAll(std::vector<Item> items) {
    std::lock_guard lock(mutex_);
    std::swap(items, items_);
    return items;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

} // namespace ui
