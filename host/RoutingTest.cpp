/*
 * Tests how AppDelegate routes opened URLs and continued user activities between the registered
 * subscribers, the link-handling behaviour and the deep-link state. SetUp installs a link-handling
 * behaviour that logs into the fixture's Record and swaps the subscriber registry for a known list
 * that ends in an AnsweringSubscriber. TearDown restores both. A notification observer, registered
 * once per process, logs each posted URL into whichever Record currentRecord points at. The order
 * of entries in calls therefore shows the order of posting, subscribers and link handling, which
 * the tests compare together with the stored initial URL and the objects given to the restoration
 * handler.
 */
#include "AppDelegate.h"

#include "capabilities/BackgroundTransferSubscriber.h"
#include "capabilities/DeepLinkState.h"
#include "capabilities/DeepLinkSubscriber.h"
#include "module-system/AppDelegateSubscriber.h"
#include "module-system/ForwardingSubscriber.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "ui-runtime/LinkHandling.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A null text gives nullopt, so a null page makes an activity without a URL; any other text gives
// whatever fromString parses.
std::optional<platform::URL> url(const char* text) {
  return text ? platform::URL::fromString(text) : std::nullopt;
}

// Who was asked, in order, and what the platform's restoration handler got.
struct Record {
  // Guards both vectors, because a restoration handler may be called from another thread, as the
  // forwarding-handler test does.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<platform::RestoringObjects> restored;

  void add(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
};

// A global rather than a fixture member because the observer outlives every fixture. SetUp points
// it at the live record and TearDown clears it, so a posting between tests is dropped.
Record* currentRecord = nullptr;

void observeURLReceived() {
  // Adding the observer in every SetUp would stack observers and log each posting once per test
  // run so far.
  static std::once_flag once;
  std::call_once(once, [] {
    platform::NotificationCenter::defaultCenter().addObserver(
        capabilities::DeepLinkURLReceivedNotification,
        [](const platform::Notification& notification) {
          if (currentRecord) {
            currentRecord->add("posted " + notification.userInfo.at("url").get<std::string>());
          }
        });
  });
}

// Logs its name and returns a fixed answer for both callbacks, so the call list shows whether, and
// in what order, subscribers were asked. It writes through currentRecord, so it needs a live
// fixture.
class AnsweringSubscriber : public modules::AppDelegateSubscriber,
                            public platform::OpenURLCallback,
                            public platform::ContinueUserActivityCallback {
public:
  AnsweringSubscriber(std::string name, bool answer) : name_(std::move(name)), answer_(answer) {}
  bool application_openURL_options(platform::Application&, const platform::URL&,
                                   const platform::Dictionary&) override {
    currentRecord->add(name_);
    return answer_;
  }
  bool application_continueUserActivity_restorationHandler(
      platform::Application&, const std::shared_ptr<platform::UserActivity>&,
      const platform::RestorationHandler&) override {
    currentRecord->add(name_);
    return answer_;
  }

private:
  std::string name_;
  bool answer_;
};

class RoutingTest : public ::testing::Test {
protected:
  // The observer and currentRecord are set before any routing. The previous behaviour returned by
  // setBehaviour is kept so TearDown can put it back.
  void SetUp() override {
    observeURLReceived();
    currentRecord = &record_;
    previousLinkHandling_ = ui::LinkHandling::setBehaviour(
        {[this](platform::Application& application, const platform::URL& url,
                const platform::Dictionary& options) {
           // Checks that the delegate passes the fixture's own application through unchanged.
           EXPECT_EQ(&application, &application_);
           record_.add("link handling " + url.absoluteString() + " " + options.dump());
           return linkAnswer_;
         },
         [this](platform::Application& application,
                const std::shared_ptr<platform::UserActivity>& activity,
                const platform::RestorationHandler& handler) {
           EXPECT_EQ(&application, &application_);
           EXPECT_EQ(activity, activity_);
           record_.add("link handling " + activity->activityType());
           // Kept so a test can call the handler after the delegate has returned, possibly from
           // another thread.
           keptHandler_ = handler;
           return linkAnswer_;
         }});
    useConfiguredSubscribers();
  }
  void TearDown() override {
    ui::LinkHandling::setBehaviour(previousLinkHandling_);
    // previousSubscribers_ was snapshotted during member initialization, before SetUp replaced the
    // registry, so this restores the list the process had at load time.
    modules::SubscriberRegistry::replaceAll(previousSubscribers_);
    currentRecord = nullptr;
  }

