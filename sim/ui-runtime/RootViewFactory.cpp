/*
 * Builds a root view configuration from a delegate.
 */
#include "RootViewFactory.h"

namespace ui {

RootViewConfiguration makeRootViewConfiguration(const std::shared_ptr<DefaultFactoryDelegate>& delegate) {
  // Captured weakly, so the configuration does not keep the delegate alive;
  // newArchitectureEnabled, by contrast, is read once, here.
  std::weak_ptr<DefaultFactoryDelegate> weakDelegate = delegate;
  return RootViewConfiguration{
      [weakDelegate]() -> std::optional<platform::URL> {
        auto strongDelegate = weakDelegate.lock();
        return strongDelegate ? strongDelegate->bundleURL() : std::nullopt;
      },
      delegate->newArchitectureEnabled()};
}

} // namespace ui
