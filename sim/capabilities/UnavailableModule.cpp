/*
 * Builds modules for capabilities that this machine lacks. The factory shares one immutable
 * capability record among every module it creates. Each module's definition turns every listed
 * method name into an asynchronous method that fails with a descriptive message.
 */
#include "UnavailableModule.h"

namespace capabilities {

modules::ModuleClass::Factory UnavailableModule::factoryFor(UnavailableCapability capability) {
  auto shared = std::make_shared<const UnavailableCapability>(std::move(capability));
  return [shared](const std::shared_ptr<modules::AppContext>& context) {
    return std::make_shared<UnavailableModule>(context, shared);
  };
}

modules::ModuleDefinition UnavailableModule::definition() const {
  modules::ModuleDefinition definition{capability_->moduleName, {}, {}};
  for (const std::string& methodName : capability_->methodNames) {
    // For example, Camera, takePicture and reason R give "Camera.takePicture is not available on
    // this device: R".
    std::string message = capability_->moduleName + "." + methodName +
                          " is not available on this device: " + capability_->reason;
    // The methods read no argument but the script's callback.
    definition.binding.methods.push_back(
        {methodName, 1, true, [message](const std::vector<ui::ScriptValue>&, ui::Respond respond) {
           respond(ui::ScriptValue::array({{{"message", message}}}));
           return ui::ScriptValue();
         }});
  }
  return definition;
}

} // namespace capabilities
