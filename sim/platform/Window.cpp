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
  std::string text = "window: root view";
  for (const std::string& line : view.treeLines(1)) {
    text += "\n" + line;
  }
  Console::out(text);
  rootView_ = std::move(view);
}

} // namespace platform
