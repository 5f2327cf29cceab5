#pragma once

#include <map>
#include <memory>
#include <vector>

namespace platform {

// The shared, immutable empty list of an element type: every caller gets the
// same object, so an identity check tells it apart from a list built anew.
template <class T> const std::shared_ptr<const std::vector<T>>& emptyList() {
  static const std::shared_ptr<const std::vector<T>> list = std::make_shared<const std::vector<T>>();
  return list;
}

template <class K, class V> const std::shared_ptr<const std::map<K, V>>& emptyMap() {
  static const std::shared_ptr<const std::map<K, V>> map = std::make_shared<const std::map<K, V>>();
  return map;
}

} // namespace platform
