// The workfile-import dialog and its small dialogs offscreen, reached
// through the import engine as a load command reaches them: the method list
// of an undated destination, the fixed new-workfile method, Finish refused
// for a missing start date and <Back, the clash dialog's codes and the
// rename texts; the keys of a name field's completion list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/qt_backend.h"
#include "data/valmap/value_map.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/controls/completion_list.h"
#include "gui/controls/completion_popup.h"
#include "import/dialogs/ui/edit_popup.h"
#include "import/dialogs/ui/import_name_dialogs.h"
#include "import/dialogs/ui/read_spec_sheet.h"
#include "import/dialogs/ui/table_dialog_window.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/table_dialog.h"
#include "import/transfer/transfer_spec.h"
#include "import/dialogs/ui/wf_import_dialog.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/import_into_workfile.h"
#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"
#include "import/tests/import_page_fixture.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/display_format.h"
#include "runtime/program_state.h"
#include "workfile/ui/structure_dialogs.h"

namespace tamrix {
namespace {

using importui::WFImportDialog;
using importui::importdlg::kBack;
using importui::importdlg::kContraction;
using importui::importdlg::kDestIds;
using importui::importdlg::kMethod;
using importui::importdlg::kNext;
using importui::importdlg::kQuantile;
using importui::importdlg::kQuantileCode;
using importui::importdlg::kSourceIds;

// Runs the import engine and the typed load commands against real Qt dialogs without a user. SetUp
// swaps in the Qt backend, the dialog windows and a modal runner, and TearDown puts the earlier
// ones back. The runner gives the workfile-import dialog to script_, other windows to other_, and
// without one records a window's description in messages_ and answers 1. Scripts are queued on a
// zero timer before exec, so they act inside the dialog's event loop, and a dialog left open is
// ended afterwards. Tests set the scripts first, then call import or a command, and check the
// locals the scripts filled.
class WFImportWindow : public testing::ImportPageFixture {
 protected:
  // The base fixture comes first here and last in TearDown, so its pages exist for as long as the
  // dialogs are installed.
  void SetUp() override {
    ImportPageFixture::SetUp();
    // A user at the keyboard, not a program.
    commandProcessorState().programRunning = false;
    // The backend replaced is owned by the fixture until TearDown moves it back.
    previousBackend_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    importui::installImportNameDialogs();
    // Passing nullptr hands back the runner installed so far, which TearDown needs; the next call
    // then installs the real window.
    previousDialog_ = installWFImportDialog(nullptr);
    importui::installWFImportDialogWindow();
    previousRunner_ = gui::installModalRunner([this](gui::ModalWindow& w) -> int32_t {
      if (auto* dialog = dynamic_cast<WFImportDialog*>(&w)) {
        // The timer only fires once exec below runs its event loop, when the dialog is on the
        // screen. The dialog is also the timer's context object, so the script can't run after it
        // is gone.
        QTimer::singleShot(0, dialog, [this, dialog] {
          if (script_) script_(*dialog);
          // A script that returns early, for instance from a failed ASSERT, would leave exec
          // waiting for ever; ending with Cancel prevents that.
          if (!dialog->hasEnded()) dialog->endDialog(kImportDialogCancel);
        });
        return dialog->exec();
      }
      // Message boxes raised while the import dialog is open come through here too, nested inside
      // the click that caused them.
      if (other_) return other_(w);
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    });
  }
  void TearDown() override {
    (void)installWFImportDialog(previousDialog_);
    (void)gui::installModalRunner(previousRunner_);
    (void)ui::installUiBackend(std::move(previousBackend_));
    ImportPageFixture::TearDown();
  }

  // Calls the engine with empty texts for everything a test doesn't vary: the sample, the ids, the
  // frequency and the rename text. A null workbook and page stand for a load that has no
  // destination yet. The result is one of the importresult codes.
  int32_t import(workbook* destWorkbook, workfile* destPage, workfile& source, std::vector<series*> list,
                 int32_t method = importmethod::kUndecided) {
    std::string sample, destId, id, freq, rename;
    FrequencyConversion conversion;
    int32_t expansion = 0;
    workbook* book = destWorkbook;
    workfile* page = destPage;
    // The method goes in through a field, as do the position and the state, so a test can look at
    // them after the call.
    method_ = method;
    return importIntoWorkfile(book, page, sample, &source, list, "", method_, destId, id, freq, rename, "",
                              mergeflag::kDeleteTransferred | mergeflag::kDiscardSource, conversion, expansion, "",
                              "", 1, &position_, &state_, nullptr);
  }
  // Gives the texts of a combo box in their order. A control that is no combo box gives an empty
  // list, which then fails the comparison with the expected entries.
  static std::vector<std::string> entries(WFImportDialog& d, int32_t id) {
    std::vector<std::string> out;
    if (auto* combo = dynamic_cast<QComboBox*>(d.item(id)))
      for (int i = 0; i < combo->count(); ++i) out.push_back(ui::qt::fromQString(combo->itemText(i)));
    return out;
  }

