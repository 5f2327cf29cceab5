#include "StoreTestFixture.h"

#include "StoreErrors.h"

#include "platform/LocalFileSystem.h"
#include "ui-runtime/Digest.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

namespace {

using ScriptValue = ui::ScriptValue;
using platform::FileOperation;

const std::string LongOld(2000, 'o');
const std::string LongNew(3000, 'n');

// The device's system calls, with the sync of a folder failing on demand.
class FailingFolderSync : public platform::SystemCalls {
public:
  int fsync(int descriptor) override {
    if (failing) {
      errno = EIO;
      return -1;
    }
    return platform::SystemCalls::fsync(descriptor);
  }
  std::atomic<bool> failing{false};
};

// A store holding "inline" as a manifest member and "long" in a value file.
class StoreFaultTest : public StoreTest {
protected:
  void SetUp() override {
    ASSERT_EQ(set(ScriptValue::array(
                  {ScriptValue::array({"inline", "old"}), ScriptValue::array({"long", LongOld})})),
              ScriptValue::parse("[null]"));
  }
};

TEST_F(StoreFaultTest, AFailedValueWriteKeepsThePreviousValueEverywhere) {
  files->fail(FileOperation::WriteTextAtomically, diskFull(), ui::md5HexDigest("inline"));
  files->fail(FileOperation::WriteTextAtomically, diskFull(), ui::md5HexDigest("long"));
  auto failed = [](const std::string& key) {
    return error("Failed to write value. " + diskFull().text(), key);
  };

  EXPECT_EQ(set(ScriptValue::array(
                {ScriptValue::array({"inline", LongNew}), ScriptValue::array({"long", LongNew})})),
            ScriptValue::array({ScriptValue::array({failed("inline"), failed("long")})}));
  EXPECT_EQ(valueOf("inline"), "old");
  EXPECT_EQ(valueOf("long"), LongOld);
  EXPECT_EQ(readFile(valuePath("long")), LongOld);
  EXPECT_FALSE(exists(valuePath("inline")));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"inline": "old", "long": null})"));

  // A merge whose result is long takes the same path.
  set(ScriptValue::parse(R"([["inline", "{\"a\": 1}"]])"));
  ScriptValue longObject = {{"b", LongNew}};
  EXPECT_EQ(merge(ScriptValue::array({ScriptValue::array({"inline", longObject.dump()})})),
            ScriptValue::array({ScriptValue::array({failed("inline")})}));
  EXPECT_EQ(valueOnDisk("inline"), R"({"a": 1})");

  files->heal();
  EXPECT_EQ(set(ScriptValue::array({ScriptValue::array({"long", LongNew})})),
            ScriptValue::parse("[null]"));
  EXPECT_EQ(valueOnDisk("long"), LongNew);
}

