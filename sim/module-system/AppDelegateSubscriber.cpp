#include "AppDelegateSubscriber.h"

#include <mutex>

namespace modules {

namespace {

std::mutex registryMutex;

SubscriberList& registered() {
  static SubscriberList subscribers;
  return subscribers;
}

} // namespace

const platform::Class& AppDelegateSubscriber::runtimeClass() {
  static const platform::Class cls("AppDelegateSubscriber", &platform::Class::root(),
                                   platform::defaultFactory<AppDelegateSubscriber>());
  return cls;
}

void SubscriberRegistry::registerSubscriber(std::shared_ptr<AppDelegateSubscriber> subscriber) {
  std::lock_guard lock(registryMutex);
  registered().push_back(std::move(subscriber));
}

SubscriberList SubscriberRegistry::snapshot() {
  std::lock_guard lock(registryMutex);
  return registered();
}

SubscriberList SubscriberRegistry::replaceAll(SubscriberList subscribers) {
  std::lock_guard lock(registryMutex);
  std::swap(subscribers, registered());
  return subscribers;
}

} // namespace modules
