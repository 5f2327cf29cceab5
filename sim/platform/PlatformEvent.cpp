/*
 * Parses one line of the event input into a PlatformEvent. parsePlatformEvent first checks that
 * the whole line is UTF-8. It then takes the first blank-separated word as the event name and
 * hands the rest to the checks for that event, as a string_view that firstWord narrows in place.
 * Each branch either returns an event or fills `error` and returns none. Words that an event does
 * not take cause the line to be refused rather than ignored.
 */
#include "PlatformEvent.h"

#include "Text.h"

namespace platform {

namespace {

// Splits off the first word of `text`; the rest keeps its inner blanks.
std::string firstWord(std::string_view& text) {
  // Only spaces and tabs count as blanks; any other whitespace, such as a carriage return, stays
  // part of a word.
  auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  auto end = text.find_first_of(" \t");
  std::string word(text.substr(0, end));
  // The rest begins at the blank after the word, so the next call skips that blank. With no blank,
  // the word was the last one and the rest becomes empty.
  text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  return word;
}

// `text` without the blanks around it.
std::string_view trimmed(std::string_view text) {
  auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  // A non-blank was found, so find_last_not_of cannot fail here; for "  ab \t", start is 2 and the
  // last non-blank is 3, giving "ab".
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The rest of a line of the event `name` that gives a user activity:
// TYPE [PAGE-URL].
std::optional<ActivityDescription> parseActivity(const std::string& name, std::string_view rest,
                                                 std::string& error) {
  std::string type = firstWord(rest);
  if (type.empty()) {
    error = name + " needs an activity type";
    return std::nullopt;
  }
  std::optional<URL> page;
  // The page is optional, so an empty second word leaves `page` unset instead of failing.
  if (std::string pageText = firstWord(rest); !pageText.empty()) {
    page = URL::fromString(pageText);
    if (!page) {
      error = name + " page URL must be an absolute URL (no spaces or control characters)";
      return std::nullopt;
    }
  }
  // Anything left after the page, such as a second URL, refuses the line.
  if (!isBlankLine(rest)) {
    error = name + " takes a type and at most one page URL";
    return std::nullopt;
  }
  return ActivityDescription{std::move(type), std::move(page)};
}

} // namespace

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<PlatformEvent> parsePlatformEvent(const std::string& line, std::string& error) {
  // Checked once here, for every kind of line: what is read from the line
  // is shown and passed on as text, which must be UTF-8.
  if (!isValidUTF8(line)) {
    error = "the line is not valid UTF-8";
    return std::nullopt;
  }
  std::string_view rest(line);
  std::string name = firstWord(rest);
  // These two events carry nothing, so any further word is an error.
  if (name == "quit" || name == "memory-warning") {
    if (!isBlankLine(rest)) {
      error = name + " takes no arguments";
      return std::nullopt;
    }
    return name == "quit" ? PlatformEvent(QuitEvent{}) : PlatformEvent(MemoryWarningEvent{});
  }
  if (name == "open-url") {
    auto url = URL::fromString(firstWord(rest));
    if (!url) {
      error = "open-url needs an absolute URL (no spaces or control characters)";
      return std::nullopt;
    }
    // Without options the event carries an empty JSON object, never a null value.
    Dictionary options = Dictionary::object();
    if (!isBlankLine(rest)) {
      std::string jsonError;
      auto parsed = parseOutsideJSON(rest, jsonError);
      if (!parsed || !parsed->is_object()) {
        // Everything after the URL is read as one JSON text, so the options may contain blanks.
        // The reader's own reason is appended only when parsing failed, not when a valid value was
        // not an object.
        error = "open-url options must be a JSON object" + (parsed ? "" : ": " + jsonError);
        return std::nullopt;
      }
      options = std::move(*parsed);
    }
    return OpenURLEvent{*url, std::move(options)};
  }
  if (name == "continue-activity" || name == "activity-updated") {
    auto activity = parseActivity(name, rest, error);
    if (!activity) {
      return std::nullopt;
    }
    return name == "continue-activity" ? PlatformEvent(ContinueActivityEvent{std::move(*activity)})
                                       : PlatformEvent(ActivityUpdatedEvent{std::move(*activity)});
  }
  if (name == "will-continue-activity") {
    std::string type = firstWord(rest);
    if (type.empty() || !isBlankLine(rest)) {
      error = "will-continue-activity takes one activity type";
      return std::nullopt;
    }
    return WillContinueActivityEvent{std::move(type)};
  }
  if (name == "activity-failed") {
    std::string type = firstWord(rest);
    // The message is everything after the type, trimmed at both ends with inner blanks kept, so it
    // may be several words.
    std::string_view message = trimmed(rest);
    if (type.empty() || message.empty()) {
      error = "activity-failed needs an activity type and a message";
      return std::nullopt;
    }
    return ActivityFailedEvent{std::move(type), std::string(message)};
  }
  // A blank line also reaches this point, with an empty name.
  error = "unknown platform event: " + name;
  return std::nullopt;
}

} // namespace platform
