#include "ApplicationLoader.h"

#include "AppDelegateSubscriber.h"
#include "ForwardingSubscriber.h"
#include "ModuleProvider.h"
#include "RuntimeDelegateHandler.h"

#include "ui-runtime/NativeLog.h"

#include <algorithm>
#include <array>
#include <utility>

namespace modules {

namespace {

// Packages whose handlers must come before the others: tools that replace the
// root view while developing, then loaders that swap the script bundle.
constexpr std::array<std::pair<std::string_view, int>, 2> packagePriorities{{
    {"developer-tools", 20},
    {"bundle-loader", 10},
}};

template <class T> std::shared_ptr<T> instanceOf(const platform::Class& cls) {
  auto instance = std::dynamic_pointer_cast<T>(cls.createInstance());
  if (!instance) {
    ui::nativeLog(ui::LogError, __FILE_NAME__, __LINE__, "Class %@ gives no instance of %@",
                  {cls.name(), T::runtimeClass().name()});
  }
  return instance;
}

void registerDelegateHandlers(const DelegateHandlerList& handlers) {
  std::vector<DelegateHandlerEntry> ordered(handlers->begin(), handlers->end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const DelegateHandlerEntry& a, const DelegateHandlerEntry& b) {
                     return ApplicationLoader::packagePriority(a.packageName) >
                            ApplicationLoader::packagePriority(b.packageName);
                   });
  for (const DelegateHandlerEntry& entry : ordered) {
    if (auto handler = instanceOf<RuntimeDelegateHandler>(*entry.handlerClass)) {
      RuntimeDelegateHandlerRegistry::registerHandler(std::move(handler));
    }
  }
}

struct LoadTimeRegistration {
  LoadTimeRegistration() {
    ApplicationLoader::registerFromModuleProvider(ModuleProvider::ApplicationProviderName);
  }
};

// An ordinary static initialiser: it runs after every class has registered
// its runtime name, so the provider and the classes it lists can be found.
const LoadTimeRegistration loadTimeRegistration;

} // namespace

void ApplicationLoader::registerFromModuleProvider(std::string_view providerName) {
  auto forwarding = std::make_shared<ForwardingSubscriber>();
  auto provider = ModuleProvider::lookUp(providerName);
  SubscriberRegistry::registerSubscriber(std::move(forwarding));
  for (const platform::Class* subscriberClass : provider->getAppDelegateSubscribers()) {
    if (auto subscriber = instanceOf<AppDelegateSubscriber>(*subscriberClass)) {
      SubscriberRegistry::registerSubscriber(std::move(subscriber));
    }
  }
  registerDelegateHandlers(provider->getRuntimeDelegateHandlers());
}

int ApplicationLoader::packagePriority(std::string_view packageName) {
  for (const auto& [name, priority] : packagePriorities) {
    if (name == packageName) {
      return priority;
    }
  }
  return 0;
}

} // namespace modules
