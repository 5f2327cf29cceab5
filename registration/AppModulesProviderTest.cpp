/*
 * Checks AppModulesProvider from registration to a running script. It is found under its plain
 * name as a ModuleProvider, and each getter returns new, equal lists. The empty handler list and
 * entitlements log nothing, load-time registration produced three subscribers, and a started
 * runtime offers every declared module. declaredNames creates each module class against a context
 * with default entitlements to read the name it declares.
 */
#include "AppModulesProvider.h"

#include "capabilities/BackgroundTransferSubscriber.h"
#include "capabilities/DeepLinkSubscriber.h"
#include "module-system/AppContext.h"
#include "module-system/AppDelegateSubscriber.h"
#include "module-system/ForwardingSubscriber.h"
#include "module-system/RuntimeDelegateHandler.h"
#include "platform/EmptyConstants.h"
#include "platform/TemporaryDevice.h"
#include "ui-runtime/HostModules.h"
#include "ui-runtime/LogRecorder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// All modules share one context; names come back in list order.
std::vector<std::string> declaredNames(const modules::ModuleClassList& classes) {
  auto context = std::make_shared<modules::AppContext>(modules::CodeSignEntitlements{});
  std::vector<std::string> names;
  for (const modules::ModuleClass* moduleClass : classes) {
    names.push_back(moduleClass->create(context)->definition().name);
  }
  return names;
}

} // namespace

TEST(AppModulesProviderTest, RegisteredUnderItsPlainNameAsAModuleProvider) {
  const platform::Class* cls = platform::ClassRegistry::lookup("AppModulesProvider");
  ASSERT_EQ(cls, &AppModulesProvider::runtimeClass());
  EXPECT_TRUE(cls->isSubclassOf(modules::ModuleProvider::runtimeClass()));
}

TEST(AppModulesProviderTest, EveryCallGivesNewEqualListsOfFifteenModulesAndTwoSubscribers) {
  AppModulesProvider provider;
  auto first = provider.getModuleClasses();
  auto second = provider.getModuleClasses();
  EXPECT_EQ(first, second);
  // Shortening the first list while the second stays at fifteen shows the two calls returned
  // independent lists.
  first.pop_back();
  EXPECT_EQ(second.size(), 15u);
  EXPECT_EQ(AppModulesProvider().getModuleClasses(), second);

  auto names = declaredNames(second);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Fetch", "AppInfo", "AssetDownload", "VideoView", "Camera",
                       "DeviceConstants", "Digest", "Files", "LegacyFiles", "FontLoader",
                       "FontTools", "MediaPicker", "KeepAwake", "DeepLink", "InAppBrowser"}));

  auto subscribers = provider.getAppDelegateSubscribers();
  // Clearing a returned list and asking again still gives both subscribers.
  subscribers.clear();
  EXPECT_EQ(
      provider.getAppDelegateSubscribers(),
      (modules::SubscriberClassList{&capabilities::BackgroundTransferSubscriber::runtimeClass(),
                                    &capabilities::DeepLinkSubscriber::runtimeClass()}));
}

TEST(AppModulesProviderTest, NoHandlersAndNoGroupListWithoutAnyLogEntry) {
  ui::LogRecorder log;
  AppModulesProvider provider;
  EXPECT_EQ(provider.getRuntimeDelegateHandlers(),
            platform::emptyList<modules::DelegateHandlerEntry>());
  // No app groups in the entitlements means the context built from them has no group containers.
  EXPECT_FALSE(provider.getAppCodeSignEntitlements().appGroups);
  modules::AppContext context(provider.getAppCodeSignEntitlements());
  EXPECT_TRUE(context.appGroupContainers().empty());
  // The recorder captures log entries made while it lives; none are expected.
  EXPECT_TRUE(log.entries.empty());
}

TEST(AppModulesProviderTest, LookupFindsItUnderThePlainNameWithOrWithoutABundleName) {
  // Once with the default info and once with an empty dictionary, so lookUp must work with or
  // without a bundle name.
  for (const platform::Dictionary& info :
       {platform::TemporaryDevice::defaultInfo(), platform::Dictionary::object()}) {
    platform::TemporaryDevice device(info);
    EXPECT_NE(dynamic_cast<AppModulesProvider*>(modules::ModuleProvider::lookUp().get()), nullptr)
        << info.dump();
  }
}

TEST(AppModulesProviderTest, LoadTimeRegistrationGaveThreeDistinctSubscribersInOrderAndNoHandler) {
  auto subscribers = modules::SubscriberRegistry::snapshot();
  // The ForwardingSubscriber comes first, then the provider's two subscribers in the provider's
  // order.
  ASSERT_EQ(subscribers.size(), 3u);
  EXPECT_NE(dynamic_cast<modules::ForwardingSubscriber*>(subscribers[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<capabilities::BackgroundTransferSubscriber*>(subscribers[1].get()),
            nullptr);
  EXPECT_NE(dynamic_cast<capabilities::DeepLinkSubscriber*>(subscribers[2].get()), nullptr);
  // A set of three pointers means no subscriber object appears twice.
  EXPECT_EQ(std::set(subscribers.begin(), subscribers.end()).size(), 3u);
  EXPECT_TRUE(modules::RuntimeDelegateHandlerRegistry::snapshot().empty());
}

TEST(AppModulesProviderTest, RuntimeStartOffersTheScriptTheFifteenModulesUnderTheirNames) {
  platform::TemporaryDevice device;
  ui::HostModules hostModules;
  std::set<std::string> names;
  for (const ui::ScriptModule& module : hostModules.modules()) {
    names.insert(module.name);
  }
  for (const std::string& name : declaredNames(AppModulesProvider().getModuleClasses())) {
    // Counts each declared name exactly once; the script may also be offered modules outside this
    // list.
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}
