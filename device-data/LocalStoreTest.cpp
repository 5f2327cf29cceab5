/*
 * Exercises the key-value store through the fixture's operations (list, set, get, merge, remove,
 * clear) and checks what reaches the device: the manifest file, value files named by the key's MD5
 * hex digest, file modes, log entries and backup flags. `files` injects failures into chosen file
 * operations, optionally only for a matching name and for a number of calls, and `heal` lifts
 * them. Replacing `store` with a new KeyValueStorage makes the next operation set up again and
 * read the manifest from disk. The shared value cache is emptied wherever a read must reach the
 * file. Answers are script arrays: an error slot first, then any result.
 */
#include "StoreTestFixture.h"

#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"
#include "ui-runtime/Digest.h"

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

using ScriptValue = ui::ScriptValue;

// Concatenates `unit` `times` times; with a multi-byte unit the byte length grows faster than the
// count, so cases can differ in bytes and units at once.
std::string repeat(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += unit;
  }
  return text;
}

// A first list on an empty device answers no error and no keys and logs a trace that a manifest
// will be created, yet writes nothing. Only the first set writes the manifest, with owner-only
// modes: 0600 on the file and 0700 on the storage directory.
TEST_F(StoreTest, FreshInstallStartsEmptyAndWritesNothingUntilAChange) {
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  auto entries = logEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().level, ui::LogTrace);
  EXPECT_EQ(entries.back().message, "Manifest does not exist - creating a new one.\n\n(null)");
  // Listing alone must not create the manifest file.
  EXPECT_FALSE(exists(manifestPath()));

  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(manifestPath(),
            device.home() +
                "/Library/Application Support/com.example.tests/HSTLocalStorage_V1/manifest.json");
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"k": "v"})"));
  struct stat status {};
  ASSERT_EQ(::stat(manifestPath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(storageDirectory().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(StoreTest, ValuesLongerThan1024UnitsLieInValueFilesNamedByTheKeysDigest) {
  struct Case {
    std::string value;
    bool inValueFile;
  };
  // The cases pin the boundary at 1024 units. 1024 'a' stays inline and 1025 goes to a file.
  // Values of 2048 bytes also stay inline, so the count is not in bytes.
  const std::vector<Case> cases = {
      {std::string(1024, 'a'), false},          {std::string(1025, 'a'), true},
      {repeat("\xF0\x9F\x98\x80", 512), false}, // 1024 units in 2048 bytes
      {repeat("\xF0\x9F\x98\x80", 600), true},  // 600 characters, 1200 units
      {repeat("\xC3\xA9", 1024), false},        // 1024 units in 2048 bytes
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string key = "key" + std::to_string(i);
    ASSERT_EQ(set(ScriptValue::array({ScriptValue::array({key, cases[i].value})})),
              ScriptValue::parse("[null]"));
    ScriptValue member = manifestOnDisk()[key];
    // A null member marks a value held in the value file; a text member holds the value itself.
    EXPECT_EQ(member.is_null(), cases[i].inValueFile) << i;
    // The value path is derived from the key in every case, whether or not a file lies there.
    EXPECT_EQ(valuePath(key), storageDirectory() + "/" + ui::md5HexDigest(key));
    EXPECT_EQ(exists(valuePath(key)), cases[i].inValueFile) << i;
    if (cases[i].inValueFile) {
      EXPECT_EQ(readFile(valuePath(key)), cases[i].value);
    }
    EXPECT_EQ(valueOf(key), cases[i].value) << i;
  }
  // A new store object reads the same values back from the files.
  store = std::make_shared<KeyValueStorage>();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(valueOf("key" + std::to_string(i)), cases[i].value) << i;
  }
}

TEST_F(StoreTest, RewritingAKeyMovesItsValueBetweenManifestAndFile) {
  std::string longValue(2000, 'x');
  set(ScriptValue::array({ScriptValue::array({"k", longValue})}));
  // `writes()` counts file writes from here, so the next step can show that exactly one write
  // happened.
  int before = writes();

  // Another long value replaces the file alone: the manifest is unchanged.
  std::string otherLong(3000, 'y');
  EXPECT_EQ(set(ScriptValue::array({ScriptValue::array({"k", otherLong})})),
            ScriptValue::parse("[null]"));
  // Only the value file is written, since the key's null member is already saved.
  EXPECT_EQ(writes(), before + 1);
  EXPECT_EQ(readFile(valuePath("k")), otherLong);
  EXPECT_EQ(valueOf("k"), otherLong);

  // A short value deletes the file and becomes the member.
  set(ScriptValue::array({ScriptValue::array({"k", "short"})}));
  // The file is gone after the save that dropped the key's null member.
  EXPECT_FALSE(exists(valuePath("k")));
  EXPECT_EQ(manifestOnDisk()["k"], "short");
  EXPECT_EQ(valueOf("k"), "short");

  // The same short text again still saves the manifest.
  before = writes();
  set(ScriptValue::array({ScriptValue::array({"k", "short"})}));
  // An identical short value still costs one write, the manifest save.
  EXPECT_EQ(writes(), before + 1);
}

// Each bad entry is answered with one error record in the per-entry array and logged once at error
// level with the record's message. Nothing changes: the store keeps its one key and value.
TEST_F(StoreTest, BadKeysAndEntriesAreRefusedWithLoggedErrorsAndChangeNothing) {
  set(ScriptValue::parse(R"([["kept", "1"]])"));
  struct Case {
    ScriptValue entry;
    ScriptValue error;
  };
  const std::vector<Case> cases = {
      {ScriptValue::parse(R"(["", "v"])"),
       error("Invalid key - must be at least one character.  Key: ", "")},
      {ScriptValue::parse(R"([5, "v"])"), error("Invalid key - must be a string.  Key: 5", 5)},
      {ScriptValue::parse(R"([null, "v"])"),
       error("Invalid key - must be a string.  Key: null", nullptr)},
      // Bytes that are not UTF-8 are no text: stored, they would block every
      // later manifest save.
      {ScriptValue::array({"\xC3\x28", "v"}),
       error("Invalid key - must be a string.  Key: \"\xEF\xBF\xBD(\"", "\xC3\x28")},
      {ScriptValue::array({"kept", "\xC3\x28"}),
       {{"message", "Entries must be arrays of the form [key: string, value: string], got: "
                    "[\"kept\",\"\xEF\xBF\xBD(\"]"}}},
      {ScriptValue::parse(R"(["kept"])"),
       {{"message",
         R"(Entries must be arrays of the form [key: string, value: string], got: ["kept"])"}}},
      {ScriptValue::parse(R"(["kept", "2", "3"])"),
       {{"message",
         R"(Entries must be arrays of the form [key: string, value: string], got: ["kept","2","3"])"}}},
      {ScriptValue::parse(R"(["kept", 2])"),
       {{"message",
         R"(Entries must be arrays of the form [key: string, value: string], got: ["kept",2])"}}},
      {ScriptValue::parse(R"("kept")"),
       {{"message",
         R"(Entries must be arrays of the form [key: string, value: string], got: kept)"}}},
  };
  for (const Case& c : cases) {
    // Remembers the log length so each case can be shown to add exactly one entry.
    std::size_t logged = logEntries().size();
    EXPECT_EQ(set(ScriptValue::array({c.entry})),
              ScriptValue::array({ScriptValue::array({c.error})}))
        << c.entry.dump();
    auto entries = logEntries();
    ASSERT_EQ(entries.size(), logged + 1);
    EXPECT_EQ(entries.back().level, ui::LogError);
    EXPECT_EQ(entries.back().message, c.error["message"]);
  }
  // After every refusal the store still lists only "kept", with its first value.
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, ["kept"]])"));
  EXPECT_EQ(valueOf("kept"), "1");
}

