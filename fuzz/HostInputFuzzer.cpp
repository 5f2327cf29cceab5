// The host's ways in from outside, over arbitrary bytes. The input is taken
// three ways: as the event input, its lines split, parsed and delivered to the
// launched application delegate as the platform does, with the work they post
// run too (a URL event reaches the script); as the process arguments, split
// at zero bytes; and as the package's information file. Nothing may crash, and
// what is taken must be what the host relies on: text in UTF-8, a screen of
// finite positive size, a reverse-domain bundle identifier.

#include "FuzzStore.h"

#include "AppDelegate.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/MainLoopForTests.h"
#include "platform/PlatformArguments.h"
#include "platform/Text.h"
#include "ui-runtime/NativeLog.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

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
    ui::setLogSink([](const ui::LogEntry&) {});
    platform::Application::setSharedApplication(application_);
    application_->setDelegate(AppDelegate::runtimeClass().createInstance());
    dynamic_cast<platform::DidFinishLaunchingCallback&>(*application_->delegate())
        .application_didFinishLaunchingWithOptions(*application_, std::nullopt);
    platform::runMainLoopUntilIdle();
  }

  platform::TemporaryDevice device_;
  std::shared_ptr<platform::Application> application_;
};

void deliverAsEventLines(std::string_view bytes) {
  platform::Application& application = LaunchedApplication::shared();
  platform::LineSplitter splitter(platform::MaximumEventLineLength);
  bool anyTaken = false;
  auto onLine = [&](platform::InputLine line) {
    std::string error;
    bool taken = !line.tooLong && platform::parsePlatformEvent(line.text, error);
    if (taken && !platform::isValidUTF8(line.text)) {
      fuzzFailure("an event line that is not UTF-8 was taken");
    }
    anyTaken = anyTaken || taken;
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
    return;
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
  if (!bundle || !bundle->objectForInfoDictionaryKey(platform::Bundle::IdentifierKey)) {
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
  deliverAsEventLines(bytes);
  parseAsArguments(bytes);
  loadAsInformationFile(bytes);
  return 0;
}