TEST_F(StoreFaultTest, AFailedManifestWriteIsReportedAndTheNextSaveCarriesTheChanges) {
  std::string before = readFile(manifestPath());
  files->fail(FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
  ScriptValue failed = {{"message", "Failed to write manifest file. " + diskFull().text()}};
  ScriptValue answer = ScriptValue::array({ScriptValue::array({failed})});

  EXPECT_EQ(set(ScriptValue::parse(R"([["a", "1"]])")), answer);
  EXPECT_EQ(merge(ScriptValue::parse(R"([["b", "{}"]])")), answer);
  EXPECT_EQ(remove(ScriptValue::parse(R"(["inline"])")), answer);
  EXPECT_EQ(readFile(manifestPath()), before);
  EXPECT_EQ(valueOf("a"), "1"); // the in-memory manifest keeps the changes

  files->heal();
  set(ScriptValue::parse(R"([["c", "3"]])"));
  EXPECT_EQ(manifestOnDisk(),
            ScriptValue::parse(R"({"a": "1", "b": "{}", "c": "3", "long": null})"));
}

// After a failed save the manifest file lags behind memory, also for a key
// whose member a later call leaves as it is: that call must save, and its
// answer must say whether the save worked.
TEST_F(StoreFaultTest, AfterAFailedSaveEveryLaterChangingCallSavesAndAnswersItsOutcome) {
  const std::string LongAgain(2500, 'a');
  auto setInline = [this](const std::string& value) {
    return [this, value] {
      return set(ScriptValue::array({ScriptValue::array({"inline", value})}));
    };
  };
  auto removeKey = [this](const std::string& key) {
    return [this, key] { return remove(ScriptValue::array({key})); };
  };
  struct Case {
    std::string name;
    std::function<ScriptValue()> firstCall;
    std::function<ScriptValue()> laterCall;
    ScriptValue storedAfter;
  };
  const std::vector<Case> cases = {
      {"a long value over a short one, twice", setInline(LongNew), setInline(LongAgain), LongAgain},
      {"a removal, twice", removeKey("inline"), removeKey("inline"), nullptr},
      {"a removal, then one of a key never stored", removeKey("inline"), removeKey("never"),
       nullptr},
  };
  ScriptValue failed = ScriptValue::array(
      {ScriptValue::array({{{"message", "Failed to write manifest file. " + diskFull().text()}}})});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    ASSERT_EQ(set(ScriptValue::parse(R"([["inline", "old"]])")), ScriptValue::parse("[null]"));
    files->fail(FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
    EXPECT_EQ(each.firstCall(), failed);
    EXPECT_EQ(each.laterCall(), failed);
    EXPECT_EQ(valueOnDisk("inline"), "old");

    files->heal();
    EXPECT_EQ(each.laterCall(), ScriptValue::parse("[null]"));
    EXPECT_EQ(valueOnDisk("inline"), each.storedAfter);
  }
}

// A value write that fails after its rename (the folder sync) has replaced
// the file all the same; reads must then give what the file holds.
TEST_F(StoreFaultTest, AValueWriteThatFailsAfterItsRenameLeavesReadsAgreeingWithTheDisk) {
  auto calls = std::make_shared<FailingFolderSync>();
  platform::FileSystem::install(std::make_shared<platform::LocalFileSystem>(calls));
  ASSERT_EQ(valueOf("long"), LongOld); // now in the memory cache
  calls->failing = true;
  ScriptValue answer = set(ScriptValue::array({ScriptValue::array({"long", LongNew})}));
  ASSERT_EQ(answer[0].size(), 1u);
  EXPECT_EQ(answer[0][0]["message"].get<std::string>().rfind("Failed to write value.", 0), 0u);
  std::string onDisk = readFile(valuePath("long"));
  EXPECT_EQ(valueOf("long"), onDisk);

  // The write tried again succeeds.
  calls->failing = false;
  EXPECT_EQ(set(ScriptValue::array({ScriptValue::array({"long", LongNew})})),
            ScriptValue::parse("[null]"));
  EXPECT_EQ(valueOnDisk("long"), LongNew);
}

// The manifest file on the device names a value file until a manifest without
// it is saved; deleting the file earlier would lose the key's previous value
// to a crash or a failed save.
TEST_F(StoreFaultTest, AValueFileGoesOnlyOnceASavedManifestNoLongerNamesIt) {
  const std::vector<std::pair<std::string, std::function<ScriptValue()>>> changes = {
      {"a short value", [this] { return set(ScriptValue::parse(R"([["long", "short"]])")); }},
      {"a removal", [this] { return remove(ScriptValue::parse(R"(["long"])")); }},
  };
  for (const auto& [change, makeChange] : changes) {
    SCOPED_TRACE(change);
    ASSERT_EQ(set(ScriptValue::array({ScriptValue::array({"long", LongOld})})),
              ScriptValue::parse("[null]"));
    files->fail(FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
    EXPECT_EQ(makeChange()[0].size(), 1u);
    EXPECT_EQ(valueOnDisk("long"), LongOld);

    files->heal();
    EXPECT_EQ(set(ScriptValue::parse(R"([["inline", "new"]])")), ScriptValue::parse("[null]"));
    EXPECT_FALSE(exists(valuePath("long")));
    EXPECT_EQ(valueOnDisk("long"), valueOf("long"));
  }
}

TEST_F(StoreFaultTest, ValueFilesThatCannotBeDeletedStayButTheirKeysGo) {
  files->fail(FileOperation::RemoveItem, diskFull(), ui::md5HexDigest("long"));
  EXPECT_EQ(remove(ScriptValue::parse(R"(["long"])")), ScriptValue::parse("[null]"));
  EXPECT_TRUE(exists(valuePath("long")));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"inline": "old"})"));
}

