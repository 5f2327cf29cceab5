#pragma once

#include "platform/URL.h"

#include <memory>
#include <mutex>
#include <optional>

namespace capabilities {

// Posted for every URL that reaches the deep-link capability; the URL lies
// under "url" in the user information.
inline constexpr const char* DeepLinkURLReceivedNotification = "DeepLinkURLReceivedNotification";

// The deep-link capability's initial URL: written by its subscriber, answered
// by its module. Safe from any thread.
class DeepLinkState {
public:
  static const std::shared_ptr<DeepLinkState>& shared();

  std::optional<platform::URL> initialURL() const;
  void setInitialURL(platform::URL url);
  // Stores `url` only while none is stored; true when it stored it.
  bool setInitialURLIfNone(platform::URL url);

private:
  mutable std::mutex mutex_;
  std::optional<platform::URL> initialURL_;
};

} // namespace capabilities
