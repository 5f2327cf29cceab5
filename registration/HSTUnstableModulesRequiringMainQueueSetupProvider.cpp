/*
 * Returns a fresh list from platform::emptyList on every call, with no caching.
 */
#include "HSTUnstableModulesRequiringMainQueueSetupProvider.h"

#include "platform/EmptyConstants.h"

ui::MainQueueModuleList HSTUnstableModulesRequiringMainQueueSetupProvider::modules() {
  return platform::emptyList<std::string>();
}
