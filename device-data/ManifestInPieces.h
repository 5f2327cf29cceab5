#pragma once

#include "ManifestPieceParser.h"

#include <optional>
#include <string_view>

// For checks of the piece parser: `text` fed to it in pieces of `pieceSize`
// bytes, as a file read piece by piece would feed it.
inline std::optional<ManifestTable> parseManifestInPieces(std::string_view text,
                                                          std::size_t pieceSize) {
  ManifestPieceParser parser;
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    if (!parser.parse(text.substr(at, pieceSize))) {
      return std::nullopt;
    }
  }
  return parser.finish();
}
