#pragma once

#include "module-system/AppDelegateBase.h"
#include "module-system/RuntimeDelegateBase.h"
#include "platform/Window.h"
#include "ui-runtime/RuntimeFactory.h"

#include <memory>

// The application delegate. At launch it creates the window and starts the UI
// runtime in it on the script's entry module "main".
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

private:
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<modules::RuntimeDelegateBase> runtimeDelegate_;
  std::shared_ptr<ui::RuntimeFactory> runtimeFactory_;
};
