#pragma once

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A value that crosses the script boundary: texts, numbers, Booleans, null,
// lists and plain objects. Result lists and error records are values too.
using ScriptValue = platform::Value;

// Passes an asynchronous method's one result list to the script's callback.
using Respond = std::function<void(ScriptValue resultList)>;

// One method that a native module offers the script.
struct ScriptMethod {
  std::string name;
  // How many arguments the script passes, the callback of an asynchronous
  // method included.
  std::size_t argumentCount = 0;
  bool isAsync = false;
  // Runs the method with the script's arguments (for an asynchronous method,
  // all but the callback). A synchronous method answers directly; an
  // asynchronous one answers null and calls `respond` once, later, from any
  // thread. Neither is copied on the way, so that a method can run on them
  // where it catches what a copy of its own may throw.
  std::function<ScriptValue(const std::vector<ScriptValue>& arguments, const Respond& respond)>
      invoke;
};

// What the script sees of one module: its methods under their script names.
struct ScriptBinding {
  std::vector<ScriptMethod> methods;
};

} // namespace ui
