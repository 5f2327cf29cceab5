#pragma once

#include <optional>
#include <string>

namespace platform {

// The application main function. First opens `/dev/null` on each standard
// stream that the process was started without. Reads the platform arguments,
// creates the application object and the delegate of class
// `delegateClassName` (looked up by runtime name), and runs the main run loop
// on the calling thread: it finishes launching (Application::finishLaunching,
// with the URL of `--url`), then takes the platform events read from standard
// input. Returns 0 when the input has ended and no work is left, 1 when the
// run loop cannot start or a line could not be written to standard output or
// standard error (then with one line that says so on standard error). A bad
// argument or package ends the process with status 2.
int ApplicationMain(int argc, char* argv[], const std::optional<std::string>& principalClassName,
                    const std::string& delegateClassName);

} // namespace platform
