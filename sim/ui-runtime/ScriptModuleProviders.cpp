#include "ScriptModuleProviders.h"

#include <mutex>

namespace ui {

namespace {

std::mutex providersMutex;

std::vector<ScriptModuleProviders::Provider>& providers() {
  static std::vector<ScriptModuleProviders::Provider> list;
  return list;
}

} // namespace

void ScriptModuleProviders::add(Provider provider) {
  std::lock_guard lock(providersMutex);
  providers().push_back(std::move(provider));
}

std::vector<ScriptModule> ScriptModuleProviders::modules() {
  std::vector<Provider> snapshot;
  {
    std::lock_guard lock(providersMutex);
    snapshot = providers();
  }
  std::vector<ScriptModule> all;
  for (const Provider& provider : snapshot) {
    auto some = provider();
    all.insert(all.end(), std::make_move_iterator(some.begin()),
               std::make_move_iterator(some.end()));
  }
  return all;
}

} // namespace ui
