/*
 * Tests provider lookup order, the base provider's empty answers, entitlement decoding with its
 * log entries, app-group container resolution and the loader's registration order. A helper
 * registers the test classes under runtime names, keeping one class object per template argument.
 * The loader tests swap out the subscriber and handler registries in SetUp and restore them in
 * TearDown. They record construction order through a file-level pointer to the fixture's vector.
 */
#include "ModuleProvider.h"
#include "AppContext.h"
#include "AppDelegateSubscriber.h"
#include "ApplicationLoader.h"
#include "CodeSignEntitlements.h"
#include "ForwardingSubscriber.h"
#include "RuntimeDelegateHandler.h"

#include "platform/TemporaryDevice.h"
#include "ui-runtime/LogRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>
#include <vector>

namespace {

// Distinct template arguments give distinct types, so typeid can tell which provider lookup built.
template <int N> class NumberedProvider : public modules::ModuleProvider {};
using QualifiedProvider = NumberedProvider<1>;
using PlainProvider = NumberedProvider<2>;

// The class object is static per T, so a second call for the same T keeps the first name;
// registration itself happens on every call.
template <class T>
const platform::Class& classNamed(const char* name, const platform::Class& superclass) {
  static const platform::Class cls(name, &superclass, platform::defaultFactory<T>());
  platform::ClassRegistry::registerClass(cls);
  return cls;
}

} // namespace

TEST(ModuleProviderTest, LookupTriesTheBundleQualifiedNameThenThePlainNameThenTheBaseClass) {
  classNamed<QualifiedProvider>("Qualified.LookupProvider",
                                modules::ModuleProvider::runtimeClass());
  classNamed<PlainProvider>("LookupProvider", modules::ModuleProvider::runtimeClass());
  // This class is registered under the bundle-qualified name but lies outside the provider
  // hierarchy, so lookup must skip it and fall to the plain name.
  classNamed<platform::Object>("OtherKind.LookupProvider", platform::Class::root());
  struct Case {
    platform::Dictionary info;
    const char* name;
    const std::type_info& expected;
  };
  // With bundle name Qualified, lookup tries Qualified.LookupProvider first and finds it. An empty
  // info dictionary, an unknown bundle name, a non-provider class or a numeric bundle name all
  // fall through to plain LookupProvider. An unknown provider name ends at the base class.
  const Case cases[] = {
      {{{"CFBundleName", "Qualified"}}, "LookupProvider", typeid(QualifiedProvider)},
      {platform::Dictionary::object(), "LookupProvider", typeid(PlainProvider)},
      {{{"CFBundleName", "Unknown"}}, "LookupProvider", typeid(PlainProvider)},
      {{{"CFBundleName", "OtherKind"}}, "LookupProvider", typeid(PlainProvider)},
      {{{"CFBundleName", 7}}, "LookupProvider", typeid(PlainProvider)},
      {{{"CFBundleName", "Qualified"}}, "NoSuchProvider", typeid(modules::ModuleProvider)},
  };
  for (const Case& c : cases) {
    // Each case gets its own device built from its info dictionary, which is where the bundle name
    // comes from.
    platform::TemporaryDevice device(c.info);
    auto provider = modules::ModuleProvider::lookUp(c.name);
    ASSERT_TRUE(provider);
    const modules::ModuleProvider& found = *provider;
    EXPECT_EQ(typeid(found), c.expected) << c.info.dump() << " " << c.name;
  }
}

TEST(ModuleProviderTest, BaseProviderHasNothingToRegister) {
  modules::ModuleProvider provider;
  EXPECT_TRUE(provider.getModuleClasses().empty());
  EXPECT_TRUE(provider.getAppDelegateSubscribers().empty());
  EXPECT_TRUE(provider.getRuntimeDelegateHandlers()->empty());
  EXPECT_FALSE(provider.getAppCodeSignEntitlements().appGroups);
}

TEST(CodeSignEntitlementsTest, DecodesTheOptionalGroupListAndLogsOnlyBadText) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> appGroups;
    std::size_t logEntries;
  };
  // Only non-object text, or a non-null member that is not a list of texts, logs. A null member,
  // an absent member and an empty list all decode quietly.
  const Case cases[] = {
      {"{}", std::nullopt, 0},
      {R"({"appGroups": null, "other": 1})", std::nullopt, 0},
      {R"({"appGroups": []})", std::vector<std::string>{}, 0},
      {R"({"appGroups": ["group.a", "group.b"]})", std::vector<std::string>{"group.a", "group.b"},
       0},
      {R"({"appGroups": "group.a"})", std::nullopt, 1},
      {R"({"appGroups": ["group.a", 2]})", std::nullopt, 1},
      {"[]", std::nullopt, 1},
      {"{", std::nullopt, 1},
      {"", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case, so entry counts do not carry over between cases.
    ui::LogRecorder log;
    EXPECT_EQ(modules::CodeSignEntitlements::fromJSON(c.text).appGroups, c.appGroups) << c.text;
    ASSERT_EQ(log.entries.size(), c.logEntries) << c.text;
    if (c.logEntries != 0) {
      EXPECT_EQ(log.entries[0].level, ui::LogError);
    }
  }
}

TEST(AppContextTest, ContainersOfTheGroupsThatResolveInListOrder) {
  platform::TemporaryDevice device;
  // Directories are made for group.b and group.a out of list order, plus one outside the app-group
  // folder. The expected containers follow the context's list order and drop both the missing
  // group and the path that climbs out with ../.
  for (const char* group : {"group.b", "group.a"}) {
    std::filesystem::create_directories(device.home() + "/Shared/AppGroup/" + group);
  }
  std::filesystem::create_directories(device.home() + "/Shared/escaped");
  modules::AppContext context(
      {std::vector<std::string>{"group.a", "group.missing", "../escaped", "group.b"}});
  const auto& containers = context.appGroupContainers();
  ASSERT_EQ(containers.size(), 2u);
  EXPECT_EQ(containers[0].identifier, "group.a");
  EXPECT_EQ(containers[0].folder.path(), device.home() + "/Shared/AppGroup/group.a");
  EXPECT_EQ(containers[1].identifier, "group.b");

  // Empty entitlements give no containers.
  EXPECT_TRUE(modules::AppContext({}).appGroupContainers().empty());
}

