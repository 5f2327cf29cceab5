/*
 * Holds the process-wide subscriber list in one function-local registration list that every
 * registry method reaches. It also gives the subscriber base class its runtime class, placed under
 * the root class.
 */
#include "AppDelegateSubscriber.h"

#include "ui-runtime/RegistrationList.h"

namespace modules {

namespace {

ui::RegistrationList<std::shared_ptr<AppDelegateSubscriber>>& registered() {
  // The list is built on first use, so registrations made from other files' static initialisers
  // never meet an unconstructed list.
  static ui::RegistrationList<std::shared_ptr<AppDelegateSubscriber>> subscribers;
  return subscribers;
}

} // namespace

const platform::Class& AppDelegateSubscriber::runtimeClass() {
  static const platform::Class cls("AppDelegateSubscriber", &platform::Class::root(),
                                   platform::defaultFactory<AppDelegateSubscriber>());
  return cls;
}

void SubscriberRegistry::registerSubscriber(std::shared_ptr<AppDelegateSubscriber> subscriber) {
  registered().add(std::move(subscriber));
}

SubscriberList SubscriberRegistry::snapshot() {
  return registered().snapshot();
}

SubscriberList SubscriberRegistry::replaceAll(SubscriberList subscribers) {
  return registered().replaceAll(std::move(subscribers));
}

} // namespace modules
