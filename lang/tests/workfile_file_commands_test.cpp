// The file commands as typed lines: CD from the default folder keeping the
// name's case, OPEN of programs and text files, EDIT, CLOSE by name and of
// everything, CLOSE of the running program, WFCLOSE and its question, and
// the missing file name inside programs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lang/command/command_processor.h"
#include "lang/command/workfile_file_commands.h"
#include "lang/program/program.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

class FileCommandsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previousPage_ = activePage();
    openBefore_ = openWorkbooks().size();
    folderBefore_ = globalSettings().defaultDataFolder;
    cwdBefore_ = fs::current_path();
    root_ = testing::testRunDirectory() / "files";
    fs::create_directories(root_ / "Data" / "Inner");
    globalSettings().defaultDataFolder = root_.string();
  }
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    threadErrorClear();
    closeAllDocuments();
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previousPage_);
    globalSettings().defaultDataFolder = folderBefore_;
    fs::current_path(cwdBefore_);
    fs::remove_all(root_);
    ThreadErrorFixture::TearDown();
  }
  static int32_t run(const std::string& text) {
    vstring line(text.c_str());
    theCommandProcessor().dispatch(line, nullptr, false);
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    return code;
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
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
  EXPECT_EQ(run("cd Data"), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());
  EXPECT_EQ(fs::current_path(), root_ / "Data");
  EXPECT_EQ(run("chdir \"Inner\""), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data" / "Inner").string());
  EXPECT_EQ(run("cd .."), 0);
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());

  EXPECT_EQ(run("cd data"), 40) << "the case of the name is the user's";
  EXPECT_EQ(globalSettings().defaultDataFolder, (root_ / "Data").string());

  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("cd"), 0) << "a program chooses no folder";
  theCommandProcessor().setInProgram(false);
  testing::ScopedScriptedUi ui;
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
  EXPECT_TRUE(openDocuments()[1]->path.empty());
}

TEST_F(FileCommandsTest, CloseByNameAndOfEverything) {
  write("one.prg", "scalar a = 1\n");
  write("two.prg", "scalar b = 2\n");
  ASSERT_EQ(run("open one.prg"), 0);
  ASSERT_EQ(run("open two.prg"), 0);
  ASSERT_EQ(run("wfcreate(wf=scratch) u 5"), 0);
  EXPECT_EQ(run("close one"), 0);
  EXPECT_EQ(titles(), "two.prg");
  EXPECT_EQ(run("close @all x"), 0) << "only the whole text @ALL means everything";
  EXPECT_EQ(titles(), "two.prg");
  EXPECT_EQ(openWorkbooks().size(), openBefore_ + 1);
  EXPECT_EQ(run("close scratch two.prg"), 0);
  EXPECT_TRUE(openDocuments().empty());
  EXPECT_EQ(openWorkbooks().size(), openBefore_);

  ASSERT_EQ(run("open one.prg"), 0);
  ASSERT_EQ(run("wfcreate(wf=scratch) u 5"), 0);
  EXPECT_EQ(run("close @ALL"), 0);
  EXPECT_TRUE(openDocuments().empty());
  EXPECT_TRUE(openWorkbooks().empty());
}

TEST_F(FileCommandsTest, TheRunningProgramIsNotClosed) {
  write("self.prg", "close self\n");
  ASSERT_EQ(run("open self.prg"), 0);
  Program* program = openDocuments()[0]->program.get();
  testing::ScopedScriptedUi ui;
  program->run(vstring());
  threadErrorClear();
  EXPECT_EQ(openDocuments().size(), 1u);
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_THAT(ui->shownMessages().back().text,
              ::testing::HasSubstr("is in use by the currently executing program"));
}

TEST_F(FileCommandsTest, WfcloseAsksAboutChangesOutsidePrograms) {
  ASSERT_EQ(run("wfcreate(wf=kept) u 5"), 0);
  workbook* book = dynamic_cast<workbook*>(activePage());
  ASSERT_NE(book, nullptr);
  book->setModified(true);
  {
    testing::ScopedScriptedUi ui;
    ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
    EXPECT_EQ(run("wfclose"), 0);
    EXPECT_EQ(openWorkbooks().size(), openBefore_ + 1) << "Cancel keeps the workfile";
    ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
    EXPECT_EQ(run("wfclose"), 0);
    EXPECT_EQ(openWorkbooks().size(), openBefore_);
  }
  ASSERT_EQ(run("wfcreate(wf=other) u 5"), 0);
  dynamic_cast<workbook*>(activePage())->setModified(true);
  theCommandProcessor().setInProgram(true);
  EXPECT_EQ(run("wfclose"), 0) << "a program closes without asking";
  EXPECT_EQ(openWorkbooks().size(), openBefore_);
  (void)setActivePage(nullptr);
  EXPECT_EQ(run("wfclose"), 20);
}

}  // namespace
}  // namespace tamrix
