#pragma once

#include "LocalStore.h"

#include "ui-runtime/ScriptBinding.h"

#include <memory>

// Lets the operations that wait on the store queue one behind the other share
// one manifest save, as the writers of a log-structured store share one log
// write. Each operation still runs alone, in order, and changes the in-memory
// manifest at once, so the operations after it see its changes; only its
// answer waits. Answers leave in the order of their operations, each once the
// change that it reports is on the device: an operation whose effect needs a
// save (see LocalStore) is answered after the group's one save, and so is
// every operation behind it, changing or not. A failed save adds its error to
// the answer of every operation whose effect needed it; the in-memory
// manifest keeps the changes, for the next save to write. A teardown on the
// store queue flushes the group before it empties the in-memory manifest.
//
// The group's save is queued behind the operations that wait when its first
// change is made, so an answer waits at most for the operations that were
// already queued then. A caller that runs an operation off the store queue
// has it saved and answered at once.
//
// A store object must outlive the answers of its operations; one that is
// shared is kept alive until then.
class SaveGroup {
public:
  // Passes `answer` of an operation whose effect needs a save of the
  // in-memory manifest of `store`; its first element is the operation's
  // error list.
  static void passAfterSave(LocalStore& store, std::shared_ptr<const void> storeOwner,
                            ui::ScriptValue answer, const ui::Respond& respond);
  // Passes `answer` of an operation that changed nothing that a save would
  // write.
  static void pass(ui::ScriptValue answer, const ui::Respond& respond);
  // Saves and answers now whatever waits, before work that changes the store
  // without a save of its own (clearing and erasing).
  static void flush();
};
