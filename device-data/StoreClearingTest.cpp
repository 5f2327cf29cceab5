#include "StoreTestFixture.h"

#include "platform/LocalFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>

namespace {

using ScriptValue = ui::ScriptValue;

// Every value the tests store holds this mark, so that a file that still
// holds one is found by its content.
const std::string Mark = "cleared-value-";

class StoreClearingTest : public StoreTest {
protected:
  // Twelve keys: odd ones short, even ones long enough for a value file.
  ScriptValue twelveEntries() {
    ScriptValue entries = ScriptValue::array();
    for (int index = 0; index < 12; ++index) {
      std::string value = Mark + std::to_string(index);
      if (index % 2 == 0) {
        value += std::string(1500, 'v');
      }
      entries.push_back(ScriptValue::array({"key-" + std::to_string(index), value}));
    }
    return entries;
  }
  static ScriptValue keysOf(const ScriptValue& entries) {
    ScriptValue keys = ScriptValue::array();
    for (const ScriptValue& entry : entries) {
      keys.push_back(entry[0]);
    }
    return keys;
  }

  // The files below the device's home that hold a stored value.
  std::vector<std::string> filesHoldingAValue() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device.home())) {
      if (entry.is_regular_file() && readFile(entry.path()).find(Mark) != std::string::npos) {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }

  // A new process: the store's state shared by its objects starts afresh and
  // a new store object is made.
  std::shared_ptr<KeyValueStorage> restart() {
    SharedStoreState::storageDirectoryCreated = false;
    SharedStoreState::valueCache().removeAllObjects();
    return std::make_shared<KeyValueStorage>();
  }

  // Copies of the values that lie outside the storage directory: a damaged
  // manifest kept aside, and the copies that a migration cut short left.
  void leaveCopiesOutsideTheStorageDirectory() {
    std::string parent = StoragePaths::storageFolderPath("");
    writeFile(parent + "/damaged-manifest-20260101T000000.000000Z.json",
              "{\"key-1\": \"" + Mark + "1\"");
    std::filesystem::create_directories(parent + "/.HSTLocalStorage_V1.copy");
    writeFile(parent + "/.HSTLocalStorage_V1.copy/manifest.json", Mark);
    std::string documents = device.home() + "/Documents";
    std::filesystem::create_directories(documents + "/.HSTLocalStorage_V1.copy");
    writeFile(documents + "/.HSTLocalStorage_V1.copy/manifest.json", Mark);
  }
};

TEST_F(StoreClearingTest, EveryWayOfClearingLeavesNoFileHoldingAClearedValue) {
  const struct {
    std::string way;
    std::function<void()> clear;
  } ways[] = {
      {"clearStore", [&] { EXPECT_EQ(clear(), ScriptValue::parse("[null]")); }},
      {"eraseAll", [&] { store->eraseAll(); }},
      {"eraseAllFiles", [&] { KeyValueStorage::eraseAllFiles(); }},
      {"an erasing invalidation",
       [&] {
         store->setEraseOnInvalidate(true);
         store->invalidate();
       }},
  };
  for (const auto& item : ways) {
    SCOPED_TRACE(item.way);
    ASSERT_EQ(set(twelveEntries()), ScriptValue::parse("[null]"));
    leaveCopiesOutsideTheStorageDirectory();
    ASSERT_FALSE(filesHoldingAValue().empty());
    item.clear();
    drainStoreQueue();
    EXPECT_EQ(filesHoldingAValue(), std::vector<std::string>());
    store->invalidate();
  }
}

// A SystemCalls that stops changing the disk after a number of changes, as
// if the process had ended there: every later change fails and does nothing.
class CutShortCalls : public platform::SystemCalls {
public:
  explicit CutShortCalls(int changesLeft) : changesLeft_(changesLeft) {}
  bool cutShort() const { return changesLeft_ < 0; }

  int open(const std::string& path, int flags, mode_t mode) override {
    return (flags & O_CREAT) && !change() ? -1 : SystemCalls::open(path, flags, mode);
  }
  int mkdir(const std::string& path, mode_t mode) override {
    return change() ? SystemCalls::mkdir(path, mode) : -1;
  }
  int rename(const std::string& from, const std::string& to, unsigned flags) override {
    return change() ? SystemCalls::rename(from, to, flags) : -1;
  }
  int unlink(const std::string& path) override { return change() ? SystemCalls::unlink(path) : -1; }
  int rmdir(const std::string& path) override { return change() ? SystemCalls::rmdir(path) : -1; }

private:
  bool change() {
    if (--changesLeft_ < 0) {
      errno = EIO;
      return false;
    }
    return true;
  }
  int changesLeft_;
};

TEST_F(StoreClearingTest, AClearCutShortLeavesTheWholeStoreOrAnEmptyOneAtTheNextStart) {
  ScriptValue entries = twelveEntries();
  ScriptValue whole = ScriptValue::array();
  ScriptValue empty = ScriptValue::array();
  for (const ScriptValue& entry : entries) {
    whole.push_back(entry);
    empty.push_back(ScriptValue::array({entry[0], nullptr}));
  }
  bool sawWhole = false;
  bool sawEmpty = false;
  for (int changes = 0;; ++changes) {
    SCOPED_TRACE("cut after " + std::to_string(changes) + " changes");
    ASSERT_EQ(set(entries), ScriptValue::parse("[null]"));
    leaveCopiesOutsideTheStorageDirectory();

    auto calls = std::make_shared<CutShortCalls>(changes);
    platform::FileSystem::install(std::make_shared<platform::LocalFileSystem>(calls));
    clear();
    platform::FileSystem::install(files);

    store = restart();
    ScriptValue found = get(keysOf(entries));
    ASSERT_TRUE(found[0].is_null()) << found.dump();
    if (found[1] == whole) {
      sawWhole = true;
    } else {
      EXPECT_EQ(found[1], empty);
      EXPECT_EQ(filesHoldingAValue(), std::vector<std::string>());
      sawEmpty = true;
    }
    if (!calls->cutShort()) {
      break;
    }
  }
  EXPECT_TRUE(sawWhole);
  EXPECT_TRUE(sawEmpty);
}

