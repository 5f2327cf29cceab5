/*
 * Tests the device file system against a real temporary folder, and the order of its kernel calls
 * through `NotedCalls`, a `SystemCalls` that records each successful change and can fail every
 * change from a chosen call on. Most tests use `files`, the shared device implementation, while
 * tests of ordering or of a crash build their own `LocalFileSystem` over a `NotedCalls`. Checks of
 * what lies on disk go through `std::filesystem` and `stat` directly rather than through the code
 * under test. A crash is imitated by failing the named call and everything after it, so the test
 * sees what an operation leaves when it can change nothing more.
 */
#include "FileSystem.h"

#include "LocalFileSystem.h"
#include "TemporaryDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::FileSystem;

// The kernel's calls, each that succeeds noted as "call path". From the
// first call named `crashAt` on, every change does nothing and fails, as
// if the process had died there.
class NotedCalls : public platform::SystemCalls {
public:
  // Each successful noted call as "call path", in the order made; for a rename the path is the new
  // name.
  std::vector<std::string> noted;
  // Compared with each noted call's name, such as "rename"; the first match starts the crash.
  std::string crashAt;

  int open(const std::string& path, int flags, mode_t mode) override {
    int fd = SystemCalls::open(path, flags, mode);
    // Keeps each descriptor's path so that fsync and fdatasync, which get only the descriptor, can
    // be noted by path; a reused descriptor number takes the newer path.
    paths_[fd] = path;
    return fd;
  }
  int fdatasync(int fd) override {
    return note("fdatasync", paths_[fd], [&] { return SystemCalls::fdatasync(fd); });
  }
  int fsync(int fd) override {
    return note("fsync", paths_[fd], [&] { return SystemCalls::fsync(fd); });
  }
  int mkdir(const std::string& path, mode_t mode) override {
    return note("mkdir", path, [&] { return SystemCalls::mkdir(path, mode); });
  }
  int rename(const std::string& from, const std::string& to, unsigned flags) override {
    // Noted under the new name, which is what the tests search for.
    return note("rename", to, [&] { return SystemCalls::rename(from, to, flags); });
  }
  int unlink(const std::string& path) override {
    return note("unlink", path, [&] { return SystemCalls::unlink(path); });
  }
  int rmdir(const std::string& path) override {
    return note("rmdir", path, [&] { return SystemCalls::rmdir(path); });
  }

private:
  int note(const std::string& call, const std::string& path, const std::function<int()>& make) {
    // Once set, the flag stays set: with crashAt "rename", that rename and every later noted call,
    // whatever its name, fail with EIO without reaching the kernel.
    crashed_ = crashed_ || call == crashAt;
    if (crashed_) {
      errno = EIO;
      return -1;
    }
    int result = make();
    // Failed calls are not noted, so a mkdir of a folder that already exists leaves no entry.
    if (result == 0) {
      noted.push_back(call + " " + path);
    }
    return result;
  }

  bool crashed_ = false;
  std::map<int, std::string> paths_;
};

class FileSystemTest : public ::testing::Test {
protected:
  platform::TemporaryDevice device;
  std::shared_ptr<FileSystem> files = FileSystem::local();
  std::string root = device.home();

  // Lists names through std::filesystem, hidden ones included, so leftover temporary items such as
  // ".data.tmp" are counted.
  std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static unsigned permissions(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Only the permission bits: the file type and the special bits are masked off.
    return status.st_mode & 0777;
  }
};

TEST_F(FileSystemTest, CreatesPrivateFoldersWithTheirParents) {
  std::string folder = root + "/a/b/c";
  EXPECT_EQ(files->createDirectory(folder), std::nullopt);
  EXPECT_EQ(files->createDirectory(folder), std::nullopt);
  bool isDirectory = false;
  EXPECT_TRUE(files->fileExists(folder, &isDirectory));
  EXPECT_TRUE(isDirectory);
  // Both the first missing parent and the last folder must be 0700, so every folder made along the
  // way gets the private mode.
  EXPECT_EQ(permissions(root + "/a"), 0700u);
  EXPECT_EQ(permissions(folder), 0700u);

  ASSERT_EQ(files->writeTextAtomically(root + "/file", "x"), std::nullopt);
  EXPECT_TRUE(files->fileExists(root + "/file", &isDirectory));
  EXPECT_FALSE(isDirectory);
  // The mkdir of "file" fails with EEXIST, which is passed over, but the mkdir of "file/below"
  // fails because "file" is no folder.
  EXPECT_TRUE(files->createDirectory(root + "/file/below").has_value());
}

