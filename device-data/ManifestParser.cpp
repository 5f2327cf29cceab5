#include "ManifestParser.h"

#include "ManifestPieceParser.h"

#include "platform/MemoryRelease.h"
#include "ui-runtime/JSON.h"

std::optional<ui::ScriptValue> ManifestParser::parse(std::string text,
                                                     platform::PlatformError& error) {
  ManifestPieceParser pieces;
  std::optional<ui::ScriptValue> manifest = pieces.parse(text) ? pieces.finish() : std::nullopt;
  if (!manifest) {
    manifest = ui::parseJSON(text, error);
  }
  platform::releaseLargeBuffer(std::move(text));
  return manifest;
}
