/*
 * Registers AppModulesProvider as a ModuleProvider runtime class. It gives the module system fixed
 * answers: fifteen module classes, the background-transfer and deep-link subscriber classes, no
 * runtime delegate handlers and entitlements parsed from an empty JSON object. Each getter builds
 * a new list on every call, so a caller may change what it gets without affecting later answers.
 */
#include "AppModulesProvider.h"

#include "capabilities/BackgroundTransferSubscriber.h"
#include "capabilities/DeepLinkSubscriber.h"
#include "capabilities/ModuleClasses.h"
#include "platform/EmptyConstants.h"

namespace {

// An empty JSON object, so the parsed entitlements carry no app groups.
constexpr const char* codeSignEntitlements = "{}";

} // namespace

const platform::Class& AppModulesProvider::runtimeClass() {
  static const platform::Class cls("AppModulesProvider", &modules::ModuleProvider::runtimeClass(),
                                   platform::defaultFactory<AppModulesProvider>());
  return cls;
}

PLATFORM_REGISTER_CLASS(AppModulesProvider)

modules::ModuleClassList AppModulesProvider::getModuleClasses() const {
  namespace classes = capabilities::moduleClasses;
  // The tests compare the names these classes declare against a fixed list in this exact order.
  return {
      &classes::fetch(),      &classes::appInfo(),   &classes::assetDownload(),
      &classes::videoView(),  &classes::camera(),    &classes::deviceConstants(),
      &classes::digest(),     &classes::files(),     &classes::legacyFiles(),
      &classes::fontLoader(), &classes::fontTools(), &classes::mediaPicker(),
      &classes::keepAwake(),  &classes::deepLink(),  &classes::inAppBrowser(),
  };
}

modules::SubscriberClassList AppModulesProvider::getAppDelegateSubscribers() const {
  return {&capabilities::BackgroundTransferSubscriber::runtimeClass(),
          &capabilities::DeepLinkSubscriber::runtimeClass()};
}

modules::DelegateHandlerList AppModulesProvider::getRuntimeDelegateHandlers() const {
  return platform::emptyList<modules::DelegateHandlerEntry>();
}

modules::CodeSignEntitlements AppModulesProvider::getAppCodeSignEntitlements() const {
  return modules::CodeSignEntitlements::fromJSON(codeSignEntitlements);
}