TEST_F(StoreFaultTest, ClearingAnswersOnlyFailuresOtherThanAMissingDirectory) {
  platform::PlatformError missing{"OtherDomain", platform::FileNoSuchFile, "gone"};
  files->fail(FileOperation::RemoveItem, missing, "", 1);
  EXPECT_EQ(clear(), ScriptValue::parse("[null]"));

  // A removal that cannot be put on the device may come back after a power
  // cut, so it is no success either.
  for (FileOperation operation : {FileOperation::SyncDirectory, FileOperation::RemoveItem}) {
    set(ScriptValue::parse(R"([["old", "1"]])"));
    files->fail(operation, diskFull(), "", 1);
    EXPECT_EQ(clear(), ScriptValue::array({{{"message", "Failed to delete storage directory. " +
                                                            diskFull().text()}}}));
  }
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  // The files that stayed are no longer listed, and the next save holds only
  // the new keys.
  set(ScriptValue::parse(R"([["new", "1"]])"));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"new": "1"})"));
}

// Run off the store queue, a change saves before it answers, and its answer
// carries that save's outcome.
TEST_F(StoreFaultTest, OffTheStoreQueueAChangeIsAnsweredWithTheOutcomeOfItsSave) {
  files->fail(FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
  std::vector<ScriptValue> answers;
  store->setSeveral(ScriptValue::parse(R"([["a", "1"]])"),
                    [&](ScriptValue answer) { answers.push_back(std::move(answer)); });
  ScriptValue failed = ScriptValue::array(
      {ScriptValue::array({{{"message", "Failed to write manifest file. " + diskFull().text()}}})});
  EXPECT_EQ(answers, std::vector<ScriptValue>{failed});
}

// A file system on which the write of one value file runs out of memory.
class MemoryRunsOutInAValueWrite : public platform::FaultInjectingFileSystem {
public:
  explicit MemoryRunsOutInAValueWrite(std::string pathContaining)
      : pathContaining_(std::move(pathContaining)) {}
  std::optional<platform::PlatformError> writeTextAtomically(const std::string& path,
                                                             std::string_view utf8) override {
    if (path.find(pathContaining_) != std::string::npos) {
      throw std::bad_alloc();
    }
    return FaultInjectingFileSystem::writeTextAtomically(path, utf8);
  }

private:
  std::string pathContaining_;
};

// A merge into a key whose value file is gone first drops the key from
// memory, then writes the new value; memory running out in that write leaves
// the drop made, and the answer may leave only once the manifest file holds
// it too.
TEST_F(StoreFaultTest, AChangeCutShortByMemoryIsAnsweredOnlyOnceWhatItChangedIsSaved) {
  std::remove(valuePath("long").c_str());
  SharedStoreState::valueCache().removeAllObjects();
  platform::FileSystem::install(
      std::make_shared<MemoryRunsOutInAValueWrite>(ui::md5HexDigest("long")));

  ScriptValue onDiskWhenAnswered;
  ScriptValue answer = run([&](KeyValueStorage& s, const ui::Respond& respond) {
    s.mergeSeveral(ScriptValue::array({ScriptValue::array({"long", LongNew})}),
                   [&, respond](ScriptValue answer) {
                     onDiskWhenAnswered = manifestOnDisk();
                     respond(std::move(answer));
                   });
  });
  EXPECT_EQ(answer,
            ScriptValue::array({ScriptValue::array({{{"message", StoreErrors::OutOfMemory}}})}));
  EXPECT_EQ(onDiskWhenAnswered, ScriptValue::parse(R"({"inline": "old"})"));
}

} // namespace
