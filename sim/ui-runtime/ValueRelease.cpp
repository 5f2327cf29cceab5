/*
 * Walks a value depth-first, releasing each list item from the back and each object member from
 * the front before removing it, then sets the value to null.
 */
#include "ValueRelease.h"

namespace ui {

void releaseValue(ScriptValue& value) noexcept {
  if (value.is_array()) {
    auto& items = value.get_ref<ScriptValue::array_t&>();
    while (!items.empty()) {
      releaseValue(items.back());
      items.pop_back();
    }
  } else if (value.is_object()) {
    auto& members = value.get_ref<ScriptValue::object_t&>();
    while (!members.empty()) {
      releaseValue(members.begin()->second);
      members.erase(members.begin());
    }
  }
  value = nullptr;
}

} // namespace ui
