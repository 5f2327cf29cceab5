#include "StoreTestFixture.h"

#include "platform/Class.h"
#include "ui-runtime/Digest.h"

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <map>

namespace {

using ScriptValue = ui::ScriptValue;
using platform::FileOperation;
using platform::PlatformError;

// The four places of the migration, in the order of every table row.
enum Place { FirstCandidate, SecondCandidate, Intermediate, Storage, PlaceCount };
using Places = std::array<std::string, PlaceCount>;

// What lies at one place, written compactly:
//   ""        nothing
//   "file"    a regular file
//   "K"       a folder made as "K", without a manifest
//   "K@20"    a folder made as "K" whose manifest was last modified at second 20
//   "link"    a symbolic link to a folder made as "L" outside the home
// A folder made as "K" holds an "origin" file with the text "K", so that
// wherever it ends up its whole content tells where it came from.
class StoreMigrationTest : public StoreTest {
protected:
  using Snapshot = std::map<std::string, std::string>;

  std::string pathOf(Place place) const {
    std::string documents = device.home() + "/Documents/";
    switch (place) {
    case FirstCandidate:
      return documents + "KVSLocalStorage_V1";
    case SecondCandidate:
      return documents + "HSTLocalStorage";
    case Intermediate:
      return documents + "HSTLocalStorage_V1";
    default:
      return storageDirectory();
    }
  }

  void make(Place place, const std::string& item) {
    if (item.empty()) {
      return;
    }
    std::filesystem::path path = pathOf(place);
    std::filesystem::create_directories(path.parent_path());
    if (item == "file") {
      writeFile(path, "a regular file");
      return;
    }
    if (item == "link") {
      std::string outside = linkedFolder();
      std::filesystem::create_directories(outside);
      writeFile(outside + "/origin", "L");
      writeFile(outside + "/manifest.json", R"({"origin": "L"})");
      made["L"] = snapshot(outside);
      std::filesystem::create_symlink(outside, path);
      return;
    }
    std::string origin = item.substr(0, item.find('@'));
    std::filesystem::create_directory(path);
    writeFile(path / "origin", origin);
    if (item.find('@') != std::string::npos) {
      std::string manifest = path / "manifest.json";
      writeFile(manifest, R"({"origin": ")" + origin + R"("})");
      timespec second{std::stol(item.substr(item.find('@') + 1)), 0};
      const timespec times[2] = {second, second};
      ASSERT_EQ(::utimensat(AT_FDCWD, manifest.c_str(), times, 0), 0);
    }
    made[origin] = snapshot(path);
  }

  // Every file below `folder`, by relative path, with its content.
  static Snapshot snapshot(const std::filesystem::path& folder) {
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      files[entry.path().lexically_relative(folder).string()] =
          entry.is_directory() ? "(folder)" : readFile(entry.path());
    }
    return files;
  }

  void expectAt(Place place, const std::string& expected) {
    std::filesystem::path path = pathOf(place);
    SCOPED_TRACE(path);
    auto status = std::filesystem::symlink_status(path);
    if (expected.empty()) {
      EXPECT_FALSE(std::filesystem::exists(status));
    } else if (expected == "file") {
      ASSERT_TRUE(std::filesystem::is_regular_file(status));
      EXPECT_EQ(readFile(path), "a regular file");
    } else if (expected == "link") {
      ASSERT_TRUE(std::filesystem::is_symlink(status));
      EXPECT_EQ(snapshot(linkedFolder()), made.at("L"));
    } else {
      ASSERT_TRUE(std::filesystem::is_directory(status));
      EXPECT_EQ(snapshot(path), made.at(expected));
    }
  }

  std::string linkedFolder() const { return device.root() + "/outside"; }

  // A new store object, made as the UI runtime makes it.
  std::shared_ptr<KeyValueStorage> createStore() {
    const platform::Class* cls = platform::ClassRegistry::lookup("KeyValueStorage");
    return cls ? std::dynamic_pointer_cast<KeyValueStorage>(cls->createInstance()) : nullptr;
  }

