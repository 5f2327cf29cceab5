/*
 * Turns a dynamic value into a View tree and prints a tree as indented lines. viewAt recurses into
 * the children and lengthens the place path, for example to "root.children[1].children[0]". The
 * first child that fails stops the whole conversion, and the error names where that child is.
 */
#include "View.h"

namespace platform {

namespace {

std::optional<View> viewAt(const Value& value, const std::string& place, std::string& error) {
  if (value.is_string()) {
    return View::makeText(value.get<std::string>());
  }
  // Every refusal passes through here, so each message starts with "not a view at" and the place.
  auto fail = [&](const std::string& what) -> std::optional<View> {
    error = "not a view at " + place + ": " + what;
    return std::nullopt;
  };
  if (!value.is_object()) {
    return fail("a view is a text or an object {type, props, children}, got " + compactJSON(value));
  }
  auto type = value.find("type");
  if (type == value.end() || !type->is_string() || type->get<std::string>().empty()) {
    return fail("its type must be a non-empty text");
  }
  auto props = value.find("props");
  // A null props or children counts as absent, so {"props": null} gives an empty props object.
  bool hasProps = props != value.end() && !props->is_null();
  if (hasProps && !props->is_object()) {
    return fail("its props must be an object");
  }
  auto children = value.find("children");
  bool hasChildren = children != value.end() && !children->is_null();
  if (hasChildren && !children->is_array()) {
    return fail("its children must be a list of views");
  }
  std::vector<View> childViews;
  if (hasChildren) {
    for (std::size_t i = 0; i < children->size(); ++i) {
      // The same error string is passed down, and the deepest failing call fills it in; this level
      // only returns none.
      auto child = viewAt((*children)[i], place + ".children[" + std::to_string(i) + "]", error);
      if (!child) {
        return std::nullopt;
      }
      childViews.push_back(std::move(*child));
    }
  }
  // Missing props become an empty object, so a view read from JSON compares equal to one made with
  // Dictionary::object().
  return View::makeElement(type->get<std::string>(), hasProps ? *props : Dictionary::object(),
                           std::move(childViews));
}

} // namespace

View View::makeText(std::string text) {
  View view;
  view.text = std::move(text);
  return view;
}

View View::makeElement(std::string type, Dictionary props, std::vector<View> children) {
  View view;
  view.type = std::move(type);
  view.props = std::move(props);
  view.children = std::move(children);
  return view;
}

std::optional<View> View::fromValue(const Value& value, std::string& error) {
  return viewAt(value, "root", error);
}

std::vector<std::string> View::treeLines(int depth) const {
  // Two spaces per level, so depth 2 gives four spaces.
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  if (isText()) {
    return {indent + compactJSON(text)};
  }
  // Empty props are left out, which leaves the line as only the indented type, for example "
  // Row".
  std::vector<std::string> lines{indent + type + (props.empty() ? "" : " " + compactJSON(props))};
  for (const View& child : children) {
    auto childLines = child.treeLines(depth + 1);
    lines.insert(lines.end(), childLines.begin(), childLines.end());
  }
  return lines;
}

} // namespace platform
