#pragma once

#include "Module.h"

#include "ui-runtime/ScriptModuleProviders.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

struct RegisteredModule {
  std::string name;
  std::shared_ptr<Module> module;
};

// The modules of an application context under the names they declare, in the
// order in which each name was first registered. Safe from any thread.
class ModuleRegistry {
public:
  // Registers `module` under `name`. A module already registered under that
  // name is replaced, unless it was registered as protected against
  // overriding: then `module` is dropped with an informational log entry and
  // the answer is false.
  bool registerModule(const std::string& name, std::shared_ptr<Module> module,
                      bool protectedAgainstOverride = false);

  std::vector<RegisteredModule> modules() const;
  // The registered modules as the script reaches them: each under its name
  // with the methods of its definition, called on the main thread.
  std::vector<ui::ScriptModule> scriptModules() const;
  // The module registered under `name`, or none.
  std::shared_ptr<Module> module(std::string_view name) const;

private:
  struct Entry {
    RegisteredModule registered;
    bool protectedAgainstOverride;
  };

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

} // namespace modules
