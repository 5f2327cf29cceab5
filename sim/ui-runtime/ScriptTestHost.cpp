// A small application for the runtime's end-to-end tests: it starts the
// runtime on its package's bundle the way an application does, with the test
// modules linked in.

#include "RuntimeFactory.h"

#include "platform/ApplicationMain.h"
#include "platform/Bundle.h"
#include "platform/Screen.h"

namespace {

// Points the runtime at main.jsbundle among the main bundle's resources, and at no location when
// there is no main bundle.
class PackageBundleDelegate : public ui::DefaultFactoryDelegate {
public:
  std::optional<platform::URL> bundleURL() override {
    auto bundle = platform::Bundle::mainBundle();
    return bundle ? bundle->URLForResource("main", "jsbundle") : std::nullopt;
  }
};

class TestHostDelegate : public platform::Object,
                         public platform::ApplicationDelegate,
                         public platform::DidFinishLaunchingCallback {
public:
  // The static local builds the class record once; its name is what main passes to ApplicationMain
  // to create the delegate.
  static const platform::Class& runtimeClass() {
    static const platform::Class cls("TestHostDelegate", &platform::Class::root(),
                                     platform::defaultFactory<TestHostDelegate>());
    return cls;
  }

  bool
  application_didFinishLaunchingWithOptions(platform::Application&,
                                            const platform::LaunchOptions& launchOptions) override {
    // Factory and window are kept in members so that they outlive this callback, and the launch
    // options are passed on to the start of the "main" module.
    factory_ = std::make_shared<ui::RuntimeFactory>(std::make_shared<PackageBundleDelegate>());
    window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen()->bounds());
    factory_->startWithModuleName("main", window_, launchOptions);
    return true;
  }

private:
  std::shared_ptr<ui::RuntimeFactory> factory_;
  std::shared_ptr<platform::Window> window_;
};

} // namespace

// Registers the class under its name so that ApplicationMain can find it.
PLATFORM_REGISTER_CLASS(TestHostDelegate)

int main(int argc, char* argv[]) {
  return platform::ApplicationMain(argc, argv, std::nullopt,
                                   TestHostDelegate::runtimeClass().name());
}
