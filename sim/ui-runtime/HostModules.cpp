/*
 * Gathers the modules the script can reach and defines each of their methods in the engine as a
 * native function that forwards to callMethod. callMethod checks the argument count and the
 * callback, reads each argument as a plain value, then either invokes the method at once or queues
 * it. An asynchronous method gets a Respond from answerToScript that posts the first answer to the
 * main run loop, where deliverAnswer hands it to the callback. The engine is held only weakly, so
 * an answer that arrives after the engine is gone is dropped.
 */
#include "HostModules.h"

#include "ErrorRecord.h"
#include "JSON.h"
#include "NativeLog.h"
#include "ValueRelease.h"

#include "platform/RunLoop.h"

#include <atomic>

namespace ui {

namespace {

const std::vector<std::string> ModulesPath{"host", "modules"};

std::string argumentCountText(std::size_t count) {
  // 1 gives "1 argument"; 0 or 2 give "0 arguments" and "2 arguments".
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// Calls the script's callback with the elements of `resultList`. An answer
// that does not fit in the script engine's memory is dropped, and the
// callback gets an error record that says so in its place.
void deliverAnswer(ScriptEngine& engine, ScriptFunctionId callback, const std::string& methodName,
                   ScriptValue resultList) {
  std::vector<ScriptValue> arguments;
  // A result that is not an array becomes the callback's only argument.
  if (resultList.is_array()) {
    arguments = std::move(resultList.get_ref<ScriptValue::array_t&>());
  } else {
    arguments.push_back(std::move(resultList));
  }
  CallFailure failure{};
  // Only a lack of memory for the arguments leads to the error record; any other failed call is
  // left as it is.
  if (!engine.call(callback, arguments, &failure) && failure == CallFailure::NoMemoryForArguments) {
    // The answer's values are released before the second call, which carries only a short error
    // record.
    for (ScriptValue& argument : arguments) {
      releaseValue(argument);
    }
    engine.call(callback, {makeErrorRecord(methodName + ": out of memory: the answer does not "
                                                        "fit in the script engine")});
  }
}

// Posts the first answer of one asynchronous call to the main run loop, where
// it reaches the callback. A repeated answer is dropped on the thread that
// gives it: posted, it could arrive after the loop has returned and while the
// process is ending.
Respond answerToScript(std::weak_ptr<ScriptEngine> engine, ScriptFunctionId callback,
                       std::string methodName) {
  // Begun when the Respond is made and finished only when its posted task runs on the main loop.
  auto pending = platform::RunLoop::main().beginPendingWork();
  // Shared by every copy of the Respond; exchange lets exactly one caller through, even when
  // several threads answer at once.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [engine = std::move(engine), callback, methodName = std::move(methodName), pending,
          answered](ScriptValue resultList) {
    if (answered->exchange(true)) {
      return;
    }
    platform::RunLoop::main().post(
        [engine, callback, methodName, pending, resultList = std::move(resultList)]() mutable {
          // Finished before the engine check, so the pending work ends even when the engine is
          // gone.
          pending->finish();
          if (auto alive = engine.lock()) {
            deliverAnswer(*alive, callback, methodName, std::move(resultList));
            // The kept callback is released after its one delivery.
            alive->release(callback);
          }
        });
  };
}

std::optional<ScriptValue> callMethod(const std::weak_ptr<ScriptEngine>& engine,
                                      const ScriptModule& module, std::size_t methodIndex,
                                      NativeCall& call) {
  const ScriptMethod& method = module.binding->methods[methodIndex];
  const std::string fullName = module.name + "." + method.name;
  // An asynchronous method's count includes its callback: with argumentCount 3 it takes two values
  // and then a function.
  if (call.argumentCount() != method.argumentCount) {
    call.throwTypeError(fullName + " expects " + argumentCountText(method.argumentCount) +
                        (method.isAsync ? " (the last a callback function)" : "") + ", got " +
                        std::to_string(call.argumentCount()));
    return std::nullopt;
  }
  std::size_t valueCount = method.isAsync ? method.argumentCount - 1 : method.argumentCount;
  // The callback stands at index valueCount, the last argument.
  if (method.isAsync && !call.isFunction(valueCount)) {
    call.throwTypeError(fullName + " expects a callback function as its last argument");
    return std::nullopt;
  }
  std::vector<ScriptValue> arguments;
  for (std::size_t i = 0; i < valueCount; ++i) {
    // None when the argument has no plain form or nests deeper than the bound.
    auto value = call.value(i);
    if (!value) {
      call.throwTypeError(fullName + ": argument " + std::to_string(i + 1) +
                          " is not a plain value, or nests more than " +
                          std::to_string(JSONMaximumDepth) + " deep");
      return std::nullopt;
    }
    arguments.push_back(std::move(*value));
  }
  if (!method.isAsync) {
    // A synchronous method ignores the respond function; its result is returned from here, and so
    // from the defined function.
    return method.invoke(arguments, [](ScriptValue) {});
  }
  // The work copies the binding pointer and the method's index instead of the method, and keeps
  // the callback at once, while the call is still running.
  auto work = [binding = module.binding, methodIndex, arguments = std::move(arguments),
               respond = answerToScript(engine, call.keepFunction(valueCount), fullName)] {
    binding->methods[methodIndex].invoke(arguments, respond);
  };
  if (module.methodQueue) {
    module.methodQueue->async(std::move(work));
  } else {
    platform::RunLoop::main().post(std::move(work));
  }
  // An asynchronous call returns nothing here; its answer reaches the callback.
  return std::nullopt;
}

} // namespace

HostModules::HostModules() {
  for (const NativeModuleRegistration& registration : NativeModuleRegistry::registeredModules()) {
    const std::string name = registration.scriptName();
    auto module =
        std::dynamic_pointer_cast<NativeModule>(registration.moduleClass->createInstance());
    if (module) {
      module->setBridge(bridge_);
      add(ScriptModule{name, module->scriptBinding(ModuleParameters{name}), module->methodQueue()});
      // Kept here so that the modules outlive their bindings' use by the engine.
      moduleObjects_.push_back(std::move(module));
    } else {
      add(ScriptModule{name, nullptr, nullptr});
    }
  }
  // Providers come after registered modules, so a provider's module replaces a registered one of
  // the same name.
  for (ScriptModule& module : ScriptModuleProviders::modules()) {
    add(std::move(module));
  }
}

void HostModules::add(ScriptModule module) {
  // Only modules with a binding are stored, so install can use each binding without a check.
  if (!module.binding) {
    nativeLog(LogError, __FILE__, __LINE__,
              "Native module %@ gives no script binding; the script cannot reach it",
              {module.name});
    return;
  }
  // Removing the earlier module of the same name leaves exactly one per name, the latest.
  std::erase_if(modules_, [&](const ScriptModule& earlier) { return earlier.name == module.name; });
  modules_.push_back(std::move(module));
}

void HostModules::install(const std::shared_ptr<ScriptEngine>& engine) const {
  engine->defineObject(ModulesPath);
  // Weak, so the defined functions and pending answers do not keep the engine alive.
  std::weak_ptr<ScriptEngine> weakEngine = engine;
  for (const ScriptModule& module : modules_) {
    std::vector<std::string> modulePath{"host", "modules", module.name};
    engine->defineObject(modulePath);
    for (std::size_t i = 0; i < module.binding->methods.size(); ++i) {
      engine->defineFunction(modulePath, module.binding->methods[i].name,
                             [weakEngine, module, i](NativeCall& call) {
                               return callMethod(weakEngine, module, i, call);
                             });
    }
  }
}

} // namespace ui
