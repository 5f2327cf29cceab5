#include "AppDelegateBase.h"

#include "AppDelegateSubscriber.h"
#include "RestorationCollector.h"

#include "platform/Console.h"

#include <utility>
#include <vector>

namespace modules {

namespace {

void reportAnswer(const AppDelegateSubscriber& subscriber, bool answer) {
  platform::Console::out("app delegate: " + subscriber.subscriberName() + " answered " +
                         (answer ? "true" : "false"));
}

} // namespace

const platform::Class& AppDelegateBase::runtimeClass() {
  static const platform::Class cls("AppDelegateBase", &platform::Class::root(),
                                   platform::defaultFactory<AppDelegateBase>());
  return cls;
}

bool AppDelegateBase::application_willFinishLaunchingWithOptions(platform::Application& application,
                                                                 const platform::LaunchOptions& launchOptions) {
  bool anyImplements = false;
  bool answer = false;
  for (const auto& subscriber : SubscriberRegistry::snapshot()) {
    if (auto* callback = dynamic_cast<platform::WillFinishLaunchingCallback*>(subscriber.get())) {
      anyImplements = true;
      answer = callback->application_willFinishLaunchingWithOptions(application, launchOptions) || answer;
    }
  }
  return anyImplements ? answer : true;
}

bool AppDelegateBase::application_didFinishLaunchingWithOptions(platform::Application& application,
                                                                const platform::LaunchOptions& launchOptions) {
  for (const auto& subscriber : SubscriberRegistry::snapshot()) {
    if (auto* callback = dynamic_cast<platform::DidFinishLaunchingCallback*>(subscriber.get())) {
      callback->application_didFinishLaunchingWithOptions(application, launchOptions);
    }
  }
  return true;
}

bool AppDelegateBase::application_openURL_options(platform::Application& application,
                                                  const platform::URL& url,
                                                  const platform::Dictionary& options) {
  bool answer = false;
  for (const auto& subscriber : SubscriberRegistry::snapshot()) {
    if (auto* callback = dynamic_cast<platform::OpenURLCallback*>(subscriber.get())) {
      bool taken = callback->application_openURL_options(application, url, options);
      reportAnswer(*subscriber, taken);
      answer = taken || answer;
    }
  }
  return answer;
}

bool AppDelegateBase::application_continueUserActivity_restorationHandler(
    platform::Application& application, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler& restorationHandler) {
  std::vector<std::pair<AppDelegateSubscriber*, platform::ContinueUserActivityCallback*>> takers;
  SubscriberList subscribers = SubscriberRegistry::snapshot();
  for (const auto& subscriber : subscribers) {
    if (auto* callback = dynamic_cast<platform::ContinueUserActivityCallback*>(subscriber.get())) {
      takers.emplace_back(subscriber.get(), callback);
    }
  }
  if (takers.empty()) {
    return false;
  }
  auto collector = std::make_shared<RestorationCollector>(takers.size(), restorationHandler);
  bool answer = false;
  for (const auto& [subscriber, callback] : takers) {
    bool taken = callback->application_continueUserActivity_restorationHandler(
        application, userActivity, collector->collectingHandler());
    reportAnswer(*subscriber, taken);
    answer = taken || answer;
  }
  return answer;
}

} // namespace modules
