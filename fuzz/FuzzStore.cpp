/*
 * Builds one store per process and runs each operation on the store queue, aborting whenever an
 * operation's answers break the one-list rule.
 */
#include "FuzzStore.h"

#include "SharedStoreState.h"
#include "StoreAnswers.h"

#include "ui-runtime/NativeLog.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

std::string memoryBackedFolder() {
  return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
}

} // namespace

FuzzStore& FuzzStore::shared() {
  static FuzzStore fuzzStore;
  return fuzzStore;
}

FuzzStore::FuzzStore()
    : device_(platform::TemporaryDevice::defaultInfo(), "", memoryBackedFolder()),
      store_(std::make_shared<KeyValueStorage>()) {
  ui::setLogSink([](const ui::LogEntry&) {});
}

ui::ScriptValue
FuzzStore::run(const std::function<void(KeyValueStorage&, const ui::Respond&)>& operation) {
  std::vector<ui::ScriptValue> answers =
      answersOnStoreQueue([&](const ui::Respond& respond) { operation(*store_, respond); });
  // Zero answers, several answers, or a single answer that is not a list all abort.
  if (answers.size() != 1 || !answers.front().is_array()) {
    fuzzFailure("an operation answered " + std::to_string(answers.size()) + " times");
  }
  return answers.front();
}

void FuzzStore::reopen() {
  // Both the store's state and the shared value cache are dropped, or later reads could come from
  // memory instead of the files.
  store_->invalidate();
  SharedStoreState::valueCache().removeAllObjects();
}

void fuzzFailure(const std::string& what) {
  // std::endl flushes the message before abort ends the process.
  std::cerr << "fuzz failure: " << what << std::endl;
  std::abort();
}
