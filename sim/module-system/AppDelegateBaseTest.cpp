/*
 * Tests AppDelegateBase's event dispatch and ForwardingSubscriber's priority forwarding. The
 * fixture's member initialisers empty the subscriber and legacy-module registries before each
 * test, and TearDown restores their previous contents, so tests leave no registrations behind.
 * Recording takers append "name argument" strings to a shared call log, which lets a test check
 * which subscribers were reached and in what order, while fixed answers drive the or-combining. A
 * plain AppDelegateSubscriber that implements no callback is mixed in to show that
 * non-implementers are skipped.
 */
#include "AppDelegateBase.h"
#include "AppDelegateSubscriber.h"
#include "ForwardingSubscriber.h"
#include "LegacyModuleRegistry.h"

#include "platform/Application.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Assumes the text parses as a URL; the tests pass only well-formed literals.
platform::URL url(const char* text) {
  return *platform::URL::fromString(text);
}

// Takes opened URLs and user activities with a fixed answer, records each
// call and keeps the restoration handler it was given.
class RecordingTaker : public platform::OpenURLCallback,
                       public platform::ContinueUserActivityCallback {
public:
  // `calls` is held by reference, so the log must outlive the taker; both the fixture's calls_ and
  // the test's local order vector do.
  RecordingTaker(std::vector<std::string>& calls, std::string name, bool answer)
      : calls_(calls), name_(std::move(name)), answer_(answer) {}

  bool application_openURL_options(platform::Application&, const platform::URL& url,
                                   const platform::Dictionary& options) override {
    // The options dump is part of the record, so the tests also check that the dictionary reached
    // each taker unchanged, for example {"k":1}.
    calls_.push_back(name_ + " " + url.absoluteString() + " " + options.dump());
    return answer_;
  }
  bool application_continueUserActivity_restorationHandler(
      platform::Application&, const std::shared_ptr<platform::UserActivity>& activity,
      const platform::RestorationHandler& handler) override {
    calls_.push_back(name_ + " " + activity->activityType());
    // Keeping the handler lets a test call the subscriber's collecting handler later, after the
    // dispatch has returned.
    handler_ = handler;
    return answer_;
  }
  const platform::RestorationHandler& handler() const { return handler_; }

private:
  std::vector<std::string>& calls_;
  std::string name_;
  bool answer_;
  platform::RestorationHandler handler_;
};

// Registers as a subscriber; LegacyService below behaves the same but is only a platform Object,
// for the legacy-module registry.
class TakingSubscriber : public modules::AppDelegateSubscriber, public RecordingTaker {
public:
  using RecordingTaker::RecordingTaker;
};

class LegacyService : public platform::Object, public RecordingTaker {
public:
  using RecordingTaker::RecordingTaker;
};

// Records every call of the platform's restoration handler.
struct PlatformHandlerCalls {
  // The mutex guards the list because a handler may be called from another thread, as the second
  // subscriber's handler is.
  std::mutex mutex;
  std::vector<platform::RestoringObjects> lists;

  platform::RestorationHandler handler() {
    return [this](const platform::RestoringObjects& objects) {
      std::lock_guard lock(mutex);
      lists.push_back(objects);
    };
  }
};

class AppDelegateBaseTest : public ::testing::Test {
protected:
  void TearDown() override {
    modules::SubscriberRegistry::replaceAll(previousSubscribers_);
    modules::LegacyModuleRegistry::replaceAll(previousLegacy_);
  }

  std::shared_ptr<TakingSubscriber> subscriber(std::string name, bool answer) {
    return std::make_shared<TakingSubscriber>(calls_, std::move(name), answer);
  }
  bool continueActivity(const platform::RestorationHandler& handler) {
    auto activity = std::make_shared<platform::UserActivity>("com.example.activity", std::nullopt);
    return base_.application_continueUserActivity_restorationHandler(application_, activity,
                                                                     handler);
  }

  platform::Application application_;
  modules::AppDelegateBase base_;
  std::vector<std::string> calls_;
  // These initialisers run at construction, before each test body; they empty both registries and
  // keep the old lists for TearDown.
  modules::SubscriberList previousSubscribers_ = modules::SubscriberRegistry::replaceAll({});
  std::vector<modules::LegacyModuleRegistry::Entry> previousLegacy_ =
      modules::LegacyModuleRegistry::replaceAll({});
};

} // namespace