  // Scripts capture the test's locals by reference, so they must only run during a call made from
  // that same test body.
  std::function<void(WFImportDialog&)> script_;
  // Left empty, each window other than the import dialog is merely described into messages_ and
  // answered with 1.
  std::function<int32_t(gui::ModalWindow&)> other_;
  std::vector<std::string> messages_;
  int32_t method_ = importmethod::kUndecided;
  WizardPosition position_{0, 0, 2};
  // The screen centre that passes between the wizard and the dialog, x and then y. The -99 pair
  // shows whether a run wrote a place: <Back does, Cancel doesn't.
  std::array<int32_t, 2> state_{-99, -99};
  gui::ModalRunner previousRunner_;
  // Holds the fixture's own runner while a test that types a command has another one installed. It
  // is a second field because previousRunner_ must keep the one from before SetUp.
  gui::ModalRunner previousRunnerForCommand_;
  WFImportDialogRunner previousDialog_;
  std::unique_ptr<ui::UiBackend> previousBackend_;
};

TEST_F(WFImportWindow, AnUndatedDestinationStartsAtMatchedRead) {
  // An undated page of three observations; its ids a, b and c are what the source is matched to.
  workfile& dest = page("u 3");
  (void)alpha("ID", {"a", "b", "c"});
  workfile& source = sourcePage(3);
  // The ids are out of order and z has no partner, so a match by position would show up in the
  // preview.
  std::vector<series*> list{alpha("ID", {"c", "z", "a"}), numeric("X", {10, 20, 30})};
  std::vector<std::string> methods;
  int32_t methodAfterChoice = -1, methodOfEntry0 = -1;
  bool popupOpened = false;
  std::string completed;
  std::string firstLabel, quantileText;
  bool quantileHiddenFirst = false, quantileShown = false;
  script_ = [&](WFImportDialog& d) {
    methods = entries(d, kMethod);
    auto* method = dynamic_cast<QComboBox*>(d.item(kMethod));
    // Setting the index from code doesn't emit activated, which Qt keeps for a user's choice, so
    // the test emits it itself.
    method->setCurrentIndex(0);
    Q_EMIT method->activated(0);
    methodOfEntry0 = d.settings().method;
    // The source field's list opens on the first letter and completes the name.
    auto* source = dynamic_cast<QLineEdit*>(d.item(kSourceIds));
    source->setFocus();
    // The field must be empty, so that the letter typed next starts a word and opens the list.
    source->clear();
    QTest::keyClicks(source, "i");
    // The list follows the key through the event loop, which needs a turn before the popup can be
    // asked.
    QTest::qWait(20);
    auto* matchedPage = dynamic_cast<importui::WFImportMatchedDlg*>(d.child(1));
    popupOpened = matchedPage->popup(0)->isOpen();
    // Return takes the chosen entry, and the typed "i" becomes "ID".
    QTest::keyClick(source, Qt::Key_Return);
    completed = ui::qt::fromQString(source->text());
    (void)d.fillItem(kSourceIds, "id");
    (void)d.fillItem(kDestIds, "id");
    (void)d.refreshPreview(0);
    // The third row's label cell. The source's first id, c, is the destination's observation 3,
    // which gives "3".
    firstLabel = d.grid()->preview().cellText(2, 0);
    // Read before the contraction changes, as the quantile field may only appear with the quantile
    // contraction.
    quantileHiddenFirst = d.item(kQuantile)->isHidden();
    auto* contraction = dynamic_cast<QComboBox*>(d.item(kContraction));
    contraction->setCurrentIndex(kQuantileCode);
    Q_EMIT contraction->activated(kQuantileCode);
    quantileShown = !d.item(kQuantile)->isHidden();
    quantileText = d.itemText(kQuantile);
    // The index is a place in this destination's list and not a method code, which is why the code
    // is read back from the settings.
    method->setCurrentIndex(1);
    Q_EMIT method->activated(1);
    methodAfterChoice = d.settings().method;
    // Button 2 is Cancel, and the engine answers kCancelled.
    d.clickButton(2);
  };
  EXPECT_EQ(import(dest.workbookOf(), &dest, source, list), importresult::kCancelled);
  EXPECT_EQ(methods, (std::vector<std::string>{"Matched read", "Sequential read", "Append to end", "Create new page"}));
  EXPECT_EQ(methodOfEntry0, importmethod::kMatched);
  EXPECT_TRUE(popupOpened);
  EXPECT_EQ(completed, "ID");
  EXPECT_EQ(firstLabel, "3") << "the source's c is the destination's third observation";
  EXPECT_TRUE(quantileHiddenFirst);
  EXPECT_TRUE(quantileShown);
  EXPECT_EQ(quantileText, "0.25") << "no quantile was given";
  EXPECT_EQ(methodAfterChoice, importmethod::kSequential) << "entry 1 of the undated list";
  EXPECT_EQ(state_[0], -99) << "Cancel keeps no position";
}

// The import dialog opens over the centre the wizard's last page left,
// though it is larger, and leaves its own centre for a Back.
TEST_F(WFImportWindow, OpensOverTheCentreTheWizardLeft) {
  workfile& dest = page("a 2000 2004");
  workfile& source = sourcePage(5);
  std::vector<series*> list{numeric("X", {1, 2, 3, 4, 5})};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Set off from the middle of the screen, so that a dialog merely centred on the screen would
  // fail the checks.
  const QPoint wizardCentre = screen.center() + QPoint(-20, 15);
  state_ = {wizardCentre.x(), wizardCentre.y()};
  QRect opened;
  QPoint movedCentre;
  script_ = [&](WFImportDialog& d) {
    opened = d.frameGeometry();
    // The move makes the centre handed back differ from the one handed in. Without it, a state_
    // that was never written would pass as well.
    d.move(d.pos() + QPoint(7, -5));
    movedCentre = d.frameGeometry().center();
    d.clickButton(kBack);
  };
  EXPECT_EQ(import(dest.workbookOf(), &dest, source, list), importresult::kBack);
  ASSERT_TRUE(opened.isValid());
  // QRect::center works in whole pixels: a width of 400 starting at 0 has its centre at 199.
  // Frames of different sizes can therefore differ by one.
  EXPECT_LE(std::abs(opened.center().x() - wizardCentre.x()), 1) << opened.x();
  EXPECT_LE(std::abs(opened.center().y() - wizardCentre.y()), 1) << opened.y();
  EXPECT_LE(std::abs(state_[0] - movedCentre.x()), 1);
  EXPECT_LE(std::abs(state_[1] - movedCentre.y()), 1);
}

// After a wizard that counted it, the dialog names its step in the caption
// of a dataset library source, the ids 100 to 200 as plain numbers; any other
// format leaves it "Import". The id 200 is the last of the range, though no
// format of the library has it.
TEST_F(WFImportWindow, TheCaptionNamesTheStepOfADatasetSourceOnly) {
  // The formats 99 and 201 lie just outside the range and 100 and 200 on its ends, so a bound that
  // is off by one changes a caption.
  const struct {
    int32_t format;
    const char* caption;
  } cases[] = {
      {99, "Import"},
      {100, "Stata Read - Step 3 of 3"},
      {113, "Text Read - Step 3 of 3"},
      {200, "Unknown Read - Step 3 of 3"},
      {201, "Import"},
  };
  // Counted before the loop, so that each case can close just the workbooks it made itself.
  const size_t openBefore = openWorkbooks().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    workfile& dest = page("a 2000 2004");
    workfile& source = sourcePage(5);
    std::vector<series*> list{numeric("X", {1, 2, 3, 4, 5})};
    // Set again for each case, since the format travels in the position.
    position_ = {0, 0, 2, true, c.format};
    std::string caption;
    // The script only reads the title; the fixture's timer then ends the dialog, hence the
    // kCancelled below.
    script_ = [&](WFImportDialog& d) { caption = ui::qt::fromQString(d.windowTitle()); };
    EXPECT_EQ(import(dest.workbookOf(), &dest, source, list), importresult::kCancelled);
    EXPECT_EQ(caption, c.caption);
    // The cancel stops silently; the next case starts afresh.
    threadErrorClear();
    while (openWorkbooks().size() > openBefore) closeWorkbook(openWorkbooks().back());
  }
}

TEST_F(WFImportWindow, CreateNewWorkfileIsTheOnlyMethod) {
  workfile& source = sourcePage(3);
  std::vector<series*> list{numeric("X", {1, 2, 3})};
  std::vector<std::string> methods;
  bool enabled = true;
  int32_t shown = -1;
  script_ = [&](WFImportDialog& d) {
    methods = entries(d, kMethod);
    enabled = d.item(kMethod)->isEnabled();
    // Taken before Finish, while the dialog still shows its first structure page.
    shown = d.currentChild();
    d.clickButton(1);
  };
  // With no destination there is nothing to match, read into or append to, which leaves the method
  // list its single entry.
  EXPECT_EQ(import(nullptr, nullptr, source, list), importresult::kDone) << currentThreadErrorCode();
  EXPECT_EQ(methods, (std::vector<std::string>{"Create new workfile"}));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(shown, 4) << "the page with every structure";
}

TEST_F(WFImportWindow, FinishWithoutAStartDateStaysOpenAndBackEndsTheDialog) {
  // A monthly destination, so the dated method has a start date to ask for.
  workfile& dest = page("m 2001m01 2001m12");
  workfile& source = sourcePage(3);
  std::vector<series*> list{numeric("X", {1, 2, 3})};
  bool openAfterFinish = false;
  script_ = [&](WFImportDialog& d) {
    // A failed ASSERT returns from the script only; the fixture's timer still ends the dialog.
    ASSERT_EQ(d.currentChild(), 0) << "the dated structure page";
    // Emptying the start date is what makes Finish refuse; the dialog fills that field itself
    // otherwise.
    ASSERT_TRUE(d.fillItem(structdlg::kRegularStart, ""));
    d.clickButton(1);
    // Must be read before <Back, which ends the dialog in either case.
    openAfterFinish = !d.hasEnded();
    d.clickButton(kBack);
  };
  EXPECT_EQ(import(dest.workbookOf(), &dest, source, list, importmethod::kDated), importresult::kBack);
  EXPECT_TRUE(openAfterFinish);
  // The refusal is a window of its own. It reached the runner during the Finish click, and with no
  // other_ set it was recorded.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Incomplete date specification (no start date provided)"), std::string::npos)
      << messages_[0];
  EXPECT_FALSE(threadErrorPending()) << "<Back leaves no error";
  EXPECT_NE(state_[0], -99) << "the dialog's place is kept";
}

TEST_F(WFImportWindow, TheClashDialogAnswersItsButtonsCodes) {
  struct Case {
    int32_t button, option, code;
  };
  // The merge codes are 1000 plus twice the option, plus 1 for the button that answers for all:
  // option 2 gives 1004 and 1005, option 1 for all gives 1003. Button -1 stands for the Escape
  // key, which answers 2, just as kCancelAll does.
  const Case cases[] = {
      {clashanswer::kOverwrite, 0, 170}, {clashanswer::kOverwriteAll, 0, 171}, {importui::namedlg::kMerge, 0, 1000},
      {importui::namedlg::kMerge, 2, 1004},            {importui::namedlg::kMergeAll, 2, 1005},           {importui::namedlg::kMergeAll, 1, 1003},
      {clashanswer::kRename, 0, 168},    {clashanswer::kRenameAll, 0, 169},    {clashanswer::kCancel, 0, 7},
      {clashanswer::kCancelAll, 0, 2},   {-1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " option " + std::to_string(c.option));
    std::string message;
    // Capturing the window by reference holds, because exec returns before this function does.
    other_ = [&](gui::ModalWindow& w) -> int32_t {
      QTimer::singleShot(0, &w, [&] {
        message = w.itemText(importui::namedlg::kClashMessage);
        // The option has to be chosen before the click, since the merge buttons read it for their
        // code.
        if (auto* combo = dynamic_cast<QComboBox*>(w.item(importui::namedlg::kMergeOptions)))
          combo->setCurrentIndex(c.option);
        if (c.button < 0)
          QTest::keyClick(&w, Qt::Key_Escape);
        else
          (void)w.clickButton(c.button);
        // No case expects -5, so a button that fails to end the dialog shows as a wrong code
        // instead of a hang.
        if (!w.hasEnded()) w.endDialog(-5);
      });
      return w.exec();
    };
    // Called directly, without an import dialog around it; the name given must come back in the
    // message.
    EXPECT_EQ(runNameClashDialog("GDP"), c.code);
    EXPECT_EQ(message, "GDP already exists in the workfile.");
  }
}

TEST_F(WFImportWindow, RenameTextsAreCheckedAndStoredUpperCase) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* stored;
  };
  // The accepted text holds two pairs, c with cons_uk and * with *_uk. A lone name and the pair a*
  // and b? are refused, and an empty text is accepted and clears the stored one.
  const Case cases[] = {
      {"", true, ""},
      {"c cons_uk * *_uk", true, "C CONS_UK * *_UK"},
      {"gdp", false, "OLD"},
      {"a* b?", false, "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WFImportSettings settings;
    // The old text shows whether a refused entry touched the settings.
    settings.renameText = "OLD";
    messages_.clear();
    bool open = false;
    other_ = [&](gui::ModalWindow& w) -> int32_t {
      // The refusal's message window arrives here while the click below is still running, so it
      // has to be told apart from the dialog.
      if (dynamic_cast<importui::WFImportRenameSeriesDialog*>(&w) == nullptr) {
        w.initialise();
        messages_.push_back(w.describe());
        return 1;
      }
      // The dialog is built but never run in a loop; the fields and buttons work without one, and
      // the return value stands in for its answer.
      w.initialise();
      EXPECT_EQ(w.itemText(importui::namedlg::kRenameField), "OLD");
      (void)w.fillItem(importui::namedlg::kRenameField, c.typed);
      (void)w.clickButton(1);
      // A refused text must leave the dialog open, so that the user can correct it.
      open = !w.hasEnded();
      return w.hasEnded() ? 1 : 2;
    };
    // The dialog works on the caller's settings, which is why the stored text can be read after
    // the dialog itself is gone.
    const int32_t answer =
        gui::runModalDialog(std::make_unique<importui::WFImportRenameSeriesDialog>(nullptr, settings));
    EXPECT_EQ(answer == 1, c.accepted);
    EXPECT_EQ(open, !c.accepted);
    EXPECT_EQ(settings.renameText, c.stored);
    if (!c.accepted) {
      // The size is checked first, since the next line indexes the list.
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_NE(messages_[0].find("Invalid rename specification"), std::string::npos) << messages_[0];
    }
  }
}