// Three contents fail as a manifest: truncated JSON, a JSON array and an empty file. Each time,
// set-up logs the parse failure, moves the file aside under a new damaged-manifest name and starts
// empty.
TEST_F(StoreTest, AManifestThatIsNotAJSONObjectIsKeptAsideAndTheStoreStartsAfresh) {
  std::string parent = StoragePaths::storageFolderPath("");
  std::set<std::string> kept;
  for (const std::string& content :
       {std::string(R"({"a": "1", "b)"), std::string("[1, 2]"), std::string()}) {
    SCOPED_TRACE(content);
    // Clearing first and making a new store object start each round with a set-up that reads the
    // file written below.
    ASSERT_EQ(clear(), ScriptValue::parse("[null]"));
    store = std::make_shared<KeyValueStorage>();
    platform::FileSystem::local()->createDirectory(storageDirectory());
    writeFile(manifestPath(), content);

    EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
    auto entries = logEntries();
    ASSERT_GE(entries.size(), 2u);
    const ui::LogEntry& parseFailure = entries[entries.size() - 2];
    EXPECT_EQ(parseFailure.level, ui::LogError);
    EXPECT_TRUE(
        parseFailure.message.starts_with("Failed to parse manifest - creating a new one.\n\n"));
    // Only the array, which parses but is no object, ends the parse-failure message with "(null)";
    // the other two contents carry a parse error's text.
    EXPECT_EQ(parseFailure.message.ends_with("(null)"), content == "[1, 2]");
    EXPECT_EQ(entries.back().level, ui::LogError);
    const std::string where = "The damaged manifest is kept in " + parent + "/";
    ASSERT_TRUE(entries.back().message.starts_with(where + "damaged-manifest-"))
        << entries.back().message;
    // The kept file's name is cut from the log message after the folder path. Three distinct names
    // in `kept` show that each damaged manifest gets its own file.
    std::string keptName = entries.back().message.substr(where.size());
    EXPECT_TRUE(keptName.ends_with(".json"));
    EXPECT_FALSE(exists(manifestPath()));

    set(ScriptValue::parse(R"([["k", "v"]])"));
    EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"k": "v"})"));
    // The damaged content stays readable in its kept file after the fresh manifest is saved.
    EXPECT_EQ(readFile(parent + "/" + keptName), content);
    kept.insert(keptName);
  }
  EXPECT_EQ(kept.size(), 3u);
}

