#pragma once

#include <string>
#include <string_view>

namespace ui {

// The script engine keeps a text as CESU-8: UTF-8, except that a character
// outside the basic plane is two three-byte surrogates. A script text may
// also hold a lone surrogate, which no UTF-8 text can.

enum class LoneSurrogates {
  // U+FFFD in its place: for texts that are only shown.
  Replace,
  // Its three bytes stay as they are: the text is then not UTF-8, so every
  // check of UTF-8 refuses it, and it goes back into the engine unchanged.
  Keep,
};

// An engine text as UTF-8.
std::string utf8FromEngine(std::string_view engineText, LoneSurrogates loneSurrogates);

// A native text as the engine keeps it, written without allocating, so that
// it can be written straight into the engine's memory. A lone surrogate kept
// by `utf8FromEngine` comes back as it was; any other byte that is not UTF-8
// becomes U+FFFD. Every change makes the text longer, so a text whose engine
// form is as long as itself is already in that form.
std::size_t engineTextSize(std::string_view text);
// Writes the `engineTextSize(text)` bytes of the engine form at `destination`.
void writeEngineText(std::string_view text, char* destination);

} // namespace ui
