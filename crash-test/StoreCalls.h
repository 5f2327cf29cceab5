#pragma once

#include "KeyValueStorage.h"

// The calls that the crash test makes, as values that can be logged:
//   {"operation": "setSeveral" | "mergeSeveral" | "removeSeveral" | "clearStore",
//    "argument": entries or keys (none for clearStore)}
//   {"operation": "invalidate", "erase": Boolean}
// The last is the runtime's teardown of the store object, on the store queue
// as the runtime asks for it, erasing the store when "erase" is true; it is
// answered [null] once done, and the object takes the calls after it.
namespace StoreCalls {

// Queues `call` on the store queue, behind the calls queued before it, and
// returns at once; the store's answer goes to `respond`, on the queue.
void queue(const std::shared_ptr<KeyValueStorage>& store, ui::ScriptValue call,
           ui::Respond respond);

// getSeveral of `keys` on the store queue.
ui::ScriptValue getSeveral(KeyValueStorage& store, const ui::ScriptValue& keys);

// clearStore, or a teardown that erases the store.
bool isClear(const ui::ScriptValue& call);
// A teardown that keeps the store's files.
bool isKeepingTeardown(const ui::ScriptValue& call);

} // namespace StoreCalls
