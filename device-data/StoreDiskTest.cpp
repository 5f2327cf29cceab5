/*
 * Runs the store on a small real disk of its own, which the tests fill, free or make read-only,
 * and checks both the answers and what stays on the device. SmallDisk is a base listed before
 * StoreTest, so the disk is mounted before the device is made on it and unmounted only after the
 * device is gone. SetUp skips the test when the mount failed; otherwise it seeds "inline" as a
 * manifest member and "long" in a value file. namesIn and storeFiles compare the storage folder's
 * names with the manifest plus one digest-named file per key, so any temporary file left by a
 * failed write shows.
 */
#include "StoreTestFixture.h"

#include "platform/TemporaryDisk.h"
#include "ui-runtime/Digest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace {

using ScriptValue = ui::ScriptValue;
using ::testing::StartsWith;

// Long enough to be kept in a value file, as storeFiles({"long"}) expects after SetUp.
const std::string LongOld(2000, 'o');
const std::string LongNew(3000, 'n');

// Mounted before the device is made on it, unmounted after the device is gone.
struct SmallDisk {
  // A disk of 1 << 20 bytes.
  platform::TemporaryDisk disk{1 << 20};
};

// A store on a real file system of its own that a test can fill or make
// read-only: the store's own code on the device's own file system, no
// injected faults.
class StoreDiskTest : protected SmallDisk, public StoreTest {
protected:
  // The device's home lies on the mounted disk, so every file the store writes lands on it.
  StoreDiskTest() : StoreTest(platform::TemporaryDevice::defaultInfo(), disk.path()) {}

  void SetUp() override {
    if (!disk.isMounted()) {
      GTEST_SKIP() << "skipped, this needs a disk of its own: " << disk.mountFailure();
    }
    ASSERT_EQ(set(ScriptValue::array(
                  {ScriptValue::array({"inline", "old"}), ScriptValue::array({"long", LongOld})})),
              ScriptValue::parse("[null]"));
  }

  // The message of the one error of a call's answer.
  static std::string errorMessage(const ScriptValue& answer) {
    // answer[0] is the call's error list; exactly one error is expected.
    EXPECT_EQ(answer[0].size(), 1u) << answer.dump();
    return answer[0][0].value("message", "");
  }

  // The names in `folder`: a failed write must leave no temporary file.
  static std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static std::set<std::string> storeFiles(const std::set<std::string>& keys) {
    std::set<std::string> names = {"manifest.json"};
    for (const std::string& key : keys) {
      // Each value file is named by the MD5 hex digest of its key.
      names.insert(ui::md5HexDigest(key));
    }
    return names;
  }
};

TEST_F(StoreDiskTest, OnAFullDiskAValueWriteFailsAndTheOldValueStays) {
  ASSERT_TRUE(disk.fill());
  ScriptValue answer = set(ScriptValue::array({ScriptValue::array({"long", LongNew})}));

  EXPECT_THAT(errorMessage(answer), StartsWith("Failed to write value. "));
  EXPECT_EQ(answer[0][0]["key"], "long");
  EXPECT_EQ(valueOf("long"), LongOld);
  EXPECT_EQ(valueOnDisk("long"), LongOld);
  // Only the manifest and the old value file remain: the failed write left no temporary file
  // beside them.
  EXPECT_EQ(namesIn(storageDirectory()), storeFiles({"long"}));
}

TEST_F(StoreDiskTest, OnAFullDiskAManifestSaveFailsAndTheFileStaysThePreviousOne) {
  std::string before = readFile(manifestPath());
  ASSERT_TRUE(disk.fill());
  ScriptValue answer = set(ScriptValue::parse(R"([["inline", "new"], ["long", "short"]])"));

  EXPECT_THAT(errorMessage(answer), StartsWith("Failed to write manifest file. "));
  // The object goes on with the call's changes; the device keeps the state
  // before the call, the old value file included.
  EXPECT_EQ(valueOf("inline"), "new");
  EXPECT_EQ(valueOf("long"), "short");
  EXPECT_EQ(readFile(manifestPath()), before);
  EXPECT_EQ(valueOnDisk("long"), LongOld);
  EXPECT_EQ(namesIn(storageDirectory()), storeFiles({"long"}));
}

