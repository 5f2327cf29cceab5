#pragma once

#include "platform/Object.h"
#include "ui-runtime/DependencyProvider.h"

// The modules that must be set up on the main queue: none.
class HSTUnstableModulesRequiringMainQueueSetupProvider : public platform::Object {
public:
  static ui::MainQueueModuleList modules();
};
