#pragma once

#include "Value.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One node of a window's view tree: a text, or an element with a type, its
// properties and its child views.
struct View {
  std::string type; // empty for a text
  std::string text;
  Dictionary props = Dictionary::object();
  std::vector<View> children;

  static View makeText(std::string text);
  static View makeElement(std::string type, Dictionary props, std::vector<View> children);

  // The view that `value` describes: a string is a text; an object
  // {type, props, children} is an element, whose type is a non-empty string,
  // whose props, when given, are an object and whose children, when given,
  // are a list of views. None and a one-line error naming the place of the
  // first fault otherwise.
  static std::optional<View> fromValue(const Value& value, std::string& error);

  bool isText() const { return type.empty(); }

  // The tree as lines, one node a line, each indented two spaces deeper than
  // its parent: an element as its type followed by its props as JSON (left
  // out when empty), a text as a JSON string.
  std::vector<std::string> treeLines(int depth = 0) const;

  friend bool operator==(const View&, const View&) = default;
};

} // namespace platform
