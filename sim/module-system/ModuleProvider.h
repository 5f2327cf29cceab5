#pragma once

#include "CodeSignEntitlements.h"
#include "ModuleClass.h"

#include "platform/Class.h"
#include "platform/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

// Application-event subscriber classes, each derived from AppDelegateSubscriber.
using SubscriberClassList = std::vector<const platform::Class*>;

// A package's delegate handler class, derived from RuntimeDelegateHandler.
struct DelegateHandlerEntry {
  std::string packageName;
  const platform::Class* handlerClass;
};
using DelegateHandlerList = std::shared_ptr<const std::vector<DelegateHandlerEntry>>;

// The application's answers to the module system's registration questions.
// The system finds the application's provider class by runtime name (see
// lookUp) and makes a new instance for each use. The base class answers that
// the application has nothing to register.
class ModuleProvider : public platform::Object {
public:
  // The runtime name under which the system looks for the application's
  // provider class.
  static constexpr const char* ApplicationProviderName = "AppModulesProvider";

  static const platform::Class& runtimeClass();

  virtual ModuleClassList getModuleClasses() const { return {}; }
  virtual SubscriberClassList getAppDelegateSubscribers() const { return {}; }
  virtual DelegateHandlerList getRuntimeDelegateHandlers() const;
  virtual CodeSignEntitlements getAppCodeSignEntitlements() const { return {}; }

  // A new instance of the provider class named `name`: the class found under
  // the main bundle's name, a full stop and `name`, else the class found under
  // `name` alone, else this base class. A class found under a name counts
  // only if it is or derives from this base class.
  static std::shared_ptr<ModuleProvider> lookUp(std::string_view name = ApplicationProviderName);
};

} // namespace modules
