#include "ScriptEvents.h"

#include <mutex>

namespace ui {

namespace {

std::mutex listenerMutex;
ScriptEvents::Listener currentListener;

} // namespace

void ScriptEvents::send(const std::string& eventName, const ScriptValue& body) {
  Listener listener;
  {
    std::lock_guard lock(listenerMutex);
    listener = currentListener;
  }
  if (listener) {
    listener(eventName, body);
  }
}

ScriptEvents::Listener ScriptEvents::setListener(Listener listener) {
  std::lock_guard lock(listenerMutex);
  std::swap(listener, currentListener);
  return listener;
}

} // namespace ui
