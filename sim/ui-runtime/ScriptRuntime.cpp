/*
 * Hosts a script bundle in a window: the constructor gives the engine the `host` functions and
 * installs the modules, and `start` reads and runs the bundle, calls the factory registered under
 * the module name and shows the view it returns. Script calls to `host.registerEntry` and
 * `host.on` fill `entries_` and `listeners_` with kept functions, which `start` and `deliverEvent`
 * call later. Events sent by native modules are posted to the main run loop, which passes them to
 * every listener of that event. `start` needs the runtime owned by a shared_ptr, since it takes a
 * weak reference to itself.
 */
#include "ScriptRuntime.h"

#include "NativeLog.h"
#include "ScriptEvents.h"
#include "ValueRelease.h"

#include "platform/Console.h"
#include "platform/RunLoop.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

namespace ui {

namespace {

const std::vector<std::string> HostPath{"host"};

std::optional<std::string> readBundle(const platform::URL& bundleURL) {
  std::error_code error;
  // Only a regular file at a file URL is read; any other location gives none.
  if (!bundleURL.isFileURL() || !std::filesystem::is_regular_file(bundleURL.path(), error)) {
    return std::nullopt;
  }
  std::ifstream file(bundleURL.path(), std::ios::binary);
  std::string source(std::istreambuf_iterator<char>(file), {});
  if (!file || file.bad()) {
    return std::nullopt;
  }
  return source;
}

} // namespace

ScriptRuntime::ScriptRuntime(std::shared_ptr<platform::Window> window)
    : window_(std::move(window)) {
  defineHostObject();
  modules_.install(engine_);
}

void ScriptRuntime::defineHostObject() {
  engine_->defineFunction(
      HostPath, "registerEntry", [this](NativeCall& call) -> std::optional<ScriptValue> {
        if (call.argumentCount() != 2 || !call.isString(0) || !call.isFunction(1)) {
          call.throwTypeError("host.registerEntry expects a module name and a factory function");
          return std::nullopt;
        }
        ScriptFunctionId& entry = entries_[call.text(0)];
        // Registering a name again replaces its factory and releases the old one; a zero in the
        // slot means `operator[]` has just made it.
        if (entry != 0) { // kept functions are numbered from 1

          engine_->release(entry);
        }
        entry = call.keepFunction(1);
        return std::nullopt;
      });
  // Memory that runs out while the view is shown makes the script's call
  // throw, as for any native function.
  engine_->defineFunction(HostPath, "show", [this](NativeCall& call) -> std::optional<ScriptValue> {
    // A missing, extra or unreadable argument gets the same message.
    auto value = call.argumentCount() == 1 ? call.value(0) : std::nullopt;
    auto error = value ? show(*value) : std::optional<std::string>("host.show expects one view");
    if (error) {
      call.throwTypeError(*error);
    }
    return std::nullopt;
  });
  engine_->defineFunction(HostPath, "on", [this](NativeCall& call) -> std::optional<ScriptValue> {
    if (call.argumentCount() != 2 || !call.isString(0) || !call.isFunction(1)) {
      call.throwTypeError("host.on expects an event name and a listener function");
      return std::nullopt;
    }
    // Listeners are only added: a function registered twice is kept twice and hears each event
    // twice.
    listeners_[call.text(0)].push_back(call.keepFunction(1));
    return std::nullopt;
  });
  engine_->defineFunction(HostPath, "log", [](NativeCall& call) -> std::optional<ScriptValue> {
    std::string line;
    for (std::size_t i = 0; i < call.argumentCount(); ++i) {
      line += (i == 0 ? "" : " ") + call.text(i);
    }
    platform::Console::out(line);
    return std::nullopt;
  });
}

void ScriptRuntime::listenToScriptEvents() {
  std::weak_ptr<ScriptRuntime> runtime =
      std::static_pointer_cast<ScriptRuntime>(shared_from_this());
  ScriptEvents::setListener([runtime](const std::string& eventName, const ScriptValue& body) {
    platform::RunLoop::main().post([runtime, eventName, body] {
      if (auto alive = runtime.lock()) {
        alive->deliverEvent(eventName, body);
      }
    });
  });
}

void ScriptRuntime::start(const std::optional<platform::URL>& bundleURL,
                          const std::string& moduleName, const ScriptValue& props) {
  // Listening starts before the bundle is checked, so it is in place even when no script runs.
  listenToScriptEvents();
  if (!bundleURL) {
    nativeLog(LogError, __FILE__, __LINE__, "No bundle location: there is no script to run");
    return;
  }
  auto source = readBundle(*bundleURL);
  if (!source) {
    nativeLog(LogError, __FILE__, __LINE__, "Could not read the script bundle at %@",
              {bundleURL->absoluteString()});
    return;
  }
  // Whether the bundle threw is not checked, so the entries it registered before throwing are
  // still used.
  engine_->evaluate(*source, bundleURL->path());
  auto entry = entries_.find(moduleName);
  if (entry == entries_.end()) {
    nativeLog(LogError, __FILE__, __LINE__, "No entry registered under the module name %@",
              {moduleName});
    return;
  }
  auto view = engine_->call(entry->second, {props});
  // A failed call was already reported by the engine; a null result means there is no view to
  // show.
  if (!view || view->is_null()) {
    return;
  }
  // Nothing catches past this point: memory that runs out fails this view
  // alone.
  try {
    if (auto error = show(*view)) {
      platform::Console::error("script error: the entry \"" + moduleName +
                               "\" returned no view: " + *error);
    }
  } catch (const std::bad_alloc&) {
    releaseValue(*view);
    platform::Console::error("script error: out of memory: the view of the entry \"" + moduleName +
                             "\" cannot be shown");
  }
}

void ScriptRuntime::deliverEvent(const std::string& eventName, const ScriptValue& body) {
  auto listeners = listeners_.find(eventName);
  if (listeners == listeners_.end()) {
    return;
  }
  // A listener may add listeners; those hear the next event.
  std::vector<ScriptFunctionId> current = listeners->second;
  for (ScriptFunctionId listener : current) {
    // A listener that fails is reported by the engine, and the remaining listeners still run.
    engine_->call(listener, {body});
  }
}

std::optional<std::string> ScriptRuntime::show(ScriptValue& value) {
  try {
    std::string error;
    // `fromValue` fills `error` when the value is no view; without a window the view is built but
    // set nowhere.
    auto view = platform::View::fromValue(value, error);
    if (!view) {
      return error;
    }
    if (window_) {
      window_->setRootView(std::move(*view));
    }
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // The value is released here and the failure rethrown, so the script's call throws or `start`
    // reports it.
    releaseValue(value);
    throw;
  }
}

} // namespace ui
