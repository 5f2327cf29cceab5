#pragma once

#include "platform/Class.h"
#include "platform/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace modules {

// Base of the delegate handlers: objects of a package that may take over the
// creation of the runtime's root view and root view controller.
class RuntimeDelegateHandler : public platform::Object {
public:
  static const platform::Class& runtimeClass();
};

using RuntimeDelegateHandlerList = std::vector<std::shared_ptr<RuntimeDelegateHandler>>;

// The process's registered delegate handlers, in registration order; filled
// at load time and held for the life of the process. Safe from any thread.
class RuntimeDelegateHandlerRegistry {
public:
  static void registerHandler(std::shared_ptr<RuntimeDelegateHandler> handler);
  static RuntimeDelegateHandlerList snapshot();
  // Only for tests; returns the old list.
  static RuntimeDelegateHandlerList replaceAll(RuntimeDelegateHandlerList handlers);
};

} // namespace modules
