#pragma once

#include "platform/Object.h"
#include "ui-runtime/DependencyProvider.h"

// The component table: which native view class serves each component name
// that the script uses.
class HSTThirdPartyComponentsProvider : public platform::Object {
public:
  // Built once, on the first request from any thread; the same table after.
  static ui::ComponentTable thirdPartyViewComponents();
};
