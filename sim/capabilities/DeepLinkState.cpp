/*
 * Keeps one optional initial URL behind a mutex. Every read and write, including the
 * check-then-store in setInitialURLIfNone, happens under that lock, so the check and the store
 * cannot interleave with another writer.
 */
#include "DeepLinkState.h"

namespace capabilities {

const std::shared_ptr<DeepLinkState>& DeepLinkState::shared() {
  static const std::shared_ptr<DeepLinkState> state = std::make_shared<DeepLinkState>();
  return state;
}

std::optional<platform::URL> DeepLinkState::initialURL() const {
  std::lock_guard lock(mutex_);
  return initialURL_;
}

void DeepLinkState::setInitialURL(platform::URL url) {
  std::lock_guard lock(mutex_);
  initialURL_ = std::move(url);
}

bool DeepLinkState::setInitialURLIfNone(platform::URL url) {
  std::lock_guard lock(mutex_);
  if (initialURL_) {
    return false;
  }
  initialURL_ = std::move(url);
  return true;
}

} // namespace capabilities
