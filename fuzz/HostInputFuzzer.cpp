// The host's ways in from outside, over arbitrary bytes. The input is taken
// three ways: as the event input, its lines split, parsed and delivered to the
// launched application delegate as the platform does, with the work they post
// run too (a URL event reaches the script); as the process arguments, split
// at zero bytes; and as the package's information file. Nothing may crash, and
// what is taken must be what the host relies on: text in UTF-8, URLs without
// spaces or control characters, a screen of finite positive size, a
// reverse-domain bundle identifier. What the host writes to standard output
// and standard error while an input runs (its answers to the events, the
// errors it would show for refused arguments or information files, and the
// input itself shown as a line) is caught, and every line of it must be UTF-8
// without a control character. Once, at the start, the event input is a
// closed standard input: it must read as an input that has ended.
//
// Run with -close_fd_mask=3, as fuzz/run does: libFuzzer and the sanitizers
// then report on a descriptor of their own, not on the standard error that an
// input's run catches.

#include "FuzzStore.h"

#include "AppDelegate.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Console.h"
#include "platform/MainLoopForTests.h"
#include "platform/PlatformArguments.h"
#include "platform/RunLoop.h"
#include "platform/StandardStreams.h"
#include "platform/Text.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr const char* Script = R"(
  host.registerEntry("main", function (props) {
    host.on("url", function (event) {
      host.log("url", event.url, host.modules.DeepLink.getInitialURL());
    });
    return "ready";
  });
)";

// One launched application on a device of its own, for the whole run.
class LaunchedApplication {
public:
  static platform::Application& shared() {
    static LaunchedApplication launched;
    return *launched.application_;
  }

private:
  LaunchedApplication()
      : device_(platform::TemporaryDevice::defaultInfo(), Script),
        application_(std::make_shared<platform::Application>()) {
    platform::Application::setSharedApplication(application_);
    application_->setDelegate(AppDelegate::runtimeClass().createInstance());
    runOnAClosedInput();
  }

  // The platform's start on a closed standard input: the launch runs, and
  // the input reads as ended, with no line, not as some other file.
  void runOnAClosedInput() {
    ::close(STDIN_FILENO);
    if (!platform::openClosedStandardStreams()) {
      fuzzFailure("a closed standard input was not filled");
    }
    bool launched = false;
    bool anyLine = false;
    bool ran = platform::RunLoop::main().run(
        STDIN_FILENO, platform::MaximumEventLineLength,
        [&](const platform::InputLine&) { anyLine = true; },
        [&] {
          launched = dynamic_cast<platform::DidFinishLaunchingCallback&>(*application_->delegate())
                         .application_didFinishLaunchingWithOptions(*application_, std::nullopt);
        });
    if (!ran || !launched || anyLine) {
      fuzzFailure("a closed standard input did not read as an input that has ended");
    }
  }

  platform::TemporaryDevice device_;
  std::shared_ptr<platform::Application> application_;
};

// Standard output and standard error, while an input runs, go to one file of
// their own; each line is written whole, so lines of the two never mix.
class CapturedOutput {
public:
  CapturedOutput() {
    char path[] = "/tmp/host-input-output-XXXXXX";
    file_ = ::mkstemp(path);
    if (file_ < 0 || ::unlink(path) != 0) {
      fuzzFailure("no file to catch the output in");
    }
    savedOut_ = ::dup(STDOUT_FILENO);
    savedError_ = ::dup(STDERR_FILENO);
    ::dup2(file_, STDOUT_FILENO);
    ::dup2(file_, STDERR_FILENO);
  }

