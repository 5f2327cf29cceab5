#pragma once

#include <optional>
#include <string>

namespace platform {

// A URL as an absolute text. File URLs are made from paths and give them back.
class URL {
public:
  // None when the text has no scheme, or holds a space or a control
  // character: those are never part of a URL.
  static std::optional<URL> fromString(std::string text);
  static URL fileURL(const std::string& absolutePath);

  const std::string& absoluteString() const { return text_; }
  std::string scheme() const;
  bool isFileURL() const;
  // The path of a file URL (percent-escapes undone); empty for other URLs.
  std::string path() const;

  friend bool operator==(const URL&, const URL&) = default;

private:
  explicit URL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

} // namespace platform
