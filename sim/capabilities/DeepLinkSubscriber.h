#pragma once

#include "DeepLinkState.h"

#include "module-system/AppDelegateSubscriber.h"
#include "platform/ApplicationDelegate.h"

#include <memory>
#include <string>

namespace capabilities {

// The deep-link capability's subscriber. Every opened URL becomes the initial
// URL and is announced, but left to others (answer false). A web-browsing
// activity with a page URL is announced and taken (answer true); its URL
// becomes the initial URL only while none is stored. It never calls a
// restoration handler.
class DeepLinkSubscriber : public modules::AppDelegateSubscriber,
                           public platform::OpenURLCallback,
                           public platform::ContinueUserActivityCallback {
public:
  static const platform::Class& runtimeClass();

  explicit DeepLinkSubscriber(std::shared_ptr<DeepLinkState> state = DeepLinkState::shared())
      : state_(std::move(state)) {}

  std::string subscriberName() const override { return "deep-link subscriber"; }

  bool application_openURL_options(platform::Application& application, const platform::URL& url,
                                   const platform::Dictionary& options) override;
  bool application_continueUserActivity_restorationHandler(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity,
      const platform::RestorationHandler& restorationHandler) override;

private:
  // Reports the initial URL and `what` the subscriber does.
  void report(const std::string& what) const;
  void announce(const platform::URL& url) const;

  std::shared_ptr<DeepLinkState> state_;
};

} // namespace capabilities
