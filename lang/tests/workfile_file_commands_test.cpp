// The file commands as typed lines: CD from the default folder keeping the
// name's case, OPEN of programs and text files, EDIT, CLOSE by name and of
// everything, CLOSE of the running program, WFCLOSE and its question, and
// the missing file name inside programs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/database_workfile.h"
#include "import/services/foreign_data_transfer.h"
#include "lang/command/command_processor.h"
#include "lang/command/workfile_file_commands.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/local_web_server.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::str;

// Shared by the tests of typed file commands, which change state of the whole process: the active
// page, the open documents and workbooks, the default folder, the working directory and the
// in-program flag. SetUp records what was there and TearDown puts it back, so a new test that
// changes another global setting must restore that itself.
class FileCommandsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previousPage_ = activePage();
    // Workbooks may already be open when a test starts, so the tests compare against this count
    // instead of zero.
    openBefore_ = openWorkbooks().size();
    folderBefore_ = globalSettings().defaultDataFolder;
    cwdBefore_ = fs::current_path();
    root_ = testing::testRunDirectory() / "files";
    fs::create_directories(root_ / "Data" / "Inner");
    // Relative names in the command lines are resolved from here, which keeps the files a test
    // writes inside the folder that TearDown removes.
    globalSettings().defaultDataFolder = root_.string();
  }
  void TearDown() override {
    // Many tests end with the flag still set, and a failed ASSERT can leave a test at that point
    // too, so it is reset here and not in each test.
    theCommandProcessor().setInProgram(false);
    threadErrorClear();
    closeAllDocuments();
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previousPage_);
    globalSettings().defaultDataFolder = folderBefore_;
    // The working directory moves back before the tree is removed, because CD may have left the
    // process standing inside it.
    fs::current_path(cwdBefore_);
    fs::remove_all(root_);
    ThreadErrorFixture::TearDown();
  }
  // Gives the error number of the command, 0 when it reports none; the numbers in the expectations
  // below are these.
  static int32_t run(const std::string& text) { return testing::runCommandLine(text); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next command reads it. The stream creates no folders: a name with a folder in it needs that
  // folder to exist already.
  void write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  // Joins the bare file names in opening order, so two open programs read "one.prg|two.prg" and
  // one alone reads "two.prg".
  static std::string titles() {
    std::string out;
    for (const auto& d : openDocuments())
      out += (out.empty() ? "" : "|") + fs::path(d->title).filename().string();
    return out;
  }

  workfile* previousPage_ = nullptr;
  size_t openBefore_ = 0;
  std::string folderBefore_;
  fs::path cwdBefore_;
  fs::path root_;
};

TEST_F(FileCommandsTest, CdStartsFromTheDefaultFolderAndKeepsCase) {
  fs::current_path(root_ / "Data");  // wherever the process stands, names start from the default folder
  // The process already stands in Data, which has no Data of its own, so resolving the name from
  // the working directory would fail here.
  EXPECT_EQ(run("cd Data"), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());
  EXPECT_EQ(fs::current_path(), root_ / "Data");
  EXPECT_EQ(run("chdir \"Inner\""), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data" / "Inner").string());
  // The expected text is the plain path of Data, so the stored folder must have its ".." resolved
  // and not merely appended.
  EXPECT_EQ(run("cd .."), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());

  EXPECT_EQ(run("cd data"), 40) << "the case of the name is the user's";
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());

  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("cd"), 0) << "a program chooses no folder";
  theCommandProcessor().setInProgram(false);
  testing::ScopedScriptedUi ui;
  // The answer is queued before the command runs, since the dialog opens and returns inside run().
  ui->expectFolder((root_ / "Data" / "Inner").string());
  EXPECT_EQ(run("cd"), 0);
  ASSERT_EQ(ui->folderRequests().size(), 1u);
  EXPECT_EQ(ui->folderRequests()[0].title, "Choose a directory");
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data" / "Inner").string());
}

TEST_F(FileCommandsTest, OpenReadsProgramsAndTextFiles) {
  write("model.prg", "scalar a = 1\n");
  write("notes.txt", "first line\nsecond line\n");
  EXPECT_EQ(run("open model.prg"), 0);
  EXPECT_EQ(run("open(t) notes.txt"), 0);
  ASSERT_EQ(openDocuments().size(), 2u);
  const OpenDocument& program = *openDocuments()[0];
  EXPECT_EQ(program.kind, OpenDocument::Kind::kProgram);
  ASSERT_NE(program.program, nullptr);
  EXPECT_EQ(std::string(program.program->text()), "scalar a = 1\n");
  EXPECT_EQ(program.path, (root_ / "model.prg").string());
  const OpenDocument& text = *openDocuments()[1];
  EXPECT_EQ(text.kind, OpenDocument::Kind::kText);
  EXPECT_EQ(text.text, "first line\nsecond line\n");

  // The two missing files give different numbers: 40 from the text route and 9 from the program
  // route.
  EXPECT_EQ(run("open(t) missing.txt"), 40);
  EXPECT_EQ(run("open missing.prg"), 9) << "the program's own file error";
  EXPECT_EQ(openDocuments().size(), 2u) << "nothing opens for a file that does not";
}

