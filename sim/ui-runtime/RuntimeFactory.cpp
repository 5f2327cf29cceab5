/*
 * Starts the script runtime for a delegate. The constructor reads the release level from the main
 * bundle's information dictionary. startWithModuleName gathers a StartRequest, writes to the
 * console what it is about to start, lets the process-wide observer see the request, and then
 * creates and starts a ScriptRuntime that the factory holds. The observer lives in a replaceable
 * slot that setStartObserver swaps.
 */
#include "RuntimeFactory.h"

#include "platform/Bundle.h"
#include "platform/Console.h"
#include "platform/Replaceable.h"
#include "platform/Value.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Empty unless a test set one; read on each start.
platform::Replaceable<RuntimeFactory::StartObserver> startObserver;

const char* releaseLevelName(ReleaseLevel level) {
  switch (level) {
  case ReleaseLevel::Canary:
    return "canary";
  case ReleaseLevel::Experimental:
    return "experimental";
  case ReleaseLevel::Stable:
    break;
  }
  return "stable";
}

// Works for any table held by a pointer-like value with size(); with 3 entries and "components" it
// gives "3 components".
std::string count(const auto& table, const char* what) { return std::to_string(table->size()) + " " + what; }

void reportTables(const DependencyProvider& provider) {
  platform::Console::out("runtime: dependency tables: " + count(provider.thirdPartyViewComponents(), "components") +
                         ", " + count(provider.moduleProviders(), "module providers") + ", " +
                         count(provider.imageURLLoaderClassNames(), "image URL loaders") + ", " +
                         count(provider.imageDataDecoderClassNames(), "image data decoders") + ", " +
                         count(provider.URLRequestHandlerClassNames(), "URL request handlers") + ", " +
                         count(provider.unstableModulesRequiringMainQueueSetup(), "main-queue modules"));
}

} // namespace

// A null dictionary, one that is not an object, a missing key or a value that is not text all give
// Stable.
ReleaseLevel releaseLevelFromInfo(const platform::Dictionary* info) {
  if (info == nullptr || !info->is_object() || !info->contains(ReleaseLevelInfoKey) ||
      !(*info)[ReleaseLevelInfoKey].is_string()) {
    return ReleaseLevel::Stable;
  }
  std::string text = (*info)[ReleaseLevelInfoKey].get<std::string>();
  // Lowercased first, so "CANARY" and "Canary" both give Canary; any other text, such as "beta",
  // gives Stable.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "canary") {
    return ReleaseLevel::Canary;
  }
  return text == "experimental" ? ReleaseLevel::Experimental : ReleaseLevel::Stable;
}

RuntimeFactory::RuntimeFactory(std::shared_ptr<DefaultFactoryDelegate> delegate) : delegate_(std::move(delegate)) {
  auto bundle = platform::Bundle::mainBundle();
  // Without a main bundle the level is Stable.
  releaseLevel_ = releaseLevelFromInfo(bundle ? &bundle->infoDictionary() : nullptr);
}

std::shared_ptr<RootViewFactory> RuntimeFactory::rootViewFactory() {
  // Each call builds a new factory, which asks the delegate for the bundle location only when
  // bundleURL is called.
  return std::make_shared<RootViewFactory>(makeRootViewConfiguration(delegate_));
}

void RuntimeFactory::startWithModuleName(const std::string& moduleName,
                                         const std::shared_ptr<platform::Window>& window,
                                         const platform::LaunchOptions& launchOptions) {
  // The bundle location is read once, here, and the same value is both logged and passed to the
  // runtime.
  StartRequest request{moduleName, window, launchOptions, rootViewFactory()->bundleURL(),
                       delegate_->dependencyProvider()};
  platform::Console::out(std::string("runtime: release level ") + releaseLevelName(releaseLevel_));
  platform::Console::out("runtime: bundle location from the runtime delegate: " +
                         (request.bundleURL ? request.bundleURL->absoluteString() : std::string("none")));
  platform::Console::out("runtime: starting module \"" + moduleName + "\" in window " +
                         platform::describe(window ? window->frame() : platform::Rect{}) + ", launch options " +
                         (launchOptions ? platform::compactJSON(*launchOptions) : std::string("none")));
  // Without a provider no table line is written.
  if (request.dependencyProvider) {
    reportTables(*request.dependencyProvider);
  }
  // The observer sees the request before the runtime exists, so a test can check what would be
  // started.
  if (StartObserver observer = startObserver.get()) {
    observer(request);
  }
  // A second start replaces the held runtime; the earlier one lives on only if something else
  // holds it.
  runtime_ = std::make_shared<ScriptRuntime>(window);
  // Absent launch options reach the script as an empty object.
  runtime_->start(request.bundleURL, moduleName, launchOptions.value_or(platform::Dictionary::object()));
}

RuntimeFactory::StartObserver RuntimeFactory::setStartObserver(StartObserver observer) {
  return startObserver.replace(std::move(observer));
}

} // namespace ui
