#pragma once

#include "KeyValueStorage.h"
#include "SharedStoreState.h"
#include "StoragePaths.h"
#include "StoreAnswers.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/TemporaryDevice.h"
#include "ui-runtime/NativeLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Puts what the store keeps for the whole process as a new process finds it,
// for the device in use, so that tests run one after another in one process
// each start as they would in a process of their own.
struct FreshStoreProcessState {
  FreshStoreProcessState() {
    SharedStoreState::startAfreshForTests();
    StoragePaths::formStorageDirectoryAgainForTests();
  }
};

// A fresh device with a store object, a file system with faults on demand and
// a record of the native log, in a process whose store state is fresh too.
class StoreTest : public ::testing::Test {
protected:
  using ScriptValue = ui::ScriptValue;

  // The device lies in `deviceParentFolder`, or in the temporary folder.
  explicit StoreTest(platform::Dictionary info = platform::TemporaryDevice::defaultInfo(),
                     const std::string& deviceParentFolder = "")
      : device(std::move(info), "", deviceParentFolder) {
    platform::FileSystem::install(files);
    previousSink = ui::setLogSink([this](const ui::LogEntry& entry) {
      std::lock_guard lock(logMutex);
      logs.push_back(entry);
    });
  }
  ~StoreTest() override {
    drainStoreQueue();
    ui::setLogSink(previousSink);
    platform::FileSystem::install(nullptr);
  }

  // Runs an operation on the store queue and gives its one answer.
  ScriptValue run(const std::function<void(KeyValueStorage&, const ui::Respond&)>& operation,
                  KeyValueStorage* target = nullptr) {
    KeyValueStorage& storage = target ? *target : *store;
    std::vector<ScriptValue> answers =
        answersOnStoreQueue([&](const ui::Respond& respond) { operation(storage, respond); });
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? ScriptValue() : answers.front();
  }
  ScriptValue get(const ScriptValue& keys) {
    return run([&](KeyValueStorage& s, const ui::Respond& r) { s.getSeveral(keys, r); });
  }
  ScriptValue set(const ScriptValue& entries) {
    return run([&](KeyValueStorage& s, const ui::Respond& r) { s.setSeveral(entries, r); });
  }
  ScriptValue merge(const ScriptValue& entries) {
    return run([&](KeyValueStorage& s, const ui::Respond& r) { s.mergeSeveral(entries, r); });
  }
  ScriptValue remove(const ScriptValue& keys) {
    return run([&](KeyValueStorage& s, const ui::Respond& r) { s.removeSeveral(keys, r); });
  }
  ScriptValue clear() {
    return run([](KeyValueStorage& s, const ui::Respond& r) { s.clearStore(r); });
  }
  ScriptValue list() {
    return run([](KeyValueStorage& s, const ui::Respond& r) { s.listKeys(r); });
  }
  // A method of the store's script binding, which queues its calls on the
  // store queue as the runtime does.
  ui::ScriptMethod scriptMethod(const std::string& name,
                                const std::shared_ptr<KeyValueStorage>& target = nullptr) {
    std::shared_ptr<ui::ScriptBinding> binding =
        (target ? target : store)->scriptBinding({"KeyValueStorage"});
    auto found = std::find_if(binding->methods.begin(), binding->methods.end(),
                              [&](const ui::ScriptMethod& method) { return method.name == name; });
    EXPECT_NE(found, binding->methods.end()) << name;
    return found == binding->methods.end() ? ui::ScriptMethod{} : *found;
  }

  // The stored value of one key, or null.
  ScriptValue valueOf(const std::string& key) {
    ScriptValue answer = get(ScriptValue::array({key}));
    EXPECT_TRUE(answer[0].is_null()) << answer.dump();
    return answer[1][0][1];
  }

  // What a new store object, reading only the files, sees of one key.
  ScriptValue valueOnDisk(const std::string& key) {
    KeyValueStorage fresh;
    SharedStoreState::valueCache().removeAllObjects();
    return run([&](KeyValueStorage& s,
                   const ui::Respond& r) { s.getSeveral(ScriptValue::array({key}), r); },
               &fresh)[1][0][1];
  }

  static std::string storageDirectory() { return StoragePaths::storageDirectory(); }
  static std::string manifestPath() { return storageDirectory() + "/manifest.json"; }
  static std::string valuePath(const std::string& key) { return StoragePaths::valueFilePath(key); }
  static bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  static void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  // The manifest file as JSON; a test fails when it is not a JSON object.
  static ScriptValue manifestOnDisk() {
    ScriptValue manifest = ScriptValue::parse(readFile(manifestPath()), nullptr, false);
    EXPECT_TRUE(manifest.is_object()) << readFile(manifestPath());
    return manifest;
  }
  int writes() { return files->calls(platform::FileOperation::WriteTextAtomically); }
  int reads() { return files->calls(platform::FileOperation::ReadText); }
  std::vector<ui::LogEntry> logEntries() {
    std::lock_guard lock(logMutex);
    return logs;
  }
  static ScriptValue error(const std::string& message, const ScriptValue& key) {
    return {{"message", message}, {"key", key}};
  }

  platform::TemporaryDevice device;
  // After the device, and before the store object, which reads the storage
  // paths as it is made.
  FreshStoreProcessState freshState;
  std::shared_ptr<platform::FaultInjectingFileSystem> files =
      std::make_shared<platform::FaultInjectingFileSystem>();
  std::shared_ptr<KeyValueStorage> store = std::make_shared<KeyValueStorage>();

private:
  ui::LogSink previousSink;
  std::mutex logMutex;
  std::vector<ui::LogEntry> logs;
};

inline platform::PlatformError diskFull() {
  return {platform::FileErrorDomain, platform::FileWriteOutOfSpace, "No space left on device"};
}
