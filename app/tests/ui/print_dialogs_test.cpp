// The print options dialog offscreen, answered by script, over a settings
// file whose PDF printer is the one printer; and the "Printing" box's Cancel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <filesystem>
#include <string>

#include "app/ui/print_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/output_redirection.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
namespace po = printopt;
using ::testing::IsEmpty;

// An id that is missing or isn't a combo box gives an empty string, so a comparison with a
// non-empty text fails instead of crashing.
std::string comboText(gui::ModalWindow& w, int32_t id) {
  auto* c = qobject_cast<QComboBox*>(w.item(id));
  return c != nullptr ? c->currentText().toStdString() : std::string();
}
// MatchFixedString compares the whole text without regard to case. A missing combo box also gives
// false, just as a missing row does.
bool comboHas(gui::ModalWindow& w, int32_t id, const char* text) {
  auto* c = qobject_cast<QComboBox*>(w.item(id));
  return c != nullptr && c->findText(text, Qt::MatchFixedString) >= 0;
}
// setCurrentIndex alone doesn't emit activated, which Qt keeps for a user's choice, so the signal
// is sent by hand for handlers that listen to it. The ASSERT leaves only this helper; the calling
// script runs on.
void choose(gui::ModalWindow& w, int32_t id, int row) {
  auto* c = qobject_cast<QComboBox*>(w.item(id));
  ASSERT_NE(c, nullptr);
  c->setCurrentIndex(row);
  c->activated(row);
}

class PrintOptionsDialogTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, with an ini file whose one printer prints to
  // out.pdf in that folder. The file must be in place before a test body opens a dialog or starts
  // a job.
  void SetUp() override {
    installPrintDialogs();
    folder_ = testing::freshTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    globalSettings().iniFolder = folder_.string();
    testing::writeFileBytes(folder_ / "Tamrix32.ini",
                            "[Printers]\r\nPrint File=" + (folder_ / "out.pdf").string() + "\r\n");
    // These three objects outlive a test. Without the reset, the redirection one test leaves
    // active would be the starting state of the next.
    platform::printSetup() = platform::PrintSetup{};
    printSettings() = PrintSettings{};
    outputRedirection() = OutputRedirection{};
  }
  // The Cancel test ends with error 999 set on the thread; clearing it here keeps it out of the
  // test that follows.
  void TearDown() override { threadErrorClear(); }
  // Reads the stored settings rather than the dialog, so it shows what OK really wrote.
  std::string setting(const char* key) { return storedPrintSettings().read(key); }

  SettingsScope keep_;
  fs::path folder_;
  testing::ScopedScriptedUi ui_;
};

TEST_F(PrintOptionsDialogTest, WithoutAPrinterNothingIsShown) {
  // Replaces the ini file from SetUp with one that has no [Printers] section.
  testing::writeFileBytes(folder_ / "Tamrix32.ini", "[Options]\r\n");
  gui::ScriptedDialogs dialogs;
  EXPECT_EQ(runPrintOptionsDialog("PRINTOPT", false, false), -1);
  EXPECT_THAT(dialogs.seen(), IsEmpty());
}

TEST_F(PrintOptionsDialogTest, TheLargeGraphSizeIsStoredAndReadBack) {
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"PRINTOPT", {}, 1, [](gui::ModalWindow& w) {
                    // rfind with position 0 is a prefix test: it yields 0 only when the text
                    // starts with these words, whatever follows "on".
                    EXPECT_EQ(comboText(w, po::kPrinterList).rfind("Print to PDF on ", 0), 0U);
                    choose(w, po::kGraphSize, 2);
                  }});
  ASSERT_EQ(runPrintOptionsDialog("PRINTOPT", false, false), 1);
  // The stored value has its own spelling, not the list's text: row 2 is written as "fixed-120%"
  // and the second dialog shows it as "Large - 125%".
  EXPECT_EQ(setting("Graph Scale"), "fixed-120%");
  EXPECT_EQ(setting("Printer"), "Print to PDF");
  dialogs.expect({"PRINTOPT", {}, 2, [](gui::ModalWindow& w) {
                    EXPECT_EQ(comboText(w, po::kGraphSize), "Large - 125%");
                  }});
  EXPECT_EQ(runPrintOptionsDialog("PRINTOPT", false, false), 2);
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
}

TEST_F(PrintOptionsDialogTest, PercentsAreCheckedByTheGraphSize) {
  struct Case {
    int size;
    const char* percent;
    int expected;  // the dialog's end: 1 OK, or the error that kept it open
  };
  // Pairs on both sides of a limit: row 4 takes 100 and refuses 101, row 3 takes 10 and refuses 9.
  const Case cases[] = {{4, "100", 1}, {4, "101", 4002}, {3, "10", 1}, {3, "9", 2003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.percent));
    // Made anew for each case, so the unexpected dialogs of a refused percent don't count against
    // the next one.
    gui::ScriptedDialogs dialogs;
    // The answer has to be queued before the dialog runs, because the error box comes up inside
    // that call.
    if (c.expected != 1) ui_->expectMessage("MSG_ERROR", 1);
    dialogs.expect({"PRINTOPT_GRAPH", {{po::kGraphPercent, c.percent}}, 1,
                    [&](gui::ModalWindow& w) { choose(w, po::kGraphSize, c.size); }});
    const int32_t answer = runPrintOptionsDialog("PRINTOPT_GRAPH", false, false);
    if (c.expected == 1) {
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(setting("Graph Scale Percent"), c.percent);
    } else {
      EXPECT_FALSE(dialogs.unexpected().empty());  // it stayed open
      // back() on an empty list is undefined, so this must stop the test first. The list belongs
      // to the fixture and is shared by the cases, hence the last message is the one examined.
      ASSERT_FALSE(ui_->shownMessages().empty());
      EXPECT_NE(ui_->shownMessages().back().text.find(c.expected == 4002 ? "less than or equal to 100 percent"
                                                                          : "The graph percent must be greater"),
                std::string::npos)
          << ui_->shownMessages().back().text;
    }
  }
}

