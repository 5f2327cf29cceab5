/*
 * Collects providers in one function-local list made on first use; `modules` calls each provider
 * from a snapshot, in order, and moves all their modules into one vector.
 */
#include "ScriptModuleProviders.h"

#include "RegistrationList.h"

namespace ui {

namespace {

RegistrationList<ScriptModuleProviders::Provider>& providers() {
  static RegistrationList<ScriptModuleProviders::Provider> list;
  return list;
}

} // namespace

void ScriptModuleProviders::add(Provider provider) {
  providers().add(std::move(provider));
}

std::vector<ScriptModule> ScriptModuleProviders::modules() {
  std::vector<ScriptModule> all;
  for (const Provider& provider : providers().snapshot()) {
    auto some = provider();
    all.insert(all.end(), std::make_move_iterator(some.begin()),
               std::make_move_iterator(some.end()));
  }
  return all;
}

} // namespace ui
