#pragma once

#include "CodeSignEntitlements.h"
#include "ModuleProvider.h"
#include "ModuleRegistry.h"

#include "platform/Object.h"
#include "platform/URL.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

struct AppGroupContainer {
  std::string identifier;
  platform::URL folder;
};

// What the module system's modules share while the runtime lives: the
// code-signing entitlements, the containers of the application groups that
// they list, and the registry of the modules built for the context.
class AppContext : public platform::Object {
public:
  explicit AppContext(CodeSignEntitlements entitlements);

  // A context with the entitlements of a new instance of the provider class
  // `providerName` (see ModuleProvider::lookUp).
  static std::shared_ptr<AppContext>
  create(std::string_view providerName = ModuleProvider::ApplicationProviderName);

  const CodeSignEntitlements& entitlements() const { return entitlements_; }
  // The containers of the listed groups, in list order; a group that the
  // platform does not resolve is left out.
  const std::vector<AppGroupContainer>& appGroupContainers() const { return appGroupContainers_; }
  ModuleRegistry& moduleRegistry() { return moduleRegistry_; }

private:
  CodeSignEntitlements entitlements_;
  std::vector<AppGroupContainer> appGroupContainers_;
  ModuleRegistry moduleRegistry_;
};

} // namespace modules
