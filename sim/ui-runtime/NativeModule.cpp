#include "NativeModule.h"

#include <mutex>

namespace ui {

namespace {

std::mutex registryMutex;

std::vector<NativeModuleRegistration>& registered() {
  static std::vector<NativeModuleRegistration> modules;
  return modules;
}

} // namespace

void NativeModuleRegistry::registerModule(NativeModuleRegistration registration) {
  std::lock_guard lock(registryMutex);
  registered().push_back(std::move(registration));
}

std::vector<NativeModuleRegistration> NativeModuleRegistry::registeredModules() {
  std::lock_guard lock(registryMutex);
  return registered();
}

} // namespace ui
