/*
 * Answers two application-delegate callbacks by walking the older-interface services from highest
 * priority down. It asks each service that implements the matching callback interface and reports
 * true as soon as one takes the event. Both methods share one template helper, and a fresh
 * priority-ordered copy of the services is read on every event.
 */
#include "ForwardingSubscriber.h"

#include "LegacyModuleRegistry.h"

namespace modules {

namespace {

// True at the first service implementing `Callback` for which `ask` answers
// true; later services are not asked.
template <class Callback, class Ask> bool firstThatTakes(const Ask& ask) {
  for (const platform::ObjectPtr& module : LegacyModuleRegistry::modulesByPriority()) {
    // The cast picks out the services that implement this callback; the rest are passed over
    // without being asked.
    if (auto* callback = dynamic_cast<Callback*>(module.get());
        callback != nullptr && ask(*callback)) {
      return true;
    }
  }
  return false;
}

} // namespace

bool ForwardingSubscriber::application_openURL_options(platform::Application& application,
                                                       const platform::URL& url,
                                                       const platform::Dictionary& options) {
  return firstThatTakes<platform::OpenURLCallback>([&](platform::OpenURLCallback& callback) {
    return callback.application_openURL_options(application, url, options);
  });
}

bool ForwardingSubscriber::application_continueUserActivity_restorationHandler(
    platform::Application& application, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler& restorationHandler) {
  return firstThatTakes<platform::ContinueUserActivityCallback>(
      [&](platform::ContinueUserActivityCallback& callback) {
        return callback.application_continueUserActivity_restorationHandler(
            application, userActivity, restorationHandler);
      });
}

} // namespace modules
