/*
 * Dispatches application-delegate events to the registered subscribers. Each dispatch walks a
 * snapshot of the subscriber registry in list order and uses a dynamic cast to pick the
 * subscribers that implement the matching callback interface; the others are skipped. Boolean
 * events are combined with a logical or that never stops early, so every implementer runs. The
 * asking and telling helpers write each answer or notification to the console, while the launch
 * events write nothing. Continuing a user activity also routes every implementer's restoration
 * handler through one collector, which feeds the platform's handler.
 */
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

void reportTold(const AppDelegateSubscriber& subscriber) {
  platform::Console::out("app delegate: told " + subscriber.subscriberName());
}

// Calls `call(subscriber, callback)` for each subscriber of a snapshot of the
// list that implements `Callback`, in list order.
template <class Callback, class Call> void forEachImplementing(const Call& call) {
  // A subscriber may implement several callback interfaces; the cast selects the ones that
  // implement this interface, and a failed cast skips the subscriber.
  for (const auto& subscriber : SubscriberRegistry::snapshot()) {
    if (auto* callback = dynamic_cast<Callback*>(subscriber.get())) {
      call(*subscriber, *callback);
    }
  }
}

// Asks every subscriber that implements `Callback` with `ask`, reporting each
// answer; the logical or of the answers, false when none implements it.
template <class Callback, class Ask> bool orOfEveryAnswer(const Ask& ask) {
  bool answer = false;
  forEachImplementing<Callback>([&](const AppDelegateSubscriber& subscriber, Callback& callback) {
    // The ask runs before the `||`, so a true answer from an earlier subscriber never
    // short-circuits later ones. For example, answers false, true, false give true, and all three
    // are asked and reported.
    bool taken = ask(callback);
    reportAnswer(subscriber, taken);
    answer = taken || answer;
  });
  return answer;
}

// Tells every subscriber that implements `Callback` with `tell`, reporting
// each one told.
template <class Callback, class Tell> void tellEvery(const Tell& tell) {
  forEachImplementing<Callback>([&](const AppDelegateSubscriber& subscriber, Callback& callback) {
    tell(callback);
    reportTold(subscriber);
  });
}

} // namespace

// Registers the class with the platform runtime under its name, derived from the root class and
// constructible by default.
const platform::Class& AppDelegateBase::runtimeClass() {
  static const platform::Class cls("AppDelegateBase", &platform::Class::root(),
                                   platform::defaultFactory<AppDelegateBase>());
  return cls;
}

bool AppDelegateBase::application_willFinishLaunchingWithOptions(platform::Application& application,
                                                                 const platform::LaunchOptions& launchOptions) {
  bool anyImplements = false;
  bool answer = false;
  forEachImplementing<platform::WillFinishLaunchingCallback>(
      [&](const AppDelegateSubscriber&, platform::WillFinishLaunchingCallback& callback) {
        anyImplements = true;
        answer = callback.application_willFinishLaunchingWithOptions(application, launchOptions) ||
                 answer;
      });
  // With no implementer, launching proceeds (true); with implementers, one true answer is enough.
  // For example, answers false, false give false.
  return anyImplements ? answer : true;
}

bool AppDelegateBase::application_didFinishLaunchingWithOptions(platform::Application& application,
                                                                const platform::LaunchOptions& launchOptions) {
  forEachImplementing<platform::DidFinishLaunchingCallback>(
      [&](const AppDelegateSubscriber&, platform::DidFinishLaunchingCallback& callback) {
        callback.application_didFinishLaunchingWithOptions(application, launchOptions);
      });
  return true;
}

bool AppDelegateBase::application_openURL_options(platform::Application& application,
                                                  const platform::URL& url,
                                                  const platform::Dictionary& options) {
  return orOfEveryAnswer<platform::OpenURLCallback>([&](platform::OpenURLCallback& callback) {
    return callback.application_openURL_options(application, url, options);
  });
}

bool AppDelegateBase::application_continueUserActivity_restorationHandler(
    platform::Application& application, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler& restorationHandler) {
  // Implementers are counted before any of them is asked, because the collector is constructed
  // with that count.
  std::vector<std::pair<AppDelegateSubscriber*, platform::ContinueUserActivityCallback*>> takers;
  SubscriberList subscribers = SubscriberRegistry::snapshot();
  for (const auto& subscriber : subscribers) {
    if (auto* callback = dynamic_cast<platform::ContinueUserActivityCallback*>(subscriber.get())) {
      takers.emplace_back(subscriber.get(), callback);
    }
  }
  // Without implementers no collector is made, so restorationHandler is never called.
  if (takers.empty()) {
    return false;
  }
  // One collector serves all implementers. The test expects the platform handler to be called only
  // after every implementer has called the handler it got from collectingHandler().
  auto collector = std::make_shared<RestorationCollector>(takers.size(), restorationHandler);
  bool answer = false;
  // Every implementer is asked, even after a true answer, and each gets a fresh handler from the
  // collector.
  for (const auto& [subscriber, callback] : takers) {
    bool taken = callback->application_continueUserActivity_restorationHandler(
        application, userActivity, collector->collectingHandler());
    reportAnswer(*subscriber, taken);
    answer = taken || answer;
  }
  return answer;
}

bool AppDelegateBase::application_willContinueUserActivityWithType(
    platform::Application& application, const std::string& userActivityType) {
  return orOfEveryAnswer<platform::WillContinueUserActivityCallback>(
      [&](platform::WillContinueUserActivityCallback& callback) {
        return callback.application_willContinueUserActivityWithType(application, userActivityType);
      });
}

void AppDelegateBase::application_didUpdateUserActivity(
    platform::Application& application,
    const std::shared_ptr<platform::UserActivity>& userActivity) {
  tellEvery<platform::DidUpdateUserActivityCallback>(
      [&](platform::DidUpdateUserActivityCallback& callback) {
        callback.application_didUpdateUserActivity(application, userActivity);
      });
}

void AppDelegateBase::application_didFailToContinueUserActivityWithType_error(
    platform::Application& application, const std::string& userActivityType,
    const platform::PlatformError& error) {
  tellEvery<platform::DidFailToContinueUserActivityCallback>(
      [&](platform::DidFailToContinueUserActivityCallback& callback) {
        callback.application_didFailToContinueUserActivityWithType_error(application,
                                                                         userActivityType, error);
      });
}

} // namespace modules
