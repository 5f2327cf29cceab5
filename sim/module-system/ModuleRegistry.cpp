/*
 * Keeps the registered modules in a vector under one mutex and finds them by a linear search on
 * the name. Each method holds the lock only while it reads or changes the vector. scriptModules
 * builds on a copy taken by modules(), so it calls into modules without holding the lock. A
 * replacement overwrites the entry in place, so the order of the names stays the order in which
 * each was first registered.
 */
#include "ModuleRegistry.h"

#include "ui-runtime/NativeLog.h"

#include <algorithm>

namespace modules {

bool ModuleRegistry::registerModule(const std::string& name, std::shared_ptr<Module> module,
                                    bool protectedAgainstOverride) {
  // A unique_lock rather than a lock_guard, so that the protected-entry path can release the mutex
  // before it logs.
  std::unique_lock lock(mutex_);
  auto existing = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& entry) { return entry.registered.name == name; });
  if (existing == entries_.end()) {
    entries_.push_back({{name, std::move(module)}, protectedAgainstOverride});
    return true;
  }
  if (existing->protectedAgainstOverride) {
    // The log call runs after the unlock, so the registry's mutex is never held while logging.
    lock.unlock();
    ui::nativeLog(ui::LogInfo, __FILE_NAME__, __LINE__,
                  "Module %@ is protected against overriding; the later registration is dropped",
                  {name});
    return false;
  }
  *existing = {{name, std::move(module)}, protectedAgainstOverride};
  return true;
}

std::vector<RegisteredModule> ModuleRegistry::modules() const {
  std::lock_guard lock(mutex_);
  std::vector<RegisteredModule> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    result.push_back(entry.registered);
  }
  return result;
}

std::vector<ui::ScriptModule> ModuleRegistry::scriptModules() const {
  std::vector<ui::ScriptModule> result;
  // Iterates the copy returned by modules(), so each module's definition() is called with the
  // registry's mutex released.
  for (const RegisteredModule& registered : modules()) {
    result.push_back({registered.name,
                      std::make_shared<ui::ScriptBinding>(registered.module->definition().binding),
                      nullptr});
  }
  return result;
}

std::shared_ptr<Module> ModuleRegistry::module(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.registered.name == name) {
      return entry.registered.module;
    }
  }
  return nullptr;
}

} // namespace modules