// The index-series equation runs on the source page; the series it makes
// joins the import list. An empty text and a failing equation keep the
// dialog open, the second with its error.
TEST_F(WFImportWindow, TheIndexSeriesEquationAddsItsSeries) {
  workfile& source = sourcePage(3);
  WFImportSettings settings;
  settings.sourcePage = &source;
  // The list lives through all the cases: it stays at 1 for the empty and the failing equation and
  // grows to 2 with TWICE.
  settings.seriesList = {numeric("X", {1, 2, 3})};
  struct Case {
    const char* typed;
    bool ends;
    size_t listSize;
    bool message;
  };
  const Case cases[] = {{"", false, 1, false}, {"bad = nosuch * 2", false, 1, true}, {"twice = x * 2", true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    messages_.clear();
    bool ended = false;
    other_ = [&](gui::ModalWindow& w) -> int32_t {
      // The error of the failing equation comes through here as a window of its own, and is
      // counted as the message.
      if (dynamic_cast<importui::WFImportGenrSeriesDialog*>(&w) == nullptr) {
        w.initialise();
        messages_.push_back(w.describe());
        return 1;
      }
      w.initialise();
      (void)w.fillItem(importui::namedlg::kEquationField, c.typed);
      (void)w.clickButton(1);
      // The dialog ends only when the equation ran; an empty text keeps it open without a message.
      ended = w.hasEnded();
      return ended ? 1 : 2;
    };
    (void)gui::runModalDialog(std::make_unique<importui::WFImportGenrSeriesDialog>(nullptr, settings));
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(settings.seriesList.size(), c.listSize);
    EXPECT_EQ(!messages_.empty(), c.message);
  }
  // X is 1, 2, 3 on the source page, so TWICE is 2, 4, 6. The name typed in lower case is found in
  // upper case.
  EXPECT_EQ(values(source, "TWICE"), (std::vector<double>{2, 4, 6}));
  // A series made by a date-returning function shows dates; another keeps
  // a number format.
  for (const auto& [typed, name, dated] :
       {std::tuple{"when = @dateval(\"2001-03-04\")", "WHEN", true}, std::tuple{"thrice = x * 3", "THRICE", false}}) {
    SCOPED_TRACE(typed);
    // The equation is copied into a capture of its own, as C++17 lambdas can't capture a
    // structured binding by name.
    other_ = [&, equation = typed](gui::ModalWindow& w) -> int32_t {
      w.initialise();
      (void)w.fillItem(importui::namedlg::kEquationField, equation);
      (void)w.clickButton(1);
      return w.hasEnded() ? 1 : 2;
    };
    (void)gui::runModalDialog(std::make_unique<importui::WFImportGenrSeriesDialog>(nullptr, settings));
    // The series is looked up on the source page, where the equation ran, and not in the
    // destination.
    auto* made = dynamic_cast<series*>(source.findObject(vstring(name), 0, false));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->displayFormatRecord(), nullptr);
    EXPECT_EQ(isDateFormatWord(made->displayFormatRecord()->numberWord), dated);
  }
  threadErrorClear();
}

