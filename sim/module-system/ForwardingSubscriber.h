#pragma once

#include "AppDelegateSubscriber.h"

#include "platform/ApplicationDelegate.h"

namespace modules {

// The module system's own subscriber, always the first: it passes opened URLs
// and user activities on to the older-interface services that take them,
// highest priority first, and stops at the first that answers true.
class ForwardingSubscriber : public AppDelegateSubscriber,
                             public platform::OpenURLCallback,
                             public platform::ContinueUserActivityCallback {
public:
  std::string subscriberName() const override { return "forwarding subscriber"; }

  bool application_openURL_options(platform::Application& application, const platform::URL& url,
                                   const platform::Dictionary& options) override;
  // Each service asked gets this subscriber's restoration handler.
  bool application_continueUserActivity_restorationHandler(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity,
      const platform::RestorationHandler& restorationHandler) override;
};

} // namespace modules
