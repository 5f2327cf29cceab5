#include "Application.h"

#include "ApplicationDelegate.h"
#include "Console.h"
#include "NotificationCenter.h"
#include "RunLoop.h"

#include <mutex>

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<Application> shared;

std::string answerText(bool answer) { return answer ? "true" : "false"; }

void reportRestoration(const RestoringObjects& objects) {
  Console::out(objects ? "restoration handler: called with " + std::to_string(objects->size()) + " objects"
                       : "restoration handler: called with no list");
}

} // namespace

std::shared_ptr<Application> Application::sharedApplication() {
  std::lock_guard lock(sharedMutex);
  return shared;
}

void Application::setSharedApplication(std::shared_ptr<Application> application) {
  std::lock_guard lock(sharedMutex);
  shared = std::move(application);
}

void Application::deliver(const PlatformEvent& event) {
  if (const auto* open = std::get_if<OpenURLEvent>(&event)) {
    auto* callback = dynamic_cast<OpenURLCallback*>(delegate_.get());
    if (callback == nullptr) {
      Console::error("open-url: not handled: the application delegate takes no URLs");
      return;
    }
    bool answer = callback->application_openURL_options(*this, open->url, open->options);
    Console::out("open-url " + open->url.absoluteString() + ": answered " + answerText(answer));
  } else if (const auto* activity = std::get_if<ContinueActivityEvent>(&event)) {
    auto* callback = dynamic_cast<ContinueUserActivityCallback*>(delegate_.get());
    if (callback == nullptr) {
      Console::error("continue-activity: not handled: the application delegate takes no user activities");
      return;
    }
    auto userActivity = std::make_shared<UserActivity>(activity->activityType, activity->webpageURL);
    bool answer = callback->application_continueUserActivity_restorationHandler(*this, userActivity,
                                                                                 reportRestoration);
    Console::out("continue-activity " + activity->activityType + ": answered " + answerText(answer));
  } else if (std::holds_alternative<MemoryWarningEvent>(event)) {
    NotificationCenter::defaultCenter().post({ApplicationDidReceiveMemoryWarningNotification, Dictionary::object()});
    Console::out("memory-warning: posted");
  } else {
    RunLoop::main().endInput();
  }
}

void Application::deliverEventLine(const InputLine& line) {
  if (line.tooLong) {
    Console::error("event input: a line longer than " + std::to_string(MaximumEventLineLength) +
                   " bytes (line skipped)");
    return;
  }
  if (line.text.find_first_not_of(" \t\r") == std::string::npos) {
    return;
  }
  std::string error;
  if (auto event = parsePlatformEvent(line.text, error)) {
    deliver(*event);
  } else {
    Console::error("event input: " + error + " (line skipped)");
  }
}

} // namespace platform
