/*
 * Keeps one process-wide listener for script events in a replaceable slot: `send` calls whichever
 * listener is current, and `setListener` swaps in another one.
 */
#include "ScriptEvents.h"

#include "platform/Replaceable.h"

namespace ui {

namespace {

platform::Replaceable<ScriptEvents::Listener> currentListener;

} // namespace

void ScriptEvents::send(const std::string& eventName, const ScriptValue& body) {
  if (Listener listener = currentListener.get()) {
    listener(eventName, body);
  }
}

ScriptEvents::Listener ScriptEvents::setListener(Listener listener) {
  return currentListener.replace(std::move(listener));
}

} // namespace ui
