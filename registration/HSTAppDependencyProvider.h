#pragma once

#include "platform/Object.h"
#include "ui-runtime/DependencyProvider.h"

// Hands the runtime the application's tables. It holds nothing itself: every
// getter gives the one table that its table class keeps for the process.
class HSTAppDependencyProvider : public platform::Object, public ui::DependencyProvider {
public:
  ui::ClassNameList imageURLLoaderClassNames() const override;
  ui::ClassNameList imageDataDecoderClassNames() const override;
  ui::ClassNameList URLRequestHandlerClassNames() const override;
  ui::MainQueueModuleList unstableModulesRequiringMainQueueSetup() const override;
  ui::ComponentTable thirdPartyViewComponents() const override;
  ui::ModuleProviderTable moduleProviders() const override;
};
