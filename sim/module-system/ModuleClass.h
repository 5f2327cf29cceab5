#pragma once

#include "Module.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace modules {

// Designates a module class: its type name, and how the system builds an
// instance bound to an application context. Each class has one ModuleClass
// object for the life of the process, so lists hold it by address.
class ModuleClass {
public:
  using Factory =
      std::function<std::shared_ptr<Module>(const std::shared_ptr<AppContext>& context)>;

  ModuleClass(std::string typeName, Factory factory)
      : typeName_(std::move(typeName)), factory_(std::move(factory)) {}
  ModuleClass(const ModuleClass&) = delete;
  ModuleClass& operator=(const ModuleClass&) = delete;

  // The factory of a module type constructed from its context.
  template <class T> static Factory factoryOf() {
    return [](const std::shared_ptr<AppContext>& context) { return std::make_shared<T>(context); };
  }

  const std::string& typeName() const { return typeName_; }

  // A new instance bound to `context`, already told that it was created.
  std::shared_ptr<Module> create(const std::shared_ptr<AppContext>& context) const {
    std::shared_ptr<Module> module = factory_(context);
    module->didCreate();
    return module;
  }

private:
  std::string typeName_;
  Factory factory_;
};

using ModuleClassList = std::vector<const ModuleClass*>;

} // namespace modules
