/*
 * Tests the simulated capabilities: the deep-link subscriber's effect on DeepLinkState and on
 * URL-received notifications, the deep-link module's getInitialURL and event forwarding, the
 * background-transfer subscriber's handler bookkeeping, the files module's app-group mapping, and
 * the unavailable camera module's answers. Helpers parse optional URL text, record posted
 * notifications and call a module's script method synchronously.
 */
#include "BackgroundTransferSubscriber.h"
#include "DeepLinkModule.h"
#include "DeepLinkState.h"
#include "DeepLinkSubscriber.h"
#include "FilesModule.h"
#include "ModuleClasses.h"

#include "module-system/AppContext.h"
#include "platform/Application.h"
#include "platform/MainLoopForTests.h"
#include "platform/NotificationCenter.h"
#include "platform/TemporaryDevice.h"
#include "ui-runtime/ScriptEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Null text gives std::nullopt, so table rows can use nullptr for "no URL" and compare directly
// with initialURL().
std::optional<platform::URL> url(const char* text) {
  return text ? platform::URL::fromString(text) : std::nullopt;
}

// Every URL-received notification posted while it lives.
std::vector<std::string>& postedURLs() {
  // The list and its observer are created on first use and never freed or removed, so recording
  // continues for the rest of the process; each test clears the list before acting.
  static std::vector<std::string>* urls = [] {
    auto* list = new std::vector<std::string>;
    platform::NotificationCenter::defaultCenter().addObserver(
        capabilities::DeepLinkURLReceivedNotification,
        [list](const platform::Notification& notification) {
          list->push_back(notification.userInfo.at("url"));
        });
    return list;
  }();
  return *urls;
}

ui::ScriptValue callSync(const modules::Module& module, const std::string& method) {
  for (const ui::ScriptMethod& candidate : module.definition().binding.methods) {
    if (candidate.name == method) {
      // The method is invoked with no arguments and an empty respond callback, which fits only
      // methods that return their result directly.
      return candidate.invoke({}, {});
    }
  }
  // An unknown method name fails the current test, but a default value is still returned so the
  // caller's comparison can run.
  ADD_FAILURE() << "no method " << method;
  return {};
}

} // namespace

TEST(DeepLinkSubscriberTest, EveryOpenedURLBecomesTheInitialURLIsPostedAndLeftToOthers) {
  auto state = std::make_shared<capabilities::DeepLinkState>();
  capabilities::DeepLinkSubscriber subscriber(state);
  platform::Application application;
  postedURLs().clear();
  // false leaves the URL to other subscribers; the second URL overwrites the first as the initial
  // URL, while both are posted in order.
  EXPECT_FALSE(subscriber.application_openURL_options(application, *url("demo://first"), {}));
  EXPECT_FALSE(subscriber.application_openURL_options(application, *url("demo://second"), {}));
  EXPECT_EQ(state->initialURL(), url("demo://second"));
  EXPECT_EQ(postedURLs(), (std::vector<std::string>{"demo://first", "demo://second"}));
}

TEST(DeepLinkSubscriberTest, TakesWebLinksWithAPageURLAndStoresThemOnlyWhenNoneIsStored) {
  const char* web = platform::UserActivityTypeBrowsingWeb;
  struct Case {
    const char* type;
    const char* page;
    const char* storedBefore;
    bool taken;
    const char* storedAfter;
  };
  // The second row shows that an already stored URL is kept while the web link is still taken and
  // posted; the last two rows are refused and post nothing.
  const Case cases[] = {
      {web, "https://example.com/item/7", nullptr, true, "https://example.com/item/7"},
      {web, "https://example.com/item/7", "demo://opened", true, "demo://opened"},
      {web, nullptr, nullptr, false, nullptr},
      {"com.example.other", "https://example.com/item/7", nullptr, false, nullptr},
  };
  platform::Application application;
  for (const Case& c : cases) {
    // A fresh state for each row keeps one case's stored URL from leaking into the next.
    auto state = std::make_shared<capabilities::DeepLinkState>();
    if (c.storedBefore) {
      state->setInitialURL(*url(c.storedBefore));
    }
    capabilities::DeepLinkSubscriber subscriber(state);
    postedURLs().clear();
    int handlerCalls = 0;
    auto activity = std::make_shared<platform::UserActivity>(c.type, url(c.page));
    EXPECT_EQ(
        subscriber.application_continueUserActivity_restorationHandler(
            application, activity, [&](const platform::RestoringObjects&) { ++handlerCalls; }),
        c.taken);
    EXPECT_EQ(state->initialURL(), url(c.storedAfter));
    EXPECT_EQ(postedURLs(),
              c.taken ? std::vector<std::string>{c.page} : std::vector<std::string>{});
    // The restoration handler is not called in any case.
    EXPECT_EQ(handlerCalls, 0);
  }
}

