#include "AppDelegate.h"

#include "RuntimeDelegate.h"

#include "HSTAppDependencyProvider.h"
#include "module-system/AppRuntimeFactory.h"
#include "platform/Screen.h"

const platform::Class& AppDelegate::runtimeClass() {
  static const platform::Class cls("AppDelegate", &modules::AppDelegateBase::runtimeClass(),
                                   platform::defaultFactory<AppDelegate>());
  return cls;
}

PLATFORM_REGISTER_CLASS(AppDelegate)

AppDelegate::~AppDelegate() {
  window_.reset();
  runtimeDelegate_.reset();
  runtimeFactory_.reset();
}

bool AppDelegate::application_didFinishLaunchingWithOptions(platform::Application& application,
                                                            const platform::LaunchOptions& launchOptions) {
  auto delegate = std::make_shared<RuntimeDelegate>();
  auto factory = std::make_shared<modules::AppRuntimeFactory>(delegate);
  delegate->setDependencyProvider(std::make_shared<HSTAppDependencyProvider>());
  setRuntimeDelegate(delegate);
  setRuntimeFactory(factory);
  bindRuntimeFactory(factory);

  platform::Rect bounds = platform::Screen::mainScreen()->bounds();
  setWindow(std::make_shared<platform::Window>(bounds));

  const std::string moduleName = "main";
  // A derived class may hand out another window; the runtime gets that one.
  std::shared_ptr<platform::Window> windowToShow = window();
  factory->startWithModuleName(moduleName, windowToShow, launchOptions);

  return modules::AppDelegateBase::application_didFinishLaunchingWithOptions(application, launchOptions);
}