TEST_F(FileSystemTest, EachFolderMadeIsNamedOnTheDeviceBeforeTheCallAnswers) {
  auto calls = std::make_shared<NotedCalls>();
  ASSERT_EQ(platform::LocalFileSystem(calls).createDirectory(root + "/a/b"), std::nullopt);
  // The exact list also proves that the prefixes up to root, which exist already, made no noted
  // call, and that each new folder's parent is synced right after it is made, before the next
  // mkdir.
  EXPECT_EQ(calls->noted,
            (std::vector<std::string>{"mkdir " + root + "/a", "fsync " + root,
                                      "mkdir " + root + "/a/b", "fsync " + root + "/a"}));
}

// A copy or a move is on the device when it answers only if the folder that
// its rename named the destination in was synced after that rename.
TEST_F(FileSystemTest, ACopyOrAMoveIsNamedOnTheDeviceBeforeTheCallAnswers) {
  using Operation = std::optional<platform::PlatformError> (platform::LocalFileSystem::*)(
      const std::string&, const std::string&);
  // Pointers to members, so that both operations run through the same noting instance.
  const std::pair<const char*, Operation> operations[] = {
      {"copy", &platform::LocalFileSystem::copyItem},
      {"move", &platform::LocalFileSystem::moveItem},
  };
  for (const auto& [name, operation] : operations) {
    std::string source = root + "/" + name + "-from";
    std::string destinationFolder = root + "/" + name + "-into";
    std::string destination = destinationFolder + "/item";
    ASSERT_EQ(files->createDirectory(source), std::nullopt);
    ASSERT_EQ(files->writeTextAtomically(source + "/file", "content"), std::nullopt);
    ASSERT_EQ(files->createDirectory(destinationFolder), std::nullopt);

    auto calls = std::make_shared<NotedCalls>();
    platform::LocalFileSystem noting(calls);
    ASSERT_EQ((noting.*operation)(source, destination), std::nullopt) << name;
    // A copy renames its temporary sibling to the destination and a move renames the source; both
    // are noted as "rename" plus the destination.
    auto renamed = std::find(calls->noted.begin(), calls->noted.end(), "rename " + destination);
    ASSERT_NE(renamed, calls->noted.end()) << name;
    // The search starts at the rename, so an fsync of the folder made before it does not count.
    EXPECT_NE(std::find(renamed, calls->noted.end(), "fsync " + destinationFolder),
              calls->noted.end())
        << name;
  }
}

TEST_F(FileSystemTest, WritesReplaceTheWholeFileAndLeaveNothingElse) {
  std::string path = root + "/data";
  ASSERT_EQ(files->writeTextAtomically(path, "first, longer"), std::nullopt);
  // The second content is shorter, so any leftover tail of the first would show in the read.
  ASSERT_EQ(files->writeTextAtomically(path, "second"), std::nullopt);
  platform::PlatformError error;
  auto text = files->readText(path, error);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "second");
  EXPECT_EQ(text->encoding, platform::StringEncoding::UTF8);
  EXPECT_EQ(permissions(path), 0600u);
  // One entry, "data": no temporary sibling is left after the rename.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);

  // The parent folder is missing, so the temporary file beside the path cannot be made.
  auto failure = files->writeTextAtomically(root + "/missing/data", "x");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, platform::FileNoSuchFile);
}

TEST_F(FileSystemTest, ReadingReportsMissingAndUndecodableFiles) {
  platform::PlatformError error;
  EXPECT_FALSE(files->readText(root + "/missing", error));
  EXPECT_EQ(error.code, platform::FileNoSuchFile);

  // A byte 0xE9 with nothing after it cannot be UTF-8.
  std::ofstream(root + "/latin1", std::ios::binary) << "caf\xE9";
  EXPECT_FALSE(files->readText(root + "/latin1", error));
  EXPECT_EQ(error.code, platform::FileReadUnknownStringEncoding);

  // The length argument keeps the embedded NUL bytes, which would otherwise end the literal; FF FE
  // is the little-endian UTF-16 byte order mark.
  std::ofstream(root + "/utf16", std::ios::binary) << std::string("\xFF\xFEh\0i\0", 6);
  auto text = files->readText(root + "/utf16", error);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "hi");
  EXPECT_EQ(text->encoding, platform::StringEncoding::UTF16);
}

