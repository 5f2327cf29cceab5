#pragma once

#include "platform/Object.h"

#include <string>

namespace ui {

// A native module object that the runtime offers the script.
class NativeModule : public platform::Object {};

// What the runtime hands a module provider when it asks for a module.
struct ModuleParameters {
  std::string moduleName;
};

// The module-provider protocol: one request, which gives the module object.
class ModuleProviding {
public:
  virtual ~ModuleProviding() = default;
  virtual std::shared_ptr<NativeModule> getModule(const ModuleParameters& parameters) = 0;
};

} // namespace ui
