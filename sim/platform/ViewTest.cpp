/*
 * Tests View::fromValue on a nested tree and on each kind of fault, and tests that a Window prints
 * its root view only when it changes.
 */
#include "View.h"
#include "Window.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ViewTest, ConvertsANestedTreeAndPrintsOneNodeALine) {
  std::string error;
  auto view =
      View::fromValue(Value::parse(R"({"type": "Page", "props": {"title": "Home"}, "children": [
      "Hello\nworld", {"type": "Row", "children": [{"type": "Label", "props": null}, "é"]}]})"),
                      error);
  ASSERT_TRUE(view) << error;
  EXPECT_EQ(view->treeLines(),
            (std::vector<std::string>{R"(Page {"title":"Home"})", R"(  "Hello\nworld")", "  Row",
                                      "    Label", R"(    "é")"}));
  // A bare string is a text view; depth 1 indents it two spaces.
  EXPECT_EQ(View::fromValue("just text", error)->treeLines(1),
            std::vector<std::string>{R"(  "just text")"});
}

TEST(ViewTest, NamesThePlaceOfTheFirstFault) {
  // Each pair is an input JSON and its exact error. The last pair shows the place path built
  // through two levels of children.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "not a view at root: a view is a text or an object {type, props, children}, got 5"},
      {"null",
       "not a view at root: a view is a text or an object {type, props, children}, got null"},
      {R"({"props": {}})", "not a view at root: its type must be a non-empty text"},
      {R"({"type": ""})", "not a view at root: its type must be a non-empty text"},
      {R"({"type": "A", "props": [1]})", "not a view at root: its props must be an object"},
      {R"({"type": "A", "children": "x"})",
       "not a view at root: its children must be a list of views"},
      {R"({"type": "A", "children": ["ok", {"type": "B", "children": [true]}]})",
       "not a view at root.children[1].children[0]: a view is a text or an object {type, props, "
       "children}, got "
       "true"},
  };
  for (const auto& [json, expected] : cases) {
    std::string error;
    EXPECT_FALSE(View::fromValue(Value::parse(json), error)) << json;
    EXPECT_EQ(error, expected) << json;
  }
}

TEST(ViewTest, WindowPrintsTheTreeEachTimeItChanges) {
  Window window({0, 0, 10, 10});
  // Capturing starts after the window is built, so the window's creation line is not in the
  // output.
  testing::internal::CaptureStdout();
  window.setRootView(View::makeElement("Page", Dictionary::object(), {View::makeText("one")}));
  // This is the same tree again, so setRootView returns early and prints nothing.
  window.setRootView(View::makeElement("Page", Dictionary::object(), {View::makeText("one")}));
  window.setRootView(View::makeText("two"));
  // Each tree follows a heading line at depth 1, so its root is indented two spaces.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "window: root view\n  Page\n    \"one\"\nwindow: root view\n  \"two\"\n");
  EXPECT_EQ(window.rootView(), View::makeText("two"));
}
