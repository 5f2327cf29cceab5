#pragma once

#include "platform/Object.h"
#include "platform/URL.h"

#include <optional>

namespace ui {

// The runtime bridge between native code and the script. It may already carry
// the location of the script bundle it was made for.
class Bridge : public platform::Object {
public:
  explicit Bridge(std::optional<platform::URL> bundleURL = std::nullopt) : bundleURL_(std::move(bundleURL)) {}

  const std::optional<platform::URL>& bundleURL() const { return bundleURL_; }

private:
  std::optional<platform::URL> bundleURL_;
};

} // namespace ui
