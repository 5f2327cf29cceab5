/*
 * Checks the delegate's type before handing out the base runtime factory's root-view factory, and
 * stops the process when the check fails.
 */
#include "AppRuntimeFactory.h"

#include "RuntimeDelegateBase.h"

#include "platform/Console.h"

#include <cstdlib>

namespace modules {

std::shared_ptr<ui::RootViewFactory> AppRuntimeFactory::rootViewFactory() {
  if (dynamic_cast<RuntimeDelegateBase*>(delegate().get()) == nullptr) {
    platform::Console::error("fatal: the runtime factory's delegate must derive from RuntimeDelegateBase");
    std::abort();
  }
  return ui::RuntimeFactory::rootViewFactory();
}

} // namespace modules
