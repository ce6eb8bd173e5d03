// OUTPUT as typed lines: the names it stores (their case kept, default
// extensions), the question about an existing file only when it is due,
// OUTPUT OFF and the reuse of the stored names, its errors, and the print
// decision of object commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/command/output_redirection.h"
#include "lang/program/command_capture.h"
#include "lang/program/program.h"
#include "output/spool/print_destination.h"
#include "output/table/dense_sheet.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::TestPage;

class OutputRedirectionTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    dir_ = testing::testRunDirectory() /
           ("output-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    globalSettings().defaultDataFolder = dir_.string();
    savedPrint_ = printSettings();
    savedCapture_ = commandCaptureSettings();
    outputRedirection() = OutputRedirection();
  }
  void TearDown() override {
    printSettings() = savedPrint_;
    commandCaptureSettings() = savedCapture_;
    outputRedirection() = OutputRedirection();
    commandProcessorState().printMode = false;
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }

  static int32_t run(const std::string& text) {
    vstring line(text.c_str());
    theCommandProcessor().dispatch(line, nullptr, false);
    const int32_t code = currentThreadErrorCode();
    threadErrorClear();
    return code;
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void makeFile(const char* name) const { std::ofstream(path(name)) << "old contents\n"; }
  static std::string contents(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  SettingsScope settings_;
  TestPage page_;
  fs::path dir_;
  PrintSettings savedPrint_;
  CommandCaptureSettings savedCapture_;
};

TEST_F(OutputRedirectionTest, FileTargetsStoreTheNameAsTypedWithTheirExtension) {
  struct Case {
    const char* line;
    int32_t kind;
    std::string PrintSettings::*stored;
    const char* file;
    const char* indicator;
  };
  const Case cases[] = {
      {"output(t) RESULTS", printdestination::kTextFile, &PrintSettings::textFile, "RESULTS.txt",
       "Output(T) = RESULTS"},
      {"output(v) Data", printdestination::kCsvFile, &PrintSettings::csvFile, "Data.csv", "Output(V) = Data"},
      {"output(r) Report", printdestination::kRtfFile, &PrintSettings::rtfFile, "Report.rtf",
       "Output(R) = Report"},
      // A name with an extension keeps it.
      {"output(t) notes.Log", printdestination::kTextFile, &PrintSettings::textFile, "notes.Log",
       "Output(T) = notes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(printSettings().*c.stored, path(c.file)) << c.line;
    EXPECT_EQ(outputRedirection().indicatorText, c.indicator) << c.line;
    EXPECT_TRUE(outputRedirection().active);
    EXPECT_EQ(outputRedirection().targetKind, c.kind);
    // The print route and the command capture follow the target.
    EXPECT_FALSE(printSettings().toPrinter);
    EXPECT_EQ(printSettings().destination, c.kind);
    EXPECT_TRUE(commandCaptureSettings().capture);
    EXPECT_EQ(commandCaptureSettings().kind, c.kind);
  }
}

TEST_F(OutputRedirectionTest, ViewsPrintToTheTargetUntilOutputOff) {
  ASSERT_EQ(run("output(t) printed"), 0);
  DenseSheet sheet;
  sheet.constructSized(2, 1, 80, false);
  sheet.setTextFrom(0, 0, vstring("hello"));
  sheet.setTextFrom(1, 0, vstring("world"));
  // A table prints itself to the target (PRINT of a table object).
  sheet.print();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const std::string written = contents(path("printed.txt"));
  EXPECT_NE(written.find("hello"), std::string::npos) << written;
  EXPECT_NE(written.find("world"), std::string::npos) << written;

  ASSERT_EQ(run("output off"), 0);
  EXPECT_TRUE(outputRedirection().off);
  EXPECT_FALSE(outputRedirection().active);
  EXPECT_TRUE(printSettings().toPrinter);
  EXPECT_FALSE(commandCaptureSettings().capture);
  EXPECT_EQ(printToDestination(sheet, vstring(), -1, -1, -1, -1), 0);
  // The name stays stored, and OUTPUT(T) alone takes it again (asking about
  // the file, since the redirection was off).
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  ASSERT_EQ(run("output(t)"), 0);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  EXPECT_EQ(printSettings().textFile, path("printed.txt"));
  EXPECT_TRUE(outputRedirection().active);
}

// The question about an existing file is asked only when it is due, and
// never inside a program, where the file is cleared without one.
TEST_F(OutputRedirectionTest, TheOverwriteQuestionComesOnlyWhenDue) {
  testing::ScopedScriptedUi ui;
  struct Step {
    const char* line;
    bool fileBefore;     // the file is (re)made before the line
    bool program;        // the line runs inside a program
    int32_t answer;      // the scripted answer; 0 when no question is due
    bool contentsAfter;  // the old contents are still there
  };
  const Step steps[] = {
      // A new target name over an existing file: asked; "No" keeps it.
      {"output(t) RESULTS", true, false, ui::kAnswerNo, true},
      // The same name and kind again: not asked.
      {"output(t) RESULTS", false, false, 0, true},
      // O asks again; "Yes" clears the file.
      {"output(t, o) RESULTS", false, false, ui::kAnswerYes, false},
      // Another kind before: asked again.
      {"output(v) RESULTS", true, false, 0, true},
      {"output(t) RESULTS", false, false, ui::kAnswerNo, true},
      // After OUTPUT OFF the previous kind counts as none.
      {"output off", false, false, 0, true},
      {"output(t)", false, false, ui::kAnswerNo, true},
      // Inside a program: cleared without a question.
      {"output(t, o) RESULTS", false, true, 0, false},
  };
  for (const Step& s : steps) {
    if (s.fileBefore) makeFile("RESULTS.txt");
    theCommandProcessor().setInProgram(s.program);
    if (s.answer != 0) ui->expectMessage("MSG_QUESTION_YN", s.answer);
    const size_t shownBefore = ui->shownMessages().size();
    EXPECT_EQ(run(s.line), 0) << s.line;
    theCommandProcessor().setInProgram(false);
    EXPECT_EQ(ui->shownMessages().size() - shownBefore, s.answer != 0 ? 1u : 0u) << s.line;
    EXPECT_EQ(fs::exists(path("RESULTS.txt")), s.contentsAfter) << s.line;
    EXPECT_EQ(ui->pendingAnswers(), 0u) << s.line;
  }
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_EQ(ui->shownMessages().front().text,
            "The file\n" + path("RESULTS.txt") +
                " already exists.\nWould you like to remove it's current contents?");
  EXPECT_TRUE(ui->unexpectedMessages().empty());
}

// With C, a program's command lines go to the target file while PON is on.
TEST_F(OutputRedirectionTest, ProgramLinesGoToTheFileWhilePrintingIsOn) {
  testing::ScopedScriptedUi ui;
  Program program("OUTPROG",
                  "output(t, c) lines\n"
                  "sleep 1\n"
                  "pon\n"
                  "sleep 2\n"
                  "poff\n"
                  "sleep 3\n"
                  "output off\n");
  program.run(vstring());
  EXPECT_EQ(programErrorCounter().lastCode, 0);
  const std::string written = contents(path("lines.txt"));
  EXPECT_NE(written.find("sleep 2"), std::string::npos) << written;
  EXPECT_NE(written.find("poff"), std::string::npos) << written;
  EXPECT_EQ(written.find("sleep 1"), std::string::npos) << written;
  EXPECT_EQ(written.find("sleep 3"), std::string::npos) << written;
  EXPECT_FALSE(outputRedirection().active);
}

TEST_F(OutputRedirectionTest, SpoolAndFrozenTargets) {
  EXPECT_EQ(run("output MYTAB"), 0);
  EXPECT_EQ(outputRedirection().targetKind, printdestination::kFrozenCopy);
  EXPECT_EQ(printSettings().freezeName, "MYTAB");
  EXPECT_EQ(outputRedirection().indicatorText, "Output(F) = MYTAB");
  EXPECT_EQ(run("output(f) \"Frozen\""), 0);
  EXPECT_EQ(printSettings().freezeName, "Frozen");

  EXPECT_EQ(run("output(s) sp1"), 0);
  EXPECT_EQ(outputRedirection().targetKind, printdestination::kSpoolObject);
  EXPECT_EQ(printSettings().spoolName, "SP1");
  EXPECT_EQ(outputRedirection().indicatorText, "Output(S) = SP1");
  ASSERT_EQ(run("output off"), 0);
  EXPECT_EQ(run("output(s)"), 0);
  EXPECT_EQ(printSettings().spoolName, "SP1");
  EXPECT_TRUE(outputRedirection().active);
}

TEST_F(OutputRedirectionTest, Errors) {
  const std::string longName(130, 'x');
  struct Case {
    std::string line;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"output(t, r) X", 1513},
      {"output(t)", 1514},
      {"output(v)", 2012},
      {"output(r)", 1515},
      {"output(s)", 1547},
      {"output(f)", 1517},
      {"output(f) \"\"", 1517},
      {"output(f) A_NAME_OF_EIGHTEEN", 1516},
      {"output(t) " + longName, 1516},
  };
  for (const Case& c : cases) {
    outputRedirection() = OutputRedirection();
    printSettings() = PrintSettings();
    EXPECT_EQ(run(c.line), c.error) << c.line;
    EXPECT_FALSE(outputRedirection().active) << c.line;
  }
  // Seventeen characters are allowed.
  EXPECT_EQ(run("output(f) A_NAME_OF_SEVENTE"), 0);
}

TEST_F(OutputRedirectionTest, PrintDecisionOfObjectCommands) {
  CommandProcessor& p = theCommandProcessor();
  struct Case {
    const char* output;  // the OUTPUT line first; null: none
    bool pon;
    bool program;
    bool printed;
  };
  const Case cases[] = {
      {nullptr, false, false, false},
      {nullptr, true, true, true},                // PON in a program
      {"output(r, i) rep", false, false, true},   // all output to an RTF file
      {"output(r, i) rep", false, true, false},   // ... but not inside programs
      {"output(r) rep", false, false, false},     // without I
      {"output(t, i) txt", false, false, false},  // not an RTF file
  };
  for (const Case& c : cases) {
    outputRedirection() = OutputRedirection();
    if (c.output != nullptr) {
      ASSERT_EQ(run(c.output), 0) << c.output;
    }
    commandProcessorState().printMode = c.pon;
    p.setInProgram(c.program);
    EXPECT_EQ(p.printRequested(), c.printed) << (c.output != nullptr ? c.output : "none") << c.pon;
    p.setInProgram(false);
    commandProcessorState().printMode = false;
  }
  // The option P asks for printing and is taken from the options.
  outputRedirection() = OutputRedirection();
  p.options[0] = vstring("P");
  EXPECT_TRUE(p.printRequested());
  EXPECT_TRUE(p.options[0].isEmpty());
  EXPECT_FALSE(p.printRequested());
}

}  // namespace
}  // namespace tamrix