TEST_F(FileCommandsTest, AMissingNameInAProgramIsError465UnlessPromptIsGiven) {
  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("open"), 465);
  testing::ScopedScriptedUi ui;
  ui->expectFileDialog({});  // the user cancels
  EXPECT_EQ(run("open(prompt)"), 0) << "a cancelled dialog reports nothing";
  // The count proves that the dialog was reached, since a command that did nothing would also
  // return 0.
  EXPECT_EQ(ui->fileDialogs().size(), 1u);
  EXPECT_TRUE(openDocuments().empty());
}

TEST_F(FileCommandsTest, EditOfAMissingFileOpensAnEmptyWindowTitledWithTheName) {
  write("notes.txt", "kept\n");
  EXPECT_EQ(run("edit notes.txt"), 0);
  EXPECT_EQ(run("edit NewNotes.txt"), 0);
  ASSERT_EQ(openDocuments().size(), 2u);
  EXPECT_EQ(openDocuments()[0]->text, "kept\n");
  EXPECT_EQ(openDocuments()[1]->title, "NewNotes.txt");
  EXPECT_TRUE(openDocuments()[1]->text.empty());
  // An empty path tells this window from one backed by a file: the name lives in the title alone,
  // and nothing was read from disk.
  EXPECT_TRUE(openDocuments()[1]->path.empty());
}

TEST_F(FileCommandsTest, CloseByNameAndOfEverything) {
  write("one.prg", "scalar a = 1\n");
  write("two.prg", "scalar b = 2\n");
  ASSERT_EQ(run("open one.prg"), 0);
  ASSERT_EQ(run("open two.prg"), 0);
  ASSERT_EQ(run("wfcreate(wf=scratch) u 5"), 0);
  // The name matches without its extension; further down "two.prg" matches with it.
  EXPECT_EQ(run("close one"), 0);
  EXPECT_EQ(titles(), "two.prg");
  // With a second word, @all is taken as an ordinary name. Neither name matches anything open,
  // which is no error, so the program and the workfile both stay.
  EXPECT_EQ(run("close @all x"), 0) << "only the whole text @ALL means everything";
  EXPECT_EQ(titles(), "two.prg");
  EXPECT_EQ(openWorkbooks().size(), openBefore_ + 1);
  // One line may mix a workfile and a program, and each name is looked for among both.
  EXPECT_EQ(run("close scratch two.prg"), 0);
  EXPECT_TRUE(openDocuments().empty());
  EXPECT_EQ(openWorkbooks().size(), openBefore_);

  ASSERT_EQ(run("open one.prg"), 0);
  ASSERT_EQ(run("wfcreate(wf=scratch) u 5"), 0);
  EXPECT_EQ(run("close @ALL"), 0);
  EXPECT_TRUE(openDocuments().empty());
  // Everything includes workfiles that were open before the test, so the list must be empty and
  // not just back at openBefore_.
  EXPECT_TRUE(openWorkbooks().empty());
}

TEST_F(FileCommandsTest, TheRunningProgramIsNotClosed) {
  write("self.prg", "close self\n");
  ASSERT_EQ(run("open self.prg"), 0);
  // The document owns the program. The pointer stays good for the context below because the close
  // inside that block is refused.
  Program* program = openDocuments()[0]->program.get();
  {
    const ProgramRunContext context(program, true);  // the run is active while it lives
    // The flag outlives the block, so the second close also runs as if in a program, and the ended
    // run is what makes it succeed.
    theCommandProcessor().setInProgram(true);
    EXPECT_EQ(run("close self"), 222);
    EXPECT_EQ(openDocuments().size(), 1u);
  }
  EXPECT_EQ(run("close self.prg"), 0) << "once it no longer runs it closes";
  EXPECT_TRUE(openDocuments().empty());
}

