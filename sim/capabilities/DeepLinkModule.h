#pragma once

#include "module-system/Module.h"

namespace capabilities {

// Offers the script the deep-link capability's initial URL ("getInitialURL":
// the URL as text, or null) and sends it a "url" event, body {"url": TEXT},
// for every URL-received notification while the module lives.
class DeepLinkModule : public modules::Module {
public:
  static constexpr const char* ModuleName = "DeepLink";
  static constexpr const char* URLEvent = "url";

  using Module::Module;

  modules::ModuleDefinition definition() const override;
  void didCreate() override;
};

} // namespace capabilities
