#pragma once

#include "ScriptBinding.h"

#include <vector>

namespace ui::testing {

// Small native modules for the runtime's tests, linked into the test programs
// only. "TestEchoModule" registers itself with the runtime (its script name
// comes from its class name) and runs its asynchronous methods on its own
// queue:
//   echo(value)                                    answers value
//   record(value)                                  prints "recorded: <value>" and keeps it
//   echoLater(value, delayMilliseconds, callback)  callback(value, ranOnMethodQueue)
//   answerTwice(callback)                          answers [1], then [2]
// "TestAdder" comes from a module provider and runs on the main thread:
//   add(a, b, callback)                            callback(a + b)

// What `record` kept, in order.
std::vector<ScriptValue>& recordedValues();

} // namespace ui::testing