// An interactive IMPORT of a text file into the current page, the wizard
// left by Next on its last page: <Back in the workfile-import dialog opens
// the wizard again on its last page with the same read specification, and
// its Finish imports without the dialog, which has nothing to ask.
TEST_F(WFImportWindow, BackReopensTheWizardOnItsLastPage) {
  const std::filesystem::path folder = testing::testRunDirectory() / "import_back";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the command reads it.
  std::ofstream(folder / "fruit.csv") << "id,price\n1,0.5\n2,0.25\n";
  // Two observations, as many as the file has rows, so the sequence of prices can be compared
  // whole.
  workfile& dest = page("u 2");
  std::vector<int32_t> wizardStarts;
  std::vector<std::string> wizardTexts, endTexts;
  int32_t dialogs = 0;
  previousRunnerForCommand_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    if (auto* sheet = dynamic_cast<importui::AsciiReadDialog*>(&w)) {
      QTimer::singleShot(0, sheet, [&, sheet] {
        // The page and the specification are taken before any click, as they show what the wizard
        // was opened with.
        wizardStarts.push_back(sheet->currentPage());
        wizardTexts.push_back(sheet->spec().toText(0));
        // The size is 1 during the first run only. There Next is pressed until the sheet ends or
        // the button refuses; the later run goes straight to Finish.
        if (wizardStarts.size() == 1)
          while (!sheet->hasEnded() && sheet->clickButton(gui::kWizardNextId)) {
          }
        else
          (void)sheet->clickButton(gui::kWizardFinishId);
        // The sheet still exists here even if it has ended, because exec has yet to return.
        endTexts.push_back(sheet->spec().toText(0));
        if (!sheet->hasEnded()) sheet->endDialog(2);
      });
      return sheet->exec();
    }
    if (auto* dialog = dynamic_cast<WFImportDialog*>(&w)) {
      // Counted before the timer fires, so inside the script a value of 1 means the first dialog,
      // which goes back; a second one would be finished.
      ++dialogs;
      QTimer::singleShot(0, dialog, [&, dialog] {
        (void)dialog->clickButton(dialogs == 1 ? kBack : 1);
        if (!dialog->hasEnded()) dialog->endDialog(2);
      });
      return dialog->exec();
    }
    w.initialise();
    messages_.push_back(w.describe());
    return 1;
  });
  // The command returns only after the wizard, the dialog and the second wizard have all run
  // inside it.
  const int32_t code = testing::runCommandLine("import \"" + (folder / "fruit.csv").string() + "\"");
  (void)gui::installModalRunner(previousRunnerForCommand_);
  EXPECT_EQ(code, 0) << currentThreadErrorCode();
  ASSERT_EQ(wizardStarts.size(), 2u);
  // Pages count from 0, so 2 is the last of the three.
  EXPECT_EQ(wizardStarts[1], 2) << "the second run opens on the last page";
  ASSERT_EQ(endTexts.size(), 2u);
  EXPECT_EQ(wizardTexts[1], endTexts[0]) << "the same read specification";
  // The second wizard run was left by Finish, which imports without opening the dialog again.
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(values(dest, "PRICE"), (std::vector<double>{0.5, 0.25}));
  std::filesystem::remove_all(folder);
}

