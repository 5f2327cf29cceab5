/*
 * Tests ScriptRuntime end to end: each test writes a script as a temporary device's package bundle
 * and starts a runtime on it with a shared test window. It then checks the window's root view, the
 * log entries caught by a swapped log sink, and the values the script passed to
 * TestEchoModule.record. Answers from modules and events sent from other threads only arrive after
 * runMainLoopUntilIdle drains the main loop. So tests read recordedValues before and after that
 * call to tell direct work from queued work.
 */
#include "ScriptRuntime.h"

#include "NativeLog.h"
#include "ScriptEvents.h"
#include "TestModules.h"

#include "platform/MainLoopForTests.h"
#include "platform/TemporaryDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using platform::View;
using ui::ScriptValue;
using ui::testing::recordedValues;

namespace {

class ScriptRuntimeTest : public ::testing::Test {
protected:
  // The record list is process-wide and outlives each test, so it is cleared here; the previous
  // sink is kept so that TearDown can put it back for later tests.
  void SetUp() override {
    recordedValues().clear();
    previousSink_ = ui::setLogSink([this](const ui::LogEntry& entry) { logs_.push_back(entry); });
  }
  void TearDown() override { ui::setLogSink(previousSink_); }

  // A runtime started on `script` as the package's bundle.
  std::shared_ptr<ui::ScriptRuntime> start(const std::string& script,
                                           const ScriptValue& props = ScriptValue::object()) {
    // emplace destroys any earlier device before building the new one, whose package holds
    // `script` as main.jsbundle, the file that the next lines point to.
    device_.emplace(platform::TemporaryDevice::defaultInfo(), script);
    auto runtime = std::make_shared<ui::ScriptRuntime>(window_);
    // Scripts register their entry under "main", the module name passed here.
    runtime->start(platform::URL::fileURL(device_->package() + "/main.jsbundle"), "main", props);
    return runtime;
  }

  std::optional<platform::TemporaryDevice> device_;
  std::shared_ptr<platform::Window> window_ =
      std::make_shared<platform::Window>(platform::Rect{0, 0, 100, 100});
  std::vector<ui::LogEntry> logs_;
  ui::LogSink previousSink_;
};

} // namespace

// The script shows "loading" and registers a throwing "other" entry before "main". The expected
// view and the empty log show that only "main" runs and that its view is the one the window ends
// with.
TEST_F(ScriptRuntimeTest, TheEntryGetsThePropsAndItsViewIsShown) {
  auto runtime = start(R"(
    host.show("loading");
    host.registerEntry("other", function () { throw new Error("not this one"); });
    host.registerEntry("main", function (props) {
      return {type: "Page", props: {url: props.url}, children: ["opened", {type: "Badge"}]};
    });
  )",
                       {{"url", "demo://item/1"}});
  // Text children become text views, and an element written without props gets an empty
  // dictionary.
  EXPECT_EQ(window_->rootView(),
            View::makeElement("Page", {{"url", "demo://item/1"}},
                              {View::makeText("opened"),
                               View::makeElement("Badge", platform::Dictionary::object(), {})}));
  EXPECT_TRUE(logs_.empty());
}

// Each case gets a fresh window and a runtime that is dropped at the end of its statement; start
// logs synchronously, so the log is complete by the check.
TEST_F(ScriptRuntimeTest, WithoutBundleOrEntryLogsOneErrorAndShowsNothing) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(),
                                   "host.registerEntry('other', Object);");
  // The cases are: no URL, a non-file URL, the package directory itself, a missing file, and a
  // readable bundle that registers only "other".
  const std::pair<std::optional<platform::URL>, std::string> cases[] = {
      {std::nullopt, "No bundle location: there is no script to run"},
      {platform::URL::fromString("https://example.com/main.jsbundle"),
       "Could not read the script bundle at https://example.com/main.jsbundle"},
      {platform::URL::fileURL(device.package()),
       "Could not read the script bundle at file://" + device.package()},
      {platform::URL::fileURL(device.package() + "/missing.jsbundle"),
       "Could not read the script bundle at file://"},
      {platform::URL::fileURL(device.package() + "/main.jsbundle"),
       "No entry registered under the module name main"},
  };
  for (const auto& [bundleURL, message] : cases) {
    logs_.clear();
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 1, 1});
    std::make_shared<ui::ScriptRuntime>(window)->start(bundleURL, "main", ScriptValue::object());
    ASSERT_EQ(logs_.size(), 1u) << message;
    EXPECT_EQ(logs_[0].level, ui::LogError);
    // rfind at position 0 returns 0 only when `message` is a prefix of the log, so the
    // missing-file case fixes only the start of its message.
    EXPECT_EQ(logs_[0].message.rfind(message, 0), 0u) << logs_[0].message;
    EXPECT_FALSE(window->rootView());
  }
}

