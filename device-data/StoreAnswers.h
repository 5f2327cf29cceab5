#pragma once

#include "SharedStoreState.h"

#include "ui-runtime/ScriptBinding.h"

#include <functional>
#include <vector>

// For tests and tools: waits until the store queue has run the work queued
// before the call, and the shared saves that this work queued behind itself.
inline void drainStoreQueue() {
  SharedStoreState::storeQueue()->sync([] {});
  SharedStoreState::storeQueue()->sync([] {});
}

// For tests and tools: runs `operation` on the store queue, waits until it has
// run and its answer has left (after the save that it queued, if any), and
// gives every answer that it passed meanwhile; an operation of the store
// passes exactly one.
inline std::vector<ui::ScriptValue>
answersOnStoreQueue(const std::function<void(const ui::Respond&)>& operation) {
  std::vector<ui::ScriptValue> answers;
  SharedStoreState::storeQueue()->sync(
      [&] { operation([&](ui::ScriptValue answer) { answers.push_back(std::move(answer)); }); });
  SharedStoreState::storeQueue()->sync([] {});
  return answers;
}