// An IMPORT of a quarterly text file into an undated page, clicked through
// with the mouse alone: the wizard's Next on each of its three pages, then
// "Create new page" and Finish in the import dialog. Every step is numbered
// of four; the structure page embedded in the import dialog has no buttons
// of its own, covers none of the dialog's and leaves the preview its rows;
// the new page takes the file's dates.
TEST_F(WFImportWindow, TheWizardAndTheImportDialogFinishWithTheMouse) {
  const std::filesystem::path folder = testing::testRunDirectory() / "import_by_mouse";
  std::filesystem::create_directories(folder);
  // Six quarters from 2001Q1 to 2002Q2, so the new page must get six observations with those end
  // labels.
  std::ofstream(folder / "q.csv") << "date,v\n2001Q1,1\n2001Q2,2\n2001Q3,3\n2001Q4,4\n2002Q1,5\n2002Q2,6\n";
  // The eight undated observations agree with the file in neither number nor dates, so a page that
  // copied the destination would fail the range checks.
  workfile& dest = page("u 8");
  workbook* book = dest.workbookOf();
  const int32_t pagesBefore = book->pageCount();
  std::vector<std::string> captions;
  std::vector<std::string> covered;
  std::string dialogCaption;
  int32_t gridRows = 0, templateGridHeight = 0;
  bool pageButtons = true;
  // Checks first that a user could press the button, since the test is about reaching each of them
  // with the mouse. A failed check leaves only this helper.
  const auto mouseClick = [](QWidget* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  };
  previousRunnerForCommand_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    if (auto* sheet = dynamic_cast<importui::AsciiReadDialog*>(&w)) {
      QTimer::singleShot(0, sheet, [&, sheet] {
        // The limit of three keeps a wizard that refuses Next from looping for ever.
        for (int32_t step = 0; step < 3 && !sheet->hasEnded(); ++step) {
          // The caption is read before the click, while it still names the step being left.
          captions.push_back(ui::qt::fromQString(sheet->windowTitle()));
          mouseClick(sheet->item(gui::kWizardNextId));
        }
        if (!sheet->hasEnded()) sheet->endDialog(2);
      });
      return sheet->exec();
    }
    if (auto* dialog = dynamic_cast<WFImportDialog*>(&w)) {
      QTimer::singleShot(0, dialog, [&, dialog] {
        dialogCaption = ui::qt::fromQString(dialog->windowTitle());
        auto* method = dynamic_cast<QComboBox*>(dialog->item(kMethod));
        // Found by its text, because the place of an entry depends on the destination.
        const int entry = method->findText("Create new page");
        method->setCurrentIndex(entry);
        Q_EMIT method->activated(entry);
        // The structure page has just changed, and its layout must be applied before any geometry
        // is read.
        QApplication::processEvents();
        gui::DialogWindow* structure = dialog->child(dialog->currentChild());
        // The flag starts out true, so the test also fails when the script never gets this far.
        pageButtons = false;
        // Hidden buttons may exist; only an OK or Cancel the user can see counts.
        for (QAbstractButton* b : structure->findChildren<QAbstractButton*>())
          if (b->isVisible() && (b->text() == "OK" || b->text() == "Cancel")) pageButtons = true;
        const QRect pageRect = structure->geometry();
        // The names only serve the failure message, which tells which control was covered.
        std::vector<std::pair<std::string, QWidget*>> below{{"Cancel", dialog->item(2)},
                                                            {"<Back", dialog->item(kBack)},
                                                            {"Next>", dialog->item(kNext)},
                                                            {"Finish", dialog->item(1)},
                                                            {"the preview", dialog->grid()}};
        // geometry() is relative to the parent and rect() starts at 0,0, so both are compared in
        // the dialog's own coordinates. A control is reported when it overlaps the structure page
        // or reaches beyond the dialog's edge.
        for (const auto& [name, c] : below)
          if (c != nullptr && c->isVisible() &&
              (c->geometry().intersects(pageRect) || !dialog->rect().contains(c->geometry())))
            covered.push_back(name);
        templateGridHeight = dialog->grid()->height();
        // Measured with the structure page in place, since that page takes its room from the
        // preview.
        gridRows = dialog->grid()->layout().visibleRows();
        mouseClick(dialog->item(1));
        if (!dialog->hasEnded()) dialog->endDialog(kImportDialogCancel);
      });
      return dialog->exec();
    }
    w.initialise();
    messages_.push_back(w.describe());
    return 1;
  });
  const int32_t code = testing::runCommandLine("import \"" + (folder / "q.csv").string() + "\"");
  (void)gui::installModalRunner(previousRunnerForCommand_);
  EXPECT_EQ(code, 0) << currentThreadErrorCode();
  EXPECT_EQ(captions, (std::vector<std::string>{"Text Read - Step 1 of 4", "Text Read - Step 2 of 4",
                                                "Text Read - Step 3 of 4"}));
  EXPECT_EQ(dialogCaption, "Text Read - Step 4 of 4");
  EXPECT_FALSE(pageButtons) << "the embedded structure page has no OK or Cancel of its own";
  EXPECT_TRUE(covered.empty()) << covered.front() << " lies under the structure page or outside the dialog";
  EXPECT_GT(templateGridHeight, 0);
  EXPECT_GE(gridRows, 6) << "the preview shows the file's rows";
  // Exactly one page was added. The page made is expected to be the current one and not the
  // destination the command started on.
  ASSERT_EQ(book->pageCount(), pagesBefore + 1);
  workfile* made = book->currentPage();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, &dest);
  const vsample& range = made->range();
  ASSERT_EQ(range.obsCount(), 6);
  EXPECT_EQ(std::string(range.obsLabel(0).text()), "2001Q1");
  EXPECT_EQ(std::string(range.obsLabel(5).text()), "2002Q2");
  EXPECT_EQ(values(*made, "V"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  std::filesystem::remove_all(folder);
}

// The table dialog of an ODBC source with three tables, through an
// interactive WFOPEN: the tables listed with the count on the status line,
// the columns of the chosen one, a query that fails emptying the preview,
// and the table chosen from the list opened.
TEST_F(WFImportWindow, TheTableDialogListsTablesAndPreviewsTheirColumns) {
  const std::filesystem::path folder = testing::testRunDirectory() / "table_dialog";
  std::filesystem::create_directories(folder);
  // The database is reached relative to the test data folder. canonical below resolves the ".."
  // and throws if the file isn't there, so a missing database doesn't look like a dialog fault.
  const std::filesystem::path database =
      std::filesystem::path(TAMRIX_IMPORT_TEST_DATA_DIR) / ".." / "programs" / "data" / "sales.db";
  std::ofstream(folder / "sales.dsn") << "[ODBC]\nDRIVER=libsqlite3odbc.so\nDatabase="
                                      << std::filesystem::canonical(database).string() << "\n";
  // Keeps the earlier table dialog, which is put back after the command; the fixture's TearDown
  // doesn't handle this one.
  TableDialogRunner before = installTableDialog(nullptr);
  importui::installTableDialogWindow();
  std::vector<std::string> tables;
  std::string status, countText, failedCount;
  bool failedPreviewEnabled = true, buildQueryInListMode = true;
  int32_t columnsShown = -1;
  previousRunnerForCommand_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    // Messages raised by the failing query also come to this runner, and they are described
    // instead of shown.
    auto* dialog = dynamic_cast<importui::DtableDialog*>(&w);
    if (dialog == nullptr) {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    QTimer::singleShot(0, dialog, [&, dialog] {
      using namespace importui::tabledlg;
      if (auto* combo = dynamic_cast<QComboBox*>(dialog->item(kTableList)))
        for (int i = 0; i < combo->count(); ++i) tables.push_back(ui::qt::fromQString(combo->itemText(i)));
      // The status line and the query button are read first, while the dialog is still in list
      // mode.
      status = dialog->countStatus();
      buildQueryInListMode = dialog->item(kBuildQuery)->isEnabled();
      (void)dialog->fillItem(kTyped, "1");
      (void)dialog->clickButton(kTyped);
      (void)dialog->fillItem(kTypedText, "select nothing from nowhere");
      // The typed query gets time to run and fail before the preview group is looked at.
      QTest::qWait(1200);
      // A failed query has to disable the preview and empty its count text, so no columns of an
      // earlier table stay on view.
      failedPreviewEnabled = dialog->item(kPreviewGroup)->isEnabled();
      failedCount = dialog->itemText(kCountText);
      (void)dialog->clickButton(kFromList);
      auto* combo = dynamic_cast<QComboBox*>(dialog->item(kTableList));
      // Back in list mode, the table is chosen by its name and the choice announced with
      // activated, as for a user's pick.
      combo->setCurrentIndex(combo->findText("obs"));
      Q_EMIT combo->activated(combo->currentIndex());
      // The columns shown are counted here, and the count text must name the same number; the test
      // itself fixes no number.
      columnsShown = dialog->columnList()->topLevelItemCount();
      countText = dialog->itemText(kCountText);
      (void)dialog->clickButton(1);
      if (!dialog->hasEnded()) dialog->endDialog(2);
    });
    return dialog->exec();
  });
  const size_t openBefore = openWorkbooks().size();
  const int32_t code = testing::runCommandLine("wfopen \"" + (folder / "sales.dsn").string() + "\"");
  (void)gui::installModalRunner(previousRunnerForCommand_);
  (void)installTableDialog(before);
  EXPECT_EQ(code, 0) << currentThreadErrorCode();
  EXPECT_EQ(tables, (std::vector<std::string>{"obs", "odd name", "recent"}));
  EXPECT_EQ(status, "Dataset contains 3 tables");
  EXPECT_FALSE(buildQueryInListMode);
  EXPECT_FALSE(failedPreviewEnabled);
  EXPECT_EQ(failedCount, "");
  EXPECT_GT(columnsShown, 0);
  EXPECT_EQ(countText, std::to_string(columnsShown) + " columns found");
  ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
  // VALUE exists as an object only if the table picked last, and not the failed query, was opened.
  EXPECT_NE(activePage()->findObject(vstring("VALUE"), 0, false), nullptr) << "the obs table";
  std::filesystem::remove_all(folder);
}