TEST_F(StoreDiskTest, OnceSpaceIsFreedTheNextCallPersistsEverything) {
  ASSERT_TRUE(disk.fill());
  set(ScriptValue::parse(R"([["inline", "new"], ["long", "short"]])"));
  set(ScriptValue::array({ScriptValue::array({"other", LongNew})}));
  // With space back, the next set also saves the manifest changes that the earlier calls could
  // not.
  disk.freeSpace();

  EXPECT_EQ(set(ScriptValue::array({ScriptValue::array({"other", LongNew})})),
            ScriptValue::parse("[null]"));
  EXPECT_EQ(manifestOnDisk(),
            ScriptValue::parse(R"({"inline": "new", "long": "short", "other": null})"));
  EXPECT_EQ(valueOnDisk("other"), LongNew);
  // "long" now holds a short value, so its value file is gone and only "other" keeps one.
  EXPECT_EQ(namesIn(storageDirectory()), storeFiles({"other"}));
}

TEST_F(StoreDiskTest, OnAReadOnlyDiskAFreshDeviceCannotSetUpTheStore) {
  // Clearing removes the storage directory, so the next call must create it on the read-only disk.
  ASSERT_EQ(clear(), ScriptValue::parse("[null]"));
  ASSERT_TRUE(disk.setReadOnly(true));

  EXPECT_THAT(errorMessage(set(ScriptValue::parse(R"([["a", "1"]])"))),
              StartsWith("Failed to create storage directory. "));
  ScriptValue listed = list();
  EXPECT_THAT(listed[0].value("message", ""), StartsWith("Failed to create storage directory. "));
  // A failed setup answers the error with no values.
  EXPECT_TRUE(listed[1].is_null());
}

TEST_F(StoreDiskTest, OnAReadOnlyDiskAnExistingStoreStillReads) {
  ASSERT_TRUE(disk.setReadOnly(true));
  SharedStoreState::storageDirectoryCreated = false; // as in a new process

  EXPECT_EQ(valueOnDisk("inline"), "old");
  EXPECT_EQ(valueOnDisk("long"), LongOld);
  // Reads still work, but saving the manifest fails on the read-only disk.
  EXPECT_THAT(errorMessage(set(ScriptValue::parse(R"([["inline", "new"]])"))),
              StartsWith("Failed to write manifest file. "));
}

TEST_F(StoreDiskTest, OnAFullDiskTheMigrationWarnsAndLeavesTheSourceIntact) {
  // The new location is emptied, so a new store object migrates from the older folder in
  // Documents.
  ASSERT_EQ(clear(), ScriptValue::parse("[null]"));
  std::string source = device.home() + "/Documents/HSTLocalStorage_V1";
  std::filesystem::create_directories(source);
  writeFile(source + "/manifest.json", R"({"inline": "old", "long": null})");
  writeFile(source + "/" + ui::md5HexDigest("long"), LongOld);
  ASSERT_TRUE(disk.fill());

  // Making the object runs the migration, whose copy fails on the full disk.
  KeyValueStorage migrating;
  std::vector<std::string> warnings;
  for (const ui::LogEntry& entry : logEntries()) {
    if (entry.level == ui::LogWarning) {
      warnings.push_back(entry.message);
    }
  }
  EXPECT_THAT(warnings,
              ::testing::ElementsAre(StartsWith("Failed to copy old storage directory to new "
                                                "storage directory location during migration: ")));
  EXPECT_EQ(namesIn(source), storeFiles({"long"}));
  EXPECT_EQ(readFile(source + "/" + ui::md5HexDigest("long")), LongOld);
  // The cut-short copy leaves nothing in the new location.
  EXPECT_TRUE(namesIn(StoragePaths::storageFolderPath("")).empty());

  disk.freeSpace();
  // Once space is freed, the values seeded in the source are read back.
  EXPECT_EQ(valueOnDisk("long"), LongOld);
  EXPECT_EQ(valueOnDisk("inline"), "old");
}

} // namespace
