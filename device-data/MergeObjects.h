#pragma once

#include "ui-runtime/ScriptBinding.h"

// Deep-merges the JSON object `incoming` into `stored`: where both hold an
// object under the same name the two are merged, anything else in `incoming`
// (arrays and null included) replaces the stored member. Nothing is removed.
// False, with `stored` partly merged, when the objects nest deeper than the
// JSON parser admits; the caller then drops the result.
bool mergeObjects(ui::ScriptValue& stored, const ui::ScriptValue& incoming);
