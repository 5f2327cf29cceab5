#pragma once

#include "ScriptBinding.h"

namespace ui {

// Frees `value` member by member, leaving null. Destroying a big list or
// object at once first takes room for all its members, which is not there
// when memory has just run out; this takes next to none.
void releaseValue(ScriptValue& value) noexcept;

} // namespace ui
