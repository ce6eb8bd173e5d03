/*
 * Checks how file names are split, resolved, given extensions and backed up, first as plain text
 * and then against real files. Before each test the fixture empties a scratch folder and sets two
 * global folders that the name resolution falls back on. Failures of the resolving calls show up
 * in a pending error kept per thread, so the tests read or clear it between calls. A scoped helper
 * registers a program run in shared state, which changes how dot-slash names resolve and whether
 * an overwrite is asked about. The disk tests need a file system that tells letter case apart, and
 * the descriptor count reads the Linux /proc tree.
 */
#include "runtime/files/file_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/files/path_rule.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

using testing::readFileBytes;

// A program run whose file lies in a given folder.
class RunInFolder final : public ProgramRun {
 public:
  explicit RunInFolder(std::string folder) : folder_(std::move(folder)) {}
  bool showProgramLines() const override { return false; }
  const vstring& currentLineText() const override { return line_; }
  bool hasMessageLog() const override { return false; }
  void logMessageAtLevel(const vstring&, int32_t) override {}
  void logMessage(const vstring&) override {}
  // The view points into folder_, so it holds only as long as this object lives.
  std::string_view programFolder() const override { return folder_; }

 private:
  std::string folder_;
  vstring line_;
};

// Makes a program run for the scope of a test.
class ScopedProgramRun {
 public:
  // run_ is built before the body starts, so the pointer registered here refers to a finished
  // object.
  explicit ScopedProgramRun(std::string folder) : run_(std::move(folder)) {
    commandProcessorState().programRunning = true;
    setActiveProgramRun(&run_);
  }
  // The body runs before run_ is destroyed, so the shared pointer is cleared while its target
  // still exists. It resets to no run instead of to an earlier one, so these scopes must not be
  // nested.
  ~ScopedProgramRun() {
    setActiveProgramRun(nullptr);
    commandProcessorState().programRunning = false;
  }

 private:
  RunInFolder run_;
};

class FileNames : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    folder_ = testing::testRunDirectory() / "names";
    // Files left by an earlier test or run would change the results of the tests that look for
    // existing names or backups.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "sub");
    globalSettings().defaultDataFolder = "/data/work";
    globalSettings().addInsFolder = "/opt/Addins";
  }
  // The string is returned by value, so a c_str() taken from the call lasts only to the end of
  // that statement. Tests that need the path for longer keep it in a named string.
  std::string pathOf(const char* name) const { return (folder_ / name).string(); }

  SettingsScope settings_;
  std::filesystem::path folder_;
};

