#pragma once

#include "platform/PlatformError.h"
#include "ui-runtime/ScriptBinding.h"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// One element of a storage delegate's answer: a value (a text, or anything
// else, which counts as no value) or a platform error.
using DelegateResult = std::variant<ui::ScriptValue, platform::PlatformError>;
using DelegateResults = std::vector<DelegateResult>;

// Something that can serve the store's operations in place of its own files.
// Keys and values are lists (script values); completions may be called on
// any thread.
class StorageDelegate {
public:
  virtual ~StorageDelegate() = default;

  using ResultsCompletion = std::function<void(DelegateResults)>;

  // One result per key, in the keys' order.
  virtual void valuesForKeys(const ui::ScriptValue& keys, ResultsCompletion completion) = 0;
  virtual void setValuesForKeys(const ui::ScriptValue& values, const ui::ScriptValue& keys,
                                ResultsCompletion completion) = 0;
  virtual void mergeValuesForKeys(const ui::ScriptValue& values, const ui::ScriptValue& keys,
                                  ResultsCompletion completion) = 0;
  virtual void removeValuesForKeys(const ui::ScriptValue& keys, ResultsCompletion completion) = 0;
  virtual void
  removeAllValues(std::function<void(std::optional<platform::PlatformError>)> completion) = 0;
  virtual void allKeys(std::function<void(ui::ScriptValue keys)> completion) = 0;
};

// Optional for a delegate: when it answers true the store also does the work
// on its own files after handing the request over.
class StoragePassThrough {
public:
  virtual ~StoragePassThrough() = default;
  virtual bool passesThrough() = 0;
};
