#include "platform/TemporaryDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  std::string out;
  std::string error;
  int exitStatus = -1;
};

std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs `executable` on the device's package and home, as a person would from
// a terminal, with `input` as its standard input (none: /dev/null).
Outcome run(const std::string& executable, const platform::TemporaryDevice& device,
            const std::optional<std::string>& input, std::vector<std::string> arguments = {}) {
  const std::string inputPath = input ? device.root() + "/input" : "/dev/null";
  const std::string outPath = device.root() + "/stdout";
  const std::string errorPath = device.root() + "/stderr";
  if (input) {
    std::ofstream(inputPath, std::ios::binary) << *input;
  }
  arguments.insert(arguments.begin(),
                   {executable, "--package", device.package(), "--home", device.home()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    ::dup2(::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {contentOf(outPath), contentOf(errorPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

Outcome runAppHost(const std::optional<std::string>& script,
                   const std::optional<std::string>& input,
                   std::vector<std::string> arguments = {}) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), script);
  return run(APP_HOST_PATH, device, input, std::move(arguments));
}

Outcome runTestHost(const std::string& script, const std::optional<std::string>& input) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), script);
  return run(SCRIPT_TEST_HOST_PATH, device, input);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(ScriptEndToEndTest, TheWindowPrintsTheTreeAndLogLinesGoToStandardOutput) {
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
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(contains(outcome.out, "started 2 {\"list\":[1,\"two\"]} é😀\n")) << outcome.out;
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
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(contains(outcome.error,
                       "script error: ReferenceError: identifier 'missingFunction' undefined ("))
      << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "/main.jsbundle:3)\n")) << outcome.error;
  EXPECT_TRUE(contains(outcome.out, "window: root view\n  \"still shown\"\n")) << outcome.out;
}

TEST(ScriptEndToEndTest, AMissingBundleLogsOneErrorAndShowsNoView) {
  auto outcome = runAppHost(std::nullopt, "quit\n");
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(contains(outcome.error, "[error] ")) << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "No bundle location: there is no script to run\n"))
      << outcome.error;
  EXPECT_FALSE(contains(outcome.out, "window: root view")) << outcome.out;
}

TEST(ScriptEndToEndTest, AnAnswerOnItsWayWhenTheInputEndsStillReachesTheScript) {
  const std::string script = R"(
    host.modules.TestEchoModule.echoLater("late answer", 300, function (value, onQueue) {
      host.log("answered:", value, onQueue);
    });
  )";
  for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("quit\n")}) {
    auto outcome = runTestHost(script, input);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(contains(outcome.out, "answered: late answer true\n")) << outcome.out;
  }
}

TEST(ScriptEndToEndTest, AModuleCallWithTheWrongArgumentCountIsAScriptErrorAndInvokesNothing) {
  auto outcome = runTestHost("host.log('before');\n"
                             "host.modules.TestEchoModule.record('kept', 'extra');\n"
                             "host.log('not reached');\n",
                             "quit\n");
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(contains(
      outcome.error, "script error: TypeError: TestEchoModule.record expects 1 argument, got 2 ("))
      << outcome.error;
  EXPECT_TRUE(contains(outcome.error, "/main.jsbundle:2)\n")) << outcome.error;
  EXPECT_EQ(outcome.out.find("recorded:"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("not reached"), std::string::npos) << outcome.out;
}
