/*
 * Tests finishLaunching against delegates that record every callback call and the launch options
 * each one received. LaunchDelegate implements only did-finish and open-URL;
 * WillFinishLaunchDelegate adds will-finish. Each case therefore chooses whether will-finish
 * exists by the class it creates.
 */
#include "Application.h"
#include "ApplicationDelegate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Answers the launch callbacks as told and records every call.
class LaunchDelegate : public Object,
                       public ApplicationDelegate,
                       public DidFinishLaunchingCallback,
                       public OpenURLCallback {
public:
  // Set per case to choose what did-finish answers.
  bool didFinishAnswer = true;
  std::vector<std::string> calls;
  std::vector<LaunchOptions> launchOptions;

  bool application_didFinishLaunchingWithOptions(Application&,
                                                 const LaunchOptions& options) override {
    calls.push_back("did-finish");
    launchOptions.push_back(options);
    return didFinishAnswer;
  }
  bool application_openURL_options(Application&, const URL& url,
                                   const Dictionary& options) override {
    calls.push_back("open " + url.absoluteString() + " " + options.dump());
    // The open-URL answer does not matter to the launch; the call only has to be recorded.
    return false;
  }
};

// Inherits LaunchDelegate's recording, so the will-finish call lands in the same vectors, ahead of
// did-finish.
class WillFinishLaunchDelegate : public LaunchDelegate, public WillFinishLaunchingCallback {
public:
  bool willFinishAnswer = true;

  bool application_willFinishLaunchingWithOptions(Application&,
                                                  const LaunchOptions& options) override {
    calls.push_back("will-finish");
    launchOptions.push_back(options);
    return willFinishAnswer;
  }
};

} // namespace

TEST(ApplicationTest, TheLaunchURLIsOpenedOnlyWhenBothLaunchCallbacksAnsweredTrue) {
  const auto launchURL = URL::fromString("demo://launch");
  const Dictionary withURL = {{LaunchOptionsURLKey, "demo://launch"}};
  struct Case {
    std::optional<bool> willFinishAnswer; // none: the delegate does not implement it
    bool didFinishAnswer;
    bool opened;
  };
  // For example, {nullopt, true, true}: an unimplemented will-finish counts as true, so the URL
  // opens. {true, false, false}: did-finish answering false keeps it closed.
  for (const Case& c :
       {Case{true, true, true}, Case{std::nullopt, true, true}, Case{false, true, false},
        Case{true, false, false}, Case{std::nullopt, false, false}}) {
    auto delegate = c.willFinishAnswer ? std::make_shared<WillFinishLaunchDelegate>()
                                       : std::make_shared<LaunchDelegate>();
    // Only the will-finish class takes the answer; *c.willFinishAnswer is reached only when that
    // class was made because the case holds a value.
    if (auto* will = dynamic_cast<WillFinishLaunchDelegate*>(delegate.get())) {
      will->willFinishAnswer = *c.willFinishAnswer;
    }
    delegate->didFinishAnswer = c.didFinishAnswer;
    Application application;
    application.setDelegate(delegate);
    application.finishLaunching(launchURL);

    std::vector<std::string> expected;
    if (c.willFinishAnswer) {
      expected.push_back("will-finish");
    }
    expected.push_back("did-finish");
    if (c.opened) {
      // A device gives no open options for a URL it launched the application with.
      expected.push_back("open demo://launch {}");
    }
    EXPECT_EQ(delegate->calls, expected);
    // Every launch callback receives the same options, with the URL under LaunchOptionsURLKey: two
    // entries when will-finish exists, one otherwise.
    EXPECT_EQ(delegate->launchOptions,
              std::vector<LaunchOptions>(c.willFinishAnswer ? 2 : 1, withURL));
  }
}

TEST(ApplicationTest, ALaunchWithoutURLOpensNothing) {
  auto delegate = std::make_shared<WillFinishLaunchDelegate>();
  Application application;
  application.setDelegate(delegate);
  application.finishLaunching(std::nullopt);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will-finish", "did-finish"}));
  // Without a URL, both callbacks receive no dictionary at all rather than an empty one.
  EXPECT_EQ(delegate->launchOptions, (std::vector<LaunchOptions>{std::nullopt, std::nullopt}));
}
