#include "platform/sys/system_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

TEST(SystemPaths, ProgramFileIsThisTestBinary) {
  const std::string program = programFilePath();
  EXPECT_EQ(std::filesystem::path(program).filename(), "platform_tests");
  EXPECT_EQ(program.front(), '/');
}

TEST(SystemPaths, TemporaryFolderFollowsTmpdir) {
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

TEST(SharedLibraries, ProgramNamesMapToLibraryFiles) {
  struct Case {
    const char* dll;
    const char* file;
  };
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
