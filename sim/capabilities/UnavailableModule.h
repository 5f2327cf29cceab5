#pragma once

#include "module-system/ModuleClass.h"

#include <memory>
#include <string>
#include <vector>

namespace capabilities {

// A capability that this machine cannot provide: what the module is called,
// why it cannot work here, and the methods the script may call on it.
struct UnavailableCapability {
  std::string moduleName;
  std::string reason;
  std::vector<std::string> methodNames;
};

// The module of such a capability. Each of its methods is asynchronous and
// answers with an error record saying that it is not available here.
class UnavailableModule : public modules::Module {
public:
  UnavailableModule(std::weak_ptr<modules::AppContext> context,
                    std::shared_ptr<const UnavailableCapability> capability)
      : Module(std::move(context)), capability_(std::move(capability)) {}

  // Builds modules of `capability`.
  static modules::ModuleClass::Factory factoryFor(UnavailableCapability capability);

  modules::ModuleDefinition definition() const override;

private:
  std::shared_ptr<const UnavailableCapability> capability_;
};

} // namespace capabilities
