#include "PlatformEvent.h"

#include "Text.h"

namespace platform {

namespace {

// Splits off the first word of `text`; the rest keeps its inner blanks.
std::string firstWord(std::string_view& text) {
  auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  auto end = text.find_first_of(" \t");
  std::string word(text.substr(0, end));
  text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  return word;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

} // namespace

std::optional<PlatformEvent> parsePlatformEvent(const std::string& line, std::string& error) {
  // Checked once here, for every kind of line: what is read from the line
  // is shown and passed on as text, which must be UTF-8.
  if (!isValidUTF8(line)) {
    error = "the line is not valid UTF-8";
    return std::nullopt;
  }
  std::string_view rest(line);
  if (!rest.empty() && rest.back() == '\r') {
    rest.remove_suffix(1);
  }
  std::string name = firstWord(rest);
  if (name == "quit" || name == "memory-warning") {
    if (!isBlank(rest)) {
      error = name + " takes no arguments";
      return std::nullopt;
    }
    return name == "quit" ? PlatformEvent(QuitEvent{}) : PlatformEvent(MemoryWarningEvent{});
  }
  if (name == "open-url") {
    auto url = URL::fromString(firstWord(rest));
    if (!url) {
      error = "open-url needs an absolute URL";
      return std::nullopt;
    }
    Dictionary options = Dictionary::object();
    if (!isBlank(rest)) {
      std::string jsonError;
      auto parsed = parseOutsideJSON(rest, jsonError);
      if (!parsed || !parsed->is_object()) {
        error = "open-url options must be a JSON object" + (parsed ? "" : ": " + jsonError);
        return std::nullopt;
      }
      options = std::move(*parsed);
    }
    return OpenURLEvent{*url, std::move(options)};
  }
  if (name == "continue-activity") {
    std::string type = firstWord(rest);
    if (type.empty()) {
      error = "continue-activity needs an activity type";
      return std::nullopt;
    }
    std::optional<URL> page;
    if (std::string pageText = firstWord(rest); !pageText.empty()) {
      page = URL::fromString(pageText);
      if (!page) {
        error = "continue-activity page URL must be an absolute URL";
        return std::nullopt;
      }
    }
    if (!isBlank(rest)) {
      error = "continue-activity takes a type and at most one page URL";
      return std::nullopt;
    }
    return ContinueActivityEvent{std::move(type), std::move(page)};
  }
  error = "unknown platform event: " + name;
  return std::nullopt;
}

} // namespace platform
