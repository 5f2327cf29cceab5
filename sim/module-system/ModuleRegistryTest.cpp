/*
 * Tests the registry's replace-or-drop rule and BridgeModule::registerModules, using a test module
 * whose definition declares whatever name it was given. NamedModule records that didCreate ran and
 * exposes its context, so the bridge tests can check how each module was created and bound.
 * namesOf reduces a registry to its names in order, which shows both which entries survive and
 * where they sit.
 */
#include "ModuleRegistry.h"
#include "AppContext.h"
#include "BridgeModule.h"
#include "ModuleClass.h"

#include "ui-runtime/LogRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A module declaring the name it was given.
class NamedModule : public modules::Module {
public:
  // The context is held weakly by the Module base; appContext() later yields it, or null once the
  // context is gone.
  NamedModule(std::weak_ptr<modules::AppContext> context, std::string name)
      : Module(std::move(context)), name_(std::move(name)) {}
  // Only the name is filled in. An empty name is how the bridge test gets a class to fall back to
  // its type name, "UndeclaredType".
  modules::ModuleDefinition definition() const override { return {name_, {}, {}}; }
  bool created = false;
  void didCreate() override { created = true; }
  std::shared_ptr<modules::AppContext> context() const { return appContext(); }

private:
  std::string name_;
};

// Captures `name` by value, so every module the factory creates declares that name.
modules::ModuleClass::Factory declaring(std::string name) {
  return [name](const std::shared_ptr<modules::AppContext>& context) {
    return std::make_shared<NamedModule>(context, name);
  };
}

// A module with an empty context, for tests that use only the registry and never reach the
// context.
std::shared_ptr<NamedModule> named(const char* name) {
  return std::make_shared<NamedModule>(std::weak_ptr<modules::AppContext>(), name);
}

std::vector<std::string> namesOf(const modules::ModuleRegistry& registry) {
  std::vector<std::string> names;
  for (const auto& registered : registry.modules()) {
    names.push_back(registered.name);
  }
  return names;
}

} // namespace

// Expected order "A", "B": replacing "A" kept its first position. The single log entry is the info
// line for the dropped "B".
TEST(ModuleRegistryTest, LaterRegistrationReplacesUnlessTheEarlierIsProtected) {
  modules::ModuleRegistry registry;
  auto first = named("A");
  auto replacement = named("A");
  auto protectedOne = named("B");
  auto dropped = named("B");
  ui::LogRecorder log;
  EXPECT_TRUE(registry.registerModule("A", first));
  EXPECT_TRUE(registry.registerModule("B", protectedOne, true));
  EXPECT_TRUE(registry.registerModule("A", replacement));
  EXPECT_FALSE(registry.registerModule("B", dropped));
  EXPECT_EQ(namesOf(registry), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(registry.module("A"), replacement);
  EXPECT_EQ(registry.module("B"), protectedOne);
  // "C" was never registered, so the lookup answers null.
  EXPECT_FALSE(registry.module("C"));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].level, ui::LogInfo);
}

// sameName declares "Declared" a second time, yet the names list holds it once. The looked-up
// module's flag and context show that didCreate ran and that it is bound to this context.
TEST(BridgeModuleTest, RegistersEachListedModuleBoundToTheContextUnderItsDeclaredName) {
  const modules::ModuleClass declared("DeclaredType", declaring("Declared"));
  const modules::ModuleClass undeclared("UndeclaredType", declaring(""));
  const modules::ModuleClass sameName("LaterType", declaring("Declared"));
  auto context = std::make_shared<modules::AppContext>(modules::CodeSignEntitlements{});
  modules::BridgeModule::registerModules({&declared, &undeclared, &sameName}, context);

  EXPECT_EQ(namesOf(context->moduleRegistry()),
            (std::vector<std::string>{"Declared", "UndeclaredType"}));
  auto module =
      std::dynamic_pointer_cast<NamedModule>(context->moduleRegistry().module("Declared"));
  ASSERT_TRUE(module);
  EXPECT_TRUE(module->created);
  EXPECT_EQ(module->context(), context);
}

TEST(BridgeModuleTest, WithoutAContextEveryEntryIsSkippedWithAnError) {
  const modules::ModuleClass first("FirstType", declaring("First"));
  const modules::ModuleClass second("SecondType", declaring("Second"));
  // The shared_ptr temporary is destroyed at the end of this statement, so `gone` has already
  // expired when registerModules runs.
  std::weak_ptr<modules::AppContext> gone =
      std::make_shared<modules::AppContext>(modules::CodeSignEntitlements{});
  ui::LogRecorder log;
  modules::BridgeModule::registerModules({&first, &second}, gone);
  // One error per listed class; the second entry names its class, "SecondType".
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].level, ui::LogError);
  EXPECT_NE(log.entries[1].message.find("SecondType"), std::string::npos);
}
