#pragma once

#include "KeyValueStorage.h"

#include "platform/TemporaryDevice.h"

#include <functional>
#include <memory>

// The store as the fuzz targets drive it: one store object of the real code,
// on a device in memory-backed storage where there is some, with the native
// log silenced (each bad key would print a line). Made once per process.
class FuzzStore {
public:
  static FuzzStore& shared();

  // Runs an operation on the store queue; aborts unless it answered exactly
  // once with a list.
  ui::ScriptValue run(const std::function<void(KeyValueStorage&, const ui::Respond&)>& operation);
  // Forgets the in-memory state, so that the next operation reads the files.
  void reopen();

  KeyValueStorage& store() { return *store_; }
  const std::shared_ptr<KeyValueStorage>& storeObject() const { return store_; }

private:
  FuzzStore();

  platform::TemporaryDevice device_;
  std::shared_ptr<KeyValueStorage> store_;
};

// Ends the process with a message, for a property that does not hold; the
// fuzzer records the input that led here.
[[noreturn]] void fuzzFailure(const std::string& what);
