#pragma once

#include "ui-runtime/ScriptBinding.h"

#include <map>
#include <optional>
#include <string>

// What the store must hold, worked out apart from the store's own code: the
// value of each key.
//
// Its saved form: {"values": {key: text...}}.
class ExpectedStore {
public:
  ExpectedStore() = default;
  explicit ExpectedStore(const ui::ScriptValue& saved);
  ui::ScriptValue saved() const;

  // The effect of a call that the store acknowledged (see StoreCalls.h).
  void apply(const ui::ScriptValue& call);

  std::optional<std::string> value(const std::string& key) const;
  void setValue(const std::string& key, std::optional<std::string> value);
  const std::map<std::string, std::string>& values() const { return values_; }

  // Equal texts, or texts of equal JSON: the store writes a merged value in
  // its own JSON form.
  static bool sameValue(const std::optional<std::string>& first,
                        const std::optional<std::string>& second);

private:
  std::map<std::string, std::string> values_;
};
