/*
 * Backs the static handler registry with one process-wide RegistrationList, and each registry call
 * forwards to it. The file also defines the handler base's runtime class, a root subclass made by
 * its default factory.
 */
#include "RuntimeDelegateHandler.h"

#include "ui-runtime/RegistrationList.h"

namespace modules {

namespace {

// The list is a function-local static, so it is constructed on first use even when a handler
// registers during another file's static initialization.
ui::RegistrationList<std::shared_ptr<RuntimeDelegateHandler>>& registered() {
  static ui::RegistrationList<std::shared_ptr<RuntimeDelegateHandler>> handlers;
  return handlers;
}

} // namespace

const platform::Class& RuntimeDelegateHandler::runtimeClass() {
  static const platform::Class cls("RuntimeDelegateHandler", &platform::Class::root(),
                                   platform::defaultFactory<RuntimeDelegateHandler>());
  return cls;
}

void RuntimeDelegateHandlerRegistry::registerHandler(
    std::shared_ptr<RuntimeDelegateHandler> handler) {
  registered().add(std::move(handler));
}

// Answers a vector by value, so handlers registered afterwards do not appear in a list already
// taken.
RuntimeDelegateHandlerList RuntimeDelegateHandlerRegistry::snapshot() {
  return registered().snapshot();
}

RuntimeDelegateHandlerList
RuntimeDelegateHandlerRegistry::replaceAll(RuntimeDelegateHandlerList handlers) {
  return registered().replaceAll(std::move(handlers));
}

} // namespace modules
