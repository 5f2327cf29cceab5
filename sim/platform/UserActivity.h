#pragma once

#include "Object.h"
#include "URL.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The activity type of a web link handed over to the application.
inline constexpr const char* UserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

class UserActivity : public Object {
public:
  UserActivity(std::string activityType, std::optional<URL> webpageURL)
      : activityType_(std::move(activityType)), webpageURL_(std::move(webpageURL)) {}

  const std::string& activityType() const { return activityType_; }
  const std::optional<URL>& webpageURL() const { return webpageURL_; }

private:
  std::string activityType_;
  std::optional<URL> webpageURL_;
};

// The objects that restore an activity's state; absent when the caller has
// none to give.
using RestoringObjects = std::optional<std::vector<ObjectPtr>>;
// Given with a user activity; may be called later, from any thread.
using RestorationHandler = std::function<void(const RestoringObjects&)>;

} // namespace platform
