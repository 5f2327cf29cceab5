#pragma once

#include "platform/ApplicationDelegate.h"
#include "platform/Class.h"
#include "platform/Object.h"
#include "ui-runtime/RuntimeFactory.h"

#include <memory>
#include <string>

namespace modules {

// The application-delegate base class: it keeps the runtime factory and hands
// every application event to the registered subscribers, combining their
// answers.
class AppDelegateBase : public platform::Object,
                        public platform::ApplicationDelegate,
                        public platform::WillFinishLaunchingCallback,
                        public platform::DidFinishLaunchingCallback,
                        public platform::OpenURLCallback,
                        public platform::ContinueUserActivityCallback,
                        public platform::WillContinueUserActivityCallback,
                        public platform::DidUpdateUserActivityCallback,
                        public platform::DidFailToContinueUserActivityCallback {
public:
  static const platform::Class& runtimeClass();

  virtual std::shared_ptr<ui::RuntimeFactory> factory() const { return factory_; }
  virtual void setFactory(std::shared_ptr<ui::RuntimeFactory> factory) { factory_ = std::move(factory); }
  // Keeps `factory`, releasing any earlier one.
  virtual void bindRuntimeFactory(std::shared_ptr<ui::RuntimeFactory> factory) { setFactory(std::move(factory)); }
  const std::string& defaultModuleName() const { return defaultModuleName_; }

  // True when no subscriber implements it, else the logical or of the answers
  // of all that do, each asked in turn.
  bool application_willFinishLaunchingWithOptions(platform::Application& application,
                                                  const platform::LaunchOptions& launchOptions) override;
  // Tells every subscriber that implements it, ignores their answers and
  // answers true.
  bool application_didFinishLaunchingWithOptions(platform::Application& application,
                                                 const platform::LaunchOptions& launchOptions) override;

  // Asks every subscriber that implements it, in order, also after one
  // answered true; the logical or of their answers, false when none does.
  bool application_openURL_options(platform::Application& application, const platform::URL& url,
                                   const platform::Dictionary& options) override;
  // Asks every subscriber that implements it, each with a collecting handler
  // of its own; the logical or of their answers, false when none does. Once
  // every one of them has called its collecting handler, `restorationHandler`
  // is called once with all the objects they gave, in the order received.
  bool application_continueUserActivity_restorationHandler(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity,
      const platform::RestorationHandler& restorationHandler) override;
  // The logical or of the answers of every subscriber that implements it,
  // false when none does.
  bool application_willContinueUserActivityWithType(platform::Application& application,
                                                    const std::string& userActivityType) override;
  // Passed to every subscriber that implements it.
  void application_didUpdateUserActivity(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity) override;
  // Passed to every subscriber that implements it.
  void application_didFailToContinueUserActivityWithType_error(
      platform::Application& application, const std::string& userActivityType,
      const platform::PlatformError& error) override;

private:
  std::shared_ptr<ui::RuntimeFactory> factory_;
  std::string defaultModuleName_ = "main";
};

} // namespace modules
