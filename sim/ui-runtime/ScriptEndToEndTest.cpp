/*
 * Runs host programs as device processes on scripts and checks their standard output, standard
 * error and exit status. runAppHost uses the app host and passes it command-line arguments.
 * runTestHost uses the script test host, whose scripts here also call host.modules.TestEchoModule,
 * and passes start conditions such as a bound on address space. Each test runs its own temporary
 * device, so no state carries from one test to the next.
 */
#include "platform/DeviceProcess.h"

#include <gtest/gtest.h>

namespace {

using platform::DeviceProcess;

// A script of nullopt makes a device with no bundle, as the missing-bundle test needs.
DeviceProcess runAppHost(const std::optional<std::string>& script,
                         const std::optional<std::string>& input,
                         std::vector<std::string> arguments = {}) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), script);
  return DeviceProcess::run(APP_HOST_PATH, device, input, std::move(arguments));
}

DeviceProcess runTestHost(const std::string& script, const std::optional<std::string>& input,
                          const platform::StartConditions& conditions = {}) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), script);
  return DeviceProcess::run(SCRIPT_TEST_HOST_PATH, device, input, {}, conditions);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(ScriptEndToEndTest, TheWindowPrintsTheTreeAndLogLinesGoToStandardOutput) {
  // Runs once with input that ends at once and once with "quit", and both must print the same.
  for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("quit\n")}) {
    auto outcome = runAppHost(R"(
      host.log("started", 2, {list: [1, "two"]}, "é😀");
      host.registerEntry("main", function (props) {
        host.on("never", function () {});
        return {type: "Page", props: {launchedWith: props.url},
                children: ["Hello", {type: "Row", children: [{type: "Button", props: {title: "OK"}}]}]};
      });
    )",
                              input, {"--url", "demo://item/1"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    // Log arguments are joined by spaces, an object is printed as JSON, and non-ASCII text passes
    // through unchanged.
    EXPECT_TRUE(contains(outcome.out, "started 2 {\"list\":[1,\"two\"]} é😀\n")) << outcome.out;
    // Each tree level indents two more spaces, a text child is quoted, and props are printed as
    // JSON; "launchedWith" comes from the "--url" argument through props.url.
    EXPECT_TRUE(contains(outcome.out, "window: root view\n"
                                      "  Page {\"launchedWith\":\"demo://item/1\"}\n"
                                      "    \"Hello\"\n"
                                      "    Row\n"
                                      "      Button {\"title\":\"OK\"}\n"))
        << outcome.out;
  }
}

TEST(ScriptEndToEndTest, AThrowingScriptIsReportedAndTheProcessGoesOn) {
  auto outcome = runAppHost("host.registerEntry('main', function () { return 'still shown'; });\n"
                            "\n"
                            "missingFunction();\n",
                            "quit\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(contains(outcome.error,
                       "script error: ReferenceError: identifier 'missingFunction' undefined ("))
      << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "/main.jsbundle:3)\n")) << outcome.error;
  EXPECT_TRUE(contains(outcome.out, "window: root view\n  \"still shown\"\n")) << outcome.out;
}

// At top level, the toString throws an Error, which is then shown. For the entry, the first
// toString throws throwing(1), whose own toString throws 1, and "1" is what the report shows.
TEST(ScriptEndToEndTest, AThrownValueThatCannotBeDescribedIsStillReportedAndTheProcessGoesOn) {
  // Describing a thrown value runs its toString; when that throws too, what
  // it threw is shown instead.
  auto outcome = runAppHost(R"(
    function throwing(thrown) { return {toString: function () { throw thrown; }}; }
    host.registerEntry("main", function () { throw throwing(throwing(1)); });
    throw throwing(new Error("toString failed"));
  )",
                            "quit\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "script error: Error: toString failed\n")) << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "script error: 1\n")) << outcome.error;
}

// The bound is 256 << 20 bytes, 256 MiB, and a text of 500,000,000 characters cannot fit in it.
// The first two steps run out during their own host.show call and fail as out of memory. The third
// recovers before it throws, and the last rethrows an earlier out-of-memory error in a call where
// nothing failed to allocate, so the last three get only the TypeError.
TEST(ScriptEndToEndTest, OnlyACallThatItselfRanOutOfMemoryFailsAsOutOfMemory) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // Each value's toJSON runs while host.show reads it: one whose text does
  // not fit fails the call as out of memory; every plain throw is a value
  // that cannot be read, which host.show refuses with its TypeError.
  auto outcome = runTestHost(R"(
    var earlierFailure;
    function tooLarge() { return "x".repeat(500000000); }
    [["runs out", function () {
       try { return tooLarge(); } catch (e) { earlierFailure = e; throw e; }
     }],
     ["runs out in a native call", function () {
       return host.modules.TestEchoModule.echo({toJSON: tooLarge});
     }],
     ["catches running out, then throws", function () {
       try { tooLarge(); } catch (e) {}
       throw new Error("plain");
     }],
     ["throws later", function () { throw new Error("plain"); }],
     ["throws the earlier failure later", function () { throw earlierFailure; }]
    ].forEach(function (step) {
      try {
        host.show({toJSON: step[1]});
      } catch (e) {
        host.log(step[0] + ": " + e.name + ": " + e.message);
      }
    });
  )",
                             "quit\n", {.addressSpaceLimit = std::size_t(256) << 20});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(contains(outcome.out, "runs out: Error: native failure: out of memory\n"
                                    "runs out in a native call: Error: native failure: out of "
                                    "memory\n"
                                    "catches running out, then throws: TypeError: host.show "
                                    "expects one view\n"
                                    "throws later: TypeError: host.show expects one view\n"
                                    "throws the earlier failure later: TypeError: host.show "
                                    "expects one view\n"))
      << outcome.out << outcome.error;
}

TEST(ScriptEndToEndTest, AThrownTextThatDoesNotFitIsReportedInOneLineAndTheProcessGoesOn) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // The text fits in the engine, but its report takes several copies more.
  auto outcome = runTestHost(R"(
    host.registerEntry("main", function () { throw "x".repeat(60000000); });
  )",
                             "quit\n", {.addressSpaceLimit = std::size_t(256) << 20});
  // An exact match shows that the long text is never partly written: standard error holds only the
  // one short line.
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_EQ(outcome.error,
            "script error: out of memory: the error does not fit in native memory\n");
}

// The "[error] " prefix is nativeLog's console format for the error level.
TEST(ScriptEndToEndTest, AMissingBundleLogsOneErrorAndShowsNoView) {
  auto outcome = runAppHost(std::nullopt, "quit\n");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "[error] ")) << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "No bundle location: there is no script to run\n"))
      << outcome.error;
  EXPECT_FALSE(contains(outcome.out, "window: root view")) << outcome.out;
}

// The echo answers after a delay of 300. Whether the input ends at once or says "quit", the answer
// must still be logged, and onQueue must be true.
TEST(ScriptEndToEndTest, AnAnswerOnItsWayWhenTheInputEndsStillReachesTheScript) {
  const std::string script = R"(
    host.modules.TestEchoModule.echoLater("late answer", 300, function (value, onQueue) {
      host.log("answered:", value, onQueue);
    });
  )";
  for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("quit\n")}) {
    auto outcome = runTestHost(script, input);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
    EXPECT_TRUE(contains(outcome.out, "answered: late answer true\n")) << outcome.out;
  }
}
