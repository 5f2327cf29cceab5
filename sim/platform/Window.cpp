#include "Window.h"

#include "Console.h"

namespace platform {

Window::Window(Rect frame) : frame_(frame) {
  Console::out("window: created with frame " + describe(frame));
}

void Window::setRootView(View view) {
  if (rootView_ == view) {
    return;
  }
  // One write for the whole tree, so that no other line lands inside it.
  std::vector<std::string> lines = view.treeLines(1);
  lines.insert(lines.begin(), "window: root view");
  Console::out(lines);
  rootView_ = std::move(view);
}

} // namespace platform
