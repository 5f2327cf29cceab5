#include "ProtectedCall.h"

#include <cstdlib>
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

} // namespace

duk_context* createNotingHeap(duk_fatal_function onFatalError) {
  return duk_create_heap(allocate, reallocate, release, nullptr, onFatalError);
}

ProtectedOutcome protectedCall(duk_context* context, duk_safe_call_function step, void* data,
                               duk_idx_t argumentCount, duk_idx_t resultCount) {
  bool failedBefore = std::exchange(allocationFailed, false);
  duk_int_t result = duk_safe_call(context, step, data, argumentCount, resultCount);
  bool failedDuring = std::exchange(allocationFailed, failedBefore || allocationFailed);
  if (result == DUK_EXEC_SUCCESS) {
    return ProtectedOutcome::Returned;
  }
  return failedDuring ? ProtectedOutcome::OutOfMemory : ProtectedOutcome::Threw;
}

} // namespace ui
