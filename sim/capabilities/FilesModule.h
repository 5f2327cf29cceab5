#pragma once

#include "module-system/Module.h"

namespace capabilities {

// The file-system module. Of the file system it offers the script the map of
// application-group containers ("appGroupContainers": group identifier to
// folder path) for the groups of the context's entitlements that resolve on
// this device.
class FilesModule : public modules::Module {
public:
  static constexpr const char* ModuleName = "Files";

  using Module::Module;

  modules::ModuleDefinition definition() const override;
  // The map that "appGroupContainers" answers; empty once the context is gone.
  ui::ScriptValue appGroupContainers() const;
};

} // namespace capabilities
