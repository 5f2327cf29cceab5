#pragma once

#include "LocalStore.h"
#include "StorageDelegate.h"

#include "platform/Class.h"
#include "ui-runtime/NativeModule.h"

#include <memory>

// The key-value storage module that the script reaches as "KeyValueStorage".
// Its six operations run on the store queue and answer through the script's
// callback with one result list:
//
//   getSeveral(keys)        [errors or null, [[key, value or null]...]]
//   setSeveral(entries)     [errors or null]
//   mergeSeveral(entries)   [errors or null]
//   removeSeveral(keys)     [errors or null]
//   clearStore()            [error or null]
//   listKeys()              [null, keys]
//
// Errors are error records (ui-runtime/ErrorRecord.h); "errors" is a list of them in
// the order they arose. When the set-up fails, the first four answer
// [[error]] (getSeveral [[error], null]) and listKeys [error, null].
// When memory runs out while an operation builds its answer, it answers the
// same with the error "Out of memory while handling the call." (clearStore
// [error]); a change keeps, and saves, the entries handled before that.
// An argument that is not a list counts as an empty one.
//
// Operations that wait on the store queue one behind the other share one
// manifest save; each is still answered only once its change is on the
// device, and answers keep the order of the calls (see SaveGroup).
//
// mergeSeveral deep-merges JSON objects. When the stored or the new text is
// valid JSON of another kind, the new value replaces the stored one.
//
// With a storage delegate set, each operation hands its request to the
// delegate, whose completion gives the answer. A delegate that passes
// through lets the store also do the work on its own files; the store's
// answer is then the one the script gets, and the delegate's is dropped.
class KeyValueStorage : public ui::NativeModule {
public:
  static const platform::Class& runtimeClass();

  // Carries a store kept in the folders of earlier versions over into the
  // storage directory (see StoreMigration) before the object is handed out.
  KeyValueStorage();
  ~KeyValueStorage() override;

  std::shared_ptr<platform::SerialQueue> methodQueue() override;
  std::shared_ptr<ui::ScriptBinding> scriptBinding(const ui::ModuleParameters& parameters) override;
  // Forgets the in-memory manifest (the next operation reads the manifest
  // file again), erasing the store's files first when `eraseOnInvalidate`.
  // On the store queue it first saves and answers the operations that wait
  // for a shared save. Must not overlap an operation of this object, which
  // lasts until its answer.
  void invalidate() override;

  // The operations; the caller runs them on the store queue, where an answer
  // may leave after the operation has returned, with the save that it shares
  // with the operations queued behind it. Run elsewhere, an operation saves
  // and answers before it returns.
  void getSeveral(const ui::ScriptValue& keys, const ui::Respond& respond);
  void setSeveral(const ui::ScriptValue& entries, const ui::Respond& respond);
  void mergeSeveral(const ui::ScriptValue& entries, const ui::Respond& respond);
  void removeSeveral(const ui::ScriptValue& keys, const ui::Respond& respond);
  void clearStore(const ui::Respond& respond);
  void listKeys(const ui::Respond& respond);

  // Queue the erasing of every key and file and return at once; errors are
  // dropped. `eraseAllFiles` leaves the store objects' in-memory manifests.
  void eraseAll();
  static void eraseAllFiles();

  // Whether the set-up has loaded the manifest. Safe from any thread.
  bool isReady() const { return store_.isPrepared(); }

  // Set these before the first operation, or on the store queue.
  bool eraseOnInvalidate() const { return eraseOnInvalidate_; }
  void setEraseOnInvalidate(bool erase) { eraseOnInvalidate_ = erase; }
  std::shared_ptr<StorageDelegate> storageDelegate() const { return storageDelegate_.lock(); }
  // Held weakly: the store never keeps its delegate alive.
  void setStorageDelegate(const std::shared_ptr<StorageDelegate>& delegate) {
    storageDelegate_ = delegate;
  }

private:
  // Hands the request to the delegate, if one is set; true when the store's
  // own work must follow.
  bool handOver(const std::function<void(StorageDelegate&, bool passesThrough)>& request);

  // The frame of the operations that change the store: the set-up, one step
  // per element of `list` with the call's needs-save flag, and one save at
  // the end when a step's effect needs it (see LocalStore).
  using ChangeStep = std::function<std::optional<ui::ErrorRecord>(const ui::ScriptValue& element,
                                                                  bool& needsSave)>;
  void changeEach(const ui::ScriptValue& list, const ui::Respond& respond, const ChangeStep& step);
  std::optional<ui::ErrorRecord> mergeEntry(const ui::ScriptValue& entry, bool& needsSave);

  LocalStore store_;
  bool eraseOnInvalidate_ = false;
  std::weak_ptr<StorageDelegate> storageDelegate_;
};
