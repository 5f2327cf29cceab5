#pragma once

#include "ScriptBinding.h"

#include <functional>
#include <string>

namespace ui {

// Events that native modules send to the script. The runtime installs the
// listener that delivers them; without one an event is dropped.
class ScriptEvents {
public:
  using Listener = std::function<void(const std::string& eventName, const ScriptValue& body)>;

  // Safe from any thread; the listener runs on the sending thread.
  static void send(const std::string& eventName, const ScriptValue& body);
  // Returns the previous listener.
  static Listener setListener(Listener listener);
};

} // namespace ui
