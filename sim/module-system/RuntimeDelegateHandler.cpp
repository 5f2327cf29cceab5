#include "RuntimeDelegateHandler.h"

#include "LockedList.h"

namespace modules {

namespace {

LockedList<std::shared_ptr<RuntimeDelegateHandler>>& registered() {
  static LockedList<std::shared_ptr<RuntimeDelegateHandler>> handlers;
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
  registered().append(std::move(handler));
}

RuntimeDelegateHandlerList RuntimeDelegateHandlerRegistry::snapshot() {
  return registered().snapshot();
}

RuntimeDelegateHandlerList
RuntimeDelegateHandlerRegistry::replaceAll(RuntimeDelegateHandlerList handlers) {
  return registered().replaceAll(std::move(handlers));
}

} // namespace modules
