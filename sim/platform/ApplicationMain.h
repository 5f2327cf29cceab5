#pragma once

#include <optional>
#include <string>

namespace platform {

// The application main function. Reads the platform arguments, creates the
// application object and the delegate of class `delegateClassName` (looked up
// by runtime name), finishes launching (Application::finishLaunching, with
// the URL of `--url`), and runs the main run loop on the calling thread with the
// platform events read from standard input. Returns when the input has ended
// and no work is left. A bad argument or package ends the process with
// status 2.
int ApplicationMain(int argc, char* argv[], const std::optional<std::string>& principalClassName,
                    const std::string& delegateClassName);

} // namespace platform
