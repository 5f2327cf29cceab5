/*
 * Sets up the UI runtime at launch and routes URL opens and user activities afterwards. A launch
 * builds a runtime delegate with its dependency provider and a factory bound to that delegate,
 * then a window the size of the main screen. It starts module "main" in whatever window() returns,
 * and only then passes the launch to the base class. URL opens try the base class first and fall
 * back to the link handling. User activities always reach both, and either one taking the activity
 * is enough.
 */
#include "AppDelegate.h"

#include "RuntimeDelegate.h"

#include "HSTAppDependencyProvider.h"
#include "module-system/AppRuntimeFactory.h"
#include "platform/Screen.h"
#include "ui-runtime/LinkHandling.h"

// The record is built on the first call and reused after that. It links to the base class's record
// and makes instances with the default constructor.
const platform::Class& AppDelegate::runtimeClass() {
  static const platform::Class cls("AppDelegate", &modules::AppDelegateBase::runtimeClass(),
                                   platform::defaultFactory<AppDelegate>());
  return cls;
}

PLATFORM_REGISTER_CLASS(AppDelegate)

AppDelegate::~AppDelegate() {
  // Releases the window first, then the delegate, then the factory. Left to themselves, the
  // members would go in the reverse order of declaration, which puts the factory first.
  window_.reset();
  runtimeDelegate_.reset();
  runtimeFactory_.reset();
}

bool AppDelegate::application_didFinishLaunchingWithOptions(platform::Application& application,
                                                            const platform::LaunchOptions& launchOptions) {
  // The provider is set after the factory is built around the delegate but before the start, so
  // the started runtime already sees it.
  auto delegate = std::make_shared<RuntimeDelegate>();
  auto factory = std::make_shared<modules::AppRuntimeFactory>(delegate);
  delegate->setDependencyProvider(std::make_shared<HSTAppDependencyProvider>());
  // These go through the virtual setters, so a derived class can observe or replace them.
  setRuntimeDelegate(delegate);
  setRuntimeFactory(factory);
  bindRuntimeFactory(factory);

  // The window covers the main screen's full bounds.
  platform::Rect bounds = platform::Screen::mainScreen()->bounds();
  setWindow(std::make_shared<platform::Window>(bounds));

  const std::string moduleName = "main";
  // A derived class may hand out another window; the runtime gets that one.
  std::shared_ptr<platform::Window> windowToShow = window();
  // The runtime starts before the base class runs, so every subscriber's did-finish call comes
  // after the start.
  factory->startWithModuleName(moduleName, windowToShow, launchOptions);

  // The launch result is whatever the base class answers.
  return modules::AppDelegateBase::application_didFinishLaunchingWithOptions(application, launchOptions);
}

bool AppDelegate::application_openURL_options(platform::Application& application,
                                              const platform::URL& url,
                                              const platform::Dictionary& options) {
  // A true from the subscribers short-circuits, and the link handling never sees the URL.
  if (modules::AppDelegateBase::application_openURL_options(application, url, options)) {
    return true;
  }
  return ui::LinkHandling::application_openURL_options(application, url, options);
}

bool AppDelegate::application_continueUserActivity_restorationHandler(
    platform::Application& application, const std::shared_ptr<platform::UserActivity>& userActivity,
    const platform::RestorationHandler& restorationHandler) {
  bool takenByLinkHandling;
  {
    // The link handling may keep this handler and call it later, from any
    // thread and any number of times; each call reaches the platform's
    // handler, which it shares, with the list unchanged.
    platform::RestorationHandler forwardingHandler =
        [restorationHandler](const platform::RestoringObjects& objects) {
          restorationHandler(objects);
        };
    // The wrapper holds its own copy of restorationHandler, so copies kept by the link handling
    // stay usable after this scope ends.
    takenByLinkHandling = ui::LinkHandling::application_continueUserActivity_restorationHandler(
        application, userActivity, forwardingHandler);
  }
  // The subscribers are asked even when the link handling already took the activity.
  bool takenBySubscribers =
      modules::AppDelegateBase::application_continueUserActivity_restorationHandler(
          application, userActivity, restorationHandler);
  return takenByLinkHandling || takenBySubscribers;
}
