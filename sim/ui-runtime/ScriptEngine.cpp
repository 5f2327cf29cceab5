#include "ScriptEngine.h"

#include "EngineText.h"
#include "EngineValues.h"

#include "platform/Console.h"

#include <duktape.h>

#include <cstdlib>
#include <exception>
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

// The JSON text of the value at `index` as a log line shows it, or none:
// encoding a cyclic object throws, which must not unwind through native
// frames.
std::optional<std::string> jsonAt(duk_context* context, duk_idx_t index) {
  duk_dup(context, index);
  std::optional<std::string> json;
  if (duk_safe_call(context, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS &&
      duk_is_string(context, -1)) {
    json = stringAt(context, -1);
  }
  duk_pop(context);
  return json;
}

// Pushes the script's own text of the value at `index`, as String(value)
// gives it: a symbol as "Symbol(description)", an error as "Name: message".
// May throw, so it runs only inside a protected call.
void pushShownText(duk_context* context, duk_idx_t index) {
  index = duk_normalize_index(context, index);
  duk_push_heap_stash(context);
  duk_get_prop_string(context, -1, BuiltinStringKey);
  duk_remove(context, -2);
  duk_dup(context, index);
  duk_call(context, 1);
}

duk_ret_t shownTextOfTop(duk_context* context, void*) {
  pushShownText(context, -1);
  return 1;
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
  auto at = static_cast<duk_idx_t>(index);
  if (isString(index)) {
    return stringAt(context, at);
  }
  if (duk_is_object(context, at) && !duk_is_function(context, at) && !duk_is_error(context, at)) {
    if (auto json = jsonAt(context, at)) {
      return *json;
    }
  }
  duk_dup(context, at);
  if (duk_safe_call(context, shownTextOfTop, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
    duk_safe_to_string(context, -1);
  }
  std::string text = stringAt(context, -1);
  duk_pop(context);
  return text;
}

ScriptFunctionId NativeCall::keepFunction(std::size_t index) {
  duk_context* context = engine_.context_;
  ScriptFunctionId id = ++engine_.lastFunctionId_;
  duk_push_heap_stash(context);
  duk_dup(context, static_cast<duk_idx_t>(index));
  duk_put_prop_index(context, -2, id);
  duk_pop(context);
  return id;
}

ScriptEngine::ScriptEngine()
    : context_(duk_create_heap(nullptr, nullptr, nullptr, nullptr, stopOnFatalError)) {
  if (context_ == nullptr) {
    stopOnFatalError(nullptr, "cannot create the engine's heap");
  }
  duk_push_heap_stash(context_);
  duk_get_global_string(context_, "String");
  duk_put_prop_string(context_, -2, BuiltinStringKey);
  duk_pop(context_);
}

ScriptEngine::~ScriptEngine() {
  duk_destroy_heap(context_);
}

void ScriptEngine::pushObjectAt(const std::vector<std::string>& objectPath) {
  duk_push_global_object(context_);
  for (const std::string& name : objectPath) {
    if (!duk_get_prop_lstring(context_, -1, name.data(), name.size()) ||
        !duk_is_object(context_, -1)) {
      duk_pop(context_);
      duk_push_object(context_);
      duk_dup(context_, -1);
      duk_put_prop_lstring(context_, -3, name.data(), name.size());
    }
    duk_remove(context_, -2);
  }
}

void ScriptEngine::defineObject(const std::vector<std::string>& objectPath) {
  pushObjectAt(objectPath);
  duk_pop(context_);
}

void ScriptEngine::defineFunction(const std::vector<std::string>& objectPath,
                                  const std::string& name, NativeFunction function) {
  natives_.push_back(std::make_unique<NativeEntry>(NativeEntry{this, std::move(function)}));
  pushObjectAt(objectPath);
  duk_push_c_function(context_, callNative, DUK_VARARGS);
  duk_push_pointer(context_, natives_.back().get());
  duk_put_prop_string(context_, -2, NativeEntryKey);
  duk_put_prop_lstring(context_, -2, name.data(), name.size());
  duk_pop(context_);
}

duk_ret_t ScriptEngine::callNative(duk_context* context) {
  duk_push_current_function(context);
  duk_get_prop_string(context, -1, NativeEntryKey);
  auto* entry = static_cast<NativeEntry*>(duk_get_pointer(context, -1));
  duk_pop_2(context);
  // The engine throws by unwinding over this frame, so every object with a
  // destructor lives in runNative and is gone before the throw.
  return entry->engine->runNative(*entry) ? 1 : duk_throw(context);
}

bool ScriptEngine::runNative(NativeEntry& entry) {
  NativeCall call(*this, static_cast<std::size_t>(duk_get_top(context_)));
  std::optional<ScriptValue> result;
  std::string nativeFailure;
  try {
    result = entry.function(call);
  } catch (const std::exception& failure) {
    nativeFailure = failure.what();
  }
  if (!nativeFailure.empty()) {
    duk_push_error_object_raw(context_, DUK_ERR_ERROR, nullptr, 0, "native failure: %s",
                              nativeFailure.c_str());
    return false;
  }
  if (call.typeError_) {
    duk_push_error_object_raw(context_, DUK_ERR_TYPE_ERROR, nullptr, 0, "%s",
                              call.typeError_->c_str());
    return false;
  }
  if (!result) {
    duk_push_undefined(context_);
  } else if (!pushPlainValue(context_, *result)) {
    duk_push_error_object_raw(context_, DUK_ERR_ERROR, nullptr, 0,
                              "native failure: the answer nests too deeply for the script");
    return false;
  }
  return true;
}

void ScriptEngine::reportErrorAtTop() {
  duk_safe_call(context_, describeThrown, nullptr, 1, 1);
  platform::Console::error("script error: " + stringAt(context_, -1));
  duk_pop(context_);
}

bool ScriptEngine::evaluate(const std::string& source, const std::string& fileName) {
  duk_push_lstring(context_, fileName.data(), fileName.size());
  if (duk_pcompile_lstring_filename(context_, 0, source.data(), source.size()) !=
          DUK_EXEC_SUCCESS ||
      duk_pcall(context_, 0) != DUK_EXEC_SUCCESS) {
    reportErrorAtTop();
    return false;
  }
  duk_pop(context_);
  return true;
}

std::optional<ScriptValue> ScriptEngine::call(ScriptFunctionId function,
                                              const std::vector<ScriptValue>& arguments) {
  duk_idx_t top = duk_get_top(context_);
  duk_push_heap_stash(context_);
  duk_get_prop_index(context_, -1, function);
  duk_remove(context_, -2);
  for (const ScriptValue& argument : arguments) {
    if (!pushPlainValue(context_, argument)) {
      duk_set_top(context_, top);
      platform::Console::error("script error: an argument nests too deeply to enter the script");
      return std::nullopt;
    }
  }
  if (duk_pcall(context_, static_cast<duk_idx_t>(arguments.size())) != DUK_EXEC_SUCCESS) {
    reportErrorAtTop();
    return std::nullopt;
  }
  std::optional<ScriptValue> result = readPlainValue(context_, -1);
  duk_pop(context_);
  return result.value_or(ScriptValue());
}

void ScriptEngine::release(ScriptFunctionId function) {
  duk_push_heap_stash(context_);
  duk_del_prop_index(context_, -1, function);
  duk_pop(context_);
}

} // namespace ui
