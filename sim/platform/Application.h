#pragma once

#include "LineSplitter.h"
#include "Object.h"
#include "PlatformEvent.h"

namespace platform {

// The application object. It holds the delegate and hands it the platform's
// events, on the main thread.
class Application : public Object {
public:
  static std::shared_ptr<Application> sharedApplication();
  static void setSharedApplication(std::shared_ptr<Application> application);

  const ObjectPtr& delegate() const { return delegate_; }
  void setDelegate(ObjectPtr delegate) { delegate_ = std::move(delegate); }

  // Tells the delegate that launching will finish and then that it has
  // finished, with `launchURL`, if any, in the launch options. An
  // application launched to open a URL is then asked to open it, as any
  // opened URL with no open options, unless either launch callback answered
  // false (one that the delegate does not implement counts as true).
  void finishLaunching(const std::optional<URL>& launchURL);

  // Delivers one event and reports on standard output what the delegate
  // answered; an event that the delegate does not handle is reported on
  // standard error.
  void deliver(const PlatformEvent& event);
  // Delivers the event of one line of the event input. A blank line is
  // skipped; a line that is too long or not an event is reported on standard
  // error in one line and skipped.
  void deliverEventLine(const InputLine& line);

private:
  ObjectPtr delegate_;
};

} // namespace platform
