#pragma once

#include "module-system/ModuleProvider.h"

// The application's fixed answers to the module system's registration
// questions: fifteen capability modules, two application-event subscribers,
// no delegate handlers and entitlements that list no application group.
// Every answer is made anew on each call.
class AppModulesProvider : public modules::ModuleProvider {
public:
  static const platform::Class& runtimeClass();

  modules::ModuleClassList getModuleClasses() const override;
  modules::SubscriberClassList getAppDelegateSubscribers() const override;
  modules::DelegateHandlerList getRuntimeDelegateHandlers() const override;
  modules::CodeSignEntitlements getAppCodeSignEntitlements() const override;
};
