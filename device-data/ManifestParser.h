#pragma once

#include "platform/PlatformError.h"
#include "ui-runtime/ScriptBinding.h"

#include <optional>
#include <string>

// Reads the manifest file's text into the in-memory manifest.
class ManifestParser {
public:
  // The JSON value that `text` holds, exactly as ui::parseJSON gives it, or
  // none with that parser's error. Takes the text, which runs to megabytes,
  // and gives its memory back to the system once read.
  static std::optional<ui::ScriptValue> parse(std::string text, platform::PlatformError& error);

  // The manifest as the store writes it, one object whose members are texts
  // or nulls, read straight into the value. The general parser builds a
  // document first, whose buffers grow with the text and stay with the
  // allocator once freed; this walks the text in place and keeps nothing of
  // its size. None for any other text, whether JSON or not.
  static std::optional<ui::ScriptValue> parseTextsAndNulls(std::string& text);
};
