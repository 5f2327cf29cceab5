#pragma once

#include "HostModules.h"
#include "ScriptEngine.h"

#include "platform/Object.h"
#include "platform/URL.h"
#include "platform/Window.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The script of one runtime start: the engine with its global `host` object,
// the entries and event listeners that the script registered, and the window
// that shows its views. Everything here runs on the main thread; events sent
// from other threads are posted to the main run loop first.
//
// The script sees `host.registerEntry(name, factory)`, `host.show(view)`,
// `host.on(eventName, listener)`, `host.log(...values)` and `host.modules`.
class ScriptRuntime : public platform::Object {
public:
  explicit ScriptRuntime(std::shared_ptr<platform::Window> window);

  // Runs the bundle at `bundleURL`, then calls the entry registered under
  // `moduleName` with `props` and shows the view that it returns. No bundle,
  // an unreadable one or no such entry is logged at level 3 and shows
  // nothing.
  void start(const std::optional<platform::URL>& bundleURL, const std::string& moduleName,
             const ScriptValue& props);

  // Calls the script's listeners of `eventName` with `body`, in the order in
  // which they were added.
  void deliverEvent(const std::string& eventName, const ScriptValue& body);

private:
  void defineHostObject();
  void listenToScriptEvents();
  // Shows `value` in the window; the reason when it is no view. Memory that
  // runs out on the way throws std::bad_alloc, the window keeps its view and
  // `value` is released first: destroying a big value at once takes room
  // that is then not there.
  std::optional<std::string> show(ScriptValue& value);

  std::shared_ptr<platform::Window> window_;
  HostModules modules_;
  std::map<std::string, ScriptFunctionId> entries_;
  std::map<std::string, std::vector<ScriptFunctionId>> listeners_;
  // The only owner of the engine (the modules keep weak references), and
  // declared last, so that the engine goes first, before anything that its
  // native functions reach.
  std::shared_ptr<ScriptEngine> engine_ = std::make_shared<ScriptEngine>();
};

} // namespace ui
