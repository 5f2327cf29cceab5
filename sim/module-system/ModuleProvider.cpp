/*
 * Finds the application's provider class by runtime name and builds a fresh instance, falling back
 * to the base provider so callers always get an object. The first lookup is qualified by the main
 * bundle's name when its info dictionary holds a text under CFBundleName.
 */
#include "ModuleProvider.h"

#include "platform/Bundle.h"
#include "platform/EmptyConstants.h"

#include <optional>

namespace modules {

namespace {

std::shared_ptr<ModuleProvider> instanceOfProviderClass(const std::string& className) {
  const platform::Class* cls = platform::ClassRegistry::lookup(className);
  // An unregistered name and a class outside the provider hierarchy both count as not found.
  if (cls == nullptr || !cls->isSubclassOf(ModuleProvider::runtimeClass())) {
    return nullptr;
  }
  return std::dynamic_pointer_cast<ModuleProvider>(cls->createInstance());
}

std::optional<std::string> mainBundleName() {
  auto bundle = platform::Bundle::mainBundle();
  auto name = bundle ? bundle->objectForInfoDictionaryKey("CFBundleName") : std::nullopt;
  // A missing bundle, a missing key or a non-text value (such as the test's 7) all give no name,
  // so lookup skips the qualified try.
  if (!name || !name->is_string()) {
    return std::nullopt;
  }
  return name->get<std::string>();
}

} // namespace

const platform::Class& ModuleProvider::runtimeClass() {
  static const platform::Class cls("ModuleProvider", &platform::Class::root(),
                                   platform::defaultFactory<ModuleProvider>());
  return cls;
}

DelegateHandlerList ModuleProvider::getRuntimeDelegateHandlers() const {
  return platform::emptyList<DelegateHandlerEntry>();
}

std::shared_ptr<ModuleProvider> ModuleProvider::lookUp(std::string_view name) {
  if (auto bundleName = mainBundleName()) {
    if (auto provider = instanceOfProviderClass(*bundleName + "." + std::string(name))) {
      return provider;
    }
  }
  if (auto provider = instanceOfProviderClass(std::string(name))) {
    return provider;
  }
  return std::make_shared<ModuleProvider>();
}

} // namespace modules
