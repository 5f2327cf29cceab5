/*
 * Merges JSON objects recursively, tracking nesting depth so that recursion stops, reporting
 * false, at the JSON parser's maximum depth.
 */
#include "MergeObjects.h"

#include "ui-runtime/JSON.h"

namespace {

bool mergeAtDepth(ui::ScriptValue& stored, const ui::ScriptValue& incoming, std::size_t depth) {
  if (depth >= ui::JSONMaximumDepth) {
    return false;
  }
  for (const auto& [name, value] : incoming.get_ref<const ui::ScriptValue::object_t&>()) {
    auto member = stored.find(name);
    // Only an object meeting an object recurses; any other incoming member, or a name `stored`
    // lacks, is copied over whole.
    if (value.is_object() && member != stored.end() && member->is_object()) {
      if (!mergeAtDepth(*member, value, depth + 1)) {
        return false;
      }
    } else {
      stored[name] = value;
    }
  }
  return true;
}

} // namespace

bool mergeObjects(ui::ScriptValue& stored, const ui::ScriptValue& incoming) {
  return mergeAtDepth(stored, incoming, 0);
}
