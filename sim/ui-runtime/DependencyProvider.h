#pragma once

#include "platform/Class.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

using ClassNameList = std::shared_ptr<const std::vector<std::string>>;
// The runtime's entry form of a module that must be set up on the main queue:
// the module's name.
using MainQueueModuleList = std::shared_ptr<const std::vector<std::string>>;
using ComponentTable = std::shared_ptr<const std::map<std::string, const platform::Class*>>;
using ModuleProviderTable = std::shared_ptr<const std::map<std::string, platform::ObjectPtr>>;

// The application's native tables, which the runtime asks for whenever it
// needs them, from any thread.
class DependencyProvider {
public:
  virtual ~DependencyProvider() = default;
  virtual ClassNameList imageURLLoaderClassNames() const = 0;
  virtual ClassNameList imageDataDecoderClassNames() const = 0;
  virtual ClassNameList URLRequestHandlerClassNames() const = 0;
  virtual MainQueueModuleList unstableModulesRequiringMainQueueSetup() const = 0;
  virtual ComponentTable thirdPartyViewComponents() const = 0;
  virtual ModuleProviderTable moduleProviders() const = 0;
};

} // namespace ui