  // The registered kinds in their order, with a deep-link state of this test's
  // own and a last subscriber that shows whether the subscribers were asked.
  void useConfiguredSubscribers() {
    // A fresh state starts with no initial URL. The activity test calls this once per case, so
    // each case's stored-URL check sees only that case.
    deepLinkState_ = std::make_shared<capabilities::DeepLinkState>();
    modules::SubscriberRegistry::replaceAll(
        {std::make_shared<modules::ForwardingSubscriber>(),
         std::make_shared<capabilities::BackgroundTransferSubscriber>(),
         std::make_shared<capabilities::DeepLinkSubscriber>(deepLinkState_),
         std::make_shared<AnsweringSubscriber>("subscribers", false)});
  }
  bool openURL(const char* text,
               const platform::Dictionary& options = platform::Dictionary::object()) {
    // Dereferences the parsed URL, so callers must pass non-null text that parses.
    return delegate_.application_openURL_options(application_, *url(text), options);
  }
  bool continueActivity(const char* type, const char* page) {
    // Stored because the link-handling lambda checks it received this same activity.
    activity_ = std::make_shared<platform::UserActivity>(type, url(page));
    return delegate_.application_continueUserActivity_restorationHandler(
        application_, activity_, [this](const platform::RestoringObjects& objects) {
          std::lock_guard lock(record_.mutex);
          record_.restored.push_back(objects);
        });
  }

  Record record_;
  platform::Application application_;
  AppDelegate delegate_;
  bool linkAnswer_ = false;
  std::shared_ptr<platform::UserActivity> activity_;
  platform::RestorationHandler keptHandler_;
  std::shared_ptr<capabilities::DeepLinkState> deepLinkState_;
  ui::LinkHandling::Behaviour previousLinkHandling_;
  modules::SubscriberList previousSubscribers_ = modules::SubscriberRegistry::snapshot();
};

} // namespace

// Without the configured list, the expected calls hold no posting and no link handling. "first"
// answers true, so the result is true and link handling is skipped, yet "second" is still asked.
TEST_F(RoutingTest, URLTakenByASubscriberSkipsTheLinkHandlingButNotTheLaterSubscribers) {
  modules::SubscriberRegistry::replaceAll({std::make_shared<AnsweringSubscriber>("first", true),
                                           std::make_shared<AnsweringSubscriber>("second", false)});
  EXPECT_TRUE(openURL("demo://taken"));
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RoutingTest, URLIsStoredAndPostedThenAnsweredByTheLinkHandling) {
  const platform::Dictionary options = {{"sourceApplication", "com.example.mail"}};
  // With "subscribers" answering false, the result follows the link answer in both rounds: false,
  // then true.
  for (bool linkAnswer : {false, true}) {
    // Cleared each round so the comparison sees only that round's calls.
    record_.calls.clear();
    linkAnswer_ = linkAnswer;
    EXPECT_EQ(openURL("demo://first", options), linkAnswer);
    EXPECT_EQ(record_.calls,
              (std::vector<std::string>{"posted demo://first", "subscribers",
                                        "link handling demo://first " + options.dump()}));
    EXPECT_EQ(deepLinkState_->initialURL(), url("demo://first"));
  }
  // A second opened URL replaces the stored one. Compare the web-link test below, where a stored
  // URL stays.
  EXPECT_TRUE(openURL("demo://second"));
  EXPECT_EQ(deepLinkState_->initialURL(), url("demo://second"));
}

