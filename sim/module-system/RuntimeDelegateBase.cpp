/*
 * Defines the runtime class of RuntimeDelegateBase: a root subclass whose instances come from its
 * default factory.
 */
#include "RuntimeDelegateBase.h"

namespace modules {

const platform::Class& RuntimeDelegateBase::runtimeClass() {
  // A function-local static is built once on first use, with thread-safe initialization, and every
  // call returns the same object.
  static const platform::Class cls("RuntimeDelegateBase", &platform::Class::root(),
                                   platform::defaultFactory<RuntimeDelegateBase>());
  return cls;
}

} // namespace modules