TEST_F(FileSystemTest, ReadsOnlyRegularFilesAndFollowsNoLink) {
  ASSERT_EQ(files->writeTextAtomically(root + "/regular", "content"), std::nullopt);
  ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);
  // A writer that never writes: a read of the pipe would wait forever.
  int pipeWriter = ::open((root + "/pipe").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(pipeWriter, 0);
  std::filesystem::create_symlink(root + "/regular", root + "/link-to-regular");
  // Following this link would read a device that never ends.
  std::filesystem::create_symlink("/dev/zero", root + "/link-to-zero");
  std::filesystem::create_symlink(root + "/nothing", root + "/dangling-link");

  // The links fail because they are opened with O_NOFOLLOW, which refuses even a link whose target
  // is a regular file or does not exist; /dev/zero and the pipe are not regular files, and the
  // folder fails with EISDIR.
  const struct {
    std::string path;
    std::string why;
  } refused[] = {
      {root + "/pipe", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {root + "/link-to-regular", "not a regular file"},
      {root + "/link-to-zero", "not a regular file"},
      {root + "/dangling-link", "not a regular file"},
      {root, "Is a directory"},
  };
  for (const auto& item : refused) {
    platform::PlatformError error;
    EXPECT_FALSE(files->readText(item.path, error)) << item.path;
    EXPECT_EQ(error.code, platform::FileReadUnknown) << item.path;
    EXPECT_NE(error.localizedDescription.find(item.why), std::string::npos)
        << error.localizedDescription;
    // readInPieces opens through the same check, so each item must fail there too.
    auto failure = files->readInPieces(item.path, [](std::string_view) { return true; });
    ASSERT_TRUE(failure) << item.path;
    EXPECT_EQ(failure->code, platform::FileReadUnknown) << item.path;
  }
  ::close(pipeWriter);

  platform::PlatformError error;
  auto text = files->readText(root + "/regular", error);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "content");
}

TEST_F(FileSystemTest, ReadsAFileInPiecesInOrderUntilAskedToStop) {
  std::string content;
  // Content just over two pieces, at least 2 × 65536 + 100 bytes, so the reads are 65536, 65536
  // and a last piece of a little over 100 bytes.
  for (int i = 0; content.size() < 2 * FileSystem::PieceBytes + 100; ++i) {
    content += std::to_string(i) + ",";
  }
  ASSERT_EQ(files->writeTextAtomically(root + "/data", content), std::nullopt);
  for (bool stopAtOnce : {false, true}) {
    std::string read;
    int pieces = 0;
    EXPECT_EQ(files->readInPieces(root + "/data",
                                  [&](std::string_view piece) {
                                    read += piece;
                                    ++pieces;
                                    // Answering false after the first piece stops the read with no
                                    // error after 65536 bytes.
                                    return !stopAtOnce;
                                  }),
              std::nullopt);
    EXPECT_EQ(pieces, stopAtOnce ? 1 : 3);
    EXPECT_EQ(read, stopAtOnce ? content.substr(0, FileSystem::PieceBytes) : content);
  }
  auto failure = files->readInPieces(root + "/missing", [](std::string_view) { return true; });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, platform::FileNoSuchFile);
}

TEST_F(FileSystemTest, CopiesAndRemovesWholeFolders) {
  ASSERT_EQ(files->createDirectory(root + "/from/inner"), std::nullopt);
  ASSERT_EQ(files->writeTextAtomically(root + "/from/inner/file", "content"), std::nullopt);
  ::chmod((root + "/from/inner").c_str(), 0755);
  ::chmod((root + "/from/inner/file").c_str(), 0644);

  // The source was opened up to 0755 and 0644 beforehand, so the 0700 and 0600 checked below come
  // from the copy, not from the source.
  EXPECT_EQ(files->copyItem(root + "/from", root + "/to"), std::nullopt);
  platform::PlatformError error;
  EXPECT_EQ(files->readText(root + "/to/inner/file", error)->text, "content");
  EXPECT_EQ(permissions(root + "/to/inner"), 0700u);
  EXPECT_EQ(permissions(root + "/to/inner/file"), 0600u);
  // The destination now exists, so a second copy is refused.
  EXPECT_EQ(files->copyItem(root + "/from", root + "/to")->code, platform::FileWriteFileExists);
  EXPECT_EQ(files->copyItem(root + "/none", root + "/other")->code, platform::FileNoSuchFile);

  auto attributes = files->attributesOfItem(root + "/to/inner/file", error);
  ASSERT_TRUE(attributes);
  EXPECT_FALSE(attributes->isDirectory);
  // The copy wrote the file just now, so its date must be recent.
  EXPECT_LT(std::chrono::system_clock::now() - attributes->modificationDate,
            std::chrono::minutes(1));
  EXPECT_FALSE(files->attributesOfItem(root + "/none", error));
  EXPECT_EQ(error.code, platform::FileNoSuchFile);

  EXPECT_EQ(files->removeItem(root + "/from"), std::nullopt);
  EXPECT_FALSE(files->fileExists(root + "/from"));
  EXPECT_EQ(files->removeItem(root + "/from")->code, platform::FileNoSuchFile);
}

