#include "URL.h"

#include "Text.h"

#include <cctype>

namespace platform {

namespace {

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Letters, digits and "/-._~" stay as they are, and every other byte becomes %XX in upper-case
// hex: a space (0x20) gives "%20", and é's bytes C3 A9 give "%C3%A9".
std::string percentEncodePath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : path) {
    if (std::isalnum(c) ||
        std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return encoded;
}

std::string percentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' is decoded only when two hex digits follow it, so "%4" or "%zz" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded.push_back(
          static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

} // namespace

std::optional<URL> URL::fromString(std::string text) {
  auto colon = text.find(':');
  // The scheme must be non-empty and start with a letter, so ":x" and "1a:x" are refused.
  if (colon == 0 || colon == std::string::npos ||
      !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeCharacter(text[i])) {
      return std::nullopt;
    }
  }
  if (text.find(' ') != std::string::npos || hasControlCharacters(text)) {
    return std::nullopt;
  }
  return URL(std::move(text));
}

URL URL::fileURL(const std::string& absolutePath) {
  return URL("file://" + percentEncodePath(absolutePath));
}

std::string URL::scheme() const {
  return text_.substr(0, text_.find(':'));
}

bool URL::isFileURL() const {
  return text_.rfind("file://", 0) == 0;
}

std::string URL::path() const {
  return isFileURL() ? percentDecode(std::string_view(text_).substr(7)) : std::string();
}

} // namespace platform
