#include "ScriptEngine.h"

#include "EngineText.h"
#include "EngineValues.h"
#include "ProtectedCall.h"

#include "platform/Console.h"
#include "platform/MemoryReserve.h"

#include <duktape.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

namespace ui {

struct ScriptEngine::NativeEntry {
  ScriptEngine* engine;
  NativeFunction function;
};

namespace {

constexpr const char* NativeEntryKey = DUK_HIDDEN_SYMBOL("nativeEntry");
// The engine's own String function, kept before any script runs, so that a
// script that replaces the global one changes nothing that the host shows.
constexpr const char* BuiltinStringKey = DUK_HIDDEN_SYMBOL("builtinString");

[[noreturn]] void stopOnFatalError(void*, const char* message) {
  platform::Console::error(std::string("script engine: fatal error: ") +
                           (message ? message : "(no message)"));
  std::abort();
}

std::string stringAt(duk_context* context, duk_idx_t index) {
  duk_size_t size = 0;
  const char* data = duk_get_lstring(context, index, &size);
  return data ? utf8FromEngine(std::string_view(data, size), LoneSurrogates::Replace)
              : std::string();
}

duk_ret_t encodeJSON(duk_context* context, void*) {
  duk_json_encode(context, -1);
  return 1;
}

// Pushes the script's own text of the value at `index`, as String(value)
// gives it: a symbol as "Symbol(description)", an error as "Name: message".
void pushShownText(duk_context* context, duk_idx_t index) {
  index = duk_normalize_index(context, index);
  duk_push_heap_stash(context);
  duk_get_prop_string(context, -1, BuiltinStringKey);
  duk_remove(context, -2);
  duk_dup(context, index);
  duk_call(context, 1);
}

// Pushes the text of the value at `index` as a log line shows it: an object
// or a list as JSON, anything else (a cyclic object too) as String(value).
void pushLogText(duk_context* context, duk_idx_t index) {
  index = duk_normalize_index(context, index);
  if (duk_is_object(context, index) && !duk_is_function(context, index) &&
      !duk_is_error(context, index)) {
    duk_dup(context, index);
    if (duk_safe_call(context, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS &&
        duk_is_string(context, -1)) {
      return;
    }
    duk_pop(context);
  }
  pushShownText(context, index);
}

// Replaces the thrown value on top by its description: the script's text of
// it and, for an error that knows them, " (file:line)".
duk_ret_t describeThrown(duk_context* context, void*) {
  duk_idx_t thrown = duk_normalize_index(context, -1);
  pushShownText(context, thrown);
  if (duk_is_error(context, thrown)) {
    duk_get_prop_string(context, thrown, "fileName");
    duk_get_prop_string(context, thrown, "lineNumber");
    if (duk_is_string(context, -2) && duk_is_number(context, -1)) {
      duk_push_sprintf(context, "%s (%s:%ld)", duk_get_string(context, -3),
                       duk_get_string(context, -2), static_cast<long>(duk_get_int(context, -1)));
      return 1;
    }
    duk_pop_2(context);
  }
  return 1;
}

// Pushes the object reached from the global object through `objectPath`,
// making every missing object on the way.
void pushObjectAt(duk_context* context, const std::vector<std::string>& objectPath) {
  duk_push_global_object(context);
  for (const std::string& name : objectPath) {
    if (!duk_get_prop_lstring(context, -1, name.data(), name.size()) ||
        !duk_is_object(context, -1)) {
      duk_pop(context);
      duk_push_object(context);
      duk_dup(context, -1);
      duk_put_prop_lstring(context, -3, name.data(), name.size());
    }
    duk_remove(context, -2);
  }
}

// Runs a step of the engine's set-up, which has nothing to fall back on.
template <typename Step> void setUp(duk_context* context, Step& step) {
  if (protectedCall(context, step, 0, 0) != ProtectedOutcome::Returned) {
    stopOnFatalError(nullptr, "cannot set up the script engine");
  }
}

} // namespace

bool NativeCall::isFunction(std::size_t index) const {
  return index < argumentCount_ && duk_is_function(engine_.context_, static_cast<duk_idx_t>(index));
}

bool NativeCall::isString(std::size_t index) const {
  auto at = static_cast<duk_idx_t>(index);
  return index < argumentCount_ && duk_is_string(engine_.context_, at) &&
         !duk_is_symbol(engine_.context_, at);
}

std::optional<ScriptValue> NativeCall::value(std::size_t index) const {
  return index < argumentCount_ ? readPlainValue(engine_.context_, static_cast<duk_idx_t>(index))
                                : ScriptValue();
}

std::string NativeCall::text(std::size_t index) const {
  duk_context* context = engine_.context_;
  if (isString(index)) {
    return stringAt(context, static_cast<duk_idx_t>(index));
  }
  struct {
    duk_idx_t index;
    duk_ret_t operator()(duk_context* inner) {
      pushLogText(inner, index);
      return 1;
    }
  } show{static_cast<duk_idx_t>(index)};
  ProtectedOutcome outcome = protectedCall(context, show, 0, 1);
  if (outcome == ProtectedOutcome::OutOfMemory) {
    duk_pop(context);
    throw std::bad_alloc();
  }
  if (outcome == ProtectedOutcome::Threw) {
    duk_safe_to_string(context, -1); // what the value's own toString threw
  }
  std::string text = stringAt(context, -1);
  duk_pop(context);
  return text;
}

ScriptFunctionId NativeCall::keepFunction(std::size_t index) {
  struct {
    duk_idx_t index;
    ScriptFunctionId id;
    duk_ret_t operator()(duk_context* inner) {
      duk_push_heap_stash(inner);
      duk_dup(inner, index);
      duk_put_prop_index(inner, -2, id);
      return 0;
    }
  } keep{static_cast<duk_idx_t>(index), engine_.lastFunctionId_ + 1};
  if (protectedCall(engine_.context_, keep, 0, 0) != ProtectedOutcome::Returned) {
    throw std::bad_alloc(); // the engine has no room for one more property
  }
  return ++engine_.lastFunctionId_;
}

ScriptEngine::ScriptEngine() : context_(createNotingHeap(stopOnFatalError)) {
  if (context_ == nullptr) {
    stopOnFatalError(nullptr, "cannot create the engine's heap");
  }
  auto keepBuiltinString = [](duk_context* inner) -> duk_ret_t {
    duk_push_heap_stash(inner);
    duk_get_global_string(inner, "String");
    duk_put_prop_string(inner, -2, BuiltinStringKey);
    return 0;
  };
  setUp(context_, keepBuiltinString);
}

ScriptEngine::~ScriptEngine() {
  tornDown_ = true;
  duk_destroy_heap(context_);
}

void ScriptEngine::defineObject(const std::vector<std::string>& objectPath) {
  auto define = [&objectPath](duk_context* inner) -> duk_ret_t {
    pushObjectAt(inner, objectPath);
    return 0;
  };
  setUp(context_, define);
}

void ScriptEngine::defineFunction(const std::vector<std::string>& objectPath,
                                  const std::string& name, NativeFunction function) {
  natives_.push_back(std::make_unique<NativeEntry>(NativeEntry{this, std::move(function)}));
  auto define = [&objectPath, &name, entry = natives_.back().get()](duk_context* inner) {
    pushObjectAt(inner, objectPath);
    duk_push_c_function(inner, callNative, DUK_VARARGS);
    duk_push_pointer(inner, entry);
    duk_put_prop_string(inner, -2, NativeEntryKey);
    duk_put_prop_lstring(inner, -2, name.data(), name.size());
    return duk_ret_t(0);
  };
  setUp(context_, define);
}

duk_ret_t ScriptEngine::callNative(duk_context* context) {
  duk_push_current_function(context);
  duk_get_prop_string(context, -1, NativeEntryKey);
  auto* entry = static_cast<NativeEntry*>(duk_get_pointer(context, -1));
  duk_pop_2(context);
  if (entry->engine->tornDown_) {
    return 0; // undefined
  }
  // The engine throws by jumping over this frame, so every object with a
  // destructor lives in runNative and is gone before the throw.
  return entry->engine->runNative(*entry) ? 1 : duk_throw(context);
}

void ScriptEngine::pushError(int errorType, const char* message) {
  struct {
    duk_errcode_t type;
    const char* message;
    duk_ret_t operator()(duk_context* inner) {
      duk_push_error_object_raw(inner, type, nullptr, 0, "%s", message);
      return 1;
    }
  } push{errorType, message};
  // Should the engine have no room for the error, the engine's own error
  // about that takes its place.
  protectedCall(context_, push, 0, 1);
}

bool ScriptEngine::runNative(NativeEntry& entry) {
  platform::MemoryReserve::keep();
  NativeCall call(*this, static_cast<std::size_t>(duk_get_top(context_)));
  try {
    std::optional<ScriptValue> result = entry.function(call);
    if (call.typeError_) {
      pushError(DUK_ERR_TYPE_ERROR, call.typeError_->c_str());
      return false;
    }
    if (!result) {
      duk_push_undefined(context_);
      return true;
    }
    if (pushPlainValue(context_, *result)) {
      return true;
    }
    pushError(DUK_ERR_ERROR, "native failure: the answer nests too deeply for the script");
  } catch (const std::bad_alloc&) {
    pushError(DUK_ERR_ERROR, NativeOutOfMemoryMessage);
  } catch (const std::exception& failure) {
    pushError(DUK_ERR_ERROR, (std::string("native failure: ") + failure.what()).c_str());
  }
  return false;
}

void ScriptEngine::reportErrorAtTop() {
  if (protectedCall(context_, describeThrown, nullptr, 1, 1) != ProtectedOutcome::Returned) {
    duk_safe_to_string(context_, -1);
  }
  // The description is as long as the script made it: memory may run out
  // while native code copies it, and the report is then one short line.
  try {
    platform::Console::error("script error: " + stringAt(context_, -1));
  } catch (const std::bad_alloc&) {
    platform::Console::error(
        "script error: out of memory: the error does not fit in native memory");
  }
  duk_pop(context_);
}

bool ScriptEngine::evaluate(const std::string& source, const std::string& fileName) {
  auto run = [&source, &fileName](duk_context* inner) -> duk_ret_t {
    duk_push_lstring(inner, fileName.data(), fileName.size());
    duk_compile_lstring_filename(inner, 0, source.data(), source.size());
    duk_call(inner, 0);
    return 1;
  };
  bool ran = protectedCall(context_, run, 0, 1) == ProtectedOutcome::Returned;
  if (!ran) {
    reportErrorAtTop();
    return false;
  }
  duk_pop(context_);
  return true;
}

std::optional<ScriptValue> ScriptEngine::call(ScriptFunctionId function,
                                              const std::vector<ScriptValue>& arguments,
                                              CallFailure* failure) {
  duk_idx_t top = duk_get_top(context_);
  auto fail = [&](CallFailure why, const char* report) {
    duk_set_top(context_, top);
    platform::Console::error(std::string("script error: ") + report);
    if (failure) {
      *failure = why;
    }
    return std::nullopt;
  };
  struct {
    ScriptFunctionId function;
    duk_ret_t operator()(duk_context* inner) {
      duk_push_heap_stash(inner);
      duk_get_prop_index(inner, -1, function);
      return 1;
    }
  } fetch{function};
  try {
    if (protectedCall(context_, fetch, 0, 1) != ProtectedOutcome::Returned) {
      throw std::bad_alloc();
    }
    for (const ScriptValue& argument : arguments) {
      if (!pushPlainValue(context_, argument)) {
        return fail(CallFailure::ArgumentTooDeep,
                    "an argument nests too deeply to enter the script");
      }
    }
  } catch (const std::bad_alloc&) {
    return fail(CallFailure::NoMemoryForArguments,
                "out of memory: the arguments do not fit in the script engine");
  }
  if (duk_pcall(context_, static_cast<duk_idx_t>(arguments.size())) != DUK_EXEC_SUCCESS) {
    reportErrorAtTop();
    if (failure) {
      *failure = CallFailure::FunctionFailed;
    }
    return std::nullopt;
  }
  try {
    std::optional<ScriptValue> result = readPlainValue(context_, -1);
    duk_pop(context_);
    return result.value_or(ScriptValue());
  } catch (const std::bad_alloc&) {
    return fail(CallFailure::FunctionFailed,
                "out of memory: the result does not fit in native memory");
  }
}

void ScriptEngine::release(ScriptFunctionId function) {
  struct {
    ScriptFunctionId function;
    duk_ret_t operator()(duk_context* inner) {
      duk_push_heap_stash(inner);
      duk_del_prop_index(inner, -1, function);
      return 0;
    }
  } forget{function};
  // Should the engine have no room to forget it, the function stays kept.
  protectedCall(context_, forget, 0, 0);
}

} // namespace ui
