/*
 * By default, a bridge's script source is wherever bundleURL points.
 */
#include "DefaultFactoryDelegate.h"

namespace ui {

std::optional<platform::URL> DefaultFactoryDelegate::sourceURLForBridge(const Bridge&) { return bundleURL(); }

} // namespace ui
