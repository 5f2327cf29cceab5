/*
 * Works out the store's contents without its code. apply replays one acknowledged call on a
 * key-to-text map: setSeveral replaces, removeSeveral erases, and any other operation merges JSON
 * into an existing value. The constructor and saved convert to and from the {"values": ...} form,
 * and sameValue compares results while allowing for the store's own JSON formatting.
 */
#include "ExpectedStore.h"

#include "StoreCalls.h"

namespace {

using ui::ScriptValue;

// The deep merge of JSON objects as the store documents it: objects under
// the same name merge, anything else replaces, nothing is removed.
void deepMerge(ScriptValue& stored, const ScriptValue& incoming) {
  for (const auto& [name, value] : incoming.items()) {
    if (value.is_object() && stored.contains(name) && stored[name].is_object()) {
      // Recursion happens only when both sides are objects: stored {"a":{"x":1}} merged with
      // {"a":{"y":2},"b":3} gives {"a":{"x":1,"y":2},"b":3}.
      deepMerge(stored[name], value);
    } else {
      stored[name] = value;
    }
  }
}

} // namespace

ExpectedStore::ExpectedStore(const ScriptValue& saved) {
  for (const auto& [key, value] : saved.at("values").items()) {
    values_[key] = value.get<std::string>();
  }
}

ScriptValue ExpectedStore::saved() const {
  ScriptValue values = ScriptValue::object();
  for (const auto& [key, value] : values_) {
    values[key] = value;
  }
  return {{"values", std::move(values)}};
}

void ExpectedStore::apply(const ScriptValue& call) {
  // A clear empties every key, and a keeping teardown leaves every value as it is.
  if (StoreCalls::isClear(call)) {
    values_.clear();
    return;
  }
  if (StoreCalls::isKeepingTeardown(call)) {
    return;
  }
  const std::string& operation = call.at("operation").get_ref<const std::string&>();
  for (const ScriptValue& element : call.at("argument")) {
    std::string key =
        element.is_array() ? element[0].get<std::string>() : element.get<std::string>();
    if (operation == "removeSeveral") {
      values_.erase(key);
      continue;
    }
    std::string incoming = element[1].get<std::string>();
    auto stored = values_.find(key);
    // Onto a missing key even a merge stores the incoming text unchanged; onto an existing one,
    // the merged result is stored as dump writes it.
    if (operation == "setSeveral" || stored == values_.end()) {
      values_[key] = std::move(incoming);
      continue;
    }
    ScriptValue merged = ScriptValue::parse(stored->second);
    deepMerge(merged, ScriptValue::parse(incoming));
    stored->second = merged.dump();
  }
}

std::optional<std::string> ExpectedStore::value(const std::string& key) const {
  auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void ExpectedStore::setValue(const std::string& key, std::optional<std::string> value) {
  if (value) {
    values_[key] = std::move(*value);
  } else {
    values_.erase(key);
  }
}

bool ExpectedStore::sameValue(const std::optional<std::string>& first,
                              const std::optional<std::string>& second) {
  if (!first || !second) {
    // Two absent values are equal; an absent and a present value are not.
    return !first && !second;
  }
  if (*first == *second) {
    return true;
  }
  // These parses do not throw: a text that is not JSON comes back discarded, so two unequal texts
  // that are not both JSON never compare equal.
  ScriptValue firstValue = ScriptValue::parse(*first, nullptr, false);
  ScriptValue secondValue = ScriptValue::parse(*second, nullptr, false);
  return !firstValue.is_discarded() && !secondValue.is_discarded() && firstValue == secondValue;
}
