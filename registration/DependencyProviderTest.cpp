/*
 * Checks the HST dependency provider tables. Two providers return the same tables as each other
 * and as the static providers. The class-name lists equal the platform's empty list and the module
 * provider table is empty. The component table maps each component name to its serving class, and
 * sixteen threads making the first request at once all get the same table.
 */
#include "HSTAppDependencyProvider.h"
#include "HSTModuleProviders.h"
#include "HSTModulesConformingToProtocolsProvider.h"
#include "HSTThirdPartyComponentsProvider.h"
#include "HSTUnstableModulesRequiringMainQueueSetupProvider.h"

#include "platform/EmptyConstants.h"
#include "ui-runtime/ComponentView.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

TEST(DependencyProviderTest, TwoProvidersHandOutTheIdenticalTables) {
  HSTAppDependencyProvider first;
  HSTAppDependencyProvider second;
  EXPECT_EQ(first.thirdPartyViewComponents(), second.thirdPartyViewComponents());
  // The instance hands out the same table the static provider returns.
  EXPECT_EQ(first.thirdPartyViewComponents(), HSTThirdPartyComponentsProvider::thirdPartyViewComponents());
  EXPECT_EQ(first.moduleProviders(), second.moduleProviders());
  EXPECT_EQ(first.moduleProviders(), HSTModuleProviders::moduleProviders());
  EXPECT_EQ(first.imageURLLoaderClassNames(), second.imageURLLoaderClassNames());
  EXPECT_EQ(first.imageDataDecoderClassNames(), second.imageDataDecoderClassNames());
  EXPECT_EQ(first.URLRequestHandlerClassNames(), second.URLRequestHandlerClassNames());
  EXPECT_EQ(first.unstableModulesRequiringMainQueueSetup(), second.unstableModulesRequiringMainQueueSetup());
}

TEST(DependencyProviderTest, ListsAreThePlatformsEmptyListAndTheProviderTableIsEmpty) {
  HSTAppDependencyProvider provider;
  const auto& empty = platform::emptyList<std::string>();
  EXPECT_EQ(provider.imageURLLoaderClassNames(), empty);
  EXPECT_EQ(provider.imageDataDecoderClassNames(), empty);
  EXPECT_EQ(provider.URLRequestHandlerClassNames(), empty);
  EXPECT_EQ(provider.unstableModulesRequiringMainQueueSetup(), empty);
  EXPECT_TRUE(provider.moduleProviders()->empty());
}

TEST(DependencyProviderTest, ComponentTableMapsEachNameToTheClassOfItsKind) {
  // Component name and the runtime name of the class that serves it, whole.
  const std::map<std::string, std::string> expected = {
      {"DateTimePicker", "DateTimePickerView"},
      {"ItemPicker", "ItemPickerView"},
      {"GestureButton", "GestureButtonView"},
      {"SafeAreaProvider", "SafeAreaProviderView"},
      {"SafeArea", "SafeAreaView"},
      {"WindowOverlay", "WindowOverlay"},
      {"ModalPage", "ModalPage"},
      {"PageContainer", "PageContainerView"},
      {"PageContentWrapper", "PageContentWrapper"},
      {"PageFooter", "PageFooter"},
      {"Page", "PageView"},
      {"PageNavigationContainer", "PageNavigationContainerView"},
      {"StackHeaderSettings", "StackHeaderSettings"},
      {"StackHeaderSlot", "StackHeaderSlot"},
      {"PageStack", "PageStackView"},
      {"SearchField", "SearchField"},
      {"StackPage", "StackPagePlaceholder"},
      {"StackHost", "StackHostPlaceholder"},
      {"TabBarPage", "TabBarPageView"},
      {"TabBarHost", "TabBarHostView"},
      {"SplitHost", "SplitHostPlaceholder"},
      {"SplitPage", "SplitPagePlaceholder"},
  };
  auto table = HSTThirdPartyComponentsProvider::thirdPartyViewComponents();
  std::map<std::string, std::string> actual;
  for (const auto& [name, cls] : *table) {
    // ASSERT stops at the first null class, so name() is never called on null.
    ASSERT_NE(cls, nullptr) << name;
    actual[name] = cls->name();
  }
  EXPECT_EQ(actual, expected);

  // Only these four are expected outside ComponentView; every other entry must derive from it.
  const std::set<std::string> placeholders = {"StackPage", "StackHost", "SplitHost", "SplitPage"};
  for (const auto& [name, cls] : *table) {
    EXPECT_EQ(cls->isSubclassOf(ui::ComponentView::runtimeClass()), placeholders.count(name) == 0)
        << name;
  }
  EXPECT_TRUE(table->at("ModalPage")->isSubclassOf(*table->at("Page")));
  EXPECT_TRUE(table->at("PageNavigationContainer")->isSubclassOf(*table->at("PageContainer")));
}

// Runs `request` on many threads released at once and checks that all of
// them got the one object.
template <class Request> void expectOneObjectFromConcurrentFirstRequests(Request request) {
  // Sixteen threads make the overlap of first requests likely.
  constexpr int threadCount = 16;
  // Slots start default-initialized, so a thread that never wrote its slot fails the not-null
  // check.
  std::vector<decltype(request())> results(threadCount);
  // A start gate: each thread yields until every thread exists, so the requests run as close
  // together as possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) {
    threads.emplace_back([&, i] {
      while (!go) {
        std::this_thread::yield();
      }
      // Each thread writes only its own slot, and all are joined before reading, so no lock is
      // needed.
      results[i] = request();
    });
  }
  go = true;
  for (auto& thread : threads) {
    thread.join();
  }
  for (const auto& result : results) {
    EXPECT_NE(result, nullptr);
    // Every result must equal the first, so a single differing table fails.
    EXPECT_EQ(result, results.front());
  }
}

// This binary runs each test in a process of its own, so these are the
// tables' first requests.
TEST(DependencyProviderTest, ConcurrentFirstRequestsOfTheComponentTableGetOneTable) {
  // The static function itself is passed as the request.
  expectOneObjectFromConcurrentFirstRequests(HSTThirdPartyComponentsProvider::thirdPartyViewComponents);
}

TEST(DependencyProviderTest, ConcurrentFirstRequestsOfTheModuleProviderTableGetOneTable) {
  expectOneObjectFromConcurrentFirstRequests(HSTModuleProviders::moduleProviders);
}
