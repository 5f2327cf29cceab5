// The script boundary over arbitrary keys and entries, both ways through the
// script engine, as a script's call and its answer go. The input's first byte
// picks one of the binding's six methods; the second nests every element of
// the first argument, when that is a list, four levels deeper per unit; the
// rest is the JSON text of the arguments. The arguments enter the engine and
// come back as the script hands them to a native method, the method answers
// exactly once, with a list, and that answer must enter the engine again to
// reach the callback.

#include "FuzzStore.h"
#include "StoreAnswers.h"

#include "ui-runtime/ScriptEngine.h"

#include <cstdint>
#include <mutex>
#include <string_view>

namespace {

using ui::NativeCall;
using ui::ScriptValue;

const ui::ScriptBinding& binding() {
  static const std::shared_ptr<ui::ScriptBinding> made =
      FuzzStore::shared().storeObject()->scriptBinding({});
  return *made;
}

// The script's side: a function that hands its arguments on to a native
// function, as a script calls a module's method, and a callback.
class ScriptSide {
public:
  static ScriptSide& shared() {
    static ScriptSide side;
    return side;
  }

  // The arguments as native code reads them after they entered the engine;
  // none when they are too deep to enter or have no plain form.
  std::optional<std::vector<ScriptValue>> handOver(const ScriptValue& arguments) {
    readAll_ = false;
    handedOver_.clear();
    if (!engine_.call(handOver_, {arguments}) || !readAll_) {
      return std::nullopt;
    }
    return std::move(handedOver_);
  }

  // Whether the elements of an answer reached the callback.
  bool answer(const ScriptValue& resultList) {
    return engine_.call(callback_, resultList.get<std::vector<ScriptValue>>()).has_value();
  }

private:
  ScriptSide() {
    engine_.defineFunction({"fuzz"}, "keep", [this](NativeCall& call) {
      handOver_ = call.keepFunction(0);
      callback_ = call.keepFunction(1);
      return std::optional<ScriptValue>();
    });
    engine_.defineFunction({"fuzz"}, "read", [this](NativeCall& call) {
      for (std::size_t i = 0; i < call.argumentCount(); ++i) {
        std::optional<ScriptValue> value = call.value(i);
        if (!value) {
          return std::optional<ScriptValue>();
        }
        handedOver_.push_back(std::move(*value));
      }
      readAll_ = true;
      return std::optional<ScriptValue>();
    });
    if (!engine_.evaluate(
            "fuzz.keep(function (args) { fuzz.read.apply(null, args); }, function () {});",
            "fuzz.js")) {
      fuzzFailure("the script side does not start");
    }
  }

  ui::ScriptEngine engine_;
  ui::ScriptFunctionId handOver_ = 0;
  ui::ScriptFunctionId callback_ = 0;
  std::vector<ScriptValue> handedOver_;
  bool readAll_ = false;
};

void nestElements(ScriptValue& list, std::size_t levels) {
  if (!list.is_array()) {
    return;
  }
  for (ScriptValue& element : list) {
    for (std::size_t level = 0; level < levels; ++level) {
      element = ScriptValue::array({std::move(element)});
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const ui::ScriptMethod& method = binding().methods[data[0] % binding().methods.size()];
  ScriptValue arguments = ScriptValue::parse(
      std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), nullptr, false);
  if (arguments.is_discarded()) {
    return 0;
  }
  if (!arguments.is_array()) {
    arguments = ScriptValue::array({std::move(arguments)});
  }
  if (!arguments.empty()) {
    nestElements(arguments[0], 4 * std::size_t(data[1]));
  }
  std::optional<std::vector<ScriptValue>> handedOver = ScriptSide::shared().handOver(arguments);
  if (!handedOver) {
    return 0; // the script's call throws before any native code runs
  }

  std::mutex mutex;
  std::vector<ScriptValue> answers;
  method.invoke(*handedOver, [&](ScriptValue answer) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(answer));
  });
  drainStoreQueue();
  std::lock_guard lock(mutex);
  if (answers.size() != 1 || !answers.front().is_array()) {
    fuzzFailure(method.name + " answered " + std::to_string(answers.size()) + " times");
  }
  if (!ScriptSide::shared().answer(answers.front())) {
    fuzzFailure("the answer of " + method.name + " cannot enter the script engine");
  }
  return 0;
}