TEST_F(FileNames, NamePartsOfEveryForm) {
  struct Case {
    const char* name;
    const char* extension;
    const char* base;
    const char* directory;
    const char* withoutExtension;
    const char* lastPart;
    const char* backup;
  };
  // The backup column puts a tilde in place of the first character after the last dot, so GDP.wf1
  // becomes GDP.~f1; a name without a dot gets ".~" added. That dot counts even where no extension
  // is recognized: notes.backup has an empty extension but still becomes notes.~ackup. Quotes
  // survive in the stripped name and the last part, but not in the base or the backup name.
  const Case cases[] = {
      {"/home/ann/Data/GDP.wf1", ".wf1", "GDP", "/home/ann/Data/", "/home/ann/Data/GDP", "GDP.wf1",
       "/home/ann/Data/GDP.~f1"},
      {"data\\Sales.WF1", ".WF1", "Sales", "data\\", "data\\Sales", "Sales.WF1", "data\\Sales.~F1"},
      {"survey.sas7bdat", ".sas7bdat", "survey", "", "survey", "survey.sas7bdat", "survey.~as7bdat"},
      {"db.ACCDB", ".ACCDB", "db", "", "db", "db.ACCDB", "db.~CCDB"},
      {"notes.backup", "", "notes.backup", "", "notes.backup", "notes.backup", "notes.~ackup"},
      {"a.b.html", ".html", "a.b", "", "a.b", "a.b.html", "a.b.~tml"},
      {"\"my file.prg\"", ".prg", "my file", "", "\"my file\"", "\"my file.prg\"", "my file.~rg"},
      {"plain", "", "plain", "", "plain", "plain", "plain.~"},
      {"ends.", ".", "ends", "", "ends", "ends.", "ends.~"},
      {"/dir.d/noext", "", "noext", "/dir.d/", "/dir.d/noext", "noext", "/dir.d/noext.~"},
      {"db::series", "", "db::series", "", "db::series", "db::series", "db::series.~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vstring name(c.name);
    EXPECT_EQ(textOf(getFileExtension(name)), c.extension);
    // The base name is taken from a copy, so the checks that follow still see the name as given.
    vstring base(name);
    EXPECT_EQ(textOf(base.toBaseFileName()), c.base);
    EXPECT_EQ(textOf(getFileDirectory(name)), c.directory);
    EXPECT_EQ(textOf(stripExtension(name)), c.withoutExtension);
    EXPECT_EQ(textOf(name.stripDirectory()), c.lastPart);
    EXPECT_EQ(textOf(backupFileName(name)), c.backup);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The part after the separator is the first output argument and the part before it the second. The
// split falls at the first double colon, so fred::gdp::x leaves gdp::x. The outputs are reused
// without a reset, which shows that a name with no separator also overwrites the part left from
// the previous call.
TEST_F(FileNames, SplitsDatabaseAndFolderParts) {
  vstring after, before;
  vstring("fred::gdp::x").splitAtDoubleColon(after, before);
  EXPECT_EQ(textOf(before), "fred");
  EXPECT_EQ(textOf(after), "gdp::x");
  vstring("gdp").splitAtDoubleColon(after, before);
  EXPECT_EQ(textOf(before), "");
  EXPECT_EQ(textOf(after), "gdp");

  vstring name, directory;
  vstring("/a/b\\c.txt").splitAtLastBackslash(name, directory);
  EXPECT_EQ(textOf(directory), "/a/b");
  EXPECT_EQ(textOf(name), "c.txt");
  vstring("c.txt").splitAtLastBackslash(name, directory);
  EXPECT_EQ(textOf(directory), "");
  EXPECT_EQ(textOf(name), "c.txt");
}

TEST_F(FileNames, ResolvesAgainstFolders) {
  struct Case {
    const char* name;
    const char* directory;
    const char* resolved;
  };
  // An empty directory falls back on the default data folder set in SetUp. Parent steps are taken
  // off the directory, so two of them on /home/ann/proj/ leave /home. A drive letter does not make
  // a name absolute here: c:\data\x.wf1 is appended like any relative name. Both spellings of the
  // add-ins tag are replaced whatever directory is passed, and a web address comes back unchanged.
  const Case cases[] = {
      {"gdp.wf1", "/home/ann/proj", "/home/ann/proj/gdp.wf1"},
      {"gdp.wf1", "/home/ann/proj/", "/home/ann/proj/gdp.wf1"},
      {"Sub\\GDP.WF1", "/home/ann", "/home/ann/Sub/GDP.WF1"},
      {"gdp.wf1", "", "/data/work/gdp.wf1"},
      {"\"with blank.wf1\"", "/w", "/w/with blank.wf1"},
      {"../gdp.wf1", "/home/ann/proj", "/home/ann/gdp.wf1"},
      {"..\\..\\gdp.wf1", "/home/ann/proj/", "/home/gdp.wf1"},
      {"../x/../gdp.wf1", "/home/ann/proj", "/home/ann/gdp.wf1"},
      {"./gdp.wf1", "/home/ann", "/home/ann/gdp.wf1"},
      {"/abs/Path.wf1", "/home/ann", "/abs/Path.wf1"},
      {"\\abs\\path.wf1", "/home/ann", "/abs/path.wf1"},
      {"c:\\data\\x.wf1", "/home/ann", "/home/ann/c:/data/x.wf1"},
      {"<ADDINS>\\tool.prg", "/home/ann", "/opt/Addins/tool.prg"},
      {"<add-ins>/tool.prg", "/home/ann", "/opt/Addins/tool.prg"},
      {"https://host/data.wf1", "/home/ann", "https://host/data.wf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textOf(resolveFilePath(c.name, c.directory)), c.resolved);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(FileNames, ClimbingAboveTheRootIsIllegal) {
  // The first parent step uses up /home and the second has nowhere to go, so the name comes back
  // as given, with error 415 pending and the name as its detail.
  EXPECT_EQ(textOf(resolveFilePath("../../gdp.wf1", "/home")), "../../gdp.wf1");
  EXPECT_THAT(0, HasPendingError(415));
  EXPECT_EQ(textOf(threadErrorRecord().detail), "../../gdp.wf1");
  // Without this, the check for 415 further down could pass on the error left by the first call.
  threadErrorClear();

  vstring name("../../gdp.wf1");
  // Two steps take c and b off /a/b/c, which leaves /a. On failure the string is left as it was,
  // so a caller can still report it.
  EXPECT_TRUE(name.resolveParentPrefixes("/a/b/c"));
  EXPECT_EQ(textOf(name), "/a/gdp.wf1");
  vstring tooHigh("../../../gdp.wf1");
  EXPECT_FALSE(tooHigh.resolveParentPrefixes("/a/b"));
  EXPECT_THAT(0, HasPendingError(415));
  EXPECT_EQ(textOf(tooHigh), "../../../gdp.wf1");
}

// While a program runs, a leading dot-slash means the program's folder and the directory argument
// is passed over. Names without that prefix still use the argument.
TEST_F(FileNames, DotSlashNamesStartInTheRunningProgramsFolder) {
  ScopedProgramRun run("/home/ann/Progs");
  EXPECT_EQ(textOf(resolveFilePath("./data.wf1", "/elsewhere")), "/home/ann/Progs/data.wf1");
  EXPECT_EQ(textOf(resolveFilePath(".\\in\\..\\data.wf1", "/elsewhere")), "/home/ann/Progs/data.wf1");
  EXPECT_EQ(textOf(resolveFilePath("data.wf1", "/elsewhere")), "/elsewhere/data.wf1");
}

TEST_F(FileNames, CanonicalPathsAreLexical) {
  struct Case {
    const char* name;
    const char* canonical;
  };
  // None of these paths has to exist. A parent step at the root is dropped, unlike in
  // resolveFilePath, which reports an error; in a relative path a surplus one is kept, so
  // a/../../b gives ../b. A trailing slash stays after a//b/, while "./" shrinks to a single dot.
  const Case cases[] = {
      {"/a/./b/../c", "/a/c"}, {"/../a", "/a"},       {"a/../../b", "../b"}, {"a//b/", "a/b/"}, {"./", "."},
      {"\\a\\b\\..", "/a"},    {"/A/B/../C", "/A/C"},
  };
  for (const Case& c : cases) EXPECT_EQ(canonicalPath(c.name), c.canonical) << c.name;
  EXPECT_EQ(textOf(longPathName("/Mixed/Case Path")), "/Mixed/Case Path");
}

TEST_F(FileNames, AppliesDefaultExtensions) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  };
  // Only the wanted extension counts as present, in any letter case, so gdp.txt still gains .wf1.
  // For a quoted name the extension goes inside the closing quote.
  const Case cases[] = {
      {"gdp.txt", ".wf1", "gdp.txt.wf1"}, {"GDP.WF1", ".wf1", "GDP.WF1"},
      {"gdp", ".wf1", "gdp.wf1"},         {"gdp", "", "gdp"},
      {"\"a b\"", ".wf1", "\"a b.wf1\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textOf(applyDefaultExtension(c.name, c.extension)), c.result) << c.name;
  // Shows the two steps combined: the extension is added and the parent step then takes x off
  // /w/x.
  EXPECT_EQ(textOf(makeFilePath("../Gdp", ".wf1", "/w/x")), "/w/Gdp.wf1");
}

TEST_F(FileNames, OpeningFindsAFileWhoseExtensionDiffersOnlyInCase) {
  // Each temporary stream closes at the end of its statement, so the file is complete before the
  // next line runs.
  std::ofstream(folder_ / "day7.WF1") << "x";
  std::ofstream(folder_ / "Sales.csv") << "x";
  std::ofstream(folder_ / "twice.Csv") << "x";
  std::ofstream(folder_ / "twice.CSV") << "x";
  std::filesystem::create_directory(folder_ / "box.WF1");
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"day7.wf1", "day7.WF1"},    {"day7.WF1", "day7.WF1"},  {"Sales.CSV", "Sales.csv"},
      {"sales.csv", "sales.csv"},  // the name's own letters keep their case
      {"twice.csv", "twice.csv"},  // two candidates: none is chosen
      {"box.wf1", "box.wf1"},      // a folder is no file
      {"day7", "day7"},            {"gone.wf1", "gone.wf1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(textOf(existingFileIgnoringExtensionCase(pathOf(c.name).c_str())), pathOf(c.found)) << c.name;
}

TEST_F(FileNames, OnlyFilesExist) {
  std::ofstream(folder_ / "Data.WF1") << "x";
  EXPECT_TRUE(fileExists(pathOf("Data.WF1").c_str()));
  // A path wrapped in quotes finds the same file as the bare one.
  EXPECT_TRUE(fileExists(("\"" + pathOf("Data.WF1") + "\"").c_str()));
  EXPECT_FALSE(fileExists(pathOf("data.wf1").c_str())) << "names keep their case";
  EXPECT_FALSE(fileExists(pathOf("sub").c_str())) << "a folder is not a file";
  EXPECT_TRUE(isDirectory(pathOf("sub").c_str()));
  EXPECT_TRUE(deleteFile(pathOf("Data.WF1").c_str()));
  EXPECT_FALSE(fileExists(pathOf("Data.WF1").c_str()));
  EXPECT_FALSE(deleteFile(pathOf("Data.WF1").c_str()));
}

TEST_F(FileNames, OverwriteQuestionShowsThePathAsGiven) {
  const std::string path = pathOf("Old GDP.WF1");
  std::ofstream(path) << "x";
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(confirmOverwrite(path.c_str()));
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "File '" + path + "' already exists.\r\n\r\nOverwrite?");
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_TRUE(confirmOverwrite(path.c_str()));
  EXPECT_TRUE(confirmOverwrite(pathOf("new.wf1").c_str())) << "nothing to overwrite, nothing asked";
  {
    // The inner block ends the run before the final count, which stays at two because neither the
    // new name nor the running program led to a question.
    ScopedProgramRun run("");
    EXPECT_TRUE(confirmOverwrite(path.c_str())) << "programs are not asked";
  }
  EXPECT_EQ(ui->shownMessages().size(), 2u);
}

TEST_F(FileNames, BackupKeepsTheOldFileWhileTheNewOneIsWritten) {
  const std::string path = pathOf("gdp.wf1");
  std::ofstream(path) << "old";
  ASSERT_TRUE(renameToBackup(path.c_str()));
  EXPECT_EQ(readFileBytes(path), "old") << "the path names a whole file throughout";
  EXPECT_EQ(readFileBytes(pathOf("gdp.~f1")), "old");

  FileSpecification writer;
  writer.setName(path.c_str());
  // After the backup both names can refer to one file, so this open must give the path a new file.
  // Truncating the shared one would turn the backup into "new" as well.
  ASSERT_TRUE(writer.openForWrite(true, true, true));
  writer.writeBytes("new", 3);
  EXPECT_EQ(writer.close(), 0);
  EXPECT_EQ(readFileBytes(path), "new");
  EXPECT_EQ(readFileBytes(pathOf("gdp.~f1")), "old") << "the backup is not the rewritten file";

  std::ofstream(path) << "newer";
  ASSERT_TRUE(renameToBackup(path.c_str())) << "an older backup is replaced";
  EXPECT_EQ(readFileBytes(pathOf("gdp.~f1")), "newer");

  // Restoring has to work with an error already pending, since that is the state a failed write
  // leaves behind.
  threadErrorSet(48);  // the write that follows failed
  EXPECT_TRUE(restoreFromBackup(path.c_str()));
  threadErrorClear();
  EXPECT_EQ(readFileBytes(path), "newer");
  // Both names may still be links to one file here. A POSIX rename between two links of the same
  // file succeeds and removes neither, so a plain rename would leave the backup behind.
  EXPECT_FALSE(std::filesystem::exists(pathOf("gdp.~f1"))) << "the backup went back into place";
  EXPECT_FALSE(restoreFromBackup(path.c_str()));
  EXPECT_FALSE(renameToBackup(pathOf("missing.wf1").c_str()));
}

// The descriptors the process holds on removed files whose names hold `name`.
int heldRemovedFiles(const std::string& name) {
  int held = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.find(name) != std::string::npos && target.ends_with(" (deleted)")) ++held;
  }
  return held;
}

TEST_F(FileNames, AnOlderBackupsSpaceGoesBackThroughTheRelease) {
  // Either side of the least file closed on a thread of its own: the small
  // one is closed at once, the large one by the end of the release.
  for (const int64_t bytes : {RemovedFileRelease::kLeastAside / 8, RemovedFileRelease::kLeastAside * 2}) {
    const std::string path = pathOf("big.wf1");
    // The last pass left the backup a second name of the file.
    std::filesystem::remove(path);
    // With both names on one file, the second stream below would truncate what the first wrote,
    // and the path would read "old".
    std::filesystem::remove(pathOf("big.~f1"));
    std::ofstream(path) << "new";
    std::ofstream(pathOf("big.~f1")) << "old";
    // Growing the file by its length alone gives it the wanted size without writing that many
    // bytes.
    std::filesystem::resize_file(pathOf("big.~f1"), static_cast<uintmax_t>(bytes));
    {
      // The inner scope makes the release's destructor run before the last count.
      RemovedFileRelease release;
      ASSERT_TRUE(renameToBackup(path.c_str(), &release)) << bytes;
      EXPECT_EQ(readFileBytes(pathOf("big.~f1")), "new") << "the older backup is replaced";
      EXPECT_EQ(readFileBytes(path), "new");
      const bool large = bytes >= RemovedFileRelease::kLeastAside;
      EXPECT_EQ(release.closesAside(), large) << bytes;
      // The count is checked here only for the small file. A large one is closed on another
      // thread, so whether it is still held at this moment depends on timing.
      if (!large) {
        EXPECT_EQ(heldRemovedFiles("big.~f1"), 0) << "a small file is closed at once";
      }
    }
    EXPECT_EQ(heldRemovedFiles("big.~f1"), 0) << bytes << ": the release closed what it held";
  }
}

// Here the two names hold separate files, so the restore must replace the path's content as well
// as remove the backup name.
TEST_F(FileNames, RestoringABackupOfAnotherFileReplacesTheFile) {
  const std::string path = pathOf("p.prg");
  std::ofstream(pathOf("p.~rg")) << "saved";
  std::ofstream(path) << "broken";
  EXPECT_TRUE(restoreFromBackup(path.c_str()));
  EXPECT_EQ(readFileBytes(path), "saved");
  EXPECT_FALSE(std::filesystem::exists(pathOf("p.~rg")));
}

}  // namespace
}  // namespace tamrix