TEST_F(StoreTest, AManifestThatCannotBeExaminedIsNotTakenForAMissingOne) {
  set(ScriptValue::parse(R"([["k", "v"]])"));
  // The failure is limited to the name "manifest.json". Set-up must not treat an unexamined
  // manifest as absent and start empty, so the key saved before is still listed.
  files->fail(platform::FileOperation::FileExists, diskFull(), "manifest.json");
  store = std::make_shared<KeyValueStorage>();
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, ["k"]])"));
}

// A manifest that is present but cannot be read as UTF-8 text fails set-up with an error record
// keyed "manifest.json". Set then answers the same record, the store never becomes ready, and the
// file's bytes stay as written.
TEST_F(StoreTest, AnUnreadableManifestFailsEverySetUpAndStaysUntouched) {
  struct Case {
    std::string content;
    std::string message;
  };
  const std::vector<Case> cases = {
      {std::string("\xFF\xFE{\0}\0", 6), "Incorrect encoding of storage file: 10"},
      {std::string("\x00\x00\xFE\xFF\x00\x00\x00{\x00\x00\x00}", 12),
       "Incorrect encoding of storage file: 2348810496"},
      {"{\"k\": \"\xC3\x28\"}",
       "Failed to read storage file. Error Domain=PlatformFileErrorDomain Code=264"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::FileSystem::local()->createDirectory(storageDirectory());
    writeFile(manifestPath(), c.content);
    store = std::make_shared<KeyValueStorage>();

    ScriptValue answer = list();
    // List answers the error object in its first slot and null keys.
    ASSERT_TRUE(answer[0].is_object()) << answer.dump();
    EXPECT_TRUE(answer[1].is_null());
    EXPECT_TRUE(answer[0]["message"].get<std::string>().starts_with(c.message)) << answer.dump();
    EXPECT_EQ(answer[0]["key"], "manifest.json");
    EXPECT_TRUE(logEntries().back().message.starts_with(
        "Could not open the existing manifest, perhaps data protection is enabled?\n\n"));
    // Set-up runs again on the set and fails again with the same record, wrapped in the per-entry
    // array.
    EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")),
              ScriptValue::array({ScriptValue::array({answer[0]})}));
    EXPECT_FALSE(store->isReady());
    EXPECT_EQ(readFile(manifestPath()), c.content);
  }
}

// With directory creation failing, get, set, merge and remove answer the record wrapped in an
// array. List answers it bare, and get and list also answer a null result. Clear answers no error,
// since a missing directory is no error for it.
TEST_F(StoreTest, EachOperationAnswersASetUpFailureInItsOwnShapeAndLaterWorks) {
  files->fail(platform::FileOperation::CreateDirectory, diskFull());
  ScriptValue record = {{"message", "Failed to create storage directory. " + diskFull().text()}};
  ScriptValue wrapped = ScriptValue::array({record});
  EXPECT_EQ(get(ScriptValue::parse(R"(["k"])")), ScriptValue::array({wrapped, nullptr}));
  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::array({wrapped}));
  EXPECT_EQ(merge(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::array({wrapped}));
  EXPECT_EQ(remove(ScriptValue::parse(R"(["k"])")), ScriptValue::array({wrapped}));
  EXPECT_EQ(list(), ScriptValue::array({record, nullptr}));
  EXPECT_EQ(clear(), ScriptValue::parse("[null]"));
  EXPECT_FALSE(exists(storageDirectory()));

  // After `heal`, the next set runs set-up again and succeeds.
  files->heal();
  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(valueOf("k"), "v");
}

