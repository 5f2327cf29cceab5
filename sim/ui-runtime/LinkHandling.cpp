/*
 * Sends the two link operations to the current behaviour. Each operation calls the behaviour's
 * function when one is set, and otherwise prints a line to the console and answers false.
 */
#include "LinkHandling.h"

#include "platform/Console.h"

#include "platform/Replaceable.h"

namespace ui {

namespace {

// Shared by both operations and replaced only through setBehaviour.
platform::Replaceable<LinkHandling::Behaviour> currentBehaviour;

// Returns by value, so a call keeps its own copy even if setBehaviour replaces the behaviour while
// it runs.
LinkHandling::Behaviour behaviour() { return currentBehaviour.get(); }

} // namespace

bool LinkHandling::application_openURL_options(platform::Application& application,
                                               const platform::URL& url,
                                               const platform::Dictionary& options) {
  // An empty function falls back to the runtime's own answer below.
  if (auto openURL = behaviour().openURL) {
    return openURL(application, url, options);
  }
  platform::Console::out("link handling: open-url " + url.absoluteString() +
                         ": not taken, answered false");
  return false;
}

bool LinkHandling::application_continueUserActivity_restorationHandler(
    platform::Application& application, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler& restorationHandler) {
  if (auto continueUserActivity = behaviour().continueUserActivity) {
    return continueUserActivity(application, userActivity, restorationHandler);
  }
  // The activity is dereferenced, so it must not be null here.
  platform::Console::out("link handling: continue-activity " + userActivity->activityType() +
                         ": not taken, answered false");
  return false;
}

LinkHandling::Behaviour LinkHandling::setBehaviour(Behaviour behaviour) {
  // The previous behaviour is returned so that a test can put it back when it is done.
  return currentBehaviour.replace(std::move(behaviour));
}

} // namespace ui
