#pragma once

#include "Bridge.h"
#include "ScriptBinding.h"

#include "platform/Class.h"
#include "platform/Object.h"
#include "platform/SerialQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// What the runtime hands a module when it builds the module's binding.
struct ModuleParameters {
  std::string moduleName;
};

// A native module object that the runtime offers the script.
class NativeModule : public platform::Object {
public:
  // The queue on which the runtime delivers the module's method calls; none
  // for the main thread.
  virtual std::shared_ptr<platform::SerialQueue> methodQueue() { return nullptr; }
  // A new binding; the runtime keeps it for as long as it needs it.
  virtual std::shared_ptr<ScriptBinding> scriptBinding(const ModuleParameters& parameters) = 0;
  // The runtime hands the module its bridge once the bridge exists.
  virtual void setBridge(const std::shared_ptr<Bridge>&) {}
  // The runtime's teardown request.
  virtual void invalidate() {}
};

// The module-provider protocol: one request, which gives the module object.
class ModuleProviding {
public:
  virtual ~ModuleProviding() = default;
  virtual std::shared_ptr<NativeModule> getModule(const ModuleParameters& parameters) = 0;
};

// How a module class makes itself known to the runtime at class load.
struct NativeModuleRegistration {
  const platform::Class* moduleClass;
  // The name the script knows it by; empty lets the runtime use the class's
  // runtime name.
  std::string moduleName;
  // Whether the module must be created and set up on the main thread.
  bool requiresMainQueueSetup;

  std::string scriptName() const { return moduleName.empty() ? moduleClass->name() : moduleName; }
};

// The modules that registered themselves with the runtime, in load order.
// Safe from any thread.
class NativeModuleRegistry {
public:
  static void registerModule(NativeModuleRegistration registration);
  static std::vector<NativeModuleRegistration> registeredModules();
};

} // namespace ui
