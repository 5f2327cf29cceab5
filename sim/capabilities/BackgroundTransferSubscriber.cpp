/*
 * Stores background-session completion handlers in a mutex-guarded map keyed by session identifier
 * and hands each one to the main run loop once, when runCompletionHandler claims it. The class
 * registers under its own runtime name, with AppDelegateSubscriber's class as its superclass.
 */
#include "BackgroundTransferSubscriber.h"

#include "platform/RunLoop.h"

namespace capabilities {

const platform::Class& BackgroundTransferSubscriber::runtimeClass() {
  static const platform::Class cls("BackgroundTransferSubscriber",
                                   &modules::AppDelegateSubscriber::runtimeClass(),
                                   platform::defaultFactory<BackgroundTransferSubscriber>());
  return cls;
}

void BackgroundTransferSubscriber::
    application_handleEventsForBackgroundURLSession_completionHandler(
        platform::Application&, const std::string& identifier,
        std::function<void()> completionHandler) {
  std::lock_guard lock(mutex_);
  completionHandlers_[identifier] = std::move(completionHandler);
}

bool BackgroundTransferSubscriber::runCompletionHandler(const std::string& identifier) {
  std::function<void()> completionHandler;
  {
    std::lock_guard lock(mutex_);
    auto found = completionHandlers_.find(identifier);
    if (found == completionHandlers_.end()) {
      return false;
    }
    // The handler is moved out and erased under the lock but posted only after the lock is
    // released, so a repeat call for the same identifier returns false and the handler never runs
    // while mutex_ is held.
    completionHandler = std::move(found->second);
    completionHandlers_.erase(found);
  }
  platform::RunLoop::main().post(std::move(completionHandler));
  return true;
}

} // namespace capabilities

PLATFORM_REGISTER_CLASS(capabilities::BackgroundTransferSubscriber)
