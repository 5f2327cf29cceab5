/*
 * Tests AppDelegate's launch path against fixed screen bounds and a recorded runtime start. A
 * static start observer and the subscriber registry's subscribers both write into one
 * LaunchRecord, so a single calls list shows the order of runtime starts and subscriber calls.
 * SetUp fixes the screen and installs the observer. TearDown restores the previous observer and
 * the registry snapshot taken when the fixture was built, so tests may replace the subscribers
 * freely.
 */
#include "AppDelegate.h"
#include "RuntimeDelegate.h"

#include "HSTAppDependencyProvider.h"
#include "module-system/AppDelegateSubscriber.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/TemporaryDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Everything the launch did, in order: subscriber calls and runtime starts.
struct LaunchRecord {
  // Entries look like "start main" or "first did-finish", in the order they happened.
  std::vector<std::string> calls;
  std::vector<ui::StartRequest> starts;
  // One entry per subscriber call, in call order.
  std::vector<platform::LaunchOptions> subscriberOptions;
};

// Implements only the will-finish callback and answers with a fixed value, so one list can mix
// true and false answers.
class WillFinishSubscriber : public modules::AppDelegateSubscriber, public platform::WillFinishLaunchingCallback {
public:
  WillFinishSubscriber(LaunchRecord& record, std::string name, bool answer)
      : record_(record), name_(std::move(name)), answer_(answer) {}
  bool application_willFinishLaunchingWithOptions(platform::Application&,
                                                  const platform::LaunchOptions& options) override {
    record_.calls.push_back(name_ + " will-finish");
    record_.subscriberOptions.push_back(options);
    return answer_;
  }

private:
  LaunchRecord& record_;
  std::string name_;
  bool answer_;
};

// Implements only did-finish and always answers false. The launch's true result in the first test
// therefore does not come from these subscribers.
class DidFinishSubscriber : public modules::AppDelegateSubscriber, public platform::DidFinishLaunchingCallback {
public:
  DidFinishSubscriber(LaunchRecord& record, std::string name) : record_(record), name_(std::move(name)) {}
  bool application_didFinishLaunchingWithOptions(platform::Application&,
                                                 const platform::LaunchOptions& options) override {
    record_.calls.push_back(name_ + " did-finish");
    record_.subscriberOptions.push_back(options);
    return false;
  }

private:
  LaunchRecord& record_;
  std::string name_;
};

class LaunchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The first test checks the window frame against exactly these bounds.
    platform::Screen::setMainScreenBounds({0, 0, 414, 896});
    // The observer captures this. It must be swapped out in TearDown before the fixture is
    // destroyed, which is why the previous observer is kept.
    previousObserver_ = ui::RuntimeFactory::setStartObserver([this](const ui::StartRequest& request) {
      record_.calls.push_back("start " + request.moduleName);
      record_.starts.push_back(request);
    });
  }
  void TearDown() override {
    ui::RuntimeFactory::setStartObserver(previousObserver_);
    modules::SubscriberRegistry::replaceAll(previousSubscribers_);
  }
  void useSubscribers(modules::SubscriberList subscribers) {
    // replaceAll hands back the list it replaced, which TearDown then puts back.
    previousSubscribers_ = modules::SubscriberRegistry::replaceAll(std::move(subscribers));
  }

  platform::TemporaryDevice device_;
  platform::Application application_;
  LaunchRecord record_;
  ui::RuntimeFactory::StartObserver previousObserver_;
  // Taken at construction, before any test touches the registry, so TearDown can restore it even
  // when a test calls replaceAll directly.
  modules::SubscriberList previousSubscribers_ = modules::SubscriberRegistry::snapshot();
};

} // namespace

TEST_F(LaunchTest, LaunchBuildsTheObjectsStartsMainOnceThenTellsSubscribers) {
  useSubscribers({std::make_shared<DidFinishSubscriber>(record_, "first"),
                  std::make_shared<DidFinishSubscriber>(record_, "second")});
  AppDelegate delegate;
  EXPECT_TRUE(delegate.application_didFinishLaunchingWithOptions(application_, std::nullopt));

  // The start is recorded before either subscriber call, and the subscribers run in list order.
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"start main", "first did-finish", "second did-finish"}));
  ASSERT_EQ(record_.starts.size(), 1u);
  // Empty (nullopt) launch options reach both the runtime and the subscribers as nullopt.
  EXPECT_FALSE(record_.starts[0].launchOptions);
  EXPECT_EQ(record_.subscriberOptions, (std::vector<platform::LaunchOptions>{std::nullopt, std::nullopt}));

  ASSERT_TRUE(delegate.window());
  EXPECT_EQ(delegate.window()->frame(), (platform::Rect{0, 0, 414, 896}));
  // The runtime is started in the very window the delegate keeps.
  EXPECT_EQ(record_.starts[0].window, delegate.window());
  ASSERT_TRUE(delegate.runtimeFactory());
  EXPECT_EQ(delegate.factory(), delegate.runtimeFactory());
  EXPECT_EQ(delegate.defaultModuleName(), "main");
  EXPECT_EQ(delegate.runtimeFactory()->delegate(), delegate.runtimeDelegate());
  EXPECT_NE(dynamic_cast<RuntimeDelegate*>(delegate.runtimeDelegate().get()), nullptr);
  // The runtime starts with the tables of the provider made in this launch.
  EXPECT_NE(dynamic_cast<HSTAppDependencyProvider*>(record_.starts[0].dependencyProvider.get()),
            nullptr);
  EXPECT_EQ(record_.starts[0].dependencyProvider, delegate.runtimeDelegate()->dependencyProvider());
  ASSERT_TRUE(record_.starts[0].bundleURL);
  // The bundle path is main.jsbundle inside the device's package directory.
  EXPECT_EQ(record_.starts[0].bundleURL->path(), device_.package() + "/main.jsbundle");
}

