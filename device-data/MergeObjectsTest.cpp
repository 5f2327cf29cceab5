/*
 * Tests that mergeObjects accepts merges reaching as deep as the JSON parser reads and rejects
 * deeper ones.
 */
#include "MergeObjects.h"

#include "ui-runtime/JSON.h"

#include <gtest/gtest.h>

namespace {

using ScriptValue = ui::ScriptValue;

// For example, nested(2, v) gives {"n": {"n": v}}: the innermost value wrapped `depth` times.
ScriptValue nested(std::size_t depth, ScriptValue innermost) {
  ScriptValue value = std::move(innermost);
  for (std::size_t i = 0; i < depth; ++i) {
    value = ScriptValue{{"n", std::move(value)}};
  }
  return value;
}

TEST(MergeObjectsTest, MergesAsDeepAsTheParserReadsAndRefusesDeeper) {
  ScriptValue stored = nested(ui::JSONMaximumDepth, {{"x", 1}});
  EXPECT_TRUE(mergeObjects(stored, nested(ui::JSONMaximumDepth - 1, {{"y", 2}})));

  ScriptValue deep = nested(ui::JSONMaximumDepth + 1, ScriptValue::object());
  ScriptValue deepStored = deep;
  // Merging the value into itself recurses until the depth reaches the limit.
  EXPECT_FALSE(mergeObjects(deepStored, deep));
}

} // namespace
