/*
 * The tests run zip extraction and its folder helpers against archives that a Python script writes
 * on first use. Each test works in paths of its own from freshTestPath, extracts there, and
 * compares the resulting tree, file contents or error code. Failure has two forms that the tests
 * keep apart: a db_exception with a code for a bad archive or one that cannot be opened, and a
 * plain false for a target folder that cannot be used or an empty path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "dataset/sheet/zip_extraction.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

namespace fs = std::filesystem;
using sheettest::CheckerRun;
using sheettest::errorCodeOf;
using tamrix::testing::freshTestPath;
using tamrix::testing::readFileBytes;

// The archives, written once by make_zip_archives.py.
const fs::path& archives() {
  // The static makes the script run once per process, at the first call, whichever test comes
  // first. A failed run is only recorded as a failure; the folder is returned all the same, and
  // the tests that need an archive from it fail in turn.
  static const fs::path folder = [] {
    const fs::path out = freshTestPath("zip_archives");
    fs::create_directories(out);
    const CheckerRun run = sheettest::runChecker("make_zip_archives.py", out.string(), "");
    EXPECT_EQ(run, CheckerRun::ran);
    return out;
  }();
  return folder;
}

std::string archive(const char* name) { return (archives() / name).string(); }

// Every path below `root`, relative to it.
std::set<std::string> treeOf(const fs::path& root) {
  // Folders get a trailing slash to tell them from files. symlink_status looks at the entry
  // itself, so a link to a folder is listed without the slash, and the iterator does not descend
  // into it.
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.insert(fs::relative(e.path(), root).string() + (fs::is_directory(e.symlink_status()) ? "/" : ""));
  return out;
}

TEST(ZipExtraction, UnpacksTheEntriesTreeWithItsStamps) {
  const fs::path target = freshTestPath("zip_tree");
  fs::create_directories(target);
  ASSERT_TRUE(extractZipToFolder(archive("tree.zip"), target.string()));
  EXPECT_EQ(treeOf(target), (std::set<std::string>{"xl/", "xl/worksheets/", "xl/worksheets/sheet1.xml",
                                                   "[Content_Types].xml", "docProps/"}));
  EXPECT_EQ(readFileBytes(target / "xl/worksheets/sheet1.xml"), "<worksheet/>");
  // The last-write time is the entry's local stamp, as Python reads it.
  struct stat st{};
  ASSERT_EQ(::stat((target / "xl/worksheets/sheet1.xml").c_str(), &st), 0);
  EXPECT_EQ(std::to_string(st.st_mtime), readFileBytes(archives() / "expected_mtime.txt"));
  // Extracting again overwrites what is there.
  std::ofstream(target / "xl/worksheets/sheet1.xml") << "changed and longer than before";
  // The new content is longer than the 12 bytes of "<worksheet/>", so a file that was overwritten
  // but not truncated would keep a tail and fail the next check. The temporary stream is closed at
  // the end of its statement, before this extraction begins.
  ASSERT_TRUE(extractZipToFolder(archive("tree.zip"), target.string()));
  EXPECT_EQ(readFileBytes(target / "xl/worksheets/sheet1.xml"), "<worksheet/>");
  EXPECT_TRUE(deleteFolderTree(target.string()));
  EXPECT_FALSE(fs::exists(target));
}

// A hostile archive is refused with the format error naming it, and
// nothing lands outside the extraction folder.
TEST(ZipExtraction, RefusesEntriesThatLeaveTheFolder) {
  for (const char* name : {"dotdot.zip", "rooted.zip", "climb.zip", "drive.zip", "backslash_rooted.zip",
                           "link.zip", "bomb.zip"}) {
    SCOPED_TRACE(name);
    // The target lies two levels below the folder that is inspected, so an entry that climbs one
    // or two levels still shows up in treeOf(outer).
    const fs::path outer = freshTestPath("zip_hostile");
    const fs::path target = outer / "a" / "b";
    fs::create_directories(target);
    const std::string cwd = fs::current_path().string();
    try {
      extractZipToFolder(archive(name), target.string());
      // Reached only if extraction returns, with true or false: refusal has to be an exception
      // here.
      ADD_FAILURE() << "not refused";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1500);
      EXPECT_NE(std::string(e.arguments.view()).find(name), std::string::npos);
    }
    // The working directory must be unchanged even when extraction ends with an exception.
    EXPECT_EQ(fs::current_path().string(), cwd);
    std::set<std::string> expected{"a/", "a/b/"};
    // An entry named ok.txt may have been unpacked before the bad one was met, so its presence is
    // allowed but not required.
    if (fs::exists(target / "ok.txt")) expected.insert("a/b/ok.txt");
    EXPECT_EQ(treeOf(outer), expected);
    EXPECT_FALSE(fs::exists("/abs/x"));
    fs::remove_all(outer);
  }
}

TEST(ZipExtraction, StopsAtTheDeclaredSizeAndAtLinksInTheFolder) {
  const fs::path target = freshTestPath("zip_oversize");
  fs::create_directories(target);
  // Data past the declared size: never written, and the checksum fails,
  // which is damage named with the entry.
  bool extracted = true;
  try {
    extracted = extractZipToFolder(archive("oversize.zip"), target.string());
  } catch (const db_exception& e) {
    // Both an exception and a returned false count as refusal; only a returned true fails the
    // test.
    extracted = false;
    EXPECT_EQ(e.code, 1607);
    EXPECT_NE(std::string(e.arguments.view()).find("'big.txt' does not unpack"), std::string::npos);
  }
  EXPECT_FALSE(extracted);
  if (fs::exists(target / "big.txt")) {
    // A partial file may stay behind, but with no more than 10 bytes.
    EXPECT_LE(fs::file_size(target / "big.txt"), 10u);
  }

  // A link already inside the folder is not followed.
  const fs::path outside = freshTestPath("zip_outside");
  fs::create_directories(outside);
  const fs::path linked = freshTestPath("zip_linked");
  fs::create_directories(linked);
  fs::create_directory_symlink(outside, linked / "xl");
  // The link stands where the archive needs its folder xl/. Extraction returns false, and nothing
  // may arrive in the folder the link points to.
  EXPECT_FALSE(extractZipToFolder(archive("tree.zip"), linked.string()));
  EXPECT_TRUE(fs::is_empty(outside));
  // Deleting the tree removes the link itself and must leave its target in place.
  EXPECT_TRUE(deleteFolderTree(linked.string()));
  EXPECT_TRUE(fs::exists(outside));
}

TEST(ZipExtraction, OpenErrorsFollowTheSystemsReason) {
  // An empty path is the one case here that gives a null result without an exception.
  EXPECT_EQ(openZip(""), nullptr);
  const fs::path missingFolder = freshTestPath("zip_no_folder");
  const struct {
    std::string path;
    int32_t code;
  } cases[] = {{(archives() / "absent.zip").string(), 104},
               {(missingFolder / "absent.zip").string(), 105},
               {archive("not_a_zip.zip"), 1500},
               {archives().string(), 109}};
  // The cases separate a missing file in an existing folder (104), a missing folder (105), a file
  // that is no archive (1500) and a path that is a folder (109).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(errorCodeOf([&] { openZip(c.path); }), c.code);
  }
  // The target folder must exist beforehand; extraction does not create it.
  EXPECT_FALSE(extractZipToFolder(archive("tree.zip"), missingFolder.string()));
  EXPECT_FALSE(extractZipToFolder("", archives().string()));
}

TEST(ZipExtraction, FolderHelpers) {
  const fs::path root = freshTestPath("zip_folders");
  // Missing levels are made; existing ones are no failure.
  EXPECT_TRUE(makePath((root / "x/y/z/").string()));
  EXPECT_TRUE(fs::is_directory(root / "x/y/z"));
  EXPECT_TRUE(makePath((root / "x/y/w").string()));
  EXPECT_FALSE(makePath(""));
  std::ofstream(root / "file") << "f";
  // "file" is a regular file, so no folder can be made below it.
  EXPECT_FALSE(makePath((root / "file/below").string()));

  std::string first = (root / "txxlsx").string();
  std::string second = first;
  std::string third = first;
  // The argument is both input and output: all three strings ask for the same path, and each is
  // rewritten to the folder actually made, with 1, 2 and so on appended when the name is taken.
  ASSERT_TRUE(makeUniqueFolder(first));
  ASSERT_TRUE(makeUniqueFolder(second));
  ASSERT_TRUE(makeUniqueFolder(third));
  EXPECT_EQ(fs::path(first).filename(), "txxlsx");
  EXPECT_EQ(fs::path(second).filename(), "txxlsx1");
  EXPECT_EQ(fs::path(third).filename(), "txxlsx2");

  // A missing folder is reported as false, and the check that follows makes sure its neighbours
  // were not touched.
  EXPECT_FALSE(deleteFolderTree((root / "nothing").string()));
  EXPECT_TRUE(fs::exists(root / "x/y/z"));
  EXPECT_TRUE(deleteFolderTree(root.string() + "/"));
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace tamrix::dataset
