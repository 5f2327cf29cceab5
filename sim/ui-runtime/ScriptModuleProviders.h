#pragma once

#include "ScriptBinding.h"

#include "platform/SerialQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A module as the script reaches it: `host.modules.<name>`.
struct ScriptModule {
  std::string name;
  std::shared_ptr<ScriptBinding> binding;
  // Where the module's asynchronous methods run; none for the main thread.
  std::shared_ptr<platform::SerialQueue> methodQueue;
};

// Sources of modules beside those that registered themselves with the
// runtime: a module system adds a provider that answers the modules it has
// built. The runtime asks every provider, in the order added, when it starts.
class ScriptModuleProviders {
public:
  using Provider = std::function<std::vector<ScriptModule>()>;

  // Safe from any thread.
  static void add(Provider provider);
  // The modules of all providers, in order.
  static std::vector<ScriptModule> modules();
};

} // namespace ui
