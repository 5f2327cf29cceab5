#pragma once

#include "platform/Class.h"
#include "platform/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace modules {

// Base of the application-event subscribers. A subscriber takes an event by
// implementing the platform's interface for that application-delegate
// callback (platform/ApplicationDelegate.h).
class AppDelegateSubscriber : public platform::Object {
public:
  static const platform::Class& runtimeClass();

  // How reports of the application delegate name this subscriber.
  virtual std::string subscriberName() const { return "subscriber"; }
};

using SubscriberList = std::vector<std::shared_ptr<AppDelegateSubscriber>>;

// The process's registered subscribers, in registration order; filled at load
// time and held for the life of the process. Safe from any thread.
class SubscriberRegistry {
public:
  static void registerSubscriber(std::shared_ptr<AppDelegateSubscriber> subscriber);
  static SubscriberList snapshot();
  // Only for tests that stand in their own subscribers; returns the old list.
  static SubscriberList replaceAll(SubscriberList subscribers);
};

} // namespace modules