TEST_F(PrintOptionsDialogTest, AnRtfTargetDropsScaleToPageAndATextFileBringsItBack) {
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"PRINTOPT", {}, 2, [](gui::ModalWindow& w) {
                    // Scale to page is selected first so that the RTF target has a selection to
                    // take away; the size then falls back to "Normal - 100%".
                    choose(w, po::kGraphSize, 4);
                    choose(w, po::kRedirectKind, 0);
                    EXPECT_EQ(comboText(w, po::kGraphSize), "Normal - 100%");
                    EXPECT_FALSE(comboHas(w, po::kGraphSize, "Scale to page"));
                    EXPECT_FALSE(w.item(po::kPrinterList)->isEnabled());
                    choose(w, po::kRedirectKind, 1);
                    EXPECT_TRUE(comboHas(w, po::kGraphSize, "Scale to page"));
                    choose(w, po::kRedirectKind, 2);
                    EXPECT_EQ(w.itemText(po::kNameLabel), "Base Object:");
                    EXPECT_FALSE(w.item(po::kClearFile)->isEnabled());
                  }});
  EXPECT_EQ(runPrintOptionsDialog("PRINTOPT", false, false), 2);
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
}

TEST_F(PrintOptionsDialogTest, ARedirectionIsTheOneOutputKeeps) {
  // The name is given without an extension. The RTF target adds ".rtf" to the stored path, while
  // the label shows the file name without its folder.
  const std::string report = (folder_ / "Report").string();
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"PRINTOPT_TEXT", {}, 1, [&](gui::ModalWindow& w) {
                    choose(w, po::kRedirectKind, 0);
                    w.setItemText(po::kName, report);
                  }});
  ASSERT_EQ(runPrintOptionsDialog("PRINTOPT_TEXT", false, false), 1);
  EXPECT_EQ(platform::printSetup().options.redirectionLabel, "Output(R) = Report.rtf");
  EXPECT_FALSE(printSettings().toPrinter);
  EXPECT_EQ(printSettings().rtfFile, report + ".rtf");
  EXPECT_TRUE(outputRedirection().active);
  EXPECT_EQ(outputRedirection().indicatorText, "Output(R) = Report.rtf");
  // A spool name keeps its case; the label shows it upper-cased.
  dialogs.expect({"PRINTOPT_TEXT", {}, 1, [&](gui::ModalWindow& w) {
                    EXPECT_EQ(w.itemText(po::kName), report + ".rtf");  // the target the dialog opened with
                    choose(w, po::kRedirectKind, 3);
                    w.setItemText(po::kName, "myspool");
                  }});
  ASSERT_EQ(runPrintOptionsDialog("PRINTOPT_TEXT", false, false), 1);
  EXPECT_EQ(printSettings().spoolName, "myspool");
  EXPECT_EQ(outputRedirection().indicatorText, "Output(S) = MYSPOOL");
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
}

TEST_F(PrintOptionsDialogTest, TheGroupsOfAKindAloneAreShown) {
  gui::ScriptedDialogs dialogs;
  // isVisibleTo asks whether an item would show if the dialog did, so the result doesn't depend on
  // the dialog itself being on screen.
  dialogs.expect({"PRINTOPT_SPOOL", {}, 2, [](gui::ModalWindow& w) {
                    EXPECT_TRUE(w.item(po::kSpoolMode)->isVisibleTo(&w));
                    EXPECT_FALSE(w.item(po::kGraphSize)->isVisibleTo(&w));
                    EXPECT_FALSE(w.item(po::kBox)->isVisibleTo(&w));
                  }});
  EXPECT_EQ(runPrintOptionsDialog("PRINTOPT_SPOOL", false, false), 2);
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
}

TEST_F(PrintOptionsDialogTest, ThePrintingBoxNamesTheJobAndItsCancelStopsIt) {
  platform::PrintJob job;
  ASSERT_TRUE(job.begin(platform::printSetup(), storedPrintSettings(), false, std::string_view("Quarterly table")));
  // begin hands back no pointer to its box, so it is looked up among the application's top-level
  // windows by script name and visibility.
  gui::ModalWindow* box = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* m = dynamic_cast<gui::ModalWindow*>(w); m != nullptr && m->isVisible() && m->scriptName() == "PRINTING")
      box = m;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle().toStdString(), "Print");
  EXPECT_EQ(box->itemText(101), "Printing Quarterly table");
  EXPECT_EQ(box->itemText(102), "on the Print to PDF Printer");
  // Each text holds at most 79 characters.
  EXPECT_EQ(box->itemText(103), ("connected to " + (folder_ / "out.pdf").string()).substr(0, 79));
  // Cancel only sets the thread's error at first. The job is then driven on through newPage and
  // finish, which must report failure, give the cancelled status and leave no out.pdf behind.
  ASSERT_TRUE(box->clickButton(2));
  EXPECT_EQ(currentThreadErrorCode(), 999);
  job.newPage();
  EXPECT_FALSE(job.finish());
  EXPECT_EQ(job.status(), platform::kCancelledByUser);
  EXPECT_FALSE(fs::exists(folder_ / "out.pdf"));
}

}  // namespace
}  // namespace tamrix
