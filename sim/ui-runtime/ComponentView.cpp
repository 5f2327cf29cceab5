/*
 * Gives ComponentView a runtime class named "ComponentView", under the root class and with a
 * default factory, and registers that class.
 */
#include "ComponentView.h"

namespace ui {

const platform::Class& ComponentView::runtimeClass() {
  static const platform::Class cls("ComponentView", &platform::Class::root(),
                                   platform::defaultFactory<ComponentView>());
  return cls;
}

} // namespace ui

PLATFORM_REGISTER_CLASS(ui::ComponentView)
