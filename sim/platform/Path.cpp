/*
 * Joins path strings by trimming slashes from both pieces and inserting a single separator.
 */
#include "Path.h"

namespace platform {

namespace {

std::string_view withoutTrailingSlashes(std::string_view text) {
  // Stopping at size 1 keeps a lone "/", so the root survives.
  while (text.size() > 1 && text.back() == '/') {
    text.remove_suffix(1);
  }
  return text;
}

} // namespace

std::string appendingPathComponent(std::string_view path, std::string_view component) {
  while (!component.empty() && component.front() == '/') {
    component.remove_prefix(1);
  }
  component = withoutTrailingSlashes(component);
  if (component == "/") {
    component = {};
  }
  std::string joined(withoutTrailingSlashes(path));
  if (component.empty()) {
    return joined;
  }
  // Root "/" already ends in a slash, so "/" and "b" give "/b", and an empty path gives a bare
  // component.
  if (!joined.empty() && joined.back() != '/') {
    joined.push_back('/');
  }
  joined += component;
  return joined;
}

} // namespace platform
