/*
 * Defines two test modules that reach scripts by different routes. TestEchoModule is a
 * NativeModule registered by class, and its binding lists each method with a name, an argument
 * count and whether the last argument is a callback. TestAdder is a binding returned by a provider
 * function. Both are registered by a static object's constructor before main runs. Every value
 * passed to record is printed and appended to the list from recordedValues, which tests read and
 * clear.
 */
#include "TestModules.h"

#include "NativeModule.h"
#include "ScriptModuleProviders.h"

#include "platform/Console.h"
#include "platform/Value.h"

#include <chrono>
#include <thread>

namespace ui::testing {

// A function-local static, so the list is built on first use whatever order other files' statics
// start in.
std::vector<ScriptValue>& recordedValues() {
  static std::vector<ScriptValue> values;
  return values;
}

namespace {

class TestEchoModule : public NativeModule {
public:
  static const platform::Class& runtimeClass() {
    static const platform::Class cls("TestEchoModule", &platform::Class::root(),
                                     platform::defaultFactory<TestEchoModule>());
    return cls;
  }

  std::shared_ptr<platform::SerialQueue> methodQueue() override { return queue_; }

  std::shared_ptr<ScriptBinding> scriptBinding(const ModuleParameters&) override {
    // The copied pointer lets echoLater check whether it runs on this queue.
    auto queue = queue_;
    return std::make_shared<ScriptBinding>(ScriptBinding{{
        {"echo", 1, false,
         [](const std::vector<ScriptValue>& arguments, Respond) { return arguments[0]; }},
        {"record", 1, false,
         [](const std::vector<ScriptValue>& arguments, Respond) {
           platform::Console::out("recorded: " + platform::compactJSON(arguments[0]));
           recordedValues().push_back(arguments[0]);
           return ScriptValue();
         }},
        {"echoLater", 3, true,
         [queue](const std::vector<ScriptValue>& arguments, Respond respond) {
           // Sleeps on the method queue for the given milliseconds, then answers [value, true when
           // running on that queue].
           std::this_thread::sleep_for(std::chrono::milliseconds(arguments[1].get<int>()));
           respond(ScriptValue::array({arguments[0], queue->isCurrent()}));
           return ScriptValue();
         }},
        {"answerTwice", 1, true,
         [](const std::vector<ScriptValue>&, Respond respond) {
           // Answers twice; the test sees only the first answer reach the script's callback.
           respond(ScriptValue::array({1}));
           respond(ScriptValue::array({2}));
           return ScriptValue();
         }},
    }});
  }

private:
  std::shared_ptr<platform::SerialQueue> queue_ =
      std::make_shared<platform::SerialQueue>("test-echo");
};

std::vector<ScriptModule> adderModules() {
  auto add = [](const std::vector<ScriptValue>& arguments, Respond respond) {
    // Both numbers are read as doubles, so add(2, 3) answers [5].
    respond(ScriptValue::array({arguments[0].get<double>() + arguments[1].get<double>()}));
    return ScriptValue();
  };
  return {ScriptModule{"TestAdder",
                       std::make_shared<ScriptBinding>(ScriptBinding{{{"add", 3, true, add}}}),
                       nullptr}};
}

// `registration` is built during static initialization, so linking this file in is enough to make
// both modules available to scripts.
struct Registration {
  Registration() {
    NativeModuleRegistry::registerModule({&TestEchoModule::runtimeClass(), "", false});
    ScriptModuleProviders::add(adderModules);
  }
} registration;

} // namespace

} // namespace ui::testing

PLATFORM_REGISTER_CLASS(ui::testing::TestEchoModule)
