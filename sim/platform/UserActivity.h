#pragma once

#include "Object.h"
#include "URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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
// Given with a user activity; may be called later, from any thread. The
// platform's handlers are reference-counted objects: a copy shares the one
// callable, so whatever state the handler keeps is the same for every
// holder.
class RestorationHandler {
public:
  using Function = std::function<void(const RestoringObjects&)>;

  RestorationHandler() = default;
  template <class Callable,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, RestorationHandler> &&
                                     std::is_invocable_v<Callable&, const RestoringObjects&>>>
  RestorationHandler(Callable callable)
      : function_(std::make_shared<const Function>(std::move(callable))) {}

  void operator()(const RestoringObjects& objects) const { (*function_)(objects); }
  explicit operator bool() const { return function_ != nullptr; }

private:
  std::shared_ptr<const Function> function_;
};

} // namespace platform
