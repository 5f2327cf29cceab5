#include "BridgeModule.h"

#include "ModuleProvider.h"

#include "platform/Console.h"
#include "ui-runtime/NativeLog.h"
#include "ui-runtime/ScriptModuleProviders.h"

#include <mutex>

namespace modules {

namespace {

std::string joinedNames(const std::vector<RegisteredModule>& modules) {
  std::string names;
  for (const RegisteredModule& registered : modules) {
    names += (names.empty() ? "" : ", ") + registered.name;
  }
  return names;
}

std::mutex currentContextMutex;
// The context of the bridge module that the runtime set up last: the one whose
// modules the script reaches.
std::weak_ptr<AppContext> currentContext;

std::vector<ui::ScriptModule> scriptModulesOfCurrentContext() {
  std::shared_ptr<AppContext> context;
  {
    std::lock_guard lock(currentContextMutex);
    context = currentContext.lock();
  }
  return context ? context->moduleRegistry().scriptModules() : std::vector<ui::ScriptModule>();
}

// The runtime makes this module when it starts, on the main queue, and hands
// it the bridge before it asks the module providers; so the context's modules
// exist when the runtime offers them to the script.
struct BridgeModuleLoader {
  BridgeModuleLoader() {
    ui::NativeModuleRegistry::registerModule(
        {&BridgeModule::runtimeClass(), BridgeModule::ScriptName, true});
    ui::ScriptModuleProviders::add(scriptModulesOfCurrentContext);
  }
};

const BridgeModuleLoader bridgeModuleLoader;

} // namespace

const platform::Class& BridgeModule::runtimeClass() {
  static const platform::Class cls("ModuleSystemBridgeModule", &platform::Class::root(),
                                   platform::defaultFactory<BridgeModule>());
  return cls;
}

BridgeModule::BridgeModule() : context_(AppContext::create()) {}

void BridgeModule::setBridge(const std::shared_ptr<ui::Bridge>&) {
  registerModules(ModuleProvider::lookUp()->getModuleClasses(), context_);
  if (context_) {
    {
      std::lock_guard lock(currentContextMutex);
      currentContext = context_;
    }
    auto modules = context_->moduleRegistry().modules();
    platform::Console::out("modules: " + std::to_string(modules.size()) +
                           " registered: " + joinedNames(modules));
  }
}

std::shared_ptr<ui::ScriptBinding> BridgeModule::scriptBinding(const ui::ModuleParameters&) {
  return std::make_shared<ui::ScriptBinding>();
}

void BridgeModule::invalidate() {
  context_.reset();
}

void BridgeModule::registerModules(const ModuleClassList& classes,
                                   const std::weak_ptr<AppContext>& context) {
  for (const ModuleClass* moduleClass : classes) {
    auto strongContext = context.lock();
    if (!strongContext) {
      ui::nativeLog(ui::LogError, __FILE_NAME__, __LINE__,
                    "Module %@ is not registered: the application context no longer exists",
                    {moduleClass->typeName()});
      continue;
    }
    std::shared_ptr<Module> module = moduleClass->create(strongContext);
    std::string name = module->definition().name;
    strongContext->moduleRegistry().registerModule(name.empty() ? moduleClass->typeName() : name,
                                                   std::move(module));
  }
}

} // namespace modules

PLATFORM_REGISTER_CLASS(modules::BridgeModule)
