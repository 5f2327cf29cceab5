/*
 * Tests buildModuleProviders with three rows covering each outcome: an unknown class name, a
 * registered class whose instance lacks ui::ModuleProviding, and a conforming class. Native-log
 * entries are captured through a temporary sink and checked for order, level, file, line and text.
 * A second test checks that the application's table is empty and is built without reports.
 */
#include "HSTModuleProviders.h"

#include "platform/Class.h"
#include "ui-runtime/NativeLog.h"
#include "ui-runtime/NativeModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These counters let the test see that the refused provider was constructed once and then
// destroyed rather than kept.
int refusedCreated = 0;
int refusedAlive = 0;

class ProperProvider : public platform::Object, public ui::ModuleProviding {
public:
  static const platform::Class& runtimeClass() {
    static const platform::Class cls("TestProperProvider", &platform::Class::root(),
                                     platform::defaultFactory<ProperProvider>());
    return cls;
  }
  std::shared_ptr<ui::NativeModule> getModule(const ui::ModuleParameters&) override { return nullptr; }
};

class RefusedProvider : public platform::Object {
public:
  static const platform::Class& runtimeClass() {
    static const platform::Class cls("TestRefusedProvider", &platform::Class::root(),
                                     platform::defaultFactory<RefusedProvider>());
    return cls;
  }
  RefusedProvider() {
    ++refusedCreated;
    ++refusedAlive;
  }
  ~RefusedProvider() override { --refusedAlive; }
};

} // namespace

PLATFORM_REGISTER_CLASS(ProperProvider)
PLATFORM_REGISTER_CLASS(RefusedProvider)

TEST(ModuleProvidersTest, UsableRowsOnlyWithOneReportPerUnusableRow) {
  std::vector<ui::LogEntry> log;
  auto previous = ui::setLogSink([&](const ui::LogEntry& entry) { log.push_back(entry); });
  auto table = HSTModuleProviders::buildModuleProviders({{"Missing", "TestNoSuchProvider"},
                                                         {"Refused", "TestRefusedProvider"},
                                                         {"Proper", "TestProperProvider"}});
  // The previous sink is restored before any assertion, so a failing ASSERT cannot leave installed
  // the capturing lambda that refers to the local vector.
  ui::setLogSink(previous);

  ASSERT_EQ(table->size(), 1u);
  EXPECT_NE(dynamic_cast<ProperProvider*>(table->at("Proper").get()), nullptr);
  EXPECT_EQ(refusedCreated, 1);
  EXPECT_EQ(refusedAlive, 0);

  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].level, ui::LogError);
  EXPECT_EQ(log[0].file, "HSTModuleProviders.cpp");
  EXPECT_EQ(log[0].line, 32);
  EXPECT_EQ(log[0].message, "Module provider TestNoSuchProvider cannot be found in the runtime");
  EXPECT_EQ(log[1].level, ui::LogError);
  EXPECT_EQ(log[1].line, 38);
  EXPECT_EQ(log[1].message, "Module provider TestRefusedProvider does not conform to ModuleProviding");
}

TEST(ModuleProvidersTest, ApplicationTableIsEmptyAndBuiltWithoutReports) {
  int reports = 0;
  auto previous = ui::setLogSink([&](const ui::LogEntry&) { ++reports; });
  auto table = HSTModuleProviders::moduleProviders();
  ui::setLogSink(previous);
  EXPECT_TRUE(table->empty());
  EXPECT_EQ(reports, 0);
}
