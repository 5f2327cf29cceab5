#include "AppDelegateBase.h"

#include "AppDelegateSubscriber.h"

namespace modules {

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

} // namespace modules