TEST_F(RoutingTest, ActivityGoesToTheLinkHandlingThenAlwaysToTheSubscribers) {
  const char* web = platform::UserActivityTypeBrowsingWeb;
  const char* page = "https://example.com/item/7";
  struct Case {
    const char* type;
    const char* page;
    bool linkAnswer;
    bool expected;
  };
  // For example, a web activity with a page and link answer false still gives true, while the same
  // activity without a page gives false. An activity of another type follows the link answer.
  const Case cases[] = {
      {web, page, false, true},
      {web, page, true, true},
      {web, nullptr, false, false},
      {web, nullptr, true, true},
      {"com.example.other", page, false, false},
      {"com.example.other", page, true, true},
  };
  for (const Case& c : cases) {
    // Fresh subscribers and deep-link state per case, so the previous case's stored URL cannot
    // leak into this check.
    useConfiguredSubscribers();
    record_.calls.clear();
    linkAnswer_ = c.linkAnswer;
    EXPECT_EQ(continueActivity(c.type, c.page), c.expected)
        << c.type << " " << (c.page ? c.page : "no page");
    // Posting and storing are expected only for the browsing-web type with a page.
    const bool isWebLink = c.page && std::string(c.type) == web;
    std::vector<std::string> expectedCalls = {"link handling " + std::string(c.type)};
    if (isWebLink) {
      expectedCalls.push_back("posted " + std::string(page));
    }
    expectedCalls.push_back("subscribers");
    EXPECT_EQ(record_.calls, expectedCalls);
    EXPECT_EQ(deepLinkState_->initialURL(), isWebLink ? url(page) : std::nullopt);
  }
  // The link handling only kept the handler and nobody called it, so nothing was restored.
  EXPECT_TRUE(record_.restored.empty()) << "nobody called a handler";
}

TEST_F(RoutingTest, WebLinkNeverReplacesAStoredInitialURL) {
  openURL("demo://opened");
  EXPECT_TRUE(continueActivity(platform::UserActivityTypeBrowsingWeb, "https://example.com/a"));
  EXPECT_TRUE(continueActivity(platform::UserActivityTypeBrowsingWeb, "https://example.com/b"));
  EXPECT_EQ(deepLinkState_->initialURL(), url("demo://opened"));
}

TEST_F(RoutingTest, ForwardingHandlerPassesEveryCallOnUnchangedAlsoLaterFromAnotherThread) {
  continueActivity("com.example.other", nullptr);
  // ASSERT stops the test before an empty handler would be called.
  ASSERT_TRUE(keptHandler_);
  auto a = std::make_shared<platform::Object>();
  auto b = std::make_shared<platform::Object>();
  keptHandler_(std::nullopt);
  keptHandler_(std::vector<platform::ObjectPtr>{b, a});
  // The handler is copied into the thread and joined before the comparison, so all three calls are
  // recorded in call order with their objects unchanged, including the reversed b, a.
  std::thread([handler = keptHandler_, a] { handler(std::vector<platform::ObjectPtr>{a}); }).join();
  EXPECT_EQ(record_.restored, (std::vector<platform::RestoringObjects>{
                                  std::nullopt, std::vector<platform::ObjectPtr>{b, a},
                                  std::vector<platform::ObjectPtr>{a}}));
}

namespace {

// Keeps the restoration handler it is given, answering false.
class KeepingSubscriber : public modules::AppDelegateSubscriber,
                          public platform::ContinueUserActivityCallback {
public:
  // Keeps the restoration handler it is given, so the test can call it alongside the link
  // handling's copy.
  bool application_continueUserActivity_restorationHandler(
      platform::Application&, const std::shared_ptr<platform::UserActivity>&,
      const platform::RestorationHandler& handler) override {
    kept = handler;
    return false;
  }
  platform::RestorationHandler kept;
};

} // namespace

// If the link handling and the subscriber each held a separate copy of the counting lambda, the
// three calls would give {1, 1, 2}. {1, 2, 3} shows that one counter is shared.
TEST_F(RoutingTest, TheLinkHandlingAndTheSubscribersShareThePlatformsOneHandler) {
  auto subscriber = std::make_shared<KeepingSubscriber>();
  modules::SubscriberRegistry::replaceAll({subscriber});
  // Set directly because the SetUp lambda compares the activity it gets with activity_.
  activity_ = std::make_shared<platform::UserActivity>("com.example.other", std::nullopt);
  // A handler with state of its own: it numbers its calls.
  std::vector<int> callNumbers;
  // Called directly rather than through continueActivity so a handler with its own counter can be
  // passed.
  delegate_.application_continueUserActivity_restorationHandler(
      application_, activity_,
      [&callNumbers, calls = 0](const platform::RestoringObjects&) mutable {
        callNumbers.push_back(++calls);
      });
  keptHandler_(std::nullopt);
  subscriber->kept(std::nullopt);
  keptHandler_(std::nullopt);
  EXPECT_EQ(callNumbers, (std::vector<int>{1, 2, 3}));
}