TEST_F(StoreTest, NoWriteIsAnsweredBeforeTheStorageDirectorysNameIsOnTheDevice) {
  // Made by an earlier start that ended before the folder holding it was
  // synced, or whose sync failed: its name may not be on the device yet.
  std::filesystem::create_directories(storageDirectory());
  // The trailing 1 limits the injected failure to one call, so the sync of the next set-up
  // succeeds.
  files->fail(platform::FileOperation::SyncDirectory, diskFull(), "", 1);
  ScriptValue record = {{"message", "Failed to create storage directory. " + diskFull().text()}};
  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")),
            ScriptValue::array({ScriptValue::array({record})}));
  // A failed sync answers before any manifest is written.
  EXPECT_FALSE(exists(manifestPath()));

  // The next set-up tries the sync again, and once it succeeded, no longer.
  int syncs = files->calls(platform::FileOperation::SyncDirectory);
  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::parse("[null]"));
  EXPECT_GT(files->calls(platform::FileOperation::SyncDirectory), syncs);
  syncs = files->calls(platform::FileOperation::SyncDirectory);
  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "w"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(files->calls(platform::FileOperation::SyncDirectory), syncs);
  // The last value is read back from the device, not from memory.
  EXPECT_EQ(valueOnDisk("k"), "w");
}

TEST_F(StoreTest, AMissingValueFileReadsAsAbsentAndLeavesTheManifestAtTheNextSave) {
  set(ScriptValue::array(
      {ScriptValue::array({"long", std::string(2000, 'x')}), ScriptValue::array({"a", "1"})}));
  store = std::make_shared<KeyValueStorage>(); // nothing cached for this object's reads
  // The shared cache would otherwise answer without touching the deleted file.
  SharedStoreState::valueCache().removeAllObjects();
  ::unlink(valuePath("long").c_str());

  EXPECT_EQ(get(ScriptValue::parse(R"(["long"])")),
            ScriptValue::parse(R"([null, [["long", null]]])"));
  // The get alone saves nothing, so the manifest on disk still names the missing file.
  EXPECT_TRUE(manifestOnDisk().contains("long"));
  set(ScriptValue::parse(R"([["b", "2"]])"));
  // The next change saves the manifest, which then omits "long".
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"a": "1", "b": "2"})"));
}

// A failed read of the value file answers an error keyed "long" and a null value. It leaves the
// key's member and file in place, so a later read that succeeds returns the value.
TEST_F(StoreTest, AnUnreadableValueFileGivesAnErrorAndIsTriedAgainLater) {
  set(ScriptValue::array({ScriptValue::array({"long", std::string(2000, 'x')})}));
  SharedStoreState::valueCache().removeAllObjects();
  platform::PlatformError denied{platform::FileErrorDomain, platform::FileReadNoPermission,
                                 "Permission denied"};
  // Limited to one call and to the file named by the key's digest, so the following read is
  // unaffected.
  files->fail(platform::FileOperation::ReadText, denied, ui::md5HexDigest("long"), 1);

  EXPECT_EQ(
      get(ScriptValue::parse(R"(["long"])")),
      ScriptValue::array(
          {ScriptValue::array({error("Failed to read storage file. " + denied.text(), "long")}),
           ScriptValue::parse(R"([["long", null]])")}));
  EXPECT_EQ(valueOf("long"), std::string(2000, 'x'));

  // These bytes give an encoding error instead of a read error, and the key's member stays null in
  // the manifest.
  writeFile(valuePath("long"), "\xFE\xFF");
  SharedStoreState::valueCache().removeAllObjects();
  EXPECT_EQ(get(ScriptValue::parse(R"(["long"])"))[0],
            ScriptValue::array({error("Incorrect encoding of storage file: 10", "long")}));
  EXPECT_TRUE(manifestOnDisk()["long"].is_null());
}