TEST_F(AppDelegateBaseTest, OpenedURLAsksEverySubscriberAndAnswersTheOrOfAll) {
  struct Case {
    std::vector<bool> answers;
    bool expected;
  };
  // The cases are no takers, all false, a true first and a true last; the last two show that
  // neither position short-circuits and that every taker is still called.
  for (const Case& c : {Case{{}, false}, Case{{false, false}, false}, Case{{true, false}, true},
                        Case{{false, true}, true}}) {
    calls_.clear();
    // The leading subscriber implements no callback, so it must be skipped and must add nothing to
    // the log.
    modules::SubscriberList subscribers = {std::make_shared<modules::AppDelegateSubscriber>()};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      subscribers.push_back(subscriber(std::to_string(i), c.answers[i]));
    }
    modules::SubscriberRegistry::replaceAll(subscribers);
    EXPECT_EQ(base_.application_openURL_options(application_, url("demo://a"), {{"k", 1}}),
              c.expected);
    std::vector<std::string> expectedCalls;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      expectedCalls.push_back(std::to_string(i) + R"( demo://a {"k":1})");
    }
    EXPECT_EQ(calls_, expectedCalls);
  }
}

TEST_F(AppDelegateBaseTest, ActivityCallsThePlatformHandlerOnceWhenEverySubscriberHasCalledItsOwn) {
  auto first = subscriber("first", false);
  auto second = subscriber("second", true);
  modules::SubscriberRegistry::replaceAll(
      {first, std::make_shared<modules::AppDelegateSubscriber>(), second});
  PlatformHandlerCalls platformCalls;
  EXPECT_TRUE(continueActivity(platformCalls.handler()));
  EXPECT_EQ(calls_, (std::vector<std::string>{"first com.example.activity",
                                              "second com.example.activity"}));

  auto a = std::make_shared<platform::Object>();
  auto b = std::make_shared<platform::Object>();
  // The second subscriber answers from another thread with objects a and b; the platform handler
  // must not fire yet, because the first subscriber has not called its own.
  std::thread([&] { second->handler()(std::vector<platform::ObjectPtr>{a, b}); }).join();
  EXPECT_TRUE(platformCalls.lists.empty()) << "one subscriber has not called its handler yet";
  // The first subscriber gives nothing and then calls again with a. Only one platform call
  // results, and it holds just a and b, so the second call of a collecting handler adds nothing.
  first->handler()(std::nullopt);
  first->handler()(std::vector<platform::ObjectPtr>{a});
  ASSERT_EQ(platformCalls.lists.size(), 1u);
  EXPECT_EQ(platformCalls.lists[0], (platform::RestoringObjects{{a, b}}));
}

TEST_F(AppDelegateBaseTest, ActivityHandlerGetsAnEmptyListWhenAllGaveNone) {
  auto only = subscriber("only", false);
  modules::SubscriberRegistry::replaceAll({only});
  PlatformHandlerCalls platformCalls;
  // The only taker answers false, so the dispatch answers false, yet the handler flow still
  // completes.
  EXPECT_FALSE(continueActivity(platformCalls.handler()));
  only->handler()(std::nullopt);
  ASSERT_EQ(platformCalls.lists.size(), 1u);
  // A single subscriber that gives nothing still yields one platform call, carrying an empty list
  // rather than no list.
  EXPECT_EQ(platformCalls.lists[0],
            (platform::RestoringObjects{std::vector<platform::ObjectPtr>{}}));
}

