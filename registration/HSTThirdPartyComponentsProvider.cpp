/*
 * Builds the component table from the fixed componentRows array. On the first call, under
 * std::call_once, each component name is paired with the class the registry finds for its class
 * name, and the finished shared map is returned to every later caller. Most rows map a component
 * name to a differently named view or placeholder class; the named constants cover the rows where
 * both names are the same.
 */
#include "HSTThirdPartyComponentsProvider.h"

#include <array>
#include <mutex>

namespace {

// Must match the row count of componentRows: more rows fail to compile, while fewer would leave
// trailing rows with null names.
constexpr std::size_t componentCount = 22;

// In these rows the component name is also the runtime name of its class.
constexpr const char* WindowOverlay = "WindowOverlay";
constexpr const char* ModalPage = "ModalPage";
constexpr const char* PageContentWrapper = "PageContentWrapper";
constexpr const char* PageFooter = "PageFooter";
constexpr const char* StackHeaderSettings = "StackHeaderSettings";
constexpr const char* StackHeaderSlot = "StackHeaderSlot";
constexpr const char* SearchField = "SearchField";

struct ComponentRow {
  const char* componentName;
  const char* className;
};

constexpr std::array<ComponentRow, componentCount> componentRows{{
    {"DateTimePicker", "DateTimePickerView"},
    {"ItemPicker", "ItemPickerView"},
    {"GestureButton", "GestureButtonView"},
    {"SafeAreaProvider", "SafeAreaProviderView"},
    {"SafeArea", "SafeAreaView"},
    {WindowOverlay, WindowOverlay},
    {ModalPage, ModalPage},
    {"PageContainer", "PageContainerView"},
    {PageContentWrapper, PageContentWrapper},
    {PageFooter, PageFooter},
    {"Page", "PageView"},
    {"PageNavigationContainer", "PageNavigationContainerView"},
    {StackHeaderSettings, StackHeaderSettings},
    {StackHeaderSlot, StackHeaderSlot},
    {"PageStack", "PageStackView"},
    {SearchField, SearchField},
    {"StackPage", "StackPagePlaceholder"},
    {"StackHost", "StackHostPlaceholder"},
    {"TabBarPage", "TabBarPageView"},
    {"TabBarHost", "TabBarHostView"},
    {"SplitHost", "SplitHostPlaceholder"},
    {"SplitPage", "SplitPagePlaceholder"},
}};

} // namespace

ui::ComponentTable HSTThirdPartyComponentsProvider::thirdPartyViewComponents() {
  static ui::ComponentTable thirdPartyComponents;
  static std::once_flag nativeComponentsToken;
  std::call_once(nativeComponentsToken, [] {
    // Every class named here is part of this executable, so every lookup
    // finds its class.
    std::array<std::string, componentCount> keys;
    std::array<const platform::Class*, componentCount> classes;
    for (std::size_t row = 0; row < componentCount; ++row) {
      keys[row] = componentRows[row].componentName;
      classes[row] = platform::ClassRegistry::lookup(componentRows[row].className);
    }
    auto table = std::make_shared<std::map<std::string, const platform::Class*>>();
    for (std::size_t row = 0; row < componentCount; ++row) {
      // Names in componentRows are distinct; if one repeated, emplace would silently keep only the
      // first row.
      table->emplace(std::move(keys[row]), classes[row]);
    }
    // The table is published only once it is complete, so callers never see a partly filled map.
    thirdPartyComponents = std::move(table);
  });
  return thirdPartyComponents;
}
