/*
 * Tests the probes of the running system: user rights, whether a folder can be written, the build
 * stamp and the version numbers of library files. The folder and version tests build their own
 * small trees under the test run directory, while the stamp tests fix the time zone for the length
 * of a scope. Results passed back by reference are mostly given a start value that differs from
 * the expected one, so a probe that forgets to write them fails.
 */
#include "app/shell/system_probes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "app/shell/file_version.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

// Empties the folder first: a leftover from an earlier run would upset the entry counts, and
// create_symlink throws when the link already exists.
std::filesystem::path freshFolder(const char* name) {
  const std::filesystem::path folder = testing::testRunDirectory() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

size_t entriesIn(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(SystemProbes, RightsAreTheEffectiveUsers) {
  EXPECT_EQ(isAdministrator(), ::geteuid() == 0);
  EXPECT_EQ(isElevated(), isAdministrator());
  EXPECT_FALSE(isUacEnabled());
  EXPECT_FALSE(isWow64());
}

TEST(FolderIsWritable, WritableFolderWithOrWithoutTrailingSlash) {
  const std::filesystem::path folder = freshFolder("writable");
  // This entry belongs to the test and must survive, so the count below is 1: a probe that left
  // its files would give more, one that cleared the folder 0.
  std::filesystem::create_directories(folder / "tx_test2.txt.keep");
  for (const std::string& name : {folder.string(), folder.string() + "/"}) {
    SCOPED_TRACE(name);
    bool denied = true;
    EXPECT_TRUE(folderIsWritable(name, denied));
    EXPECT_FALSE(denied);
    EXPECT_EQ(entriesIn(folder), 1u) << "the test files are gone";
  }
}

TEST(FolderIsWritable, MissingFolderIsNotADenial) {
  bool denied = true;
  EXPECT_FALSE(folderIsWritable((testing::testRunDirectory() / "no" / "such").string(), denied));
  EXPECT_FALSE(denied);
}

TEST(FolderIsWritable, ReadOnlyFolderIsADenial) {
  // Permission bits do not stop root from writing, so the denial could not be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "the administrator writes into read-only folders";
  const std::filesystem::path folder = freshFolder("read-only");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  bool denied = false;
  EXPECT_FALSE(folderIsWritable(folder.string(), denied));
  EXPECT_TRUE(denied);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

TEST(BuildStamp, MonthsByTheirTellingLetters) {
  const testing::ScopedTimeZone zone("UTC");
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(months[m]);
    // With the zone at UTC, gmtime_r gives back the stamp's own fields: 2011 - 1900 = 111, and
    // 01:02:03 is 3600 + 120 + 3 = 3723 seconds.
    const std::time_t t = stampTime(std::string(months[m]) + " 15 2011", "01:02:03");
    std::tm parts = {};
    gmtime_r(&t, &parts);
    EXPECT_EQ(parts.tm_mon, m);
    EXPECT_EQ(parts.tm_mday, 15);
    EXPECT_EQ(parts.tm_year, 111);
    EXPECT_EQ(parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec, 3723);
  }
}

TEST(BuildStamp, IsTheLastDayOfJune2011InLocalTime) {
  // 2011-06-30 14:20:00 UTC is 1309443600 seconds after 1970 (Python:
  // calendar.timegm((2011, 6, 30, 14, 20, 0))); under the rules of New York (written out, so no
  // zone database is needed) it was four hours behind.
  {
    const testing::ScopedTimeZone zone("UTC");
    EXPECT_EQ(buildTime(), 1309443600);
  }
  {
    // Daylight time runs from March to November here, so 14:20 local in June is 18:20 UTC, 14400
    // seconds later.
    const testing::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(buildTime(), 1309443600 + 4 * 3600);
  }
  EXPECT_EQ(buildDateText(), "Jun 30 2011");
}

TEST(FileVersion, TakesTheFirstThreeNumbersAfterSo) {
  const std::filesystem::path folder = freshFolder("versions");
  struct Case {
    const char* name;
    bool found;
    uint32_t major, minor, build;
  };
  const Case cases[] = {
      {"libdemo.so.7.0.1", true, 7, 0, 1},  {"libfour.so.7.0.0.1", true, 7, 0, 0},
      {"libtwo.so.7.0", false, 0, 0, 0},    {"libplain.so", false, 0, 0, 0},
      {"libword.so.7.x.1", false, 0, 0, 0}, {"missing.so.1.2.3", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The missing file has a well-formed name, which shows that the name alone is not enough.
    if (std::string(c.name) != "missing.so.1.2.3") std::ofstream(folder / c.name) << "x";
  }
  // The link's own name carries no numbers, so 7 can only come from its target.
  std::filesystem::create_symlink("libdemo.so.7.0.1", folder / "libdemo.so");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t major = 0, minor = 0, build = 0;
    EXPECT_EQ(fileVersion((folder / c.name).string(), VersionFolder::kNone, major, minor, build), c.found);
    if (c.found) {
      EXPECT_EQ(std::tie(major, minor, build), std::tie(c.major, c.minor, c.build));
    }
  }
  uint32_t major = 0, minor = 0, build = 0;
  EXPECT_TRUE(fileVersion((folder / "libdemo.so").string(), VersionFolder::kNone, major, minor, build))
      << "symbolic links are followed";
  EXPECT_EQ(major, 7u);
}

TEST(FileVersion, LibrariesAreFoundByTheirProgramName) {
  // A library the test build makes with version 7.0.1.
  uint32_t major = 0, minor = 0, build = 0;
  ASSERT_TRUE(dllVersion(TAMRIX_VERSION_PROBE_DIR "/tx_version_probe.dll", major, minor, build));
  EXPECT_EQ(std::tie(major, minor, build), std::make_tuple(7u, 0u, 1u));
  EXPECT_FALSE(dllVersion("no_such_library_anywhere.dll", major, minor, build));
}

}  // namespace
}  // namespace tamrix