TEST_F(AppDelegateBaseTest, ForwardingSubscriberAsksServicesByPriorityUntilOneTakes) {
  std::vector<std::string> order;
  auto low = std::make_shared<LegacyService>(order, "low", true);
  auto highFalse = std::make_shared<LegacyService>(order, "high", false);
  auto middle = std::make_shared<LegacyService>(order, "middle", true);
  // Priorities are low 1, a plain object 9 that is no taker, high 5, and middle twice at 3. The
  // expected order, high then middle, shows that higher priority is asked first and the plain
  // object is skipped. Asking stops at the first middle, which takes, so its duplicate and low are
  // never reached.
  modules::LegacyModuleRegistry::replaceAll({{low, 1},
                                             {std::make_shared<platform::Object>(), 9},
                                             {highFalse, 5},
                                             {middle, 3},
                                             {middle, 3}});
  modules::ForwardingSubscriber forwarding;
  const auto noOptions = platform::Dictionary::object();
  EXPECT_TRUE(forwarding.application_openURL_options(application_, url("demo://a"), noOptions));
  auto activity = std::make_shared<platform::UserActivity>("type", std::nullopt);
  EXPECT_TRUE(
      forwarding.application_continueUserActivity_restorationHandler(application_, activity, {}));
  EXPECT_EQ(order, (std::vector<std::string>{"high demo://a {}", "middle demo://a {}", "high type",
                                             "middle type"}));

  // With the registry empty, nothing can take, so both calls answer false.
  modules::LegacyModuleRegistry::replaceAll({});
  EXPECT_FALSE(forwarding.application_openURL_options(application_, url("demo://a"), noOptions));
  EXPECT_FALSE(
      forwarding.application_continueUserActivity_restorationHandler(application_, activity, {}));
}

namespace {

// Takes the other user-activity callbacks, records each call and answers
// will-continue with a fixed answer.
class ActivityListener : public modules::AppDelegateSubscriber,
                         public platform::WillContinueUserActivityCallback,
                         public platform::DidUpdateUserActivityCallback,
                         public platform::DidFailToContinueUserActivityCallback {
public:
  ActivityListener(std::vector<std::string>& calls, std::string name, bool answer)
      : calls_(calls), name_(std::move(name)), answer_(answer) {}

  bool application_willContinueUserActivityWithType(platform::Application&,
                                                    const std::string& type) override {
    calls_.push_back(name_ + " will-continue " + type);
    return answer_;
  }
  void application_didUpdateUserActivity(
      platform::Application&, const std::shared_ptr<platform::UserActivity>& activity) override {
    // Dereferences webpageURL, so the activity passed in must carry one, as the test's activity
    // does.
    calls_.push_back(name_ + " updated " + activity->activityType() + " " +
                     activity->webpageURL()->absoluteString());
  }
  void application_didFailToContinueUserActivityWithType_error(
      platform::Application&, const std::string& type,
      const platform::PlatformError& error) override {
    calls_.push_back(name_ + " failed " + type + " " + error.text());
  }

private:
  std::vector<std::string>& calls_;
  std::string name_;
  bool answer_;
};

} // namespace

TEST_F(AppDelegateBaseTest, OtherActivityCallbacksReachEverySubscriberThatTakesThem) {
  struct Case {
    std::vector<bool> answers;
    bool expected;
  };
  // Only the error's text reaches the log.
  const platform::PlatformError error{"TestDomain", 7, "the device is locked"};
  auto activity =
      std::make_shared<platform::UserActivity>("com.example.view", url("https://e.com/a"));
  // The cases match those for opened URLs; only will-continue returns an answer, while update and
  // failure are checked for reaching each listener.
  for (const Case& c : {Case{{}, false}, Case{{false, false}, false}, Case{{true, false}, true},
                        Case{{false, true}, true}}) {
    calls_.clear();
    modules::SubscriberList subscribers = {std::make_shared<modules::AppDelegateSubscriber>()};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      subscribers.push_back(
          std::make_shared<ActivityListener>(calls_, std::to_string(i), c.answers[i]));
    }
    modules::SubscriberRegistry::replaceAll(subscribers);
    EXPECT_EQ(base_.application_willContinueUserActivityWithType(application_, "com.example.view"),
              c.expected);
    base_.application_didUpdateUserActivity(application_, activity);
    base_.application_didFailToContinueUserActivityWithType_error(application_, "com.example.view",
                                                                  error);
    std::vector<std::string> expectedCalls;
    // The expected log is grouped by event, not by subscriber: every listener gets will-continue
    // before any gets updated, because each event is dispatched to all of them in turn.
    for (const std::string& call : {std::string(" will-continue com.example.view"),
                                    std::string(" updated com.example.view https://e.com/a"),
                                    " failed com.example.view " + error.text()}) {
      for (std::size_t i = 0; i < c.answers.size(); ++i) {
        expectedCalls.push_back(std::to_string(i) + call);
      }
    }
    EXPECT_EQ(calls_, expectedCalls);
  }
}
