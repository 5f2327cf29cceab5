#pragma once

#include "DefaultFactoryDelegate.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

struct RootViewConfiguration {
  // Answers the bundle location; built to hold the delegate weakly.
  std::function<std::optional<platform::URL>()> bundleURL;
  bool newArchitectureEnabled = true;
};

// A configuration whose bundle-location callback asks `delegate` while it
// exists and answers none once it is gone.
RootViewConfiguration makeRootViewConfiguration(const std::shared_ptr<DefaultFactoryDelegate>& delegate);

// Makes the runtime's root views from a configuration.
class RootViewFactory : public platform::Object {
public:
  explicit RootViewFactory(RootViewConfiguration configuration) : configuration_(std::move(configuration)) {}

  std::optional<platform::URL> bundleURL() const { return configuration_.bundleURL(); }

private:
  RootViewConfiguration configuration_;
};

} // namespace ui
