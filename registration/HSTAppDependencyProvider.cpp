/*
 * Answers each of the runtime's dependency requests by forwarding to a static getter on a separate
 * table class, so the provider object keeps no state and any number of instances answer alike; any
 * caching or once-only building lives in those table classes.
 */
#include "HSTAppDependencyProvider.h"

#include "HSTModuleProviders.h"
#include "HSTModulesConformingToProtocolsProvider.h"
#include "HSTThirdPartyComponentsProvider.h"
#include "HSTUnstableModulesRequiringMainQueueSetupProvider.h"

ui::ClassNameList HSTAppDependencyProvider::imageURLLoaderClassNames() const {
  return HSTModulesConformingToProtocolsProvider::imageURLLoaderClassNames();
}

ui::ClassNameList HSTAppDependencyProvider::imageDataDecoderClassNames() const {
  return HSTModulesConformingToProtocolsProvider::imageDataDecoderClassNames();
}

ui::ClassNameList HSTAppDependencyProvider::URLRequestHandlerClassNames() const {
  return HSTModulesConformingToProtocolsProvider::URLRequestHandlerClassNames();
}

ui::MainQueueModuleList HSTAppDependencyProvider::unstableModulesRequiringMainQueueSetup() const {
  return HSTUnstableModulesRequiringMainQueueSetupProvider::modules();
}

ui::ComponentTable HSTAppDependencyProvider::thirdPartyViewComponents() const {
  return HSTThirdPartyComponentsProvider::thirdPartyViewComponents();
}

// Returns the shared table built on the first call, from which rows with an unknown or
// nonconforming provider class have already been dropped and reported to the native log.
ui::ModuleProviderTable HSTAppDependencyProvider::moduleProviders() const {
  return HSTModuleProviders::moduleProviders();
}