// The write form of the table dialog: it starts on typing a name, the
// current page's name when the command gave none, and lists the current
// columns of a table chosen to be overwritten.
TEST_F(WFImportWindow, TheWriteFormStartsOnTheNameAndShowsATablesColumns) {
  const std::filesystem::path folder = testing::testRunDirectory() / "table_write";
  std::filesystem::create_directories(folder);
  const std::filesystem::path database =
      std::filesystem::path(TAMRIX_IMPORT_TEST_DATA_DIR) / ".." / "programs" / "data" / "sales.db";
  std::ofstream(folder / "sales.dsn") << "[ODBC]\nDRIVER=libsqlite3odbc.so\nDatabase="
                                      << std::filesystem::canonical(database).string() << "\n";
  // The name of this page is what the form should offer, since the choice passed in names no
  // table.
  workfile& current = page("u 4");
  TransferSpec spec;
  const std::vector<vstring> options(20);
  // The file name is given in quotes, as a command would give it, with twenty empty options.
  ASSERT_TRUE(spec.init(vstring(("\"" + (folder / "sales.dsn").string() + "\"").c_str()), options))
      << currentThreadErrorCode();
  Dataset_r dataset(spec);
  ASSERT_TRUE(dataset.ok()) << currentThreadErrorCode();
  DtableChoice choice;
  std::string typedAtStart, header, count;
  bool typing = false;
  // The form is driven without an event loop: initialise builds it, and the clicks act directly.
  other_ = [&](gui::ModalWindow& w) -> int32_t {
    using namespace importui::tabledlg;
    auto* dialog = dynamic_cast<importui::DtableDialog*>(&w);
    if (dialog == nullptr) return 2;
    dialog->initialise();
    // Read before anything is clicked, as this is about the mode the form starts in.
    typing = dynamic_cast<QAbstractButton*>(dialog->item(kTyped))->isChecked();
    typedAtStart = dialog->itemText(kTypedText);
    // The heading is part of the form's starting state too, before a table is chosen to be
    // overwritten.
    header = ui::qt::fromQString(dialog->columnList()->headerItem()->text(0));
    (void)dialog->fillItem(kFromList, "1");
    (void)dialog->clickButton(kFromList);
    auto* combo = dynamic_cast<QComboBox*>(dialog->item(kTableList));
    combo->setCurrentIndex(combo->findText("recent"));
    Q_EMIT combo->activated(combo->currentIndex());
    count = dialog->itemText(kCountText);
    (void)dialog->clickButton(1);
    return dialog->hasEnded() ? 1 : 2;
  };
  const int32_t answer =
      gui::runModalDialog(std::make_unique<importui::DtableDialog>(nullptr, dataset, choice, false, "<data table>"));
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(typing);
  EXPECT_EQ(typedAtStart, std::string(current.name()));
  EXPECT_EQ(header, "Column");
  EXPECT_EQ(count, "2 columns found") << "recent holds id and name";
  // The choice belongs to the test and is filled by the dialog, so the answer can be read after
  // the dialog is gone.
  EXPECT_EQ(choice.answer(), "recent");
  std::filesystem::remove_all(folder);
}

