#pragma once

#include "AppContext.h"
#include "ModuleClass.h"

#include "platform/Class.h"
#include "ui-runtime/NativeModule.h"

#include <memory>

namespace modules {

// The module system's own module in the UI runtime. When the runtime creates
// it, it creates the application context; when the runtime hands it the
// bridge, it builds the modules that the application's provider lists and
// registers them in the context.
class BridgeModule : public ui::NativeModule {
public:
  static constexpr const char* ScriptName = "ModuleSystem";
  static const platform::Class& runtimeClass();

  BridgeModule();

  // None once the module is invalidated.
  std::shared_ptr<AppContext> appContext() const { return context_; }

  void setBridge(const std::shared_ptr<ui::Bridge>& bridge) override;
  // It offers the script nothing itself; the script reaches the context's
  // modules under their own names.
  std::shared_ptr<ui::ScriptBinding> scriptBinding(const ui::ModuleParameters& parameters) override;
  // Releases the context and, with it, its modules.
  void invalidate() override;

  // Builds one instance of each class, in list order, bound to `context`, and
  // registers it under the name its definition declares (the class's type
  // name when it declares none). Without a context an entry is skipped with
  // an error entry in the native log.
  static void registerModules(const ModuleClassList& classes,
                              const std::weak_ptr<AppContext>& context);

private:
  std::shared_ptr<AppContext> context_;
};

} // namespace modules
