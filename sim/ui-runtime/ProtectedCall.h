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

enum class ProtectedOutcome {
  Returned,
  // The step threw; the error is on top of the value stack.
  Threw,
  // The step threw after an allocation failed; the error is on top.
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
