#pragma once

#include "platform/Class.h"
#include "ui-runtime/DefaultFactoryDelegate.h"

namespace modules {

// The runtime-delegate base class that the module system's runtime factory
// requires of its delegate.
class RuntimeDelegateBase : public ui::DefaultFactoryDelegate {
public:
  static const platform::Class& runtimeClass();
};

} // namespace modules
