#pragma once

#include "platform/Class.h"
#include "platform/Object.h"

namespace ui {

// The runtime's base class of native component views.
class ComponentView : public platform::Object {
public:
  static const platform::Class& runtimeClass();
};

} // namespace ui
