#pragma once

#include "Geometry.h"
#include "Object.h"

namespace platform {

class Screen : public Object {
public:
  explicit Screen(Rect bounds) : bounds_(bounds) {}

  static std::shared_ptr<Screen> mainScreen();
  // The simulated device's screen size; set from the platform arguments.
  static void setMainScreenBounds(Rect bounds);

  Rect bounds() const { return bounds_; }

private:
  Rect bounds_;
};

} // namespace platform
