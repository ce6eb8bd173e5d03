/*
 * Checks that a file is replaced whole or not at all, both by the one-call functions and by
 * FileReplacement, which streams into a partial file beside the target and moves it into place at
 * commit. This program defines fsync and rename itself, so calls that reach those names pass
 * through here, are noted while a test records, and then go on to the C library. The tests compare
 * contents, permissions, errno and the number of entries in the folder, where a forgotten partial
 * file would show up as one entry too many.
 */
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys/file_access.h"
#include "platform/testing/test_support.h"

namespace {

// What the file system was asked to do while a test records: "sync <path>"
// and "rename <new name>", in order. The calls are caught on their way to the
// C library, so the test sees what the replacement really asks for.
bool recording = false;
// The list outlives a single test, so a test clears it before it turns recording on.
std::vector<std::string> fileSystemCalls;

// Linux keeps a link to the open file of each descriptor under /proc/self/fd. readlink adds no
// closing zero, so the string is built from the returned length; a failure gives "?".
std::string pathOfDescriptor(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
}

template <typename Function>
Function nextDefinition(const char* name) {
  // RTLD_NEXT looks for the name in the libraries loaded after this program. A plain call to fsync
  // or rename from the functions below would come back to themselves and never end.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = nextDefinition<int (*)(int)>("fsync");
  // The path is looked up before the real call, while the descriptor is certainly still open.
  if (recording) fileSystemCalls.push_back("sync " + pathOfDescriptor(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = nextDefinition<int (*)(const char*, const char*)>("rename");
  if (recording) fileSystemCalls.push_back(std::string("rename ") + to);
  return real(from, to);
}

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

// Removes what an earlier run left, so that the entry counts in the tests start from an empty
// folder.
fs::path freshFolder(const char* name) {
  const fs::path folder = testing::testRunDirectory() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned permissionsOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  // If stat fails, the zeroed structure gives 0.
  return info.st_mode & 07777;
}

// Counts files and folders directly inside, without going deeper; the iterator leaves out the
// entries for the folder itself and its parent.
size_t entriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// "café": the program's text holds é as the one byte 0xE9, the file system
// as the two bytes of UTF-8.
constexpr const char* kProgramName = "caf\xE9.txt";
constexpr const char* kSystemName = "caf\xC3\xA9.txt";

TEST(FileReplace, ProgramTextAndSystemPathsNameTheSameFile) {
  const fs::path folder = freshFolder("replace-names");
  ASSERT_TRUE(replaceFileWithBytes(folder.string() + "/" + kProgramName, "first"));
  EXPECT_EQ(contentsOf(folder / kSystemName), "first") << "the program's text is converted once";

  // The path already holds the UTF-8 bytes C3 A9. Converting them again as program text would give
  // C3 83 C2 A9, another name, and the folder would then hold two files.
  ASSERT_TRUE(replaceSystemFileWithBytes(folder / kSystemName, "second"));
  EXPECT_EQ(contentsOf(folder / kSystemName), "second") << "a system path is not converted again";
  EXPECT_EQ(entriesIn(folder), 1u) << "no second file under a twice-converted name, no partial file left";
}

TEST(FileReplace, KeepsTheTargetsPermissionsOrGivesOnlyItsOwnerAccess) {
  const fs::path folder = freshFolder("replace-access");
  const fs::path file = folder / "settings.ini";
  ASSERT_TRUE(replaceSystemFileWithBytes(file, "a"));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(replaceSystemFileWithBytes(file, "b"));
  EXPECT_EQ(permissionsOf(file), 0640u);

  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  // The target exists with 0644, yet ownerOnly does not carry that over: the read bits of group
  // and others go, which leaves 0600.
  ASSERT_TRUE(replaceSystemFileWithBytes(file, "c", ReplacementAccess::ownerOnly));
  EXPECT_EQ(permissionsOf(file), 0600u);
  const fs::path fresh = folder / "new.entry";
  ASSERT_TRUE(replaceSystemFileWithBytes(fresh, "d", ReplacementAccess::ownerOnly));
  EXPECT_EQ(permissionsOf(fresh), 0600u);
  EXPECT_EQ(contentsOf(file), "c");

  // Settings: a new file is the owner's alone, an existing one keeps what
  // the user gave it.
  const fs::path settings = folder / "fresh.ini";
  ASSERT_TRUE(replaceSystemFileWithBytes(settings, "e", ReplacementAccess::keepTargetElseOwnerOnly));
  EXPECT_EQ(permissionsOf(settings), 0600u);
  ASSERT_EQ(chmod(settings.c_str(), 0644), 0);
  ASSERT_TRUE(replaceSystemFileWithBytes(settings, "f", ReplacementAccess::keepTargetElseOwnerOnly));
  EXPECT_EQ(permissionsOf(settings), 0644u);
}

TEST(FileReplace, AFailureLeavesTheTargetAsItWasAndTellsWhy) {
  const fs::path folder = freshFolder("replace-failure");
  // A folder of the target's name cannot be replaced by a file.
  const fs::path taken = folder / "taken";
  // The folder holds another folder, so it is not empty and no rename can put a file in its place.
  fs::create_directories(taken / "inside");
  EXPECT_FALSE(replaceSystemFileWithBytes(taken, "bytes"));
  // The errno of the failed step must still be set when the call returns, although the partial
  // file is cleaned up in between.
  EXPECT_NE(errno, 0);
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_EQ(entriesIn(folder), 1u) << "the partial file is removed";

  EXPECT_FALSE(replaceSystemFileWithBytes(folder / "missing" / "file", "bytes"));
  EXPECT_EQ(errno, ENOENT);
}

// Writes into the stream and returns the partial file's path for later checks. The bytes may still
// sit in the stream's buffer, so the file on disk is complete only after closeStream() or
// commit().
std::string written(FileReplacement& replacement, std::string_view bytes) {
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), replacement.file()), bytes.size());
  return replacement.path();
}

