#include "EngineValues.h"

#include "EngineText.h"
#include "ProtectedCall.h"
#include "ValueRelease.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace ui {

namespace {

// Integers up to 2^53 are exact in the engine's numbers.
constexpr double LargestExactInteger = 9007199254740992.0;

// What a plain value needs of the value stack at one level of nesting: the
// container, and the name and value of one member.
constexpr duk_idx_t StackSlotsPerLevel = 3;

std::string textAt(duk_context* context, duk_idx_t index) {
  duk_size_t size = 0;
  const char* data = duk_get_lstring(context, index, &size);
  return utf8FromEngine(std::string_view(data, size), LoneSurrogates::Keep);
}

// Writes the engine form straight into the engine's memory: no native copy
// stays behind if the engine throws.
void pushText(duk_context* context, std::string_view text) {
  std::size_t size = engineTextSize(text);
  if (size == text.size()) {
    duk_push_lstring(context, text.data(), text.size());
    return;
  }
  writeEngineText(text, static_cast<char*>(duk_push_fixed_buffer(context, size)));
  duk_buffer_to_string(context, -1);
}

ScriptValue numberValue(double number) {
  if (std::trunc(number) == number && std::fabs(number) <= LargestExactInteger) {
    return static_cast<std::int64_t>(number);
  }
  return number;
}

// Pushes a plain copy of the value at `index`. The engine's JSON writer
// decides what is plain (it calls toJSON and getters, leaves functions out,
// and throws on a cycle or on too deep a value); its reader then builds the
// copy from plain objects, lists, texts, numbers, Booleans and null alone,
// which can be read without running any script code. Undefined when the
// value has no plain form.
void pushPlainCopy(duk_context* context, duk_idx_t index) {
  duk_dup(context, index);
  duk_json_encode(context, -1);
  if (duk_is_string(context, -1)) {
    duk_json_decode(context, -1);
  }
}

// Reads a plain copy. Runs inside a protected call: it holds no object with
// a destructor while it calls the engine, and its caller owns `value`, which
// stays whole if the engine throws.
bool readPlain(duk_context* context, duk_idx_t index, std::size_t depth, ScriptValue& value) {
  index = duk_normalize_index(context, index);
  switch (duk_get_type(context, index)) {
  case DUK_TYPE_BOOLEAN:
    value = static_cast<bool>(duk_get_boolean(context, index));
    return true;
  case DUK_TYPE_NUMBER:
    value = numberValue(duk_get_number(context, index));
    return true;
  case DUK_TYPE_STRING:
    value = textAt(context, index);
    return true;
  case DUK_TYPE_OBJECT:
    break;
  default:
    value = nullptr;
    return true;
  }
  if (depth >= ReadValueMaximumDepth || !duk_check_stack(context, StackSlotsPerLevel)) {
    return false;
  }
  if (duk_is_array(context, index)) {
    value = ScriptValue::array();
    auto& items = value.get_ref<ScriptValue::array_t&>();
    duk_size_t length = duk_get_length(context, index);
    items.reserve(length);
    for (duk_size_t i = 0; i < length; ++i) {
      duk_get_prop_index(context, index, static_cast<duk_uarridx_t>(i));
      if (!readPlain(context, -1, depth + 1, items.emplace_back())) {
        return false;
      }
      duk_pop(context);
    }
    return true;
  }
  value = ScriptValue::object();
  duk_enum(context, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
  while (duk_next(context, -1, 1)) {
    ScriptValue& member = value[textAt(context, -2)];
    if (!readPlain(context, -1, depth + 1, member)) {
      return false;
    }
    duk_pop_2(context);
  }
  duk_pop(context);
  return true;
}

// Every member is defined, not assigned, on a new object: no setter that
// the script put on a prototype runs, just as for the engine's JSON reader.
void defineMember(duk_context* context, duk_idx_t container) {
  duk_def_prop(context, container, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WEC);
}

// Runs inside a protected call and holds no object with a destructor while
// it calls the engine. On failure the value stack is left for the caller to
// restore.
bool pushPlain(duk_context* context, const ScriptValue& value, std::size_t depth) {
  switch (value.type()) {
  case ScriptValue::value_t::object:
  case ScriptValue::value_t::array:
    break;
  case ScriptValue::value_t::string:
    pushText(context, value.get_ref<const std::string&>());
    return true;
  case ScriptValue::value_t::boolean:
    duk_push_boolean(context, value.get<bool>());
    return true;
  case ScriptValue::value_t::number_integer:
  case ScriptValue::value_t::number_unsigned:
  case ScriptValue::value_t::number_float:
    if (std::isfinite(value.get<double>())) {
      duk_push_number(context, value.get<double>());
    } else {
      duk_push_null(context);
    }
    return true;
  default:
    duk_push_null(context);
    return true;
  }
  if (depth >= PushedValueMaximumDepth || !duk_check_stack(context, StackSlotsPerLevel)) {
    return false;
  }
  if (value.is_array()) {
    const auto& items = value.get_ref<const ScriptValue::array_t&>();
    duk_idx_t list = duk_push_array(context);
    for (std::size_t index = 0; index < items.size(); ++index) {
      duk_push_uint(context, static_cast<duk_uint_t>(index));
      if (!pushPlain(context, items[index], depth + 1)) {
        return false;
      }
      defineMember(context, list);
    }
    return true;
  }
  duk_idx_t object = duk_push_object(context);
  for (const auto& [name, member] : value.get_ref<const ScriptValue::object_t&>()) {
    pushText(context, name);
    if (!pushPlain(context, member, depth + 1)) {
      return false;
    }
    defineMember(context, object);
  }
  return true;
}

} // namespace

std::optional<ScriptValue> readPlainValue(duk_context* context, duk_idx_t index) {
  if (duk_is_undefined(context, index)) {
    return ScriptValue();
  }
  if (duk_is_function(context, index)) {
    return std::nullopt;
  }
  struct {
    duk_idx_t index;
    ScriptValue value;
    bool plain = false;
    bool nativeMemoryFailed = false;
    duk_ret_t operator()(duk_context* inner) {
      pushPlainCopy(inner, index);
      try {
        plain = !duk_is_undefined(inner, -1) && readPlain(inner, -1, 0, value);
      } catch (const std::bad_alloc&) {
        nativeMemoryFailed = true;
      }
      return 0;
    }
  } read{duk_normalize_index(context, index), ScriptValue(), false, false};
  ProtectedOutcome outcome = protectedCall(context, read, 0, 0);
  if (outcome == ProtectedOutcome::OutOfMemory || read.nativeMemoryFailed) {
    releaseValue(read.value);
    throw std::bad_alloc();
  }
  if (outcome != ProtectedOutcome::Returned || !read.plain) {
    return std::nullopt;
  }
  return std::move(read.value);
}

bool pushPlainValue(duk_context* context, const ScriptValue& value) {
  duk_idx_t top = duk_get_top(context);
  struct {
    const ScriptValue& value;
    duk_idx_t top;
    bool pushed = false;
    duk_ret_t operator()(duk_context* inner) {
      pushed = pushPlain(inner, value, 0);
      if (!pushed) {
        duk_set_top(inner, top);
        duk_push_undefined(inner);
      }
      return 1;
    }
  } push{value, top, false};
  ProtectedOutcome outcome = protectedCall(context, push, 0, 1);
  if (outcome == ProtectedOutcome::Returned && push.pushed) {
    return true;
  }
  duk_pop(context);
  if (outcome == ProtectedOutcome::OutOfMemory) {
    throw std::bad_alloc();
  }
  return false;
}

} // namespace ui
