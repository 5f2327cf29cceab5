#pragma once

#include "PlatformError.h"
#include "UserActivity.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Application;

// Launch options: the launch-option keys and their values, or none.
using LaunchOptions = std::optional<Dictionary>;
// The launch-option key under which a URL that launched the application lies.
inline constexpr const char* LaunchOptionsURLKey = "url";

// The application-delegate protocol. Each optional callback is an interface of
// its own; the platform calls a callback only where the delegate implements it.
class ApplicationDelegate {
public:
  virtual ~ApplicationDelegate() = default;
};

class WillFinishLaunchingCallback {
public:
  virtual ~WillFinishLaunchingCallback() = default;
  virtual bool application_willFinishLaunchingWithOptions(Application& application,
                                                          const LaunchOptions& launchOptions) = 0;
};

class DidFinishLaunchingCallback {
public:
  virtual ~DidFinishLaunchingCallback() = default;
  virtual bool application_didFinishLaunchingWithOptions(Application& application,
                                                         const LaunchOptions& launchOptions) = 0;
};

class OpenURLCallback {
public:
  virtual ~OpenURLCallback() = default;
  virtual bool application_openURL_options(Application& application, const URL& url,
                                           const Dictionary& options) = 0;
};

class ContinueUserActivityCallback {
public:
  virtual ~ContinueUserActivityCallback() = default;
  virtual bool application_continueUserActivity_restorationHandler(
      Application& application, const std::shared_ptr<UserActivity>& userActivity,
      const RestorationHandler& restorationHandler) = 0;
};

// The platform is about to continue a user activity of this type; true when
// the application will tell the user of its progress itself.
class WillContinueUserActivityCallback {
public:
  virtual ~WillContinueUserActivityCallback() = default;
  virtual bool
  application_willContinueUserActivityWithType(Application& application,
                                               const std::string& userActivityType) = 0;
};

// The platform has updated a user activity that the application handles.
class DidUpdateUserActivityCallback {
public:
  virtual ~DidUpdateUserActivityCallback() = default;
  virtual void
  application_didUpdateUserActivity(Application& application,
                                    const std::shared_ptr<UserActivity>& userActivity) = 0;
};

// Continuing a user activity of this type failed.
class DidFailToContinueUserActivityCallback {
public:
  virtual ~DidFailToContinueUserActivityCallback() = default;
  virtual void
  application_didFailToContinueUserActivityWithType_error(Application& application,
                                                          const std::string& userActivityType,
                                                          const PlatformError& error) = 0;
};

// Events of a background URL session have arrived; `completionHandler` is to
// be called once they are handled.
class HandleEventsForBackgroundURLSessionCallback {
public:
  virtual ~HandleEventsForBackgroundURLSessionCallback() = default;
  virtual void application_handleEventsForBackgroundURLSession_completionHandler(
      Application& application, const std::string& identifier,
      std::function<void()> completionHandler) = 0;
};

} // namespace platform
