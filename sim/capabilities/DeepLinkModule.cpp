/*
 * Defines the DeepLink script module: getInitialURL reads the process-wide DeepLinkState, and
 * didCreate subscribes to URL-received notifications, logging each one to the console and
 * forwarding its URL to the script as a url event.
 */
#include "DeepLinkModule.h"

#include "DeepLinkState.h"

#include "platform/Console.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "ui-runtime/ScriptEvents.h"

namespace capabilities {

modules::ModuleDefinition DeepLinkModule::definition() const {
  ui::ScriptMethod getInitialURL{
      "getInitialURL", 0, false,
      [](const std::vector<ui::ScriptValue>&, ui::Respond) -> ui::ScriptValue {
        auto url = DeepLinkState::shared()->initialURL();
        return url ? ui::ScriptValue(url->absoluteString()) : ui::ScriptValue();
      }};
  return {ModuleName, {{getInitialURL}}, {URLEvent}};
}

void DeepLinkModule::didCreate() {
  // The observer captures only a weak pointer, so it neither keeps the module alive nor sends
  // events after the module is destroyed; nothing here removes the observer itself.
  std::weak_ptr<platform::Object> weakSelf = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      DeepLinkURLReceivedNotification, [weakSelf](const platform::Notification& notification) {
        if (weakSelf.expired()) {
          return;
        }
        const ui::ScriptValue url = notification.userInfo.value("url", ui::ScriptValue());
        platform::Console::out(std::string("deep-link module: \"") + URLEvent +
                               "\" event to the script: " + platform::compactJSON(url));
        ui::ScriptEvents::send(URLEvent, {{"url", url}});
      });
}

} // namespace capabilities