// Every wrong call is caught inside the script and its error recorded, so one start checks all
// six; the last case shows that errors in nested views name their path from root.
TEST_F(ScriptRuntimeTest, HostFunctionsRefuseWrongArgumentsWithTypeErrors) {
  auto runtime = start(R"(
    var record = host.modules.TestEchoModule.record;
    [function () { host.registerEntry("main"); },
     function () { host.registerEntry(Symbol("main"), function () {}); },
     function () { host.on("url", "not a function"); },
     function () { host.on(Symbol("url"), function () {}); },
     function () { host.show(); },
     function () { host.show({type: "Page", children: [{props: {}}]}); }
    ].forEach(function (wrong) {
      try { wrong(); } catch (e) { record(e.name + ": " + e.message); }
    });
  )");
  EXPECT_EQ(recordedValues(),
            (std::vector<ScriptValue>{
                "TypeError: host.registerEntry expects a module name and a factory function",
                "TypeError: host.registerEntry expects a module name and a factory function",
                "TypeError: host.on expects an event name and a listener function",
                "TypeError: host.on expects an event name and a listener function",
                "TypeError: host.show expects one view",
                "TypeError: not a view at root.children[0]: its type must be a non-empty text",
            }));
  EXPECT_FALSE(window_->rootView());
}

TEST_F(ScriptRuntimeTest, EventsFromAnyThreadReachTheListenersThroughTheMainLoop) {
  auto runtime = start(R"(
    host.on("url", function (event) { host.modules.TestEchoModule.record(["first", event.url]); });
    host.on("url", function (event) { host.modules.TestEchoModule.record(["second", event.url]); });
    host.on("other", function () { host.modules.TestEchoModule.record("other"); });
  )");
  // The sending thread is joined before the check, so an empty record proves that send only posted
  // the event; draining then runs both "url" listeners in the order they were added, and never the
  // "other" listener.
  std::thread([] { ui::ScriptEvents::send("url", {{"url", "demo://a"}}); }).join();
  EXPECT_TRUE(recordedValues().empty()) << "the script must not run on the sending thread";
  platform::runMainLoopUntilIdle();
  EXPECT_EQ(recordedValues(),
            (std::vector<ScriptValue>{{"first", "demo://a"}, {"second", "demo://a"}}));
}

TEST_F(ScriptRuntimeTest, ModulesOfTheRegistryAndOfProvidersAnswerTheScript) {
  auto runtime = start(R"(
    var echo = host.modules.TestEchoModule, record = echo.record;
    record(["sync", echo.echo({a: [1]})]);
    host.modules.TestAdder.add(2, 3, function (sum) { record(["add", sum]); });
    echo.echoLater("later", 20, function (value, onQueue) { record(["echoLater", value, onQueue]); });
    echo.answerTwice(function (n) { record(["answerTwice", n]); });
  )");
  // Only echo answers synchronously; add, echoLater and answerTwice answer through the main loop.
  EXPECT_EQ(recordedValues(), (std::vector<ScriptValue>{{"sync", {{"a", {1}}}}}));
  platform::runMainLoopUntilIdle();
  auto recorded = recordedValues();
  // Sorted because answers from the echo module's queue and from the main thread come in no fixed
  // order; answerTwice shows up once with [1], and echoLater's true shows it ran on the module's
  // queue.
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(
      recorded,
      (std::vector<ScriptValue>{
          {"add", 5}, {"answerTwice", 1}, {"echoLater", "later", true}, {"sync", {{"a", {1}}}}}));
}

TEST_F(ScriptRuntimeTest, WrongModuleCallsThrowTypeErrorsAndInvokeNothing) {
  auto runtime = start(R"(
    var record = host.modules.TestEchoModule.record;
    [function () { record(1, 2); },
     function () { record(function () {}); },
     function () { host.modules.TestAdder.add(1, 2); },
     function () { host.modules.TestAdder.add(1, 2, 3); },
     function () { host.modules.TestEchoModule.answerTwice(); }
    ].forEach(function (wrong) {
      try { wrong(); } catch (e) { record(e.name + ": " + e.message); }
    });
  )");
  // Draining proves that none of the refused calls answers later.
  platform::runMainLoopUntilIdle();
  EXPECT_EQ(
      recordedValues(),
      (std::vector<ScriptValue>{
          "TypeError: TestEchoModule.record expects 1 argument, got 2",
          "TypeError: TestEchoModule.record: argument 1 is not a plain value, or nests more than "
          "512 deep",
          "TypeError: TestAdder.add expects 3 arguments (the last a callback function), got 2",
          "TypeError: TestAdder.add expects a callback function as its last argument",
          "TypeError: TestEchoModule.answerTwice expects 1 argument (the last a callback "
          "function), got 0",
      }));
}

// A thousand objects carry Duktape finalizers that call every host function. They run while the
// engine is destroyed, and none of those calls may change the window, print or record.
TEST_F(ScriptRuntimeTest, HostCallsOfFinalizersWhileTheEngineIsTornDownAreIgnored) {
  auto runtime = start(R"(
    var kept = [];
    for (var i = 0; i < 1000; i++) {
      var object = {name: "name" + i};
      Duktape.fin(object, function (finalized) {
        host.registerEntry(finalized.name, function () {});
        host.on(finalized.name, function () {});
        host.show(finalized.name);
        host.log(finalized.name);
        host.modules.TestEchoModule.record(finalized.name);
        host.modules.TestAdder.add(1, 2, function () {});
      });
      kept.push(object);
    }
    host.registerEntry("main", function () { return "shown"; });
  )");
  testing::internal::CaptureStdout();
  // The test holds the only reference, so this destroys the runtime and with it the engine, which
  // runs the finalizers.
  runtime.reset();
  // Drains anything the finalizers might have posted, such as add's answer, before checking that
  // nothing was printed or recorded and that the view is still "shown".
  platform::runMainLoopUntilIdle();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(window_->rootView(), View::makeText("shown"));
  EXPECT_TRUE(recordedValues().empty());
}
