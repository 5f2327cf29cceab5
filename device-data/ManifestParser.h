#pragma once

#include "platform/PlatformError.h"
#include "ui-runtime/ScriptBinding.h"

#include <optional>
#include <string>

// Reads the manifest file's text, when it lies whole in memory, into the
// in-memory manifest.
class ManifestParser {
public:
  // The JSON value that `text` holds, exactly as ui::parseJSON gives it, or
  // none with that parser's error. The store's own form goes through
  // ManifestPieceParser, which builds no document of the text's size; the
  // general parser reads what only someone else writes. Takes the text,
  // which runs to megabytes, and gives its memory back to the system once
  // read.
  static std::optional<ui::ScriptValue> parse(std::string text, platform::PlatformError& error);
};
