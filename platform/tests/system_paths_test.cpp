/*
 * Checks the paths worked out for the running program, its temporary and cache folders and its
 * shared libraries, against the real file system and loader. Environment variables steer the
 * folder tests, which change them between calls and so rely on a fresh read each time. These
 * variables belong to the whole process, so both tests save the old values first and put them back
 * at the end.
 */
#include "platform/sys/system_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

TEST(SystemPaths, ProgramFileIsThisTestBinary) {
  const std::string program = programFilePath();
  // Tied to the name of the built test program: renaming that target breaks this check.
  EXPECT_EQ(std::filesystem::path(program).filename(), "platform_tests");
  EXPECT_EQ(program.front(), '/');
}

TEST(SystemPaths, TemporaryFolderFollowsTmpdir) {
  // Needs TMPDIR set to an absolute path, since the string is built straight from it and expected
  // back unchanged.
  const std::string saved = std::getenv("TMPDIR");
  EXPECT_EQ(systemTempFolder(), saved);
  setenv("TMPDIR", "relative", 1);
  EXPECT_EQ(systemTempFolder(), "/tmp");
  setenv("TMPDIR", saved.c_str(), 1);
}

TEST(SystemPaths, MakesEveryMissingFolder) {
  const std::filesystem::path deep = testing::testRunDirectory() / "made" / "a" / "b";
  EXPECT_TRUE(makeFolders(deep.string()));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(makeFolders(deep.string())) << "an existing folder is fine";
  EXPECT_FALSE(makeFolders(""));
}

// The program's cache folder: under $XDG_CACHE_HOME when it is absolute,
// else under the home's .cache; each level open to its owner alone, even
// one that was open to others; none where a file holds its name.
TEST(SystemPaths, TheCacheFolderIsTheUsersAndPrivate) {
  namespace fs = std::filesystem;
  const fs::path base = testing::testRunDirectory() / "cache-folder";
  fs::remove_all(base);
  fs::create_directories(base / "home");
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Copied because a later setenv may invalidate the pointer; afterwards xdg only tells whether
  // the variable was set at all.
  const std::string savedXdg = xdg != nullptr ? xdg : "";
  const std::string savedHome = std::getenv("HOME");
  const auto mode = [](const fs::path& path) {
    struct stat info {};
    // A failed stat gives 0, so a missing folder can't pass for one with mode 0700.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
  };
  setenv("HOME", (base / "home").c_str(), 1);
  setenv("XDG_CACHE_HOME", (base / "xdg").c_str(), 1);
  EXPECT_EQ(programCacheFolder(), (base / "xdg" / "tamrix").string() + "/");
  EXPECT_EQ(mode(base / "xdg" / "tamrix"), 0700u);
  // Opens the parent to 0777; asking for the subfolder alone must bring the parent back to 0700.
  fs::permissions(base / "xdg" / "tamrix", fs::perms::all);
  EXPECT_EQ(programCacheFolder("updates"), (base / "xdg" / "tamrix" / "updates").string() + "/");
  EXPECT_EQ(mode(base / "xdg" / "tamrix"), 0700u) << "a folder open to others is closed";
  EXPECT_EQ(mode(base / "xdg" / "tamrix" / "updates"), 0700u);
  setenv("XDG_CACHE_HOME", "relative", 1);
  EXPECT_EQ(programCacheFolder(), (base / "home" / ".cache" / "tamrix").string() + "/");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(programCacheFolder(), (base / "home" / ".cache" / "tamrix").string() + "/");
  // The temporary stream closes at the end of the statement, so the file is on disk before its
  // name is asked for as a folder.
  std::ofstream(base / "home" / ".cache" / "tamrix" / "taken") << "a file";
  EXPECT_EQ(programCacheFolder("taken"), "");
  setenv("HOME", savedHome.c_str(), 1);
  if (xdg != nullptr) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
  fs::remove_all(base);
}

TEST(SharedLibraries, ProgramNamesMapToLibraryFiles) {
  struct Case {
    const char* dll;
    const char* file;
  };
  // The folder and letter case stay, a .dll ending goes, and lib and .so are put around the last
  // part.
  const Case cases[] = {
      {"COMCTL32.DLL", "libCOMCTL32.so"},
      {"z.dll", "libz.so"},
      {"/opt/x/probe.dll", "/opt/x/libprobe.so"},
      {"plain", "libplain.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(sharedLibraryFileName(c.dll), c.file) << c.dll;
}

TEST(SharedLibraries, TheLoaderNamesTheFileItLoads) {
  const auto libc = loadedLibraryFile("libc.so.6");
  ASSERT_TRUE(libc.has_value());
  EXPECT_EQ(std::filesystem::path(*libc).parent_path().string(), systemLibraryFolder());
  EXPECT_EQ(loadedLibraryFile("libno-such-library-here.so"), std::nullopt);
}

}  // namespace
}  // namespace tamrix::platform