TEST_F(FileCommandsTest, WfcloseAsksAboutChangesOutsidePrograms) {
  ASSERT_EQ(run("wfcreate(wf=kept) u 5"), 0);
  workbook* book = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(book, nullptr);
  // Sets the modified mark directly, so that WFCLOSE has changes to ask about without a command
  // having to make them.
  book->setModified(true);
  {
    testing::ScopedScriptedUi ui;
    ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
    // Cancelling is not an error: the command returns 0 either way, and only the workbook count
    // tells Cancel from No.
    EXPECT_EQ(run("wfclose"), 0);
    EXPECT_EQ(openWorkbooks().size(), openBefore_ + 1) << "Cancel keeps the workfile";
    ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
    EXPECT_EQ(run("wfclose"), 0);
    EXPECT_EQ(openWorkbooks().size(), openBefore_);
  }
  ASSERT_EQ(run("wfcreate(wf=other) u 5"), 0);
  dynamic_cast<workbook*>(activePage())->setModified(true);
  // The scripted answers went with the block above, so a question asked here would find none
  // prepared.
  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("wfclose"), 0) << "a program closes without asking";
  EXPECT_EQ(openWorkbooks().size(), openBefore_);
  (void)setActivePage(nullptr);
  EXPECT_EQ(run("wfclose"), 20);
}

// Opening and saving workfile files, downloads and the foreign-data route.
class LoadSaveTest : public FileCommandsTest {
 protected:
  // The values of a series of the current page.
  static std::vector<double> valuesOf(const char* name) {
    auto* s = dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false));
    // Drops any error the lookup left on the thread, so a missing series shows up as an empty
    // vector and does not disturb the next command.
    threadErrorClear();
    if (s == nullptr) return {};
    // Copies one value per observation of the active page, so the result stays valid after the
    // workfile closes.
    return {s->elements(), s->elements() + activePage()->obsCount()};
  }
  // Makes ALPHA: annual 2001-2004 with X = 1, 2, 3, 4 and Y = X * 10.
  static void makeWorkfile(const char* name) {
    // A failed ASSERT returns from this helper only; the calling test carries on, and its own
    // expectations then fail as well.
    ASSERT_EQ(run(std::string("wfcreate(wf=") + name + ") a 2001 2004"), 0);
    // @trend counts from 0 at the first observation, so 2001 to 2004 give 0, 1, 2, 3 and X becomes
    // 1, 2, 3, 4.
    ASSERT_EQ(run("series x = @trend + 1"), 0);
    ASSERT_EQ(run("series y = x * 10"), 0);
  }
};

TEST_F(LoadSaveTest, SaveThenLoadGivesTheSameSeries) {
  fs::create_directories(root_ / "Out");
  makeWorkfile("alpha");
  EXPECT_EQ(run("save Out/Results"), 0);
  EXPECT_TRUE(fs::exists(root_ / "Out" / "Results.wf1")) << "the name keeps its case";
  workbook* saved = dynamic_cast<workbook*>(activePage());
  // Saving under a new name also renames the open workfile, from "alpha" to the file's name
  // without folder or extension.
  EXPECT_EQ(str(saved->bookName()), "Results");
  EXPECT_EQ(run("wfclose"), 0);
  EXPECT_EQ(openWorkbooks().size(), openBefore_);

  EXPECT_EQ(run("load Out/Results"), 0);
  ASSERT_EQ(openWorkbooks().size(), openBefore_ + 1);
  EXPECT_EQ(valuesOf("X"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(valuesOf("Y"), (std::vector<double>{10, 20, 30, 40}));

  // A page saved alone, then loaded as a page of another workfile.
  EXPECT_EQ(run("pagesave Out/OnePage.wf1"), 0);
  EXPECT_TRUE(fs::exists(root_ / "Out" / "OnePage.wf1"));
  ASSERT_EQ(run("wfcreate(wf=beta) u 3"), 0);
  EXPECT_EQ(run("pageload Out/OnePage.wf1"), 0);
  auto* beta = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(str(beta->bookName()), "beta");
  EXPECT_EQ(beta->pageCount(), 2);
  // The first page of beta has no Y, so finding these values also shows that the loaded page
  // became the active one.
  EXPECT_EQ(valuesOf("Y"), (std::vector<double>{10, 20, 30, 40}));
}

TEST_F(LoadSaveTest, ProgramsMustNameTheirFiles) {
  ASSERT_EQ(run("wfcreate a 2001 2004"), 0);
  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("save"), 465) << "an untitled workfile has no file to go to";
  EXPECT_EQ(run("load"), 465);
}

TEST_F(LoadSaveTest, AWorkfileCreatedUnderANameSavesToItsFile) {
  makeWorkfile("alpha");
  theCommandProcessor().setInProgram(true);
  // No name is given, yet this is not error 465 as in the untitled case: the workfile's own name
  // supplies the file, placed in the default folder.
  EXPECT_EQ(run("save"), 0);
  EXPECT_TRUE(fs::exists(root_ / "alpha.wf1")) << "the name keeps its case";
}

TEST_F(LoadSaveTest, SavingOverAFileAsksOutsidePrograms) {
  makeWorkfile("alpha");
  // The file does not exist yet, so this first save has nothing to ask about and runs before any
  // answers are scripted.
  ASSERT_EQ(run("save first"), 0);
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  // The full name reaches the same file that "save first" made. Answering No ends the command
  // without an error.
  EXPECT_EQ(run("save first.wf1"), 0);
  EXPECT_EQ(ui->pendingAnswers(), 0u) << "the overwrite question was asked";
  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("save(mode=create) first"), 8) << "a program that asks for a new file does not overwrite";
}

