/*
 * Holds the process's shared application behind a mutex and carries platform events to the
 * delegate. finishLaunching probes the delegate for the two launch interfaces with dynamic_cast
 * and may then deliver the launch URL as an OpenURLEvent. deliver dispatches the PlatformEvent
 * variant through std::visit on EventDelivery, whose overloads each look up the matching callback
 * interface, call it and print the answer. deliverEventLine parses one input line into such an
 * event before delivering it.
 */
#include "Application.h"

#include "ApplicationDelegate.h"
#include "Console.h"
#include "NotificationCenter.h"
#include "RunLoop.h"

#include <mutex>

namespace platform {

namespace {

// Guards `shared`, so sharedApplication and setSharedApplication may run on different threads.
std::mutex sharedMutex;
std::shared_ptr<Application> shared;

std::string answerText(bool answer) {
  return answer ? "true" : "false";
}

// The restoration handler passed with a continue-activity event; it only prints how many objects
// came back, or that no list came.
void reportRestoration(const RestoringObjects& objects) {
  Console::out(objects ? "restoration handler: called with " + std::to_string(objects->size()) +
                             " objects"
                       : "restoration handler: called with no list");
}

// The delegate's callback of kind `Callback`; none, reported on standard
// error, when the delegate does not implement it.
template <class Callback>
Callback* delegateCallback(const ObjectPtr& delegate, const std::string& eventName,
                           const std::string& takesNo) {
  // Each callback is a separate interface mixed into the delegate's class, so a dynamic_cast tells
  // whether the delegate implements it. A null delegate also yields null and is reported as not
  // handling the event.
  auto* callback = dynamic_cast<Callback*>(delegate.get());
  if (callback == nullptr) {
    Console::error(eventName + ": not handled: the application delegate takes no " + takesNo);
  }
  return callback;
}

// Hands one event to the delegate and reports its answer.
struct EventDelivery {
  // References into the deliver call; an EventDelivery lives only for the one std::visit.
  Application& application;
  const ObjectPtr& delegate;

  void operator()(const OpenURLEvent& open) const {
    if (auto* callback = delegateCallback<OpenURLCallback>(delegate, "open-url", "URLs")) {
      bool answer = callback->application_openURL_options(application, open.url, open.options);
      Console::out("open-url " + open.url.absoluteString() + ": answered " + answerText(answer));
    }
  }
  void operator()(const ContinueActivityEvent& activity) const {
    if (auto* callback = delegateCallback<ContinueUserActivityCallback>(
            delegate, "continue-activity", "user activities")) {
      bool answer = callback->application_continueUserActivity_restorationHandler(
          application, std::make_shared<UserActivity>(activity.activityType, activity.webpageURL),
          reportRestoration);
      Console::out("continue-activity " + activity.activityType + ": answered " +
                   answerText(answer));
    }
  }
  void operator()(const WillContinueActivityEvent& activity) const {
    if (auto* callback = delegateCallback<WillContinueUserActivityCallback>(
            delegate, "will-continue-activity", "activities about to continue")) {
      bool answer = callback->application_willContinueUserActivityWithType(application,
                                                                           activity.activityType);
      Console::out("will-continue-activity " + activity.activityType + ": answered " +
                   answerText(answer));
    }
  }
  void operator()(const ActivityUpdatedEvent& activity) const {
    if (auto* callback = delegateCallback<DidUpdateUserActivityCallback>(
            delegate, "activity-updated", "activity updates")) {
      callback->application_didUpdateUserActivity(
          application, std::make_shared<UserActivity>(activity.activityType, activity.webpageURL));
      Console::out("activity-updated " + activity.activityType + ": delivered");
    }
  }
  void operator()(const ActivityFailedEvent& failure) const {
    if (auto* callback = delegateCallback<DidFailToContinueUserActivityCallback>(
            delegate, "activity-failed", "activity failures")) {
      // The failure's message becomes the error text, under the user-activity domain with the
      // continuation-failed code.
      callback->application_didFailToContinueUserActivityWithType_error(
          application, failure.activityType,
          PlatformError{UserActivityErrorDomain, UserActivityContinuationFailed, failure.message});
      Console::out("activity-failed " + failure.activityType + ": delivered");
    }
  }
  // A memory warning goes to the notification center instead of a delegate callback, so it is
  // never reported as not handled.
  void operator()(const MemoryWarningEvent&) const {
    NotificationCenter::defaultCenter().post(
        {ApplicationDidReceiveMemoryWarningNotification, Dictionary::object()});
    Console::out("memory-warning: posted");
  }
  // Ends the main run loop's input; nothing is printed.
  void operator()(const QuitEvent&) const { RunLoop::main().endInput(); }
};

} // namespace

std::shared_ptr<Application> Application::sharedApplication() {
  std::lock_guard lock(sharedMutex);
  return shared;
}

void Application::setSharedApplication(std::shared_ptr<Application> application) {
  std::lock_guard lock(sharedMutex);
  shared = std::move(application);
}

void Application::finishLaunching(const std::optional<URL>& launchURL) {
  // Left as std::nullopt when there is no URL, so the callbacks then get no dictionary rather than
  // an empty one.
  LaunchOptions launchOptions;
  if (launchURL) {
    launchOptions = Dictionary{{LaunchOptionsURLKey, launchURL->absoluteString()}};
  }
  auto* will = dynamic_cast<WillFinishLaunchingCallback*>(delegate_.get());
  // An unimplemented callback counts as true and is not called. The did-finish callback below is
  // called even when will-finish answered false.
  bool willAnswer =
      will == nullptr || will->application_willFinishLaunchingWithOptions(*this, launchOptions);
  auto* did = dynamic_cast<DidFinishLaunchingCallback*>(delegate_.get());
  bool didAnswer =
      did == nullptr || did->application_didFinishLaunchingWithOptions(*this, launchOptions);
  // Without a launch URL, nothing follows the two launch callbacks.
  if (!launchURL) {
    return;
  }
  if (willAnswer && didAnswer) {
    // The launch URL is opened with an empty options dictionary; the delegate's answer is only
    // printed.
    deliver(OpenURLEvent{*launchURL, Dictionary::object()});
  } else {
    Console::out("launch URL " + launchURL->absoluteString() +
                 ": not opened, the launch answered false");
  }
}

void Application::deliver(const PlatformEvent& event) {
  std::visit(EventDelivery{*this, delegate_}, event);
}

void Application::deliverEventLine(const InputLine& line) {
  // The length check comes first, so an overlong line is reported even when its kept part would be
  // blank.
  if (line.tooLong) {
    Console::error("event input: a line longer than " + std::to_string(MaximumEventLineLength) +
                   " bytes (line skipped)");
    return;
  }
  if (isBlankLine(line.text)) {
    return;
  }
  std::string error;
  // On failure the parser leaves its reason in `error`, which is printed with the line skipped.
  if (auto event = parsePlatformEvent(line.text, error)) {
    deliver(*event);
  } else {
    Console::error("event input: " + error + " (line skipped)");
  }
}

} // namespace platform
