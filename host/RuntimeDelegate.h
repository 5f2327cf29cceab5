#pragma once

#include "module-system/RuntimeDelegateBase.h"

// Tells the runtime where the script bundle is: the package's resource
// "main.jsbundle", unless the asking bridge already carries a location.
class RuntimeDelegate : public modules::RuntimeDelegateBase {
public:
  static const platform::Class& runtimeClass();

  std::optional<platform::URL> sourceURLForBridge(const ui::Bridge& bridge) override;
  // Looks the resource up again at every call; none when the package lacks it.
  std::optional<platform::URL> bundleURL() override;
};
