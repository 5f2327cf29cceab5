/*
 * Tests where RuntimeDelegate finds the script bundle. The package resource is looked up afresh on
 * each call, and a bridge's own URL wins without any lookup. A root-view configuration stops
 * answering once the delegate is gone, and a factory with a delegate of another kind ends the
 * process. CountingDelegate counts bundleURL calls and can substitute an answer, so the tests see
 * whether sourceURLForBridge fell through to it.
 */
#include "RuntimeDelegate.h"

#include "module-system/AppRuntimeFactory.h"
#include "platform/TemporaryDevice.h"
#include "ui-runtime/RootViewFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Counts the bundle-location lookups and can answer a location of its own.
class CountingDelegate : public RuntimeDelegate {
public:
  int lookups = 0;
  std::optional<platform::URL> answer;
  std::optional<platform::URL> bundleURL() override {
    ++lookups;
    // Returns the substituted answer when set, else the real package lookup.
    return answer ? answer : RuntimeDelegate::bundleURL();
  }
};

platform::URL url(const char* text) { return *platform::URL::fromString(text); }

} // namespace

TEST(RuntimeDelegateTest, BundleLocationFollowsThePackageAtEveryCall) {
  // A device whose package starts without main.jsbundle, so the first lookups find nothing.
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), std::nullopt);
  const std::string resource = device.package() + "/main.jsbundle";
  RuntimeDelegate delegate;
  EXPECT_FALSE(delegate.bundleURL());
  EXPECT_FALSE(delegate.sourceURLForBridge(ui::Bridge()));

  // Creating an empty file is enough for the lookup to find it. Removing it below makes the next
  // lookup fail again, so no result is cached.
  std::ofstream(resource) << "";
  auto appeared = delegate.bundleURL();
  ASSERT_TRUE(appeared);
  EXPECT_EQ(appeared->path(), resource);
  EXPECT_EQ(delegate.sourceURLForBridge(ui::Bridge()), appeared);

  std::filesystem::remove(resource);
  EXPECT_FALSE(delegate.bundleURL());
  EXPECT_FALSE(delegate.sourceURLForBridge(ui::Bridge()));
}

TEST(RuntimeDelegateTest, BridgeLocationTakesPrecedenceOverThePackage) {
  platform::TemporaryDevice device;
  CountingDelegate delegate;
  EXPECT_EQ(delegate.sourceURLForBridge(ui::Bridge(url("https://example.com/served.jsbundle"))),
            url("https://example.com/served.jsbundle"));
  // Zero lookups shows that the bridge's URL short-circuits the package lookup.
  EXPECT_EQ(delegate.lookups, 0);

  EXPECT_EQ(delegate.sourceURLForBridge(ui::Bridge()), RuntimeDelegate().bundleURL());
  delegate.answer = url("file:///elsewhere/main.jsbundle");
  EXPECT_EQ(delegate.sourceURLForBridge(ui::Bridge()), delegate.answer);
}

TEST(RuntimeDelegateTest, RootViewConfigurationAsksTheDelegateOnlyWhileItLives) {
  platform::TemporaryDevice device;
  auto delegate = std::make_shared<CountingDelegate>();
  delegate->answer = url("file:///configured/main.jsbundle");
  auto factory = ui::RootViewFactory(ui::makeRootViewConfiguration(delegate));
  EXPECT_EQ(factory.bundleURL(), delegate->answer);
  // Drops the test's only shared pointer, after which the factory has no delegate to ask.
  delegate.reset();
  EXPECT_FALSE(factory.bundleURL());
}

TEST(RuntimeDelegateDeathTest, FactoryStopsForADelegateOfAnotherKind) {
  platform::TemporaryDevice device;
  modules::AppRuntimeFactory factory(std::make_shared<ui::DefaultFactoryDelegate>());
  // DefaultFactoryDelegate does not derive from RuntimeDelegateBase, so the process is expected to
  // die with this message.
  EXPECT_DEATH(factory.rootViewFactory(), "must derive from RuntimeDelegateBase");
}
