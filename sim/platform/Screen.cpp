/*
 * Holds the process's main screen behind a mutex. Setting new bounds swaps in a new Screen rather
 * than changing the old one, so a screen already returned by mainScreen keeps its bounds.
 */
#include "Screen.h"

#include <mutex>

namespace platform {

namespace {

std::mutex screenMutex;
std::shared_ptr<Screen> currentMainScreen = std::make_shared<Screen>(Rect{0, 0, 390, 844});

} // namespace

std::shared_ptr<Screen> Screen::mainScreen() {
  std::lock_guard lock(screenMutex);
  return currentMainScreen;
}

void Screen::setMainScreenBounds(Rect bounds) {
  std::lock_guard lock(screenMutex);
  currentMainScreen = std::make_shared<Screen>(bounds);
}

} // namespace platform
