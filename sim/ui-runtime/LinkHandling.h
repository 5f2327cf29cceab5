#pragma once

#include "platform/Application.h"
#include "platform/UserActivity.h"
#include "platform/Value.h"

#include <functional>
#include <memory>

namespace ui {

// The runtime's handling of links that open the application: class-level
// operations, no instance. This runtime takes no link itself: it reports each
// one and answers false, without calling the restoration handler.
class LinkHandling {
public:
  static bool application_openURL_options(platform::Application& application,
                                          const platform::URL& url,
                                          const platform::Dictionary& options);
  static bool application_continueUserActivity_restorationHandler(
      platform::Application& application,
      const std::shared_ptr<platform::UserActivity>& userActivity,
      const platform::RestorationHandler& restorationHandler);

  // What the two operations do. Tests stand in their own; an empty function
  // keeps the runtime's own behaviour for that operation.
  struct Behaviour {
    std::function<bool(platform::Application&, const platform::URL&, const platform::Dictionary&)>
        openURL;
    std::function<bool(platform::Application&, const std::shared_ptr<platform::UserActivity>&,
                       const platform::RestorationHandler&)>
        continueUserActivity;
  };
  // Returns the previous behaviour. Safe from any thread.
  static Behaviour setBehaviour(Behaviour behaviour);
};

} // namespace ui
