/*
 * Registers RuntimeDelegate as a runtime class derived from RuntimeDelegateBase and answers where
 * the script comes from: the bridge's own URL when it has one, else main.jsbundle looked up in the
 * main bundle on each call.
 */
#include "RuntimeDelegate.h"

#include "platform/Bundle.h"

const platform::Class& RuntimeDelegate::runtimeClass() {
  static const platform::Class cls("RuntimeDelegate", &modules::RuntimeDelegateBase::runtimeClass(),
                                   platform::defaultFactory<RuntimeDelegate>());
  return cls;
}

PLATFORM_REGISTER_CLASS(RuntimeDelegate)

std::optional<platform::URL> RuntimeDelegate::sourceURLForBridge(const ui::Bridge& bridge) {
  if (bridge.bundleURL()) {
    return bridge.bundleURL();
  }
  return bundleURL();
}

std::optional<platform::URL> RuntimeDelegate::bundleURL() {
  auto bundle = platform::Bundle::mainBundle();
  return bundle ? bundle->URLForResource("main", "jsbundle") : std::nullopt;
}