  ~CapturedOutput() {
    ::dup2(savedOut_, STDOUT_FILENO);
    ::dup2(savedError_, STDERR_FILENO);
    ::close(savedOut_);
    ::close(savedError_);
    ::close(file_);
  }

  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // What was written to the two streams so far.
  std::string written() const {
    std::string text;
    char buffer[65536];
    ssize_t count;
    for (off_t at = 0; (count = ::pread(file_, buffer, sizeof buffer, at)) > 0; at += count) {
      text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
  }

private:
  int file_ = -1;
  int savedOut_ = -1;
  int savedError_ = -1;
};

void checkWrittenLines(const std::string& written) {
  if (!written.empty() && written.back() != '\n') {
    fuzzFailure("the output does not end with a whole line");
  }
  for (std::size_t start = 0; start < written.size();) {
    std::size_t end = written.find('\n', start);
    std::string_view line(written.data() + start, end - start);
    if (!platform::isValidUTF8(line) || platform::hasControlCharacters(line)) {
      fuzzFailure("a line written is not UTF-8 or holds a control character");
    }
    start = end + 1;
  }
}

void checkURL(const std::optional<platform::URL>& url) {
  if (url && (url->absoluteString().find(' ') != std::string::npos ||
              platform::hasControlCharacters(url->absoluteString()))) {
    fuzzFailure("a URL with a space or a control character was taken");
  }
}

void checkURLs(const platform::PlatformEvent& event) {
  if (const auto* open = std::get_if<platform::OpenURLEvent>(&event)) {
    checkURL(open->url);
  } else if (const auto* activity = std::get_if<platform::ContinueActivityEvent>(&event)) {
    checkURL(activity->webpageURL);
  } else if (const auto* updated = std::get_if<platform::ActivityUpdatedEvent>(&event)) {
    checkURL(updated->webpageURL);
  }
}

void deliverAsEventLines(std::string_view bytes) {
  platform::Application& application = LaunchedApplication::shared();
  platform::LineSplitter splitter(platform::MaximumEventLineLength);
  bool anyTaken = false;
  auto onLine = [&](platform::InputLine line) {
    std::string error;
    auto event = line.tooLong ? std::nullopt : platform::parsePlatformEvent(line.text, error);
    if (event && !platform::isValidUTF8(line.text)) {
      fuzzFailure("an event line that is not UTF-8 was taken");
    }
    if (event) {
      checkURLs(*event);
    }
    anyTaken = anyTaken || event.has_value();
    application.deliverEventLine(line);
  };
  splitter.append(bytes, onLine);
  splitter.finish(onLine);
  // Only a delivered event can have posted work.
  if (anyTaken) {
    platform::runMainLoopUntilIdle();
  }
}

void parseAsArguments(std::string_view bytes) {
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    arguments.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  std::string error;
  auto parsed = platform::PlatformArguments::parse(arguments, error);
  if (!parsed) {
    platform::Console::error({error, platform::PlatformUsage});
    return;
  }
  if (parsed->launchURL) {
    auto url = platform::URL::fromString(*parsed->launchURL);
    if (!url) {
      fuzzFailure("a launch URL that is no URL was taken");
    }
    checkURL(url);
  }
  for (const auto& text : {parsed->packageFolder, parsed->homeFolder, parsed->launchURL}) {
    if (text && !platform::isValidUTF8(*text)) {
      fuzzFailure("an argument that is not UTF-8 was taken");
    }
  }
  if (const auto& screen = parsed->screenBounds;
      screen && !(std::isfinite(screen->width) && std::isfinite(screen->height) &&
                  screen->width > 0 && screen->height > 0)) {
    fuzzFailure("a screen that is not of finite positive size was taken");
  }
}

void loadAsInformationFile(std::string_view bytes) {
  static const platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(),
                                                std::nullopt);
  std::ofstream(device.package() + "/" + platform::Bundle::InfoFileName,
                std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
  std::string error;
  auto bundle = platform::Bundle::load(device.package(), error);
  if (!bundle) {
    platform::Console::error(error);
    return;
  }
  if (!bundle->objectForInfoDictionaryKey(platform::Bundle::IdentifierKey)) {
    return;
  }
  // The identifier names a folder of the store: it must be one name that
  // stays inside its parent folder.
  auto identifier = bundle->bundleIdentifier();
  if (!identifier || identifier->empty() || *identifier == "." || *identifier == ".." ||
      identifier->find('/') != std::string::npos) {
    fuzzFailure("a bundle identifier that is not a folder name was taken");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LaunchedApplication::shared();
  std::string written;
  {
    CapturedOutput output;
    deliverAsEventLines(bytes);
    parseAsArguments(bytes);
    loadAsInformationFile(bytes);
    platform::Console::out(std::string(bytes));
    written = output.written();
  }
  checkWrittenLines(written);
  return 0;
}