  // Empties the device's Documents and Library folders.
  void wipeDevice() {
    std::filesystem::remove_all(linkedFolder());
    std::filesystem::remove_all(device.home() + "/Documents");
    std::filesystem::remove_all(device.home() + "/Library");
    made.clear();
    files->heal();
  }

  std::map<std::string, Snapshot> made;
};

std::string warning(const std::string& message, const PlatformError& error) {
  return message + ": " + error.text();
}

const std::string RemoveOld = "Failed to remove old storage directory during migration";
const std::string RemoveNew = "Failed to remove new storage directory during migration";
const std::string CreateParent = "Failed to create storage directory during migration.";
const std::string Copy =
    "Failed to copy old storage directory to new storage directory location during migration";

const PlatformError Missing{platform::FileErrorDomain, platform::FileNoSuchFile, "No such file"};

TEST_F(StoreMigrationTest, CarriesTheNewestOlderFolderIntoTheStorageDirectory) {
  // Every call of `operation` on a path containing `pathContaining` fails.
  struct Fault {
    FileOperation operation;
    PlatformError error;
    std::string pathContaining = "";
  };
  // A copy's path, as the file seam matches it, is source "\n" destination.
  const std::string intoStorage = "\n" + storageDirectory();
  struct Case {
    const char* name;
    Places before;
    Places after;
    // Copies tried: a copy into the storage directory whose parent is
    // missing is tried twice, around making the parent.
    int copies;
    std::vector<std::string> warnings = {};
    std::vector<Fault> faults = {};
  };
  auto linkFound = [this](Place place) {
    return "Found a symbolic link in place of an old storage directory during migration: " +
           pathOf(place);
  };
  const std::vector<Case> cases = {
      {"fresh installation", {"", "", "", ""}, {"", "", "", ""}, 0},
      // A link where an older folder should be is no folder: carried over,
      // it would make the storage directory a link out of the home.
      {"a link for the intermediate folder",
       {"", "", "link", ""},
       {"", "", "link", ""},
       0,
       {linkFound(Intermediate)}},
      {"links for both candidates",
       {"link", "link", "", ""},
       {"link", "link", "", ""},
       0,
       {linkFound(FirstCandidate), linkFound(SecondCandidate)}},
      {"a link for one candidate and a folder for the other",
       {"link", "H@10", "", ""},
       {"link", "", "H", "H"},
       3,
       {linkFound(FirstCandidate)}},
      {"a candidate meets a link for the intermediate folder, which holds no store",
       {"", "H@10", "link", ""},
       {"", "", "H", "H"},
       3,
       {linkFound(Intermediate)}},
      {"only the intermediate folder, no Application Support",
       {"", "", "I@10", ""},
       {"", "", "I", "I"},
       2},
      {"an existing storage directory is never replaced",
       {"K@30", "", "I@20", "S@10"},
       {"", "", "K", "S"},
       1},
      {"only the second candidate", {"", "H@10", "", ""}, {"", "", "H", "H"}, 3},
      {"equal dates: the second wins", {"K@10", "H@10", "", ""}, {"", "", "H", "H"}, 3},
      {"no manifest in the first: the second wins", {"K", "H@10", "", ""}, {"", "", "H", "H"}, 3},
      {"the first strictly newer", {"K@20", "H@10", "", ""}, {"", "", "K", "K"}, 3},
      {"a dated first beats an undated second", {"K@10", "H", "", ""}, {"", "", "K", "K"}, 3},
      {"a regular file at a candidate counts as absent and stays",
       {"file", "H@10", "", ""},
       {"file", "", "H", "H"},
       3},
      {"an intermediate folder strictly newer keeps its content",
       {"", "H@10", "I@20", ""},
       {"", "", "I", "I"},
       2},
      {"an older intermediate folder is replaced", {"", "H@20", "I@10", ""}, {"", "", "H", "H"}, 3},
      {"an equally old intermediate folder is replaced",
       {"", "H@10", "I@10", ""},
       {"", "", "H", "H"},
       3},
      {"an undated intermediate folder is replaced", {"", "H@10", "I", ""}, {"", "", "H", "H"}, 3},
      {"a dated intermediate folder beats an undated candidate",
       {"", "H", "I@10", ""},
       {"", "", "I", "I"},
       2},
      {"a regular file at the storage path stays",
       {"", "", "I@10", "file"},
       {"", "", "I", "file"},
       0},
      {"the losing candidate cannot be removed",
       {"K@10", "H@20", "", ""},
       {"K", "", "H", "H"},
       3,
       {warning(RemoveOld, diskFull())},
       {{FileOperation::RemoveItem, diskFull(), "KVSLocalStorage_V1"}}},
      {"the moved candidate cannot be removed",
       {"", "H@10", "", ""},
       {"", "H", "H", "H"},
       3,
       {warning(RemoveOld, diskFull())},
       {{FileOperation::RemoveItem, diskFull()}}},
      {"the candidate behind a newer intermediate folder cannot be removed",
       {"", "H@10", "I@20", ""},
       {"", "H", "I", "I"},
       2,
       {warning(RemoveOld, diskFull())},
       {{FileOperation::RemoveItem, diskFull()}}},
      {"the older intermediate folder cannot be removed",
       {"", "H@20", "I@10", ""},
       {"", "H", "I", "I"},
       2,
       {warning(RemoveNew, diskFull())},
       {{FileOperation::RemoveItem, diskFull()}}},
      {"a copy into the intermediate folder fails, even for a missing file",
       {"", "H@10", "", ""},
       {"", "H", "", ""},
       1,
       {warning(Copy, Missing)},
       {{FileOperation::CopyItem, Missing, "\n"}}},
      {"a copy into the storage directory fails with another code: no retry",
       {"", "", "I@10", ""},
       {"", "", "I", ""},
       1,
       {warning(Copy, diskFull())},
       {{FileOperation::CopyItem, diskFull(), intoStorage}}},
      {"a copy that keeps missing a file is retried once",
       {"", "", "I@10", ""},
       {"", "", "I", ""},
       2,
       {warning(Copy, Missing)},
       {{FileOperation::CopyItem, Missing, intoStorage}}},
      {"the storage directory's parent cannot be made",
       {"", "", "I@10", ""},
       {"", "", "I", ""},
       1,
       {warning(CreateParent, diskFull())},
       {{FileOperation::CreateDirectory, diskFull()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wipeDevice();
    for (int place = 0; place < PlaceCount; ++place) {
      make(Place(place), c.before[place]);
    }
    for (const Fault& fault : c.faults) {
      files->fail(fault.operation, fault.error, fault.pathContaining);
    }
    int copiesBefore = files->calls(FileOperation::CopyItem);
    std::size_t logsBefore = logEntries().size();

    ASSERT_TRUE(createStore());

    for (int place = 0; place < PlaceCount; ++place) {
      expectAt(Place(place), c.after[place]);
    }
    if (made.contains("L")) {
      EXPECT_EQ(snapshot(linkedFolder()), made.at("L")); // nothing written through a link
    }
    EXPECT_EQ(files->calls(FileOperation::CopyItem) - copiesBefore, c.copies);
    std::vector<std::string> warnings;
    std::vector<ui::LogEntry> entries = logEntries();
    for (auto entry = entries.begin() + logsBefore; entry != entries.end(); ++entry) {
      EXPECT_EQ(entry->level, ui::LogWarning);
      EXPECT_TRUE(entry->file.ends_with("StoreMigration.cpp")) << entry->file;
      warnings.push_back(entry->message);
    }
    EXPECT_EQ(warnings, c.warnings);
  }
  // Nothing of the migration is left behind on a device that had nothing.
  wipeDevice();
  createStore();
  EXPECT_TRUE(std::filesystem::is_empty(device.home()));
}

TEST_F(StoreMigrationTest, AnOlderStoreReadsBackWholeAfterTheNextStart) {
  const std::string longValue(3000, 'v');
  std::string older = pathOf(SecondCandidate);
  std::filesystem::create_directories(older);
  writeFile(
      older + "/manifest.json",
      ScriptValue({{"short", "inline value"}, {"long", nullptr}, {"ключ", "значение"}}).dump());
  writeFile(older + "/" + ui::md5HexDigest("long"), longValue);
  Snapshot olderContent = snapshot(older);
  ASSERT_EQ(std::filesystem::status(older).permissions(), std::filesystem::perms(0755));

  std::shared_ptr<KeyValueStorage> restarted = createStore();
  ASSERT_TRUE(restarted);
  EXPECT_EQ(run(
                [](KeyValueStorage& s, const ui::Respond& r) {
                  s.getSeveral(ScriptValue::parse(R"(["short", "long", "ключ", "none"])"), r);
                },
                restarted.get()),
            ScriptValue::array(
                {nullptr, ScriptValue::array({ScriptValue::array({"short", "inline value"}),
                                              ScriptValue::array({"long", longValue}),
                                              ScriptValue::array({"ключ", "значение"}),
                                              ScriptValue::array({"none", nullptr})})}));
  EXPECT_EQ(snapshot(device.home() + "/Documents"),
            (Snapshot{{"HSTLocalStorage_V1", "(folder)"},
                      {"HSTLocalStorage_V1/manifest.json", olderContent.at("manifest.json")},
                      {"HSTLocalStorage_V1/" + ui::md5HexDigest("long"), longValue}}));
  EXPECT_EQ(snapshot(storageDirectory()), olderContent);
  // Private to the user, as a store made on this device, although the older
  // folder was open to all.
  for (const auto& item : std::filesystem::recursive_directory_iterator(storageDirectory())) {
    EXPECT_EQ(item.status().permissions(), std::filesystem::perms(0600)) << item.path();
  }
  EXPECT_EQ(std::filesystem::status(storageDirectory()).permissions(),
            std::filesystem::perms(0700));
}

TEST_F(StoreMigrationTest, AClearingRemovesEveryOlderCopyOfTheStore) {
  auto olderStore = [this](Place place, const std::string& key) {
    std::filesystem::create_directories(pathOf(place));
    writeFile(pathOf(place) + "/manifest.json", ScriptValue({{key, "old"}}).dump());
  };
  olderStore(Intermediate, "carried");
  std::shared_ptr<KeyValueStorage> started = createStore();
  ScriptValue keys = ScriptValue::parse(R"(["carried", "left"])");
  auto read = [&](KeyValueStorage& target) {
    return run([&](KeyValueStorage& s, const ui::Respond& r) { s.getSeveral(keys, r); }, &target);
  };
  EXPECT_EQ(read(*started)[1][0][1], "old");
  // A candidate that a failed removal left in place, and a regular file at
  // the other candidate's path, which the store does not own.
  olderStore(FirstCandidate, "left");
  make(SecondCandidate, "file");

  auto clear = [&] {
    return run([](KeyValueStorage& s, const ui::Respond& r) { s.clearStore(r); }, started.get());
  };
  // The storage directory goes last: a clearing stopped by an older copy
  // that stays must not leave that copy to be carried over again.
  files->fail(FileOperation::MoveItem, diskFull(), "Documents/HSTLocalStorage_V1", 1);
  EXPECT_EQ(clear()[0]["message"], "Failed to delete storage directory. " + diskFull().text());
  EXPECT_TRUE(exists(storageDirectory()));

  EXPECT_EQ(clear(), ScriptValue::parse("[null]"));
  EXPECT_EQ(read(*createStore()),
            ScriptValue::parse(R"([null, [["carried", null], ["left", null]]])"));
  expectAt(FirstCandidate, "");
  expectAt(SecondCandidate, "file");
  expectAt(Intermediate, "");
}

} // namespace
