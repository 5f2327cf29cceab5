#include "Window.h"

#include "Console.h"

namespace platform {

Window::Window(Rect frame) : frame_(frame) {
  Console::out("window: created with frame " + describe(frame));
}

} // namespace platform
