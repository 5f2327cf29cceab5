/*
 * Builds the module-provider table by looking up each provider class name in the class registry,
 * creating an instance and keeping it only if it implements ui::ModuleProviding. moduleProviders
 * builds it once under std::call_once from applicationModuleProviderData and returns the same
 * shared pointer to every caller.
 */
#include "HSTModuleProviders.h"

#include "platform/Class.h"
#include "platform/EmptyConstants.h"
#include "ui-runtime/NativeLog.h"
#include "ui-runtime/NativeModule.h"

#include <mutex>

namespace {

// The source lines that the two reports carry, fixed because tools that
// watch the native log match on them.
constexpr int missingProviderLine = 32;
constexpr int nonconformingProviderLine = 38;

const ModuleProviderData& applicationModuleProviderData() {
  return *platform::emptyMap<std::string, std::string>();
}

} // namespace

MutableModuleProviderTable HSTModuleProviders::buildModuleProviders(const ModuleProviderData& data) {
  auto table = std::make_shared<std::map<std::string, platform::ObjectPtr>>();
  for (const auto& [moduleName, className] : data) {
    const platform::Class* providerClass = platform::ClassRegistry::lookup(className);
    if (providerClass == nullptr) {
      ui::nativeLog(ui::LogError, __FILE_NAME__, missingProviderLine,
                    "Module provider %@ cannot be found in the runtime", {className});
      continue;
    }
    // The instance has to be created before the check because conformance is tested with a
    // dynamic_cast on the object; a refused instance is released when provider leaves scope at the
    // continue, which the test's alive counter confirms.
    platform::ObjectPtr provider = providerClass->createInstance();
    if (dynamic_cast<ui::ModuleProviding*>(provider.get()) == nullptr) {
      ui::nativeLog(ui::LogError, __FILE_NAME__, nonconformingProviderLine,
                    "Module provider %@ does not conform to %@",
                    {className, "ModuleProviding"});
      continue;
    }
    // emplace keeps the first provider for a name, but the input is a std::map, so each module
    // name occurs only once.
    table->emplace(moduleName, std::move(provider));
  }
  return table;
}

ui::ModuleProviderTable HSTModuleProviders::moduleProviders() {
  static MutableModuleProviderTable providers;
  static std::once_flag onceToken;
  std::call_once(onceToken, [] { providers = buildModuleProviders(applicationModuleProviderData()); });
  return providers;
}
