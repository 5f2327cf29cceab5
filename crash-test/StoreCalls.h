#pragma once

#include "KeyValueStorage.h"

// The calls that the crash test makes, as values that can be logged:
//   {"operation": "setSeveral" | "mergeSeveral" | "removeSeveral" | "clearStore",
//    "argument": entries or keys (none for clearStore)}
namespace StoreCalls {

// Runs `call` on the store queue and gives the store's answer.
ui::ScriptValue perform(KeyValueStorage& store, const ui::ScriptValue& call);

// getSeveral of `keys` on the store queue.
ui::ScriptValue getSeveral(KeyValueStorage& store, const ui::ScriptValue& keys);

// The keys that `call` writes or removes; clearStore names none.
std::vector<std::string> keysOf(const ui::ScriptValue& call);

bool isClear(const ui::ScriptValue& call);

} // namespace StoreCalls