TEST(DeepLinkModuleTest, AnswersTheInitialURLAndSendsAnEventPerNotificationWhileItLives) {
  std::vector<ui::ScriptValue> events;
  auto previous =
      ui::ScriptEvents::setListener([&](const std::string& name, const ui::ScriptValue& body) {
        events.push_back({{"name", name}, {"body", body}});
      });
  auto context = std::make_shared<modules::AppContext>(modules::CodeSignEntitlements{});
  auto module = capabilities::moduleClasses::deepLink().create(context);
  EXPECT_EQ(module->definition().name, "DeepLink");
  EXPECT_EQ(module->definition().events, std::vector<std::string>{"url"});
  // This expects the process-wide shared state to be empty at this point; an earlier setInitialURL
  // on DeepLinkState::shared() in the same process would break it.
  EXPECT_TRUE(callSync(*module, "getInitialURL").is_null());
  capabilities::DeepLinkState::shared()->setInitialURL(*url("demo://stored"));
  EXPECT_EQ(callSync(*module, "getInitialURL"), "demo://stored");

  platform::NotificationCenter::defaultCenter().post(
      {capabilities::DeepLinkURLReceivedNotification, {{"url", "demo://posted"}}});
  // Releasing the module makes its observer's weak pointer expire, so the next notification
  // produces no event.
  module.reset();
  platform::NotificationCenter::defaultCenter().post(
      {capabilities::DeepLinkURLReceivedNotification, {{"url", "demo://after"}}});
  // The previous listener is restored before comparing, so the recording lambda never outlives
  // events.
  ui::ScriptEvents::setListener(previous);
  EXPECT_EQ(events, (std::vector<ui::ScriptValue>{
                        {{"name", "url"}, {"body", {{"url", "demo://posted"}}}}}));
}

TEST(BackgroundTransferSubscriberTest, KeepsTheLatestHandlerPerSessionAndRunsItOnceOnTheMainQueue) {
  capabilities::BackgroundTransferSubscriber subscriber;
  platform::Application application;
  std::vector<std::string> ran;
  // Each call builds a handler that records its name when it runs.
  auto handler = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  subscriber.application_handleEventsForBackgroundURLSession_completionHandler(application, "a",
                                                                               handler("a1"));
  subscriber.application_handleEventsForBackgroundURLSession_completionHandler(application, "a",
                                                                               handler("a2"));
  subscriber.application_handleEventsForBackgroundURLSession_completionHandler(application, "b",
                                                                               handler("b"));

  EXPECT_TRUE(subscriber.runCompletionHandler("a"));
  // runCompletionHandler only posts to the main run loop; nothing runs until the loop is drained
  // below.
  EXPECT_TRUE(ran.empty()) << "the handler runs on the main queue, not in the call";
  EXPECT_FALSE(subscriber.runCompletionHandler("a"));
  EXPECT_FALSE(subscriber.runCompletionHandler("unknown"));
  platform::runMainLoopUntilIdle();
  // a1 was replaced by a2 for session a, and b has not been claimed yet, so only a2 ran.
  EXPECT_EQ(ran, std::vector<std::string>{"a2"});
  EXPECT_TRUE(subscriber.runCompletionHandler("b"));
}

TEST(FilesModuleTest, MapsEachResolvableGroupToItsContainerPath) {
  platform::TemporaryDevice device;
  // Only group.shared gets a directory, so group.missing is left out of the answer.
  std::filesystem::create_directories(device.home() + "/Shared/AppGroup/group.shared");
  auto withGroups = std::make_shared<modules::AppContext>(
      modules::CodeSignEntitlements{std::vector<std::string>{"group.shared", "group.missing"}});
  auto module = capabilities::moduleClasses::files().create(withGroups);
  EXPECT_EQ(callSync(*module, "appGroupContainers"),
            (ui::ScriptValue{{"group.shared", device.home() + "/Shared/AppGroup/group.shared"}}));

  auto withoutGroups =
      std::make_shared<modules::AppContext>(modules::CodeSignEntitlements::fromJSON("{}"));
  auto plain = capabilities::moduleClasses::files().create(withoutGroups);
  // Entitlements with no groups answer an empty object, not null.
  EXPECT_EQ(callSync(*plain, "appGroupContainers"), ui::ScriptValue::object());
}

TEST(UnavailableModuleTest, EveryMethodAnswersThatItIsNotAvailable) {
  auto context = std::make_shared<modules::AppContext>(modules::CodeSignEntitlements{});
  auto camera = capabilities::moduleClasses::camera().create(context);
  auto definition = camera->definition();
  EXPECT_EQ(definition.name, "Camera");
  ASSERT_FALSE(definition.binding.methods.empty());
  for (const ui::ScriptMethod& method : definition.binding.methods) {
    EXPECT_TRUE(method.isAsync);
    std::vector<ui::ScriptValue> answers;
    // Each method must answer through respond exactly once; element 0 of the answer holds the
    // object carrying the message.
    method.invoke({}, [&](ui::ScriptValue result) { answers.push_back(std::move(result)); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][0]["message"],
              "Camera." + method.name +
                  " is not available on this device: this machine has no camera");
  }
}