TEST_F(StoreTest, AValueFileThatIsNoRegularFileGivesAReadErrorAtOnce) {
  const std::string longValue(2000, 'x');
  set(ScriptValue::array({ScriptValue::array({"long", longValue}),
                          ScriptValue::array({"other", std::string(3000, 'y')})}));
  const std::string path = valuePath("long");
  // Each puts something else in place of the value file; a read that
  // followed it would wait forever, never end, or answer another key's value.
  const std::vector<std::pair<std::string, std::function<void()>>> replacements = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a link to an endless device", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a link to another value file",
       [&] { std::filesystem::create_symlink(valuePath("other"), path); }},
      {"a folder", [&] { std::filesystem::create_directory(path); }},
  };
  // The file's content is saved before the loop replaces the path, so it can be restored at the
  // end.
  const std::string keptValue = readFile(path);
  for (const auto& [what, replace] : replacements) {
    SCOPED_TRACE(what);
    // Removes whatever the previous round put there, a folder included.
    std::filesystem::remove_all(path);
    replace();
    // A writer that never writes: a read of a FIFO would wait for it.
    int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    SharedStoreState::valueCache().removeAllObjects();

    // Each replacement must give a read error at once, keyed "long" with a null value.
    ScriptValue answer = get(ScriptValue::parse(R"(["long"])"));
    ASSERT_TRUE(answer[0].is_array()) << answer.dump();
    EXPECT_TRUE(
        answer[0][0]["message"].get<std::string>().starts_with("Failed to read storage file. "))
        << answer.dump();
    EXPECT_EQ(answer[0][0]["key"], "long");
    EXPECT_EQ(answer[1], ScriptValue::parse(R"([["long", null]])"));
    if (writer >= 0) {
      ::close(writer);
    }
  }
  // The key kept its value file, so a later read tries the file again.
  std::filesystem::remove_all(path);
  writeFile(path, keptValue);
  EXPECT_EQ(valueOf("long"), longValue);
}

TEST_F(StoreTest, AByteOrderMarkIsTextInAValueAndIsIgnoredBeforeTheManifest) {
  // The store writes no byte-order mark, so a value may begin with U+FEFF.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string longValue = bom + std::string(2000, 'x');
  const std::string shortValue = bom + "short";
  set(ScriptValue::array(
      {ScriptValue::array({"long", longValue}), ScriptValue::array({"short", shortValue})}));
  // `valueOnDisk` reads the device, so both the inline and the file-held values keep their leading
  // mark.
  EXPECT_EQ(valueOnDisk("long"), longValue);
  EXPECT_EQ(valueOnDisk("short"), shortValue);

  // Another writer may have put one before the manifest's JSON.
  writeFile(manifestPath(), bom + readFile(manifestPath()));
  // A new object parses the manifest with the mark in front; the short value read back shows the
  // parse succeeded.
  store = std::make_shared<KeyValueStorage>();
  EXPECT_EQ(valueOf("short"), shortValue);
  EXPECT_EQ(valueOnDisk("long"), longValue);
}

TEST_F(StoreTest, AMemoryWarningEmptiesTheValueCache) {
  set(ScriptValue::array({ScriptValue::array({"long", std::string(2000, 'x')})}));
  // `reads()` counts file reads. The set left the value cached, so the first read adds none.
  int before = reads();
  EXPECT_EQ(valueOf("long"), std::string(2000, 'x'));
  EXPECT_EQ(reads(), before); // served from the cache

  // The platform memory warning empties the cache, so the next read goes to the file exactly once.
  platform::NotificationCenter::defaultCenter().post(
      {platform::ApplicationDidReceiveMemoryWarningNotification, platform::Dictionary::object()});
  EXPECT_EQ(valueOf("long"), std::string(2000, 'x'));
  EXPECT_EQ(reads(), before + 1);
}

TEST_F(StoreTest, TheStorageFolderIsExcludedFromBackupUnlessTheInfoSaysOtherwise) {
  // List triggers set-up, which applies the backup setting; with the default info the folder is
  // excluded.
  list();
  EXPECT_EQ(files->isExcludedFromBackup(storageDirectory()), true);
}

// Fixture variant whose info sets HSTStorageExcludeFromBackup to false, so set-up marks the folder
// as included in backups.
class IncludedInBackupTest : public StoreTest {
protected:
  IncludedInBackupTest() : StoreTest(withBackups()) {}
  static platform::Dictionary withBackups() {
    platform::Dictionary info = platform::TemporaryDevice::defaultInfo();
    info["HSTStorageExcludeFromBackup"] = false;
    return info;
  }
};

TEST_F(IncludedInBackupTest, FalseMarksTheFolderAsIncluded) {
  list();
  EXPECT_EQ(files->isExcludedFromBackup(storageDirectory()), false);
}

// A failed backup setting must not fail set-up. List still answers no error and no keys, and
// exactly one system log line mentions "backup".
TEST_F(StoreTest, AFailedBackupSettingIsWrittenToTheSystemLogAndTheSetUpGoesOn) {
  std::vector<std::string> lines;
  auto previous =
      platform::SystemLog::setSink([&](const std::string& line) { lines.push_back(line); });
  files->fail(platform::FileOperation::SetExcludedFromBackup, diskFull());
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  // The previous sink is restored before the assertions, so a failing assertion does not leave the
  // capture installed.
  platform::SystemLog::setSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("backup"), std::string::npos);
}

} // namespace
