#pragma once

#include "platform/Object.h"
#include "ui-runtime/ScriptBinding.h"

#include <memory>
#include <string>
#include <vector>

namespace modules {

class AppContext;

// What a module offers the script: the name it declares (empty lets the
// system use the class's type name), its methods, and the names of the events
// it sends.
struct ModuleDefinition {
  std::string name;
  ui::ScriptBinding binding;
  std::vector<std::string> events;
};

// A module of the native-module system, bound to the application context that
// built it. It holds the context weakly: the context holds its modules.
class Module : public platform::Object {
public:
  explicit Module(std::weak_ptr<AppContext> context) : context_(std::move(context)) {}

  virtual ModuleDefinition definition() const = 0;
  // Runs once the module is made and shared, before it is registered.
  virtual void didCreate() {}

protected:
  // None once the context is gone.
  std::shared_ptr<AppContext> appContext() const { return context_.lock(); }

private:
  std::weak_ptr<AppContext> context_;
};

} // namespace modules