platform::PlatformError inputOutputError() {
  return {platform::FileErrorDomain, EIO, "Input/output error"};
}

const std::string LongValue = Mark + std::string(1500, 'l');

// What a fresh process reads of the keys "a", "long" and "b".
ScriptValue threeKeys() {
  return ScriptValue::parse(R"(["a", "long", "b"])");
}

// A clear, erase or erasing teardown that fails leaves the object reading
// what a restart reads, and a write after it keeps every key that the disk
// still holds: memory is emptied only once the store is put aside.
TEST_F(StoreClearingTest, AFailedClearLeavesTheObjectReadingWhatARestartReads) {
  const ScriptValue seeded =
      ScriptValue::array({ScriptValue::array({"a", "1"}), ScriptValue::array({"long", LongValue})});
  const ScriptValue failed = ScriptValue::array(
      {{{"message", "Failed to delete storage directory. " + inputOutputError().text()}}});
  const struct {
    std::string name;
    platform::FileOperation operation;
    std::string pathContaining;
    bool storeStays;
  } faults[] = {
      {"the rename aside fails", platform::FileOperation::MoveItem, "HSTLocalStorage_V1\n", true},
      {"the folder cannot be looked at", platform::FileOperation::AttributesOfItem,
       "/HSTLocalStorage_V1", true},
      {"the removal of what went aside fails", platform::FileOperation::RemoveItem, ".cleared",
       false},
  };
  const struct {
    std::string name;
    std::function<ScriptValue()> clear;
    bool answers;
  } ways[] = {
      {"clearStore", [&] { return clear(); }, true},
      {"eraseAll",
       [&] {
         store->eraseAll();
         drainStoreQueue();
         return ScriptValue();
       },
       false},
      {"an erasing teardown",
       [&] {
         store->setEraseOnInvalidate(true);
         store->invalidate();
         return ScriptValue();
       },
       false},
  };
  for (const auto& fault : faults) {
    for (const auto& way : ways) {
      SCOPED_TRACE(fault.name + ", " + way.name);
      store = restart();
      ASSERT_EQ(set(seeded), ScriptValue::parse("[null]"));
      files->fail(fault.operation, inputOutputError(), fault.pathContaining);
      ScriptValue answer = way.clear();
      files->heal();
      if (way.answers) {
        EXPECT_EQ(answer, failed);
      }
      ScriptValue stays = fault.storeStays ? ScriptValue::parse(R"([["a", "1"], ["long", null]])")
                                           : ScriptValue::parse(R"([["a", null], ["long", null]])");
      if (fault.storeStays) {
        stays[1][1] = LongValue;
      }
      ScriptValue expected = ScriptValue::array({nullptr, stays});
      expected[1].push_back(ScriptValue::array({"b", nullptr}));
      EXPECT_EQ(get(threeKeys()), expected);
      std::shared_ptr<KeyValueStorage> fresh = restart();
      EXPECT_EQ(run([](KeyValueStorage& s, const ui::Respond& r) { s.getSeveral(threeKeys(), r); },
                    fresh.get()),
                expected);

      // A write after it keeps what the disk holds.
      ASSERT_EQ(set(ScriptValue::parse(R"([["b", "2"]])")), ScriptValue::parse("[null]"));
      expected[1][2][1] = "2";
      fresh = restart();
      EXPECT_EQ(run([](KeyValueStorage& s, const ui::Respond& r) { s.getSeveral(threeKeys(), r); },
                    fresh.get()),
                expected);

      // Tried again, the clear empties the store everywhere.
      EXPECT_EQ(clear(), ScriptValue::parse("[null]"));
      EXPECT_EQ(list(), ScriptValue::parse("[null, []]"));
      EXPECT_EQ(filesHoldingAValue(), std::vector<std::string>());
    }
  }
}

// What earlier clears left aside and cannot be removed never keeps a later
// clear from emptying the store; it is answered as cleared data that is
// still on the device, and the next clear or start removes it.
TEST_F(StoreClearingTest, ALeftoverThatCannotBeRemovedNeverBlocksTheNextClear) {
  const ScriptValue failed = ScriptValue::array(
      {{{"message", "Failed to delete storage directory. " + inputOutputError().text()}}});
  files->fail(platform::FileOperation::RemoveItem, inputOutputError(), ".cleared");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("clear " + std::to_string(round + 1));
    ASSERT_EQ(set(ScriptValue::array({ScriptValue::array({"long", LongValue})})),
              ScriptValue::parse("[null]"));
    EXPECT_EQ(clear(), failed);
    EXPECT_EQ(get(ScriptValue::parse(R"(["long"])")),
              ScriptValue::parse(R"([null, [["long", null]]])"));
    store = restart();
    EXPECT_EQ(get(ScriptValue::parse(R"(["long"])")),
              ScriptValue::parse(R"([null, [["long", null]]])"));
    EXPECT_EQ(filesHoldingAValue().size(), std::size_t(round + 1));
  }
  files->heal();
  store = restart();
  EXPECT_EQ(list(), ScriptValue::parse("[null, []]"));
  EXPECT_EQ(filesHoldingAValue(), std::vector<std::string>());
}

} // namespace
