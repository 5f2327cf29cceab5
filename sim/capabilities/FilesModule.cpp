/*
 * Builds the script binding of the Files module, whose one method takes no arguments and returns a
 * map from each resolved application-group identifier to its folder path, read from the shared
 * context.
 */
#include "FilesModule.h"

#include "module-system/AppContext.h"

namespace capabilities {

modules::ModuleDefinition FilesModule::definition() const {
  ui::ScriptMethod containers{
      "appGroupContainers", 0, false,
      [weakSelf = weak_from_this()](const std::vector<ui::ScriptValue>&, ui::Respond) {
        // The lambda keeps only a weak reference, so once the module is destroyed the method
        // answers an empty object.
        auto self = std::static_pointer_cast<const FilesModule>(weakSelf.lock());
        return self ? self->appGroupContainers() : ui::ScriptValue::object();
      }};
  return {ModuleName, {{containers}}, {}};
}

ui::ScriptValue FilesModule::appGroupContainers() const {
  ui::ScriptValue map = ui::ScriptValue::object();
  if (auto context = appContext()) {
    for (const modules::AppGroupContainer& container : context->appGroupContainers()) {
      map[container.identifier] = container.folder.path();
    }
  }
  return map;
}

} // namespace capabilities
