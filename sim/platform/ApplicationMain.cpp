/*
 * Starts the simulated application in a fixed order: the standard streams, the memory reserve,
 * argument parsing, then device setup (package, home folder, screen). It then creates the
 * application and the delegate, and runs the main run loop with finishLaunching as its start
 * action and deliverEventLine for each input line. Setup failures go through stop, which prints
 * and exits with status 2; a run loop that cannot start or a failed write returns 1.
 */
#include "ApplicationMain.h"

#include "Application.h"
#include "ApplicationDelegate.h"
#include "Bundle.h"
#include "Class.h"
#include "Console.h"
#include "MemoryReserve.h"
#include "PlatformArguments.h"
#include "RunLoop.h"
#include "Screen.h"
#include "StandardFolders.h"
#include "StandardStreams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Marked noreturn, so callers can go on after a failed check as if it had passed. std::exit still
// runs static destructors and flushes stdio.
[[noreturn]] void stop(const std::vector<std::string>& lines) {
  Console::error(lines);
  std::exit(2);
}

void configureDevice(const PlatformArguments& arguments) {
  std::string error;
  // Without a package argument the default package folder is loaded. Setting it as the main bundle
  // marks it chosen, so Bundle::mainBundle will not load one itself.
  auto bundle = Bundle::load(arguments.packageFolder.value_or(defaultPackageFolder()), error);
  if (!bundle) {
    stop({error});
  }
  Bundle::setMainBundle(bundle);
  // The home folder defaults to "device" beside the executable.
  StandardFolders::setHomeDirectory(arguments.homeFolder.value_or(executableFolder() + "/device"));
  if (arguments.screenBounds) {
    Screen::setMainScreenBounds(*arguments.screenBounds);
  }
}

std::shared_ptr<Application> makeApplication(const std::optional<std::string>& principalClassName) {
  if (!principalClassName) {
    return std::make_shared<Application>();
  }
  const Class* cls = ClassRegistry::lookup(*principalClassName);
  // A class that exists but creates something other than an Application also stops the process,
  // with the same message as an unknown name.
  auto application = cls ? std::dynamic_pointer_cast<Application>(cls->createInstance()) : nullptr;
  if (!application) {
    stop({"no application class named " + *principalClassName});
  }
  return application;
}

ObjectPtr makeDelegate(const std::string& delegateClassName) {
  const Class* cls = ClassRegistry::lookup(delegateClassName);
  ObjectPtr delegate = cls ? cls->createInstance() : nullptr;
  // An unknown name gives a null delegate, which fails this cast as well, so it stops with the
  // same message as a class that is not an ApplicationDelegate.
  if (dynamic_cast<ApplicationDelegate*>(delegate.get()) == nullptr) {
    stop({"no application delegate class named " + delegateClassName});
  }
  return delegate;
}

} // namespace

int ApplicationMain(int argc, char* argv[], const std::optional<std::string>& principalClassName,
                    const std::string& delegateClassName) {
  if (!openClosedStandardStreams()) {
    return 1;
  }
  MemoryReserve::keep();
  std::string error;
  auto arguments = PlatformArguments::parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!arguments) {
    stop({error, PlatformUsage});
  }
  configureDevice(*arguments);

  auto application = makeApplication(principalClassName);
  // Published before the delegate is created, so sharedApplication already answers while the
  // delegate is being made.
  Application::setSharedApplication(application);
  application->setDelegate(makeDelegate(delegateClassName));

  // Captures by reference and is handed to the run loop, which calls it before any input line is
  // delivered.
  auto launch = [&] {
    application->finishLaunching(arguments->launchURL ? URL::fromString(*arguments->launchURL)
                                                      : std::nullopt);
  };
  if (!RunLoop::main().run(
          STDIN_FILENO, MaximumEventLineLength,
          [&](const InputLine& line) { application->deliverEventLine(line); }, launch)) {
    // errno is read right after run() fails, before anything else could change it.
    Console::error(std::string("cannot start the main run loop: ") + std::strerror(errno));
    return 1;
  }
  // Output that could not be written (a full disk, a closed pipe) is a run
  // that failed, though every event was handled.
  if (auto failure = Console::firstFailedWrite()) {
    Console::error("cannot write " + *failure);
    return 1;
  }
  return 0;
}

} // namespace platform
