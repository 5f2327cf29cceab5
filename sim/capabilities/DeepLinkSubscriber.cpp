/*
 * Feeds the deep-link capability from application callbacks. An opened URL always replaces the
 * initial URL, while a web-browsing activity with a page URL sets it only when none is stored.
 * Each accepted URL is logged and posted as a URL-received notification, with the URL under "url".
 */
#include "DeepLinkSubscriber.h"

#include "platform/Console.h"
#include "platform/NotificationCenter.h"

namespace capabilities {

const platform::Class& DeepLinkSubscriber::runtimeClass() {
  static const platform::Class cls("DeepLinkSubscriber",
                                   &modules::AppDelegateSubscriber::runtimeClass(),
                                   platform::defaultFactory<DeepLinkSubscriber>());
  return cls;
}

bool DeepLinkSubscriber::application_openURL_options(platform::Application&,
                                                     const platform::URL& url,
                                                     const platform::Dictionary&) {
  state_->setInitialURL(url);
  announce(url);
  // Returning false leaves the URL for other subscribers to handle as well.
  return false;
}

bool DeepLinkSubscriber::application_continueUserActivity_restorationHandler(
    platform::Application&, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler&) {
  if (userActivity->activityType() != platform::UserActivityTypeBrowsingWeb ||
      !userActivity->webpageURL()) {
    report("not a web link with a page URL");
    return false;
  }
  const platform::URL& url = *userActivity->webpageURL();
  // Whether the URL was stored is ignored: the link is still announced and taken even when an
  // earlier URL stays the initial one.
  state_->setInitialURLIfNone(url);
  announce(url);
  // The restoration handler is never called; true reports the activity as handled.
  return true;
}

void DeepLinkSubscriber::report(const std::string& what) const {
  auto initialURL = state_->initialURL();
  platform::Console::out("deep-link subscriber: initial URL " +
                         (initialURL ? initialURL->absoluteString() : std::string("none")) + "; " +
                         what);
}

void DeepLinkSubscriber::announce(const platform::URL& url) const {
  report("posting URL-received for " + url.absoluteString());
  platform::NotificationCenter::defaultCenter().post(
      {DeepLinkURLReceivedNotification, {{"url", url.absoluteString()}}});
}

} // namespace capabilities

PLATFORM_REGISTER_CLASS(capabilities::DeepLinkSubscriber)
