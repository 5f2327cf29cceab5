/*
 * Parses the command line into package folder, home folder, screen size and launch URL, and reads
 * this process's own arguments and executable folder from /proc. parse takes flag and value pairs,
 * rejects any unknown, repeated or valueless flag and any bad value, and reports the first problem
 * through error.
 */
#include "PlatformArguments.h"

#include "Text.h"
#include "URL.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace platform {

namespace {

std::optional<double> finitePositiveNumber(std::string_view text) {
  double value = 0;
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse, so "3px" fails, and zero, negatives, infinity and NaN are refused.
  if (code != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      !(value > 0)) {
    return std::nullopt;
  }
  return value;
}

std::optional<Rect> parseScreen(const std::string& text) {
  // Splits at the first 'x', so "320x480" gives 320 and 480, while "320x480x2" leaves "480x2",
  // which fails.
  auto separator = text.find('x');
  if (separator == std::string::npos) {
    return std::nullopt;
  }
  auto width = finitePositiveNumber(std::string_view(text).substr(0, separator));
  auto height = finitePositiveNumber(std::string_view(text).substr(separator + 1));
  if (!width || !height) {
    return std::nullopt;
  }
  return Rect{0, 0, *width, *height};
}

} // namespace

std::optional<PlatformArguments> PlatformArguments::parse(const std::vector<std::string>& arguments,
                                                          std::string& error) {
  // Every argument is checked for UTF-8 before any is interpreted, so a bad trailing value is
  // reported first.
  for (const std::string& argument : arguments) {
    if (!isValidUTF8(argument)) {
      error = "an argument is not valid UTF-8";
      return std::nullopt;
    }
  }
  PlatformArguments result;
  std::set<std::string_view> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name != "--package" && name != "--home" && name != "--screen" && name != "--url") {
      error = "unknown argument: " + name;
      return std::nullopt;
    }
    if (!given.insert(name).second) {
      error = name + " is given more than once";
      return std::nullopt;
    }
    // An empty next argument counts as missing, so an empty --home value is refused.
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    // The pre-increment consumes the value, so the loop resumes at the next flag.
    const std::string& value = arguments[++i];
    if (name == "--package") {
      result.packageFolder = value;
    } else if (name == "--home") {
      result.homeFolder = value;
    } else if (name == "--screen") {
      result.screenBounds = parseScreen(value);
      if (!result.screenBounds) {
        error = "--screen takes WIDTHxHEIGHT with two finite positive numbers, got: " + value;
        return std::nullopt;
      }
    } else {
      if (!URL::fromString(value)) {
        error =
            "--url takes an absolute URL with a scheme (no spaces or control characters), got: " +
            value;
        return std::nullopt;
      }
      result.launchURL = value;
    }
  }
  return result;
}

std::vector<std::string> PlatformArguments::ofThisProcess() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  // cmdline ends each argument with a NUL, so every piece before a NUL becomes one argument, empty
  // ones included.
  for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(all.substr(start, end - start));
  }
  if (!arguments.empty()) {
    // Drops the program name so the list matches what parse expects.
    arguments.erase(arguments.begin());
  }
  return arguments;
}

std::string executableFolder() {
  std::error_code code;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", code);
  // Falls back to "." when the executable link can't be read.
  return code ? std::string(".") : executable.parent_path().string();
}

} // namespace platform
