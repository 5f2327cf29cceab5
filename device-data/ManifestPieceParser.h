#pragma once

#include "ManifestTable.h"

#include <optional>
#include <string>
#include <string_view>

// Reads the manifest as the store writes it, one JSON object whose members
// are texts or nulls, from the pieces of its file as they are read, straight
// into the in-memory manifest: nothing of the file's size is held at once,
// so a large manifest costs no buffer that the next read must fault in again.
// Whatever it reads, it reads as the general JSON parser does. Any other text,
// JSON or not, it leaves to that parser: `finish` then answers none.
class ManifestPieceParser {
public:
  // Takes the next piece of the text; false once the text has left the
  // form, when the rest need not be read.
  bool parse(std::string_view piece);
  // The manifest, when the whole text was of the form.
  std::optional<ManifestTable> finish();

private:
  enum class Expect { ObjectStart, FirstKeyOrEnd, Colon, Value, CommaOrEnd, Key, Nothing };

  bool takeSyntax(char character);
  void startText(bool isKey);
  // Reads on in the text begun before; false when it is not a JSON text.
  bool continueText(const char*& at, const char* end);
  bool continueEscape(const char*& at, const char* end);
  bool finishText(std::string_view text);
  bool continueNull(const char*& at, const char* end);

  Expect expect_ = Expect::ObjectStart;
  bool failed_ = false;
  // The text being read, which a piece's end may have cut.
  bool inText_ = false;
  bool textIsKey_ = false;
  bool textHasBytesAboveASCII_ = false;
  std::string text_;
  // An escape sequence begun and not yet complete, backslash included.
  std::string escape_;
  // How many letters of "null" have been read.
  std::size_t nullLetters_ = 0;
  // The texts of the members read so far; the key of the member being read
  // is kept there already.
  TextArena texts_;
  std::vector<ManifestTable::Member> members_;
  std::string_view key_;
};