TEST_F(LaunchTest, LaunchOptionsReachRuntimeAndSubscribersUnchanged) {
  useSubscribers({std::make_shared<DidFinishSubscriber>(record_, "only")});
  const platform::Dictionary options = {{"url", "demo://start"}, {"extra", {{"nested", 1}}}};
  AppDelegate delegate;
  EXPECT_TRUE(delegate.application_didFinishLaunchingWithOptions(application_, options));
  ASSERT_EQ(record_.starts.size(), 1u);
  EXPECT_EQ(record_.starts[0].launchOptions, options);
  EXPECT_EQ(record_.subscriberOptions, (std::vector<platform::LaunchOptions>{options}));
}

// With no will-finish subscriber the answer is true. Otherwise it is the OR of all answers, e.g.
// {false, true} gives true and {false, false} gives false.
TEST_F(LaunchTest, WillFinishAnswersTrueWithoutSubscribersElseTheOrOfAll) {
  struct Case {
    std::vector<bool> answers;
    bool expected;
  };
  for (const Case& c : {Case{{}, true}, Case{{true, false}, true}, Case{{false, true}, true},
                        Case{{false, false}, false}}) {
    record_.calls.clear();
    // The did-finish-only subscriber is in every list but is never asked, so calls counts only
    // will-finish subscribers: two answers mean two calls.
    modules::SubscriberList subscribers = {std::make_shared<DidFinishSubscriber>(record_, "other")};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      subscribers.push_back(std::make_shared<WillFinishSubscriber>(record_, std::to_string(i), c.answers[i]));
    }
    modules::SubscriberRegistry::replaceAll(subscribers);
    AppDelegate delegate;
    // Will-finish builds nothing; the window, delegate and factory are all still empty afterwards.
    EXPECT_EQ(delegate.application_willFinishLaunchingWithOptions(application_, std::nullopt), c.expected);
    EXPECT_EQ(record_.calls.size(), c.answers.size()) << "every implementing subscriber is asked";
    EXPECT_FALSE(delegate.window());
    EXPECT_FALSE(delegate.runtimeDelegate());
    EXPECT_FALSE(delegate.runtimeFactory());
  }
}

namespace {

// Returns its own window from window(), separate from the one the launch stores through setWindow.
class OtherWindowDelegate : public AppDelegate {
public:
  std::shared_ptr<platform::Window> other = std::make_shared<platform::Window>(platform::Rect{1, 2, 3, 4});
  std::shared_ptr<platform::Window> window() const override { return other; }
};

} // namespace

TEST_F(LaunchTest, RuntimeGetsTheWindowThatTheGetterYields) {
  useSubscribers({});
  OtherWindowDelegate delegate;
  delegate.application_didFinishLaunchingWithOptions(application_, std::nullopt);
  ASSERT_EQ(record_.starts.size(), 1u);
  // The runtime got the getter's window, not the stored one.
  EXPECT_EQ(record_.starts[0].window, delegate.other);
}

TEST_F(LaunchTest, DestructionReleasesWhatTheLaunchHeld) {
  useSubscribers({});
  std::weak_ptr<platform::Window> window;
  std::weak_ptr<modules::RuntimeDelegateBase> runtimeDelegate;
  std::weak_ptr<ui::RuntimeFactory> factory;
  {
    AppDelegate delegate;
    delegate.application_didFinishLaunchingWithOptions(application_, std::nullopt);
    // The recorded StartRequest holds the window and provider. Clearing it keeps the record from
    // holding the window past the delegate's end.
    record_.starts.clear();
    window = delegate.window();
    runtimeDelegate = delegate.runtimeDelegate();
    factory = delegate.runtimeFactory();
  }
  // All three expire once the delegate is gone, so no other strong owner outlives it in this run.
  EXPECT_TRUE(window.expired());
  EXPECT_TRUE(runtimeDelegate.expired());
  EXPECT_TRUE(factory.expired());
}
