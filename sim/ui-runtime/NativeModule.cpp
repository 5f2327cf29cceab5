/*
 * Keeps the process-wide list of module registrations behind the registry's two static methods.
 */
#include "NativeModule.h"

#include "RegistrationList.h"

namespace ui {

namespace {

// A function-local static is built on its first use, so registrations made during other files'
// static initialization find it ready.
RegistrationList<NativeModuleRegistration>& registered() {
  static RegistrationList<NativeModuleRegistration> modules;
  return modules;
}

} // namespace

void NativeModuleRegistry::registerModule(NativeModuleRegistration registration) {
  registered().add(std::move(registration));
}

std::vector<NativeModuleRegistration> NativeModuleRegistry::registeredModules() { return registered().snapshot(); }

} // namespace ui
