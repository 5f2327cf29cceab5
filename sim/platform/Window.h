#pragma once

#include "Geometry.h"
#include "Object.h"
#include "View.h"

#include <optional>

namespace platform {

// The application's window. This machine has no display: the window reports
// what happens to it as lines on standard output.
class Window : public Object {
public:
  explicit Window(Rect frame);

  Rect frame() const { return frame_; }

  const std::optional<View>& rootView() const { return rootView_; }
  // Replaces the root view and, when the tree has changed, prints it.
  void setRootView(View view);

private:
  Rect frame_;
  std::optional<View> rootView_;
};

} // namespace platform
