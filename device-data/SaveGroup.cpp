#include "SaveGroup.h"

#include "SharedStoreState.h"
#include "StoreErrors.h"

#include <utility>
#include <vector>

namespace {

struct WaitingAnswer {
  ui::ScriptValue answer;
  ui::Respond respond;
  // The operation's effect needs the save (see LocalStore).
  bool carried;
};

// Touched only on the store queue.
struct Group {
  std::vector<WaitingAnswer> answers;
  // The store whose in-memory manifest the group changed; a group begins with
  // such a change and holds the changes of one store.
  LocalStore* store = nullptr;
  std::shared_ptr<const void> storeOwner;
  bool flushQueued = false;
};

Group& group() {
  // Never destroyed, like the queue: a queued flush may run while the process
  // exits.
  static Group* const waiting = new Group;
  return *waiting;
}

bool onStoreQueue() {
  return SharedStoreState::storeQueue()->isCurrent();
}

void wait(WaitingAnswer waitingAnswer) {
  Group& waiting = group();
  waiting.answers.push_back(std::move(waitingAnswer));
  if (!waiting.flushQueued) {
    waiting.flushQueued = true;
    SharedStoreState::storeQueue()->async([] {
      group().flushQueued = false;
      SaveGroup::flush();
    });
  }
}

} // namespace

void SaveGroup::passAfterSave(LocalStore& store, std::shared_ptr<const void> storeOwner,
                              ui::ScriptValue answer, const ui::Respond& respond) {
  if (!onStoreQueue()) {
    StoreErrors::appendError(store.saveManifest(), answer[0]);
    respond(std::move(answer));
    return;
  }
  Group& waiting = group();
  if (waiting.store != nullptr && waiting.store != &store) {
    flush();
  }
  waiting.store = &store;
  waiting.storeOwner = std::move(storeOwner);
  wait({std::move(answer), respond, true});
}

void SaveGroup::pass(ui::ScriptValue answer, const ui::Respond& respond) {
  if (!onStoreQueue() || group().answers.empty()) {
    respond(std::move(answer));
    return;
  }
  wait({std::move(answer), respond, false});
}

void SaveGroup::flush() {
  Group& waiting = group();
  if (waiting.answers.empty()) {
    return;
  }
  // Taken out first: an answer may start the next group.
  std::vector<WaitingAnswer> answers = std::exchange(waiting.answers, {});
  LocalStore* store = std::exchange(waiting.store, nullptr);
  std::shared_ptr<const void> storeOwner = std::exchange(waiting.storeOwner, nullptr);
  std::optional<ui::ErrorRecord> failure = store->saveManifest();
  for (WaitingAnswer& waitingAnswer : answers) {
    if (waitingAnswer.carried) {
      StoreErrors::appendError(failure, waitingAnswer.answer[0]);
    }
    waitingAnswer.respond(std::move(waitingAnswer.answer));
  }
}
