// The native view classes of the component families: date and time picker,
// item picker, gesture recognition, safe-area insets and navigation
// containers. They are found by runtime name; this machine draws nothing, so
// they carry no behaviour of their own.

#include "platform/Class.h"
#include "ui-runtime/ComponentView.h"

#include <deque>

namespace {

struct ViewClass {
  const char* name;
  // The class it derives from; none for the base component view.
  const char* superclass;
  // Placeholders are plain objects, not views.
  bool isView;
};

constexpr ViewClass viewClasses[] = {
    {"DateTimePickerView", nullptr, true},
    {"ItemPickerView", nullptr, true},
    {"GestureButtonView", nullptr, true},
    {"SafeAreaProviderView", nullptr, true},
    {"SafeAreaView", nullptr, true},
    {"WindowOverlay", nullptr, true},
    {"PageView", nullptr, true},
    {"ModalPage", "PageView", true},
    {"PageContainerView", nullptr, true},
    {"PageNavigationContainerView", "PageContainerView", true},
    {"PageContentWrapper", nullptr, true},
    {"PageFooter", nullptr, true},
    {"StackHeaderSettings", nullptr, true},
    {"StackHeaderSlot", nullptr, true},
    {"PageStackView", nullptr, true},
    {"SearchField", nullptr, true},
    {"StackPagePlaceholder", nullptr, false},
    {"StackHostPlaceholder", nullptr, false},
    {"TabBarPageView", nullptr, true},
    {"TabBarHostView", nullptr, true},
    {"SplitHostPlaceholder", nullptr, false},
    {"SplitPagePlaceholder", nullptr, false},
};

struct ViewClassLoader {
  std::deque<platform::Class> classes;

  ViewClassLoader() {
    for (const ViewClass& view : viewClasses) {
      const platform::Class* superclass = view.superclass ? platform::ClassRegistry::lookup(view.superclass)
                                          : view.isView   ? &ui::ComponentView::runtimeClass()
                                                          : &platform::Class::root();
      classes.emplace_back(view.name, superclass,
                           view.isView ? platform::defaultFactory<ui::ComponentView>()
                                       : platform::defaultFactory<platform::Object>());
      platform::ClassRegistry::registerClass(classes.back());
    }
  }
};

const ViewClassLoader viewClassLoader PLATFORM_CLASS_LOAD;

} // namespace
