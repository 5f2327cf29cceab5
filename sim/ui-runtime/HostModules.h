#pragma once

#include "Bridge.h"
#include "NativeModule.h"
#include "ScriptEngine.h"
#include "ScriptModuleProviders.h"

#include <memory>
#include <vector>

namespace ui {

// The modules that the script reaches as `host.modules.<name>.<method>`, and
// the road of their answers back to the script. A synchronous method answers
// directly. An asynchronous one takes a callback function as its last
// argument; it runs on the module's method queue (the main thread when it
// has none), and its result list is posted to the main run loop, where the
// callback gets the list's elements as its arguments; an answer that does not
// fit in the script engine's memory reaches it as one error record instead.
// The run loop keeps running until every answer has been delivered.
class HostModules {
public:
  // Creates, by their classes, the modules that registered themselves with
  // the runtime and hands each the runtime's bridge, then takes the modules of
  // every provider. Where two have the same name, the later one is the one
  // the script sees.
  HostModules();

  const std::vector<ScriptModule>& modules() const { return modules_; }

  // Defines `host.modules` and every module's methods in `engine`.
  void install(const std::shared_ptr<ScriptEngine>& engine) const;

private:
  void add(ScriptModule module);

  std::shared_ptr<Bridge> bridge_ = std::make_shared<Bridge>();
  std::vector<ScriptModule> modules_;
  // The module objects created here live as long as the runtime.
  std::vector<std::shared_ptr<NativeModule>> moduleObjects_;
};

} // namespace ui
