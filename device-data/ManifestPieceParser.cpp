#include "ManifestPieceParser.h"

#include "platform/Text.h"
#include "ui-runtime/JSON.h"

namespace {

bool isBlank(char character) {
  return character == ' ' || character == '\n' || character == '\r' || character == '\t';
}

std::optional<char32_t> hexUnit(std::string_view digits) {
  char32_t unit = 0;
  for (char digit : digits) {
    unit <<= 4;
    if (digit >= '0' && digit <= '9') {
      unit |= char32_t(digit - '0');
    } else if (digit >= 'a' && digit <= 'f') {
      unit |= char32_t(digit - 'a' + 10);
    } else if (digit >= 'A' && digit <= 'F') {
      unit |= char32_t(digit - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return unit;
}

bool isHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// How long the escape sequence that `escape` begins is: two characters, six
// for one UTF-16 unit, twelve for a surrogate pair.
std::size_t escapeLength(std::string_view escape) {
  if (escape.size() < 2 || escape[1] != 'u') {
    return 2;
  }
  if (escape.size() < 6) {
    return 6;
  }
  std::optional<char32_t> unit = hexUnit(escape.substr(2, 4));
  return unit && isHighSurrogate(*unit) ? 12 : 6;
}

// Appends what a whole escape sequence stands for; false for one that JSON
// does not know, and for a surrogate that is not half of a pair, which is
// left to the general parser.
bool appendEscaped(std::string_view escape, std::string& text) {
  static constexpr std::string_view letters = "\"\\/bfnrt";
  static constexpr std::string_view characters = "\"\\/\b\f\n\r\t";
  if (escape[1] != 'u') {
    std::size_t found = letters.find(escape[1]);
    if (found == std::string_view::npos) {
      return false;
    }
    text.push_back(characters[found]);
    return true;
  }
  std::optional<char32_t> unit = hexUnit(escape.substr(2, 4));
  if (!unit || isLowSurrogate(*unit)) {
    return false;
  }
  char32_t point = *unit;
  if (isHighSurrogate(point)) {
    std::optional<char32_t> low =
        escape.substr(6, 2) == "\\u" ? hexUnit(escape.substr(8, 4)) : std::nullopt;
    if (!low || !isLowSurrogate(*low)) {
      return false;
    }
    point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
  }
  platform::appendUTF8(text, point);
  return true;
}

} // namespace

bool ManifestPieceParser::parse(std::string_view piece) {
  const char* at = piece.data();
  const char* end = at + piece.size();
  while (at < end && !failed_) {
    if (inText_) {
      failed_ = !continueText(at, end);
    } else if (nullLetters_ > 0) {
      failed_ = !continueNull(at, end);
    } else {
      failed_ = !takeSyntax(*at++);
    }
  }
  return !failed_;
}

std::optional<ManifestTable> ManifestPieceParser::finish() {
  if (failed_ || expect_ != Expect::Nothing) {
    return std::nullopt;
  }
  return ManifestTable(std::move(members_), std::move(texts_));
}

bool ManifestPieceParser::takeSyntax(char character) {
  if (isBlank(character)) {
    return true;
  }
  switch (expect_) {
  case Expect::ObjectStart:
    expect_ = Expect::FirstKeyOrEnd;
    return character == '{';
  case Expect::FirstKeyOrEnd:
    if (character == '}') {
      expect_ = Expect::Nothing;
      return true;
    }
    startText(true);
    return character == '"';
  case Expect::Key:
    startText(true);
    return character == '"';
  case Expect::Colon:
    expect_ = Expect::Value;
    return character == ':';
  case Expect::Value:
    if (character == 'n') {
      nullLetters_ = 1;
      return true;
    }
    startText(false);
    return character == '"';
  case Expect::CommaOrEnd:
    expect_ = character == '}' ? Expect::Nothing : Expect::Key;
    return character == ',' || character == '}';
  case Expect::Nothing:
    break;
  }
  return false;
}

void ManifestPieceParser::startText(bool isKey) {
  inText_ = true;
  textIsKey_ = isKey;
  textHasBytesAboveASCII_ = false;
  text_.clear();
}

bool ManifestPieceParser::continueText(const char*& at, const char* end) {
  for (;;) {
    if (!escape_.empty()) {
      if (!continueEscape(at, end)) {
        return false;
      }
      if (!escape_.empty()) {
        return true; // the escape goes on in the next piece
      }
    }
    const char* plainStart = at;
    at += ui::plainJSONTextLength({at, std::size_t(end - at)}, textHasBytesAboveASCII_);
    if (at == end) {
      text_.append(plainStart, at);
      return true;
    }
    char character = *at++;
    if (character == '"') {
      // Most texts lie whole in one piece and hold no escape: they are taken
      // from the piece as they stand.
      if (text_.empty()) {
        return finishText({plainStart, std::size_t(at - 1 - plainStart)});
      }
      text_.append(plainStart, at - 1);
      return finishText(text_);
    }
    text_.append(plainStart, at - 1);
    if (character != '\\') {
      return false; // a control character, which JSON texts must escape
    }
    escape_.push_back(character);
  }
}

bool ManifestPieceParser::continueEscape(const char*& at, const char* end) {
  while (escape_.size() < escapeLength(escape_)) {
    if (at == end) {
      return true;
    }
    escape_.push_back(*at++);
  }
  bool known = appendEscaped(escape_, text_);
  escape_.clear();
  return known;
}

bool ManifestPieceParser::finishText(std::string_view text) {
  inText_ = false;
  // Escapes give whole characters, so the text is UTF-8 exactly when the
  // file's bytes in it are.
  if (textHasBytesAboveASCII_ && !platform::isValidUTF8(text)) {
    return false;
  }
  if (textIsKey_) {
    key_ = texts_.keep(text);
    expect_ = Expect::Colon;
  } else {
    members_.push_back({key_, texts_.keep(text), ManifestTable::Kind::Text});
    expect_ = Expect::CommaOrEnd;
  }
  return true;
}

bool ManifestPieceParser::continueNull(const char*& at, const char* end) {
  static constexpr std::string_view null = "null";
  for (; nullLetters_ < null.size(); ++nullLetters_) {
    if (at == end) {
      return true;
    }
    if (*at++ != null[nullLetters_]) {
      return false;
    }
  }
  nullLetters_ = 0;
  members_.push_back({key_, {}, ManifestTable::Kind::Null});
  expect_ = Expect::CommaOrEnd;
  return true;
}
