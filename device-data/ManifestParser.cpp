/*
 * Reads the whole text with the piece parser first, and turns to the general JSON parser only when
 * the piece parser declines it.
 */
#include "ManifestParser.h"

#include "ManifestPieceParser.h"

#include "platform/MemoryRelease.h"
#include "ui-runtime/JSON.h"

std::optional<ManifestTable> ManifestParser::parse(std::string text,
                                                   std::optional<platform::PlatformError>& error) {
  ManifestPieceParser pieces;
  std::optional<ManifestTable> manifest = pieces.parse(text) ? pieces.finish() : std::nullopt;
  if (!manifest) {
    platform::PlatformError parseError;
    if (std::optional<ui::ScriptValue> value = ui::parseJSON(text, parseError)) {
      // A JSON value that is not an object gives none here, and no error is set.
      manifest = ManifestTable::fromJSON(*value);
    } else {
      error = parseError;
    }
  }
  platform::releaseLargeBuffer(std::move(text));
  return manifest;
}