TEST_F(FileSystemTest, WhatAWriteOrACopyCutShortLeftIsReplacedByTheNext) {
  ASSERT_EQ(files->createDirectory(root + "/from"), std::nullopt);
  ASSERT_EQ(files->writeTextAtomically(root + "/from/a", "content"), std::nullopt);
  for (std::string target : {"data", "copy"}) {
    SCOPED_TRACE(target);
    auto make = [&](FileSystem& fileSystem) {
      return target == "copy" ? fileSystem.copyItem(root + "/from", root + "/" + target)
                              : fileSystem.writeTextAtomically(root + "/" + target, "content");
    };
    auto calls = std::make_shared<NotedCalls>();
    // The rename that would give the item its name fails, and so does every cleanup after it,
    // leaving the temporary sibling in root.
    calls->crashAt = "rename";
    platform::LocalFileSystem crashing(calls);
    std::size_t before = namesIn(root).size();
    ASSERT_TRUE(make(crashing).has_value());
    ASSERT_EQ(namesIn(root).size(), before + 1); // the temporary item
    // The working file system must replace what the crash left rather than add a second temporary
    // item.
    ASSERT_EQ(make(*files), std::nullopt);
    EXPECT_EQ(namesIn(root).size(), before + 1);
  }
  // Neither ".data.tmp" nor ".copy.copy" remains.
  EXPECT_EQ(namesIn(root), (std::set<std::string>{"copy", "data", "from"}));
}

TEST_F(FileSystemTest, NothingFoundAtTheTemporaryNameStallsOrStopsAWrite) {
  std::string outside = root + "/outside";
  ASSERT_EQ(files->writeTextAtomically(outside, "not to be written through"), std::nullopt);
  // The name beside "data" under which its new content is written.
  std::string temporary = root + "/.data.tmp";
  // Each item is put at the temporary name before a write of "data", which must still succeed,
  // give the file its private mode and leave only "data" and "outside".
  const struct {
    std::string what;
    std::function<void()> make;
  } found[] = {
      {"a stale file", [&] { std::ofstream(temporary) << "stale"; }},
      {"a link to another file", [&] { std::filesystem::create_symlink(outside, temporary); }},
      {"a dangling link", [&] { std::filesystem::create_symlink(root + "/none", temporary); }},
      {"a folder with content",
       [&] {
         std::filesystem::create_directories(temporary + "/inner");
         std::ofstream(temporary + "/inner/file") << "x";
       }},
      // Opening a FIFO for writing waits for a reader that never comes.
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0); }},
  };
  for (const auto& item : found) {
    SCOPED_TRACE(item.what);
    item.make();
    // Writes the item's own description, so the read below shows that this write, not an earlier
    // one, arrived.
    ASSERT_EQ(files->writeTextAtomically(root + "/data", item.what), std::nullopt);
    platform::PlatformError error;
    auto text = files->readText(root + "/data", error);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, item.what);
    EXPECT_EQ(permissions(root + "/data"), 0600u);
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"data", "outside"}));
  }
  platform::PlatformError error;
  // The link at the temporary name was removed, not written through.
  EXPECT_EQ(files->readText(outside, error)->text, "not to be written through");
}

TEST_F(FileSystemTest, AFailedCopyLeavesNothingAtTheDestination) {
  ASSERT_EQ(files->createDirectory(root + "/from"), std::nullopt);
  ASSERT_EQ(files->writeTextAtomically(root + "/from/a", "copied first"), std::nullopt);
  // A named pipe cannot be copied, so the copy fails after copying "a".
  ASSERT_EQ(::mkfifo((root + "/from/pipe").c_str(), 0600), 0);

  // The failed copy's temporary sibling is removed again, so "from" is the one entry left in root.
  EXPECT_TRUE(files->copyItem(root + "/from", root + "/to").has_value());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);
  // The temporary file beside the destination cannot be made in a missing folder.
  EXPECT_EQ(files->copyItem(root + "/from/a", root + "/missing/a")->code, platform::FileNoSuchFile);
}

TEST_F(FileSystemTest, TheBackupValueIsKeptPerItemUntilTheItemIsRemoved) {
  std::string folder = root + "/kept";
  // An item that does not exist takes no value.
  EXPECT_EQ(files->setExcludedFromBackup(folder, true)->code, platform::FileNoSuchFile);
  ASSERT_EQ(files->createDirectory(folder), std::nullopt);
  // A new folder has no value until one is set.
  EXPECT_EQ(files->isExcludedFromBackup(folder), std::nullopt);
  EXPECT_EQ(files->setExcludedFromBackup(folder, true), std::nullopt);
  EXPECT_EQ(files->isExcludedFromBackup(folder), true);
  // Removal drops the value of the folder and of every path below it.
  files->removeItem(folder);
  EXPECT_EQ(files->isExcludedFromBackup(folder), std::nullopt);
}

} // namespace
