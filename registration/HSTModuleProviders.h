#pragma once

#include "platform/Object.h"
#include "ui-runtime/DependencyProvider.h"

#include <map>
#include <memory>
#include <string>

// Module name to the runtime name of that module's provider class.
using ModuleProviderData = std::map<std::string, std::string>;
using MutableModuleProviderTable = std::shared_ptr<std::map<std::string, platform::ObjectPtr>>;

// The module provider table: the module-provider object of each module that
// the runtime obtains through one. The application's data names none.
class HSTModuleProviders : public platform::Object {
public:
  // Built once from the application's data, on the first request from any
  // thread; the same table after.
  static ui::ModuleProviderTable moduleProviders();

  // One provider object per row of `data` whose class exists and whose
  // instance answers the module-provider request; every other row is
  // reported through the native log and left out.
  static MutableModuleProviderTable buildModuleProviders(const ModuleProviderData& data);
};
