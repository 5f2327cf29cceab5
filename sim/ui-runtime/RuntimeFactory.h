#pragma once

#include "DefaultFactoryDelegate.h"
#include "RootViewFactory.h"
#include "ScriptRuntime.h"

#include "platform/ApplicationDelegate.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

enum class ReleaseLevel { Canary, Experimental, Stable };

// The information-dictionary key of the release-level setting.
inline constexpr const char* ReleaseLevelInfoKey = "RuntimeReleaseLevel";

// What the start operation was asked to start.
struct StartRequest {
  std::string moduleName;
  std::shared_ptr<platform::Window> window;
  platform::LaunchOptions launchOptions;
  std::optional<platform::URL> bundleURL;
  // The tables the runtime starts with: its delegate's provider at that time.
  std::shared_ptr<DependencyProvider> dependencyProvider;
};

// Starts the UI runtime for a delegate.
class RuntimeFactory : public platform::Object {
public:
  explicit RuntimeFactory(std::shared_ptr<DefaultFactoryDelegate> delegate);

  const std::shared_ptr<DefaultFactoryDelegate>& delegate() const { return delegate_; }

  virtual std::shared_ptr<RootViewFactory> rootViewFactory();

  // Starts the script's entry module `moduleName` and shows its root view in
  // `window`. The launch options reach the script unchanged, as the entry's
  // props (an empty object when there are none). The script runs for as long
  // as the factory lives.
  void startWithModuleName(const std::string& moduleName, const std::shared_ptr<platform::Window>& window,
                           const platform::LaunchOptions& launchOptions);

  // Lets tests watch every start; returns the previous observer.
  using StartObserver = std::function<void(const StartRequest&)>;
  static StartObserver setStartObserver(StartObserver observer);

private:
  std::shared_ptr<DefaultFactoryDelegate> delegate_;
  ReleaseLevel releaseLevel_;
  std::shared_ptr<ScriptRuntime> runtime_;
};

// The release level that the application's information dictionary sets:
// canary, experimental or stable in any letter case; stable otherwise.
ReleaseLevel releaseLevelFromInfo(const platform::Dictionary* info);

} // namespace ui
