// mergeSeveral over arbitrary stored and new texts, given as the input's
// bytes before and after its first line break: the store never crashes, and
// a merged value that it stores parses back as JSON, so it can be merged
// into again.

#include "FuzzStore.h"

#include "ui-runtime/JSON.h"

#include <cstdint>
#include <string_view>

namespace {

using ui::ScriptValue;

ScriptValue entries(const std::string& value) {
  return ScriptValue::array({ScriptValue::array({"merged", value})});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lineBreak = input.find('\n');
  std::string stored(input.substr(0, lineBreak));
  std::string incoming(lineBreak == std::string_view::npos ? "" : input.substr(lineBreak + 1));

  FuzzStore& fuzz = FuzzStore::shared();
  fuzz.run([](KeyValueStorage& store, const ui::Respond& respond) { store.clearStore(respond); });
  ScriptValue setAnswer = fuzz.run([&](KeyValueStorage& store, const ui::Respond& respond) {
    store.setSeveral(entries(stored), respond);
  });
  ScriptValue mergeAnswer = fuzz.run([&](KeyValueStorage& store, const ui::Respond& respond) {
    store.mergeSeveral(entries(incoming), respond);
  });
  ScriptValue read = fuzz.run([](KeyValueStorage& store, const ui::Respond& respond) {
    store.getSeveral(ScriptValue::array({"merged"}), respond);
  });
  const ScriptValue& value = read[1][0][1];
  bool merged = setAnswer[0].is_null() && mergeAnswer[0].is_null();
  if (merged && !value.is_string()) {
    fuzzFailure("a merge that answered no error left no value");
  }
  platform::PlatformError error;
  if (merged && !ui::parseJSON(value.get<std::string>(), error)) {
    fuzzFailure("the merged value does not parse: " + error.text());
  }
  return 0;
}
