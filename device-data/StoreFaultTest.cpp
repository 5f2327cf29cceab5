#include "StoreTestFixture.h"

#include "ui-runtime/Digest.h"

namespace {

using ScriptValue = ui::ScriptValue;
using platform::FileOperation;

const std::string LongOld(2000, 'o');
const std::string LongNew(3000, 'n');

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

} // namespace