TEST(FileReplace, AStreamedFileTakesTheTargetsPlaceOnlyAtCommit) {
  const fs::path folder = freshFolder("replacement-commit");
  const fs::path target = folder / "table.csv";
  ASSERT_TRUE(replaceSystemFileWithBytes(target, "old"));
  // 0604 is not a mode that a new file commonly gets by default, so finding it on the partial file
  // shows that it was copied from the target.
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);

  FileReplacement replacement;
  ASSERT_TRUE(replacement.open(target.string()));
  const std::string partial = written(replacement, "new bytes");
  EXPECT_EQ(fs::path(partial).parent_path(), folder) << "written beside the target";
  EXPECT_EQ(contentsOf(target), "old") << "the target is untouched while the new file is written";
  EXPECT_EQ(permissionsOf(partial), 0604u) << "the new file has the target's permissions from the start";

  fileSystemCalls.clear();
  recording = true;
  // The result is kept in a variable so that recording is turned off before the first ASSERT,
  // which could leave the test and let later tests record too.
  const bool committed = replacement.commit();
  recording = false;
  ASSERT_TRUE(committed);
  EXPECT_EQ(contentsOf(target), "new bytes");
  EXPECT_EQ(permissionsOf(target), 0604u);
  EXPECT_EQ(entriesIn(folder), 1u) << "no partial file left";
  EXPECT_FALSE(replacement.isStarted());
  // Syncing the file first means a crash after the rename cannot leave the target's name on bytes
  // that never reached the disk. Syncing the folder afterwards makes the rename itself last.
  const std::vector<std::string> expected = {"sync " + partial, "rename " + target.string(),
                                             "sync " + folder.string()};
  EXPECT_EQ(fileSystemCalls, expected) << "the file reaches the disk before the move, the folder after it";
}

TEST(FileReplace, AnAbandonedOrFailedReplacementLeavesTheTargetAsItWas) {
  const fs::path folder = freshFolder("replacement-abandon");
  const fs::path target = folder / "book.xls";
  ASSERT_TRUE(replaceSystemFileWithBytes(target, "kept"));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  {
    // The inner block ends the object's life without a commit, so its destructor has to remove the
    // partial file.
    FileReplacement dropped;
    ASSERT_TRUE(dropped.open(target.string()));
    (void)written(dropped, "dropped by its holder");
  }
  FileReplacement abandoned;
  ASSERT_TRUE(abandoned.open(target.string()));
  (void)written(abandoned, "abandoned");
  abandoned.abandon();
  EXPECT_FALSE(abandoned.commit());
  EXPECT_EQ(errno, EBADF) << "nothing is left to commit";

  // A new file may not take the place of one that is there.
  FileReplacement refused;
  ASSERT_TRUE(refused.open(target.string()));
  (void)written(refused, "refused");
  // The other two replacements are gone by now, and this one fails because the target exists. The
  // object is still alive at the entry count below, so the failed commit itself must remove the
  // partial file.
  EXPECT_FALSE(refused.commit(ReplacementMove::noReplace));
  EXPECT_EQ(errno, EEXIST);

  EXPECT_EQ(contentsOf(target), "kept");
  EXPECT_EQ(permissionsOf(target), 0640u);
  EXPECT_EQ(entriesIn(folder), 1u) << "every new file is removed";

  // The same object is opened again after its failed commit. An open that fails leaves it with no
  // stream.
  EXPECT_FALSE(refused.open((folder / "missing" / "file").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(refused.file(), nullptr);
}

TEST(FileReplace, NoReplaceCommitsAFileWhereThereWasNone) {
  const fs::path folder = freshFolder("replacement-new");
  const fs::path target = folder / "fresh.dat";
  FileReplacement replacement;
  ASSERT_TRUE(replacement.open(target.string()));
  (void)written(replacement, "first");
  ASSERT_TRUE(replacement.commit(ReplacementMove::noReplace));
  EXPECT_EQ(contentsOf(target), "first");
  EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(FileReplace, AFileWrittenByNameAfterTheStreamClosedIsCommittedWhole) {
  const fs::path folder = freshFolder("replacement-by-name");
  const fs::path target = folder / "index.dat";
  ASSERT_TRUE(replaceSystemFileWithBytes(target, "original"));
  FileReplacement replacement;
  ASSERT_TRUE(replacement.open(target.string()));
  const std::string partial = written(replacement, "copy");
  // Closing writes out the buffered bytes but keeps the replacement going: the partial file stays,
  // its path is still valid, and commit() can follow.
  ASSERT_TRUE(replacement.closeStream());
  EXPECT_EQ(replacement.file(), nullptr);
  EXPECT_EQ(contentsOf(partial), "copy") << "the copy's bytes are in the file for others to open";
  {
    // The block closes this second stream before the commit, so that its buffered text is in the
    // file when the file is synced and moved.
    std::ofstream other(partial, std::ios::binary | std::ios::app);
    other << " changed";
  }
  fileSystemCalls.clear();
  recording = true;
  const bool committed = replacement.commit();
  recording = false;
  ASSERT_TRUE(committed);
  EXPECT_EQ(contentsOf(target), "copy changed");
  ASSERT_FALSE(fileSystemCalls.empty());
  // The replacement's own stream is closed by now, yet the commit must still sync the partial
  // file, and do so before anything else.
  EXPECT_EQ(fileSystemCalls.front(), "sync " + partial) << "what others wrote is synced before the move";
}

}  // namespace
}  // namespace tamrix::platform
