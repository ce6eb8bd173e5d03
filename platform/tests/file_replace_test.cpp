#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sys/file_access.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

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
  return info.st_mode & 07777;
}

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
  fs::create_directories(taken / "inside");
  EXPECT_FALSE(replaceSystemFileWithBytes(taken, "bytes"));
  EXPECT_NE(errno, 0);
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_EQ(entriesIn(folder), 1u) << "the partial file is removed";

  EXPECT_FALSE(replaceSystemFileWithBytes(folder / "missing" / "file", "bytes"));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace tamrix::platform