// The read specification of a Stata file with value labels: the type boxes
// limit the Unselect pattern to the kinds checked, the count text follows,
// and the observation filter keeps the rows it names.
TEST_F(WFImportWindow, TheReadSpecificationChoosesColumnsByKindAndFiltersRows) {
  const std::filesystem::path file =
      std::filesystem::path(TAMRIX_IMPORT_TEST_DATA_DIR) / ".." / "programs" / "data" / "labelled.dta";
  // The earlier runner is kept, to be put back once the command is done.
  ReadSpecSheetRunner before = installReadSpecSheet(nullptr);
  importui::installReadSpecSheetWindow();
  std::vector<std::string> counts, mapNames, mapCounts;
  std::string caption;
  bool listHiddenFirst = false, listShown = false;
  previousRunnerForCommand_ = gui::installModalRunner([&](gui::ModalWindow& w) -> int32_t {
    // The sheet is recognised by its base type, and its pages are then reached by their index.
    auto* sheet = dynamic_cast<gui::TabSheet*>(&w);
    if (sheet == nullptr) {
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    }
    QTimer::singleShot(0, sheet, [&, sheet] {
      using namespace importui::specsheet;
      caption = ui::qt::fromQString(sheet->windowTitle());
      auto* page = dynamic_cast<importui::Data_VarselPage*>(sheet->page(0));
      ASSERT_NE(page, nullptr);
      // The first of three counts: both columns start out selected.
      counts.push_back(page->countText());
      // Both columns are numeric: with Series unchecked the pattern touches neither.
      (void)sheet->fillItem(importui::specsheet::kSeries, "0");
      (void)sheet->fillItem(kPattern, "*");
      (void)sheet->clickButton(kUnselect);
      // Still 2 of 2, though the pattern * fits both names, because no checked kind covers them.
      counts.push_back(page->countText());
      (void)sheet->fillItem(importui::specsheet::kSeries, "1");
      (void)sheet->fillItem(kPattern, "S*");
      (void)sheet->clickButton(kUnselect);
      // S* fits SIZE and not ANSWER, which leaves 1 of 2.
      counts.push_back(page->countText());
      // The value labels arrive as map tables: only the one picked travels.
      auto* maps = dynamic_cast<importui::Data_MapselPage*>(sheet->page(1));
      ASSERT_NE(maps, nullptr);
      sheet->setCurrentPage(1);
      // The map names are read from the list, so the expected counts adapt to the file.
      for (int i = 0; i < maps->list()->topLevelItemCount(); ++i)
        mapNames.push_back(ui::qt::fromQString(maps->list()->topLevelItem(i)->text(0)));
      ASSERT_FALSE(mapNames.empty());
      // Read before the choice changes; the list may only appear with the entry that selects maps
      // from it.
      listHiddenFirst = maps->list()->isHidden();
      auto* choice = dynamic_cast<QComboBox*>(sheet->item(kMapChoice));
      choice->setCurrentIndex(3);
      Q_EMIT choice->activated(3);
      listShown = !maps->list()->isHidden();
      // The map page's own pattern field and buttons (the column page has the same ids).
      auto* mapPattern = dynamic_cast<QLineEdit*>(maps->item(kPattern));
      // Unselecting with * brings the count to 0, so the selection that follows is known to be
      // just one map.
      mapPattern->setText("*");
      dynamic_cast<QAbstractButton*>(maps->item(kUnselect))->click();
      mapCounts.push_back(maps->countText());
      // A whole name used as a pattern picks that single map.
      mapPattern->setText(ui::qt::toQString(mapNames[0]));
      dynamic_cast<QAbstractButton*>(maps->item(kSelect))->click();
      mapCounts.push_back(maps->countText());
      // The observation filter is on the last page, wherever that is for this sheet.
      sheet->setCurrentPage(sheet->pageCount() - 1);
      (void)sheet->fillItem(kFilter, "answer=1");
      (void)sheet->clickButton(1);
      if (!sheet->hasEnded()) sheet->endDialog(2);
    });
    return sheet->exec();
  });
  const size_t openBefore = openWorkbooks().size();
  const int32_t code = testing::runCommandLine("wfopen \"" + std::filesystem::canonical(file).string() + "\"");
  (void)gui::installModalRunner(previousRunnerForCommand_);
  (void)installReadSpecSheet(before);
  EXPECT_EQ(code, 0) << currentThreadErrorCode();
  EXPECT_EQ(caption, "Table read specification");
  EXPECT_EQ(counts, (std::vector<std::string>{"2 of 2 variables selected", "2 of 2 variables selected",
                                               "1 of 2 variables selected"}));
  ASSERT_EQ(openWorkbooks().size(), openBefore + 1);
  workfile* opened = activePage();
  EXPECT_NE(opened->findObject(vstring("ANSWER"), 0, false), nullptr);
  EXPECT_EQ(opened->findObject(vstring("SIZE"), 0, false), nullptr) << "unselected by its pattern";
  // One row has ANSWER equal to 1, so the filter leaves a single observation.
  EXPECT_EQ(values(*opened, "ANSWER"), (std::vector<double>{1})) << "only the rows the filter keeps";
  EXPECT_TRUE(listHiddenFirst) << "the list shows only for maps selected from it";
  EXPECT_TRUE(listShown);
  const std::string of = " of " + std::to_string(mapNames.size()) + " maps selected";
  EXPECT_EQ(mapCounts, (std::vector<std::string>{"0" + of, "1" + of}));
  objectList all;
  // Collects every object of the new page, so that a map that shouldn't have come is found as
  // well.
  opened->objectsMatching(all, vstring("*"), false, false);
  int32_t mapsRead = 0;
  for (int32_t i = 0; i < all.count(); ++i) mapsRead += dynamic_cast<ValMap*>(all.at(i)) != nullptr ? 1 : 0;
  EXPECT_EQ(mapsRead, 1) << "only the map picked from the list";
}