TEST_F(LoadSaveTest, UrlsAreDownloadedBesideTheUsersOwnFile) {
  const fs::path web = root_ / "web";
  const fs::path downloads = root_ / "downloads";
  fs::create_directories(web);
  fs::create_directories(downloads);
  makeWorkfile("remote");
  ASSERT_EQ(run("save " + (web / "remote.wf1").string()), 0);
  ASSERT_EQ(run("wfclose"), 0);
  // Has the same name as the file to be downloaded, so a download written straight to that name
  // would destroy this text.
  write("downloads/remote.wf1", "the user's own file\n");
  globalSettings().downloadFolder = downloads.string();

  testing::LocalWebServer server(web);
  ASSERT_GT(server.port(), 0) << "python3 -m http.server did not start";
  EXPECT_EQ(run("load " + server.url("remote.wf1")), 0);
  ASSERT_EQ(openWorkbooks().size(), openBefore_ + 1);
  EXPECT_EQ(valuesOf("Y"), (std::vector<double>{10, 20, 30, 40}));
  auto* book = dynamic_cast<workbook*>(activePage());
  EXPECT_TRUE(book->windowPath().isEmpty()) << "the downloaded copy is gone: a save asks for a name";
  std::ifstream in(downloads / "remote.wf1");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "the user's own file");
  // One entry means that only the user's file remains and the temporary copy was removed after
  // loading.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);

  // A failed download reports 46, opens nothing and leaves no partial file, hence the same two
  // counts again.
  EXPECT_EQ(run("wfload " + server.url("missing.wf1")), 46);
  EXPECT_EQ(openWorkbooks().size(), openBefore_ + 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
  // The fixture does not save this setting, so the test clears it before its folder is removed.
  globalSettings().downloadFolder.clear();
}

// The load commands through the import service that start-up installs (the
// test main starts the program):
// a new workfile, a new page of the current workfile, the active page, and
// READ and WRITE of a group, which name a missing file by error 9.
TEST_F(LoadSaveTest, ForeignFilesGoThroughTheImportService) {
  // The first row holds the series names and the other two are observations, so A reads down as 1,
  // 3 and B as 2, 4.
  write("data.csv", "a,b\n1,2\n3,4\n");
  EXPECT_EQ(run("load(wf=imported) data.csv"), 0);
  ASSERT_EQ(openWorkbooks().size(), openBefore_ + 1);
  auto* imported = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(str(imported->bookName()), "IMPORTED");
  EXPECT_EQ(valuesOf("A"), (std::vector<double>{1, 3}));
  EXPECT_EQ(valuesOf("B"), (std::vector<double>{2, 4}));

  // Two undated observations match the two data rows, so the sequential import fills the page
  // exactly.
  ASSERT_EQ(run("wfcreate(wf=host) u 2"), 0);
  auto* host = dynamic_cast<workbook*>(activePage());
  EXPECT_EQ(run("import data.csv @smpl @all"), 0);
  EXPECT_EQ(valuesOf("A"), (std::vector<double>{1, 3})) << "a sequential read into the active page";
  EXPECT_EQ(run("pageload data.csv"), 0);
  EXPECT_EQ(host->pageCount(), 2);

  EXPECT_EQ(run("read(t=xls) data.xls x y"), 9);
  // A and B are found on the page that PAGELOAD has just added, and the group is written without a
  // question.
  EXPECT_EQ(run("write(t=xls) out.xls a b"), 0);
  EXPECT_TRUE(fs::exists(root_ / "out.xls")) << "WRITE of a group writes its file";
  while (openWorkbooks().size() > 0) closeWorkbook(openWorkbooks().back());
  EXPECT_EQ(run("import data.csv"), 20) << "IMPORT needs an active workfile";
}

