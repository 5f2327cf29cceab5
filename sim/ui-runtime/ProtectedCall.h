#pragma once

#include <duktape.h>

namespace ui {

// The engine reports an error by jumping back to the innermost protected
// call, over every frame in between; C++ frames with destructors must never
// be among them. So each step that calls into the engine where it may fail
// (allocate, run script code, throw) runs inside `protectedCall`, and holds
// no object with a destructor while it does.

// A heap whose allocations note each failure, so that a failed protected
// call can tell a lack of memory from other errors.
duk_context* createNotingHeap(duk_fatal_function onFatalError);

// The message of the error that a native function throws when native memory
// ran out.
inline constexpr const char* NativeOutOfMemoryMessage = "native failure: out of memory";

enum class ProtectedOutcome {
  Returned,
  // The step threw.
  Threw,
  // The step threw because memory ran out: an allocation failed during it,
  // and what it threw is the error for that, from the engine or from a
  // native function. An allocation failure that the engine recovered from,
  // or whose error the script caught, does not make a later error one.
  OutOfMemory,
};

// Runs `step` in a protected call with `argumentCount` values from the top
// of the value stack; it leaves `resultCount` values on top, in every outcome.
template <typename Step>
ProtectedOutcome protectedCall(duk_context* context, Step& step, duk_idx_t argumentCount,
                               duk_idx_t resultCount);

// The untyped form of the above.
ProtectedOutcome protectedCall(duk_context* context, duk_safe_call_function step, void* data,
                               duk_idx_t argumentCount, duk_idx_t resultCount);

template <typename Step>
ProtectedOutcome protectedCall(duk_context* context, Step& step, duk_idx_t argumentCount,
                               duk_idx_t resultCount) {
  auto run = [](duk_context* inner, void* data) -> duk_ret_t {
    return (*static_cast<Step*>(data))(inner);
  };
  return protectedCall(context, run, &step, argumentCount, resultCount);
}

} // namespace ui