// A name field's list: a letter starting a word opens it; Left and Right
// move in it; Space puts the chosen entry in and goes on with the blank;
// Backspace at the word's start closes it and deletes nothing; a letter
// right after another opens none.
TEST(NameFieldCompletion, KeysOfTheOpenList) {
  gui::NobjectInfoStruct names;
  names.setEntryText(0, "GDP");
  names.setEntryText(1, "INFL");
  // Plain widgets with no import dialog around them, so only the keys and the list are tested.
  QWidget host;
  auto* field = new QLineEdit(&host);
  // Declared after the host, so it is destroyed first, while the field it refers to still exists.
  importui::CEditCtlPopup popup(*field, names);
  host.show();
  field->setFocus();
  const auto type = [&](const char* keys) {
    QTest::keyClicks(field, keys);
    QTest::qWait(5);  // the list follows once the field holds the key
  };
  type("g");
  ASSERT_TRUE(popup.isOpen()) << "a first letter opens the list";
  // The entry that fits the typed letter is the one chosen.
  EXPECT_EQ(popup.popup()->chosenText(), "GDP");
  QTest::keyClick(field, Qt::Key_Right);
  EXPECT_EQ(popup.popup()->chosenText(), "INFL") << "Right moves down the list";
  QTest::keyClick(field, Qt::Key_Left);
  EXPECT_EQ(popup.popup()->chosenText(), "GDP") << "Left moves up";
  // The list takes Left and Right while it is open, so the field's caret stays behind the g.
  EXPECT_EQ(field->cursorPosition(), 1) << "the caret stays";
  QTest::keyClick(field, Qt::Key_Space);
  EXPECT_FALSE(popup.isOpen());
  // The typed g was replaced by the whole entry, and the blank follows it.
  EXPECT_EQ(ui::qt::fromQString(field->text()), "GDP ");

  type("i");
  ASSERT_TRUE(popup.isOpen()) << "a letter after a blank starts a word";
  // The text is "GDP i" with the caret at 5 and the word starting at 4, so this key deletes the i
  // and the list stays.
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::qWait(5);
  EXPECT_TRUE(popup.isOpen()) << "the caret was beyond the word's start";
  EXPECT_EQ(ui::qt::fromQString(field->text()), "GDP ");
  // The caret is now at 4, the word's start. The list takes this key to close itself, so the blank
  // before it survives.
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_FALSE(popup.isOpen()) << "at the word's start the list closes";
  EXPECT_EQ(ui::qt::fromQString(field->text()), "GDP ") << "and nothing is deleted";

  // No entry begins with x; starting a word is enough to open the list.
  type("x");
  EXPECT_TRUE(popup.isOpen());
  // Closes the list and leaves the x, so the next letter falls in the middle of a word.
  QTest::keyClick(field, Qt::Key_Escape);
  type("y");
  EXPECT_FALSE(popup.isOpen()) << "right after another letter no list opens";
}

}  // namespace
}  // namespace tamrix
