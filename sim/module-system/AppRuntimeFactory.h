#pragma once

#include "ui-runtime/RuntimeFactory.h"

namespace modules {

// The module system's runtime factory. Its delegate must be an instance of
// RuntimeDelegateBase: asked for its root-view factory with any other
// delegate, it stops the process.
class AppRuntimeFactory : public ui::RuntimeFactory {
public:
  using ui::RuntimeFactory::RuntimeFactory;

  std::shared_ptr<ui::RootViewFactory> rootViewFactory() override;
};

} // namespace modules