namespace {

// This is set only while a loader test runs; the subscriber and handler constructors append to it,
// so it records construction order.
std::vector<std::string>* created = nullptr;

template <int N> class NamedSubscriber : public modules::AppDelegateSubscriber {
public:
  NamedSubscriber() { created->push_back("subscriber " + std::to_string(N)); }
};

template <int N> class NamedHandler : public modules::RuntimeDelegateHandler {
public:
  NamedHandler() { created->push_back("handler " + std::to_string(N)); }
};

template <int N> const platform::Class* subscriberClass() {
  static const platform::Class cls("TestSubscriber" + std::to_string(N),
                                   &modules::AppDelegateSubscriber::runtimeClass(),
                                   platform::defaultFactory<NamedSubscriber<N>>());
  return &cls;
}

template <int N> const platform::Class* handlerClass() {
  static const platform::Class cls("TestHandler" + std::to_string(N),
                                   &modules::RuntimeDelegateHandler::runtimeClass(),
                                   platform::defaultFactory<NamedHandler<N>>());
  return &cls;
}

class RegisteringProvider : public modules::ModuleProvider {
public:
  // This is static so each test can choose the handler list before the loader makes its own
  // instance of the provider.
  static bool withHandlers;
  modules::SubscriberClassList getAppDelegateSubscribers() const override {
    return {subscriberClass<1>(), subscriberClass<2>()};
  }
  modules::DelegateHandlerList getRuntimeDelegateHandlers() const override {
    if (!withHandlers) {
      return ModuleProvider::getRuntimeDelegateHandlers();
    }
    // The priorities are developer-tools 20, bundle-loader 10 and 0 for the rest. Stable
    // descending order therefore builds handler 4, then 2 and 5 in list order, then 1 and 3.
    return std::make_shared<const std::vector<modules::DelegateHandlerEntry>>(
        std::vector<modules::DelegateHandlerEntry>{
            {"unlisted-a", handlerClass<1>()},
            {"bundle-loader", handlerClass<2>()},
            {"unlisted-b", handlerClass<3>()},
            {"developer-tools", handlerClass<4>()},
            {"bundle-loader", handlerClass<5>()},
        });
  }
};
bool RegisteringProvider::withHandlers = false;

class LoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    created = &created_;
    // The provider is registered under a plain name, which lookUp tries after any bundle-qualified
    // name.
    classNamed<RegisteringProvider>("RegisteringProvider", modules::ModuleProvider::runtimeClass());
    // The registries start empty, so each test sees only what its own call registers; the previous
    // lists come back in TearDown.
    previousSubscribers_ = modules::SubscriberRegistry::replaceAll({});
    previousHandlers_ = modules::RuntimeDelegateHandlerRegistry::replaceAll({});
  }
  void TearDown() override {
    modules::SubscriberRegistry::replaceAll(previousSubscribers_);
    modules::RuntimeDelegateHandlerRegistry::replaceAll(previousHandlers_);
    created = nullptr;
  }

  platform::TemporaryDevice device_;
  std::vector<std::string> created_;
  modules::SubscriberList previousSubscribers_;
  modules::RuntimeDelegateHandlerList previousHandlers_;
};

} // namespace

TEST_F(LoaderTest, ForwardingSubscriberFirstThenOneInstancePerListedClassInOrder) {
  RegisteringProvider::withHandlers = false;
  modules::ApplicationLoader::registerFromModuleProvider("RegisteringProvider");
  auto subscribers = modules::SubscriberRegistry::snapshot();
  ASSERT_EQ(subscribers.size(), 3u);
  EXPECT_NE(dynamic_cast<modules::ForwardingSubscriber*>(subscribers[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<NamedSubscriber<1>*>(subscribers[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<NamedSubscriber<2>*>(subscribers[2].get()), nullptr);
  // The forwarding subscriber is made directly rather than from the class list, so it leaves no
  // entry in the construction record.
  EXPECT_EQ(created_, (std::vector<std::string>{"subscriber 1", "subscriber 2"}));
  EXPECT_TRUE(modules::RuntimeDelegateHandlerRegistry::snapshot().empty());
}

TEST_F(LoaderTest, HandlersByDescendingPackagePriorityKeepingListOrderAmongEquals) {
  RegisteringProvider::withHandlers = true;
  modules::ApplicationLoader::registerFromModuleProvider("RegisteringProvider");
  EXPECT_EQ(created_,
            (std::vector<std::string>{"subscriber 1", "subscriber 2", "handler 4", "handler 2",
                                      "handler 5", "handler 1", "handler 3"}));
  EXPECT_EQ(modules::RuntimeDelegateHandlerRegistry::snapshot().size(), 5u);
}

TEST_F(LoaderTest, WithoutAProviderOnlyTheForwardingSubscriberIsRegistered) {
  // No class is registered under this name, so lookUp yields the base provider, which lists
  // nothing and leaves only the forwarding subscriber.
  modules::ApplicationLoader::registerFromModuleProvider("NoSuchProvider");
  auto subscribers = modules::SubscriberRegistry::snapshot();
  ASSERT_EQ(subscribers.size(), 1u);
  EXPECT_NE(dynamic_cast<modules::ForwardingSubscriber*>(subscribers[0].get()), nullptr);
}
