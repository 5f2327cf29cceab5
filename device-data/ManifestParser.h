#pragma once

#include "ManifestTable.h"

#include "platform/PlatformError.h"

#include <optional>
#include <string>

// Reads the manifest file's text, when it lies whole in memory, into the
// in-memory manifest.
class ManifestParser {
public:
  // The manifest that `text` holds, read as ui::parseJSON reads it; none when
  // the text is no JSON object, with that parser's error, or with no error
  // when the text is JSON of another kind. The store's own form goes through
  // ManifestPieceParser, which builds no document of the text's size; the
  // general parser reads what only someone else writes. Takes the text,
  // which runs to megabytes, and gives its memory back to the system once
  // read.
  static std::optional<ManifestTable> parse(std::string text,
                                            std::optional<platform::PlatformError>& error);
};
