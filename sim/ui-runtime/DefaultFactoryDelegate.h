#pragma once

#include "Bridge.h"
#include "DependencyProvider.h"

#include "platform/Object.h"
#include "platform/URL.h"

#include <memory>
#include <optional>

namespace ui {

// The runtime factory's default delegate: it carries the dependency provider
// and answers where the script bundle is. Applications derive from it.
class DefaultFactoryDelegate : public platform::Object {
public:
  const std::shared_ptr<DependencyProvider>& dependencyProvider() const { return dependencyProvider_; }
  void setDependencyProvider(std::shared_ptr<DependencyProvider> provider) {
    dependencyProvider_ = std::move(provider);
  }

  // The bundle location; the default knows none.
  virtual std::optional<platform::URL> bundleURL() { return std::nullopt; }
  // The script source location for `bridge`; the default asks `bundleURL`.
  virtual std::optional<platform::URL> sourceURLForBridge(const Bridge& bridge);
  virtual bool newArchitectureEnabled() const { return true; }

private:
  std::shared_ptr<DependencyProvider> dependencyProvider_;
};

} // namespace ui
