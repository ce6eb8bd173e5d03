/*
 * Checks the folders a run makes for itself: their names and permissions, when they are deleted,
 * and what a failed creation leaves. The deletion test relies on the ends of inner blocks to run
 * the destructors, and looks at the disk afterwards.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/file_access.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFolder, EachRunGetsAFolderOnlyItsUserCanReach) {
  const fs::path base = testing::testRunDirectory() / "private-base";
  fs::create_directories(base);
  PrivateFolder first;
  PrivateFolder second;
  ASSERT_TRUE(first.create(base.string(), "tamrix-seas"));
  // The same base and prefix again, now with a trailing slash, which must be accepted as well.
  ASSERT_TRUE(second.create(base.string() + "/", "tamrix-seas"));
  EXPECT_NE(first.path(), second.path()) << "two runs at once never share a folder";
  EXPECT_EQ(fs::path(first.path()).parent_path(), base);
  EXPECT_EQ(fs::path(first.path()).filename().string().rfind("tamrix-seas-", 0), 0u);
  struct stat info {};
  ASSERT_EQ(stat(first.path().c_str(), &info), 0);
  // The mask drops the file type bits of st_mode, so only the permissions are compared.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PrivateFolder, GoesWithItsFilesUnlessKept) {
  const fs::path base = testing::testRunDirectory() / "private-removed";
  fs::create_directories(base);
  std::string removed;
  std::string kept;
  {
    PrivateFolder run;
    ASSERT_TRUE(run.create(base.string(), "run"));
    removed = run.path();
    fs::create_directories(fs::path(removed) / "TRAMO" / "OUTPUT");
    std::ofstream(fs::path(removed) / "TRAMO" / "OUTPUT" / "TXTRAMO.OUT") << "listing";
    PrivateFolder left;
    ASSERT_TRUE(left.create(base.string(), "run"));
    kept = left.path();
    // After keep() the destructor leaves the folder, so kept outlives the block while removed goes
    // with its nested files.
    left.keep();
  }
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::is_directory(kept));
  {
    PrivateFolder later;
    // adopt() takes over a folder that another holder made and let go.
    later.adopt(kept);
  }
  EXPECT_FALSE(fs::exists(kept)) << "an adopted folder goes with its new holder";
}

TEST(PrivateFolder, AMissingBaseMakesNone) {
  PrivateFolder run;
  EXPECT_FALSE(run.create((testing::testRunDirectory() / "no-such-base").string(), "run"));
  EXPECT_TRUE(run.path().empty());
}

}  // namespace
}  // namespace tamrix::platform
