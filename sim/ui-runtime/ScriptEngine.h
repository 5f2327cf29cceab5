#pragma once

#include "ScriptBinding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct duk_hthread;

namespace ui {

// A script function that the engine keeps for native code until released.
using ScriptFunctionId = std::uint32_t;

// Why a call of a kept function gave no result.
enum class CallFailure {
  // The function did not run: an argument nests too deeply to enter the
  // script, or memory ran out while the arguments entered it.
  ArgumentTooDeep,
  NoMemoryForArguments,
  // The function ran: it threw, or memory ran out while its result came out.
  FunctionFailed,
};

class ScriptEngine;

// One call of a native function by the script: what native code can ask of
// the arguments, and the error to throw back.
class NativeCall {
public:
  std::size_t argumentCount() const { return argumentCount_; }
  bool isFunction(std::size_t index) const;
  // A symbol is no text.
  bool isString(std::size_t index) const;
  // The argument as a plain value (undefined reads as null); none for a
  // function, a value that has no plain form, such as a cyclic object, or
  // one nested more than JSONMaximumDepth deep. A text keeps its lone
  // surrogates, so it is then not UTF-8 (see `LoneSurrogates::Keep`).
  std::optional<ScriptValue> value(std::size_t index) const;
  // The argument as a log line shows it: a string as it is, an object or a
  // list as JSON, anything else (an error, a symbol) as String(value) gives
  // it.
  std::string text(std::size_t index) const;
  // Keeps the function at `index` for later calls through the engine.
  ScriptFunctionId keepFunction(std::size_t index);
  // Makes the call throw a TypeError with `message` once the native function
  // has returned.
  void throwTypeError(std::string message) { typeError_ = std::move(message); }

private:
  friend class ScriptEngine;
  NativeCall(ScriptEngine& engine, std::size_t argumentCount)
      : engine_(engine), argumentCount_(argumentCount) {}

  ScriptEngine& engine_;
  std::size_t argumentCount_;
  std::optional<std::string> typeError_;
};

// The embedded JavaScript engine (Duktape). It runs on the thread that uses
// it, one piece of script at a time. A script exception never leaves it: it is
// reported on standard error with its message and, where known, file and line.
// Memory that runs out while a value crosses between the script and native
// code, or while a native function builds its answer, fails that one call:
// the script's call throws, or a call into the script gives no result. Only a
// set-up of the engine that fails is fatal: it is reported and aborts the
// process. A native function called by a finalizer while the engine is
// destroyed does not run.
class ScriptEngine {
public:
  // What a native function answers: a plain value, or none for undefined.
  using NativeFunction = std::function<std::optional<ScriptValue>(NativeCall& call)>;

  ScriptEngine();
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Makes the object reached from the global object through `objectPath`,
  // with every missing object on the way.
  void defineObject(const std::vector<std::string>& objectPath);
  // Defines the function `name` on that object.
  void defineFunction(const std::vector<std::string>& objectPath, const std::string& name,
                      NativeFunction function);

  // Runs `source` as a script from `fileName`; false when it threw.
  bool evaluate(const std::string& source, const std::string& fileName);
  // Calls a kept function; its result as a plain value (null when it has
  // none), or none, with the reason in `failure` when given. Every failure is
  // reported on standard error, and the engine goes on.
  std::optional<ScriptValue> call(ScriptFunctionId function,
                                  const std::vector<ScriptValue>& arguments,
                                  CallFailure* failure = nullptr);
  // Lets a kept function go.
  void release(ScriptFunctionId function);

private:
  friend class NativeCall;
  struct NativeEntry;

  static int callNative(duk_hthread* context);
  bool runNative(NativeEntry& entry);
  // Pushes an error to throw; the engine's own error about memory instead
  // when there is no room for it.
  void pushError(int errorType, const char* message);
  void reportErrorAtTop();

  duk_hthread* context_;
  std::vector<std::unique_ptr<NativeEntry>> natives_;
  ScriptFunctionId lastFunctionId_ = 0;
  // Set once the heap is being destroyed. Its finalizers still run then, and
  // may call native functions, which would act on what their owner is
  // tearing down: such a call does nothing and answers undefined.
  bool tornDown_ = false;
};

} // namespace ui
