#pragma once

#include "module-system/AppDelegateSubscriber.h"
#include "platform/ApplicationDelegate.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace capabilities {

// The file-system capability's subscriber for background transfers: it keeps
// the completion handler that the platform gives with a background session's
// events until the capability has handled them. Safe from any thread.
class BackgroundTransferSubscriber : public modules::AppDelegateSubscriber,
                                     public platform::HandleEventsForBackgroundURLSessionCallback {
public:
  static const platform::Class& runtimeClass();

  std::string subscriberName() const override { return "background-transfer subscriber"; }

  // Keeps `completionHandler` under `identifier`, replacing any kept before.
  void application_handleEventsForBackgroundURLSession_completionHandler(
      platform::Application& application, const std::string& identifier,
      std::function<void()> completionHandler) override;

  // Forgets the handler kept under `identifier` and runs it on the main
  // queue; false when none is kept.
  bool runCompletionHandler(const std::string& identifier);

private:
  std::mutex mutex_;
  std::map<std::string, std::function<void()>> completionHandlers_;
};

} // namespace capabilities
