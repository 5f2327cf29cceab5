#pragma once

#include "JSON.h"
#include "ScriptBinding.h"

#include <duktape.h>

#include <optional>

namespace ui {

// Plain values between the script engine and native code. Script code and
// every step that can fail run only inside a protected call, and both
// directions bound a value's depth, so that no value can reach a limit of the
// engine where it would abort the process, nor exhaust the native stack.
// Memory that runs out on the way, in the engine or in native code, throws
// std::bad_alloc, with the value stack as it was.

// A value read from the script nests at most as deep as JSON that native
// code parses.
inline constexpr std::size_t ReadValueMaximumDepth = JSONMaximumDepth;

// A value pushed into the engine nests no deeper than the engine's own JSON
// reader and writer go, so that the script can always write it out and read
// it back.
inline constexpr std::size_t PushedValueMaximumDepth = DUK_USE_JSON_DEC_RECLIMIT;

// An answer carries a value read from the script a few levels down, and
// must still go back in whole.
static_assert(ReadValueMaximumDepth + 8 <= PushedValueMaximumDepth);

// The value at `index` as a plain value: what the engine's JSON writer makes
// of it (undefined reads as null). None for a function, for a value that has
// no plain form, such as a cyclic object, or for one nested too deeply.
// Texts keep their lone surrogates (see `LoneSurrogates::Keep`).
std::optional<ScriptValue> readPlainValue(duk_context* context, duk_idx_t index);

// Pushes `value` as a plain script value; false, with nothing pushed, when
// it nests too deeply or the engine's value stack has no room for it.
bool pushPlainValue(duk_context* context, const ScriptValue& value);

} // namespace ui
