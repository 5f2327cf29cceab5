#pragma once

#include "ui-runtime/ScriptBinding.h"

#include <map>
#include <optional>
#include <set>
#include <string>

// What the store must hold, worked out apart from the store's own code: the
// value of each key, and the keys whose manifest member may be null without
// a value file (a clearing cut short leaves such members; they read as
// absent until a call writes the key again).
//
// Its saved form: {"values": {key: text...}, "dangling": [key...]}.
class ExpectedStore {
public:
  ExpectedStore() = default;
  explicit ExpectedStore(const ui::ScriptValue& saved);
  ui::ScriptValue saved() const;

  // The effect of a call that the store acknowledged (see StoreCalls.h).
  void apply(const ui::ScriptValue& call);

  std::optional<std::string> value(const std::string& key) const;
  void setValue(const std::string& key, std::optional<std::string> value);
  bool mayDangle(const std::string& key) const { return dangling_.contains(key); }
  void allowDangling(const std::string& key) { dangling_.insert(key); }

  // Equal texts, or texts of equal JSON: the store writes a merged value in
  // its own JSON form.
  static bool sameValue(const std::optional<std::string>& first,
                        const std::optional<std::string>& second);

private:
  std::map<std::string, std::string> values_;
  std::set<std::string> dangling_;
};
