/*
 * Builds the shared module context from the code-signing entitlements, resolving each listed
 * application group to its container folder once, at construction.
 */
#include "AppContext.h"

#include "platform/SharedContainers.h"

namespace modules {

AppContext::AppContext(CodeSignEntitlements entitlements) : entitlements_(std::move(entitlements)) {
  // An absent appGroups list is treated as empty and leaves no containers.
  for (const std::string& identifier :
       entitlements_.appGroups.value_or(std::vector<std::string>())) {
    if (auto folder = platform::SharedContainers::containerURLForSecurityApplicationGroupIdentifier(
            identifier)) {
      appGroupContainers_.push_back({identifier, *folder});
    }
  }
}

std::shared_ptr<AppContext> AppContext::create(std::string_view providerName) {
  auto entitlements = ModuleProvider::lookUp(providerName)->getAppCodeSignEntitlements();
  return std::make_shared<AppContext>(std::move(entitlements));
}

} // namespace modules
