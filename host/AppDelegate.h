#pragma once

#include "module-system/AppDelegateBase.h"
#include "module-system/RuntimeDelegateBase.h"
#include "platform/Window.h"
#include "ui-runtime/RuntimeFactory.h"

#include <memory>

// The application delegate. At launch it creates the window and starts the UI
// runtime in it on the script's entry module "main". Opened URLs go to the
// subscribers first and to the runtime's link handling only when none took
// them; user activities go to both, the link handling first.
class AppDelegate : public modules::AppDelegateBase {
public:
  static const platform::Class& runtimeClass();

  AppDelegate() = default;
  ~AppDelegate() override;

  virtual std::shared_ptr<platform::Window> window() const { return window_; }
  virtual void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
  virtual std::shared_ptr<modules::RuntimeDelegateBase> runtimeDelegate() const { return runtimeDelegate_; }
  virtual void setRuntimeDelegate(std::shared_ptr<modules::RuntimeDelegateBase> runtimeDelegate) {
    runtimeDelegate_ = std::move(runtimeDelegate);
  }
  virtual std::shared_ptr<ui::RuntimeFactory> runtimeFactory() const { return runtimeFactory_; }
  virtual void setRuntimeFactory(std::shared_ptr<ui::RuntimeFactory> runtimeFactory) {
    runtimeFactory_ = std::move(runtimeFactory);
  }

  bool application_didFinishLaunchingWithOptions(platform::Application& application,
                                                 const platform::LaunchOptions& launchOptions) override;

  // True when the subscribers or, after them, the link handling took the URL.
  bool application_openURL_options(platform::Application& application, const platform::URL& url,
                                   const platform::Dictionary& options) override;
  // True when the link handling or the subscribers took the activity. The
  // link handling gets a handler that forwards each of its calls to
  // `restorationHandler`; the subscribers get `restorationHandler` itself.
  bool application_continueUserActivity_restorationHandler(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity,
      const platform::RestorationHandler& restorationHandler) override;

private:
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<modules::RuntimeDelegateBase> runtimeDelegate_;
  std::shared_ptr<ui::RuntimeFactory> runtimeFactory_;
};