TEST_F(LoadSaveTest, WfuseOpensWorkfileFilesOnlyWhenTheyAreNotOpen) {
  makeWorkfile("alpha");
  ASSERT_EQ(run("pagecreate(page=second) u 3"), 0);
  ASSERT_EQ(run("save Used"), 0);
  ASSERT_EQ(run("wfclose"), 0);
  write("data.csv", "a\n1\n");
  struct Case {
    const char* line;
    int32_t error;
    size_t open;  // workfiles open after the line, beyond those before the test
  };
  // The rows run in order and share state: the fourth opens the file, and those after it expect it
  // to be open still. Moving a row changes what it tests.
  const Case cases[] = {
      {"wfuse", 865, 0},
      {"wfuse data.csv", 51, 0},
      {"wfuse Data/Inner", 1933, 0},
      {"wfuse Used", 0, 1},  // no folder and no extension: the file is opened as a workfile
      {"wfuse used", 0, 1},  // now open: selected, not opened again
      {"wfuse Used.wf1::second", 0, 1},
      {"wfuse used::nosuch", 866, 1},
      {"wfuse Other.wf1", 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const int32_t error = run(c.line);
    // In this table 40 stands for any error at all; the other numbers must match exactly.
    if (c.error == 40) {
      EXPECT_NE(error, 0) << "a file that is not there";
    } else {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(openWorkbooks().size(), openBefore_ + c.open);
  }
  ASSERT_NE(dynamic_cast<workbook*>(activePage()), nullptr);
  // The "::second" row chose this page, and the two failing rows after it must leave the choice
  // alone. The page name reads back in upper case.
  EXPECT_EQ(std::string(dynamic_cast<workbook*>(activePage())->currentPage()->name()), "SECOND");
}

// Records what LOAD hands to the database subsystem.
class RecordingOpener : public DatabaseWorkfileOpener {
 public:
  // Writes file name, type, frequency letter and workfile name, parted by spaces, so one string
  // comparison checks all the arguments. No workfile is made.
  bool openAsWorkfile(const vstring& path, int32_t type, char frequencyLetter,
                      const vstring& workfileName) override {
    *seen = fs::path(str(path)).filename().string() + " " + std::to_string(type) + " " + frequencyLetter +
            " " + str(workfileName);
    // Reports success, which is why LOAD returns 0 although nothing was opened.
    return true;
  }
  // Belongs to the test and must be set before the opener is used, since openAsWorkfile writes
  // through it unchecked.
  std::string* seen = nullptr;
};

TEST_F(LoadSaveTest, DatabaseFilesOpenAsWorkfilesThroughTheDatabaseSubsystem) {
  write("prices.tdb", "");
  write("prices.rat", "");
  EXPECT_EQ(run("load prices.tdb"), 1711) << "the program's own databases open with DBOPEN";
  // The default opener refuses; the start-up's reads the file, and an empty
  // file is no RATS file.
  {
    // Installing hands back the previous opener with its ownership. It has to be kept and put
    // back, or later tests would run without the one from start-up.
    std::unique_ptr<DatabaseWorkfileOpener> installed = installDatabaseWorkfileOpener(nullptr);
    EXPECT_EQ(run("load prices.rat"), 47) << "without the database subsystem's opener nothing opens";
    (void)installDatabaseWorkfileOpener(std::move(installed));
  }
  EXPECT_EQ(run("load prices.rat"), 477) << "the empty file is no RATS file";
  EXPECT_EQ(openWorkbooks().size(), openBefore_);

  std::string seen;
  auto recording = std::make_unique<RecordingOpener>();
  // Set before the move below, after which the test no longer holds the opener. The string is
  // declared earlier and outlives its use.
  recording->seen = &seen;
  std::unique_ptr<DatabaseWorkfileOpener> before = installDatabaseWorkfileOpener(std::move(recording));
  EXPECT_EQ(run("load prices.rat"), 0);
  // The text ends in a space because no workfile name was given and the last field is empty.
  EXPECT_EQ(seen, "prices.rat 9 L ") << "the lowest frequency by default";
  EXPECT_EQ(run("wfopen(freq=quarterly, wf=Prices) prices.rat"), 0);
  // The freq option becomes the letter Q, and the wf name arrives with its case kept.
  EXPECT_EQ(seen, "prices.rat 9 Q Prices");
  (void)installDatabaseWorkfileOpener(std::move(before));
}

}  // namespace
}  // namespace tamrix
