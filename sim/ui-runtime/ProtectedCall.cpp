#include "ProtectedCall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ui {

namespace {

// The engine runs on one thread at a time, and a protected call reads the
// note on the thread that made it.
thread_local bool allocationFailed = false;

void* allocate(void*, duk_size_t size) {
  void* memory = std::malloc(size);
  allocationFailed = allocationFailed || (memory == nullptr && size != 0);
  return memory;
}

void* reallocate(void*, void* memory, duk_size_t size) {
  void* moved = std::realloc(memory, size);
  allocationFailed = allocationFailed || (moved == nullptr && size != 0);
  return moved;
}

void release(void*, void* memory) {
  std::free(memory);
}

// The engine throws an Error with this message when an allocation fails even
// after it collected its garbage, and its DoubleError when it has no memory
// left to make that error.
constexpr const char* EngineOutOfMemoryMessage = "alloc failed";
constexpr const char* EngineDoubleErrorName = "DoubleError";

// Whether the object on top has an own data property `name` that holds the
// text `expected`. Reads the property's descriptor, so that no getter or
// proxy of the script runs.
bool ownTextIs(duk_context* context, const char* name, const char* expected) {
  duk_push_string(context, name);
  duk_get_prop_desc(context, -2, 0);
  bool same = false;
  if (duk_is_object(context, -1)) {
    duk_get_prop_string(context, -1, "value");
    same = duk_is_string(context, -1) && std::strcmp(duk_get_string(context, -1), expected) == 0;
    duk_pop(context);
  }
  duk_pop(context);
  return same;
}

// Replaces the thrown value on top by whether it is an error for memory that
// ran out.
duk_ret_t isOutOfMemoryError(duk_context* context, void*) {
  bool outOfMemory =
      duk_is_error(context, -1) && (ownTextIs(context, "message", EngineOutOfMemoryMessage) ||
                                    ownTextIs(context, "message", NativeOutOfMemoryMessage) ||
                                    ownTextIs(context, "name", EngineDoubleErrorName));
  duk_push_boolean(context, outOfMemory);
  return 1;
}

// Whether the error at `index` says that memory ran out. When even that
// cannot be told for lack of memory, it is taken to say so.
bool saysOutOfMemory(duk_context* context, duk_idx_t index) {
  if (!duk_check_stack(context, 1)) {
    return true;
  }
  duk_dup(context, index);
  bool outOfMemory =
      duk_safe_call(context, isOutOfMemoryError, nullptr, 1, 1) != DUK_EXEC_SUCCESS ||
      duk_get_boolean(context, -1);
  duk_pop(context);
  return outOfMemory;
}

} // namespace

duk_context* createNotingHeap(duk_fatal_function onFatalError) {
  return duk_create_heap(allocate, reallocate, release, nullptr, onFatalError);
}

ProtectedOutcome protectedCall(duk_context* context, duk_safe_call_function step, void* data,
                               duk_idx_t argumentCount, duk_idx_t resultCount) {
  // At least one result, so that a failure leaves its error to look at: it
  // comes first among the results.
  duk_idx_t keptCount = std::max<duk_idx_t>(resultCount, 1);
  bool failedBefore = std::exchange(allocationFailed, false);
  duk_int_t result = duk_safe_call(context, step, data, argumentCount, keptCount);
  bool failedDuring = std::exchange(allocationFailed, failedBefore || allocationFailed);
  ProtectedOutcome outcome = ProtectedOutcome::Returned;
  if (result != DUK_EXEC_SUCCESS) {
    outcome = failedDuring && saysOutOfMemory(context, -keptCount) ? ProtectedOutcome::OutOfMemory
                                                                   : ProtectedOutcome::Threw;
  }
  duk_pop_n(context, keptCount - resultCount);
  return outcome;
}

} // namespace ui
