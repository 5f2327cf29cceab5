#pragma once

#include "Geometry.h"
#include "Object.h"

namespace platform {

// The application's window. This machine has no display: the window reports
// what happens to it as lines on standard output.
class Window : public Object {
public:
  explicit Window(Rect frame);

  Rect frame() const { return frame_; }

private:
  Rect frame_;
};

} // namespace platform
