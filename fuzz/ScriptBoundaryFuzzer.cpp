// The script boundary over arbitrary keys and entries: the input's first byte
// picks one of the binding's six methods and the rest is the JSON text of its
// arguments, as the script engine hands them over. Every call answers
// exactly once, with a list.

#include "FuzzStore.h"
#include "StoreAnswers.h"

#include <cstdint>
#include <mutex>
#include <string_view>

namespace {

using ui::ScriptValue;

const ui::ScriptBinding& binding() {
  static const std::shared_ptr<ui::ScriptBinding> made =
      FuzzStore::shared().storeObject()->scriptBinding({});
  return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const ui::ScriptMethod& method = binding().methods[data[0] % binding().methods.size()];
  ScriptValue parsed = ScriptValue::parse(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), nullptr, false);
  if (parsed.is_discarded()) {
    return 0;
  }
  std::vector<ScriptValue> arguments;
  if (parsed.is_array()) {
    arguments.assign(parsed.begin(), parsed.end());
  } else {
    arguments.push_back(std::move(parsed));
  }

  std::mutex mutex;
  std::vector<ScriptValue> answers;
  method.invoke(arguments, [&](ScriptValue answer) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(answer));
  });
  drainStoreQueue();
  std::lock_guard lock(mutex);
  if (answers.size() != 1 || !answers.front().is_array()) {
    fuzzFailure(method.name + " answered " + std::to_string(answers.size()) + " times");
  }
  return 0;
}
