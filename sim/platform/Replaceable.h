#pragma once

#include <mutex>
#include <utility>

namespace platform {

// A process-wide value that any thread reads and that a test may put another
// in place of: a sink, an observer, an installed implementation.
template <class T> class Replaceable {
public:
  // A copy of the value in place.
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  // Puts `value` in place and returns the one it replaces.
  T replace(T value) {
    std::lock_guard lock(mutex_);
    std::swap(value, value_);
    return value;
  }

private:
  mutable std::mutex mutex_;
  T value_{};
};

} // namespace platform
