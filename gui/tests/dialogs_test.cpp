// Dialogs from templates run through runModalDialog: data exchange both
// ways, the return codes, the rules that hold around every run, the one-field
// prompts and property sheets with Apply.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "gui/dialogs/alpha_to_num.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix::gui {
namespace {

constexpr int32_t kNameId = 1000;
constexpr int32_t kWeightedId = 1001;
// The radio group takes this id and the two after it, 1002 to 1004, so the next control starts at
// 1005. The saved method is the distance from this id.
constexpr int32_t kFirstMethodId = 1002;
constexpr int32_t kModeId = 1005;

// Order and ids both carry meaning. The name label stands directly before its edit field to become
// its mnemonic, kGroupStart opens the radio group, and the button ids 1 and 2 are the codes a run
// returns. Controls with -1 are not looked up by id.
constexpr ControlTemplate kOptionsControls[] = {
    {-1, ControlKind::Static, "&Name:", {7, 9, 30, 8}},
    {kNameId, ControlKind::Edit, "", {40, 7, 100, 12}},
    {kWeightedId, ControlKind::CheckBox, "&Weighted", {7, 24, 60, 10}},
    {-1, ControlKind::GroupBox, "Method", {7, 38, 133, 48}},
    {kFirstMethodId, ControlKind::RadioButton, "Least squares", {14, 50, 100, 10}, kGroupStart},
    {kFirstMethodId + 1, ControlKind::RadioButton, "Maximum likelihood", {14, 61, 100, 10}},
    {kFirstMethodId + 2, ControlKind::RadioButton, "Moments", {14, 72, 100, 10}},
    {kModeId, ControlKind::ComboBox, "", {7, 92, 133, 60}},
    {1, ControlKind::DefaultButton, "OK", {150, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {150, 24, 50, 14}},
};
constexpr DialogTemplate kOptionsTemplate{
    "TestOptions", "Estimation Options", {207, 112}, "MS Shell Dlg", 8, kOptionsControls};
// OptionsDialog hands only the name "TestOptions" to its base class, so the template has to be
// registered under that name before a dialog is constructed.
const DialogTemplateRegistration kOptionsRegistered{kOptionsTemplate};

struct Options {
  std::string name = "gdp";
  int32_t weighted = 0;
  int32_t method = 1;
  int32_t mode = 2;
};

// The dialog keeps a reference to the caller's record, which must therefore outlive it. The
// optional counter goes up on construction and down on destruction, so a test can tell whether a
// run has freed the dialog.
class OptionsDialog final : public DialogWindow {
 public:
  OptionsDialog(Options& options, int* alive = nullptr)
      : DialogWindow("TestOptions", nullptr), options_(options), alive_(alive) {
    if (alive_ != nullptr) ++*alive_;
  }
  ~OptionsDialog() override {
    if (alive_ != nullptr) --*alive_;
  }

 protected:
  // The template carries no list entries, so they are added here. They must be present before the
  // record is loaded, since an index such as 2 can only select "Exhaustive" once three entries
  // exist.
  void onInitialise() override {
    auto* modes = qobject_cast<QComboBox*>(item(kModeId));
    for (const char* mode : {"Fast", "Careful", "Exhaustive"}) modes->addItem(QString::fromLatin1(mode));
  }
  // One method serves both directions: with save false the copies fill the controls, with save
  // true the controls fill the copies. The record is assigned in one step at the end, so it is
  // never partly updated.
  bool exchangeData(bool save) override {
    std::string name = options_.name;
    int32_t weighted = options_.weighted, method = options_.method, mode = options_.mode;
    // The limit of 8 includes one place that text cannot use, so "consumption" comes back as the
    // seven characters "consump".
    controls().exchangeLimitedText(save, kNameId, name, 8);
    controls().exchangeCheck(save, kWeightedId, weighted);
    controls().exchangeRadio(save, kFirstMethodId, method);
    controls().exchangeListIndex(save, kModeId, mode);
    if (save) options_ = {name, weighted, method, mode};
    return true;
  }

 private:
  Options& options_;
  int* alive_;
};

TEST(TemplateDialogs, OkSavesTheFieldsAndCancelKeepsTheRecord) {
  Options options;
  ScriptedDialogs script;
  // An entry names the dialog, the values to put into its controls, the button that ends it and an
  // optional check. The check runs after the values are filled in, which is why it already sees
  // the shortened name.
  script.expect({"TestOptions",
                 {{kNameId, "consumption"}, {kWeightedId, "1"}, {kFirstMethodId + 2, "1"}, {kModeId, "Fast"}},
                 1,
                 [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(kNameId), "consump") << "at most capacity - 1 characters";
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Estimation Options");
                 }});
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options)), 1);
  EXPECT_EQ(options.name, "consump");
  EXPECT_EQ(options.weighted, 1);
  EXPECT_EQ(options.method, 2) << "one radio button of the group";
  EXPECT_EQ(options.mode, 0);

  // The mode is not among the values filled in, so "Fast" can only come from index 0, saved by the
  // run before.
  script.expect({"TestOptions", {{kNameId, "other"}, {kWeightedId, "0"}}, 2, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(kModeId), "Fast") << "the record went into the controls";
                 }});
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options)), 2);
  EXPECT_EQ(options.name, "consump");
  script.expect({"TestOptions", {}, kPressEscape});
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options)), 2) << "Esc answers Cancel";
  EXPECT_TRUE(script.unexpected().empty());
}

// Construction alone builds and places the controls; the dialog is never run here.
TEST(TemplateDialogs, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
  Options options;
  OptionsDialog dialog(options);
  const DialogBaseUnits& base = dialog.baseUnits();
  const QRect edit = dialog.item(kNameId)->geometry();
  EXPECT_EQ(edit.x(), horizontalPixels(40, base));
  EXPECT_EQ(edit.y(), verticalPixels(7, base));
  // The right edge is converted from 40 + 100 = 140 units as a whole, because converting the width
  // separately could round differently. QRect::right() is the last pixel inside, hence the + 1.
  EXPECT_EQ(edit.right() + 1, horizontalPixels(140, base));
  EXPECT_EQ(dialog.size(), QSize(horizontalPixels(207, base), verticalPixels(112, base)));
  // A combo box's template height (60) is its dropped list's: closed it is
  // no taller than it draws itself, not over the controls below.
  QWidget* combo = dialog.item(kModeId);
  EXPECT_EQ(combo->y(), verticalPixels(92, base));
  EXPECT_EQ(combo->height(), combo->sizeHint().height());
  EXPECT_LT(combo->height(), verticalPixels(60, base));
  EXPECT_EQ(dialog.font().pixelSize(), 11);
}

// A label's "&" marks the mnemonic of the control after it: the label
// takes that control as its buddy, so the letter shows underlined and not
// the "&" itself.
TEST(TemplateDialogs, ALabelsMnemonicGoesToTheControlAfterIt) {
  Options options;
  OptionsDialog dialog(options);
  QLabel* name = nullptr;
  // The label has no id of its own to look up, so it is found by its text, which still contains
  // the "&".
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == QStringLiteral("&Name:")) name = label;
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->buddy(), dialog.item(kNameId));
}

// While an error is pending the dialog is freed unseen and reads as Cancel;
// around every run the busy cursor is set again, the count of dialogs up
// goes back, and the active page is given back.
TEST(RunModalDialog, RulesAroundEveryRun) {
  testing::ScopedScriptedUi port;
  Options options;
  int alive = 0;
  ScriptedDialogs script;
  // No dialog is expected in the script, so showing one would leave a trace in seen(). The error
  // must be cleared again afterwards, or the next run would answer 2 as well.
  threadErrorSet(65);
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options, &alive)), 2);
  threadErrorClear();
  EXPECT_EQ(alive, 0) << "the dialog is consumed";
  EXPECT_TRUE(script.seen().empty()) << "and never shown";

  testing::TestPage page;
  workfile* const before = activePage();
  ASSERT_EQ(before, &*page);
  // A depth above zero gives the run a busy state to return to, which the last recorded cursor
  // shape shows. It is global state, so the test puts it back to 0 at the end.
  ui::setBusyCursorDepth(3);
  // The check runs while the dialog is up, so the depth and the live count are both 1. It clears
  // the active page on purpose: without that, the comparison after the run would pass even if
  // nothing were restored.
  script.expect({"TestOptions", {}, 1, [&alive](ModalWindow&) {
                   EXPECT_EQ(modalDialogDepth(), 1);
                   EXPECT_EQ(alive, 1);
                   (void)setActivePage(nullptr);
                 }});
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options, &alive)), 1);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(modalDialogDepth(), 0);
  EXPECT_EQ(activePage(), before) << "the page active at entry is given back";
  ASSERT_FALSE(port->cursorShapes().empty());
  EXPECT_EQ(port->cursorShapes().back(), ui::CursorShape::Wait) << "from the busy depth after the loop";
  ui::setBusyCursorDepth(0);
}

TEST(RunModalDialog, UnexpectedDialogFailsWithItsTitleAndText) {
  ScriptedDialogs script;
  Options options;
  // The script waits for another name, so the dialog that does appear is answered with 2 and
  // recorded by title and text. Searching for "Name:" matches whether or not the "&" is kept.
  script.expect({"SomethingElse", {}, 1});
  EXPECT_EQ(runModalDialog(std::make_unique<OptionsDialog>(options)), 2);
  ASSERT_EQ(script.unexpected().size(), 1u);
  EXPECT_NE(script.unexpected()[0].find("Estimation Options"), std::string::npos);
  EXPECT_NE(script.unexpected()[0].find("Name:"), std::string::npos);
}

// The string passed in is both the text first shown and the place for the result. With the third
// argument false the result is put into name case; with the last one true an empty field returns 2
// and leaves the string alone.
TEST(Prompts, TextComesBackInNameCaseWithinItsCapacity) {
  ScriptedDialogs script;
  std::string text = "gdp";
  script.expect({"OneEdit", {{kOneEditFieldId, "log(gdp) \"Mixed Case\" x"}}, 1, [](ModalWindow& dialog) {
                   (void)dialog;
                 }});
  EXPECT_EQ(promptForText("OneEdit", text, false, nullptr, false), 1);
  EXPECT_EQ(text, "LOG(GDP) \"Mixed Case\" X") << "upper case outside double quotes";

  script.expect({"OneEdit", {}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(kOneEditFieldId), "LOG(GDP) \"Mixed Case\" X");
                 }});
  EXPECT_EQ(promptForText("OneEdit", text, true, nullptr, false), 1);

  script.expect({"OneEdit", {{kOneEditFieldId, ""}}, 1});
  EXPECT_EQ(promptForText("OneEdit", text, true, nullptr, true), 2) << "empty means cancel even after OK";
  EXPECT_EQ(text, "LOG(GDP) \"Mixed Case\" X");

  std::string longText;
  // Overlong input is cut to 1399 characters rather than refused, and the prompt still returns 1.
  script.expect({"OneEdit", {{kOneEditFieldId, std::string(1500, 'a')}}, 1});
  EXPECT_EQ(promptForText("OneEdit", longText, true, nullptr, false), 1);
  EXPECT_EQ(longText.size(), 1399u);

  script.expect({"OneEdit", {{kOneEditFieldId, "changed"}}, 2});
  std::string kept = "kept";
  EXPECT_EQ(promptForText("OneEdit", kept, true, nullptr, false), 2);
  EXPECT_EQ(kept, "kept");
  EXPECT_TRUE(script.unexpected().empty());
}

// Cancel returns 0 here, whereas promptForText returns 2, so callers of the two prompts cannot
// share one test for it.
TEST(Prompts, LagSpecificationStoresTheNumberOnlyOnOk) {
  ScriptedDialogs script;
  int32_t lags = 4;
  script.expect({"LagSpec", {{kOneEditFieldId, "12"}}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Lag Specification");
                 }});
  EXPECT_EQ(promptForLagSpec(lags, nullptr), 1);
  EXPECT_EQ(lags, 12);
  script.expect({"LagSpec", {{kOneEditFieldId, "3"}}, 2});
  EXPECT_EQ(promptForLagSpec(lags, nullptr), 0);
  EXPECT_EQ(lags, 12);
  EXPECT_TRUE(script.unexpected().empty());
}

// The sheet finds a control by id whichever page is showing, so ids must differ between its pages.
constexpr int32_t kTitleId = 2000;
constexpr int32_t kGridId = 2001;
constexpr ControlTemplate kTitlePageControls[] = {
    {-1, ControlKind::Static, "Title:", {7, 9, 40, 8}},
    {kTitleId, ControlKind::Edit, "", {50, 7, 120, 12}},
};
constexpr DialogTemplate kTitlePage{"TestTitlePage", "Title", {180, 60},
                                    "MS Shell Dlg",  8,       kTitlePageControls};
const DialogTemplateRegistration kTitlePageRegistered{kTitlePage};
constexpr ControlTemplate kGridPageControls[] = {
    {kGridId, ControlKind::CheckBox, "Show &grid lines", {7, 7, 100, 10}},
};
constexpr DialogTemplate kGridPage{"TestGridPage", "Grid", {180, 60}, "MS Shell Dlg", 8, kGridPageControls};
const DialogTemplateRegistration kGridPageRegistered{kGridPage};

// The counter rises only in TitlePage::onApply, so it counts applies of that page and not changes
// to the grid.
struct GraphLook {
  std::string title = "GDP";
  int32_t grid = 0;
  int applied = 0;
};

// Saving takes two steps: exchangeData(true) checks the field and parks it in pending_, and
// onApply copies it to the shared record. A page can thus refuse its value before the record is
// touched.
class TitlePage final : public PropertyPage {
 public:
  explicit TitlePage(GraphLook& look) : PropertyPage("TestTitlePage"), look_(look) {}
  bool exchangeData(bool save) override {
    std::string title = look_.title;
    controls().exchangeLimitedText(save, kTitleId, title, 100);
    // Only saving refuses an empty title; a record whose title is empty can still be loaded into
    // the page.
    if (save && title.empty()) return false;
    if (save) pending_ = title;
    return true;
  }
  void onApply() override {
    look_.title = pending_;
    ++look_.applied;
  }

 private:
  GraphLook& look_;
  std::string pending_;
};

class GridPage final : public PropertyPage {
 public:
  explicit GridPage(GraphLook& look) : PropertyPage("TestGridPage"), look_(look) {}
  bool exchangeData(bool save) override {
    int32_t grid = look_.grid;
    controls().exchangeCheck(save, kGridId, grid);
    if (save) pending_ = grid;
    return true;
  }
  // This copies pending_ whatever it holds, so exchangeData(true) has to come first, or the
  // initial 0 would overwrite the record.
  void onApply() override { look_.grid = pending_; }

 private:
  GraphLook& look_;
  int32_t pending_ = 0;
};

// The title page has index 0 and the grid page 1, and the sheet opens at 1. Both pages refer to
// the same record, which must outlive the sheet.
std::unique_ptr<TabSheet> makeSheet(GraphLook& look) {
  auto sheet = std::make_unique<TabSheet>("Graph Options", nullptr, 1);
  sheet->addPage(std::make_unique<TitlePage>(look));
  sheet->addPage(std::make_unique<GridPage>(look));
  return sheet;
}

TEST(PropertySheets, ApplyTakesChangesInAndOkCloses) {
  GraphLook look;
  auto sheet = makeSheet(look);
  // This sheet is driven by hand instead of through runModalDialog, so it has to be initialised
  // explicitly.
  sheet->initialise();
  EXPECT_EQ(sheet->currentPage(), 1) << "opens at the start page";
  auto* apply = qobject_cast<QPushButton*>(sheet->item(kApplyButtonId));
  EXPECT_FALSE(apply->isEnabled()) << "nothing changed yet";
  qobject_cast<QLineEdit*>(sheet->item(kTitleId))->setText(QStringLiteral("Output"));
  // QLineEdit emits textEdited only for a user's typing, not for setText, so the signal is sent by
  // hand to mark the page as changed.
  Q_EMIT qobject_cast<QLineEdit*>(sheet->item(kTitleId))->textEdited(QStringLiteral("Output"));
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_TRUE(sheet->clickButton(kApplyButtonId));
  EXPECT_EQ(look.title, "Output");
  EXPECT_EQ(look.applied, 1);
  EXPECT_FALSE(apply->isEnabled()) << "applied";
  EXPECT_FALSE(sheet->hasEnded()) << "Apply leaves the sheet open";

  ScriptedDialogs script;
  // A sheet is matched by its title, and one entry can fill fields on both pages. Each run
  // consumes its sheet, so a new one is made every time over the same record.
  script.expect({"Graph Options", {{kGridId, "1"}, {kTitleId, "Income"}}, 1});
  EXPECT_EQ(runModalDialog(makeSheet(look)), 1);
  EXPECT_EQ(look.grid, 1);
  EXPECT_EQ(look.title, "Income");
  script.expect({"Graph Options", {{kGridId, "0"}}, 2});
  EXPECT_EQ(runModalDialog(makeSheet(look)), 2);
  EXPECT_EQ(look.grid, 1) << "Cancel applies nothing";
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(PropertySheets, RefusedValueKeepsTheSheetOpenOnItsPage) {
  GraphLook look;
  auto sheet = makeSheet(look);
  sheet->initialise();
  (void)sheet->fillItem(kTitleId, "");
  // The click returns true although the sheet stays open, so the result does not tell whether it
  // closed; hasEnded() does. The sheet opened on page 1 and moves to page 0, where the empty title
  // was refused.
  EXPECT_TRUE(sheet->clickButton(1));
  EXPECT_FALSE(sheet->hasEnded());
  EXPECT_EQ(sheet->currentPage(), 0) << "the page that refused is shown";
  EXPECT_EQ(look.applied, 0);
}

TEST(AlphaToNum, ShowsTheRequestAndTakesWhatIsConfirmed) {
  ScriptedDialogs script;
  // The dialog works on this request through a pointer, so it must outlive the run. It starts in
  // alphabetical order, which makes the switch to order of appearance visible.
  ui::AlphaToNumRequest request{nullptr, "CITY_SER", "CITY_MAP", ui::kCodesAlphabetical};
  script.expect(
      {"SERIES_ALPHATONUM",
       {{kAlphaMapNameId, ""}, {kAppearanceOrderId, "1"}, {kAlphaSeriesNameId, std::string(30, 'S')}},
       1,
       [](ModalWindow& dialog) {
         EXPECT_EQ(dialog.windowTitle().toStdString(), "Convert Alpha Series to Numeric");
       }});
  ASSERT_EQ(runModalDialog(std::make_unique<AlphaToNumDialog>(nullptr, &request)), 1);
  EXPECT_EQ(request.seriesName, std::string(23, 'S')) << "at most 23 characters";
  EXPECT_EQ(request.mapName, "");
  EXPECT_EQ(request.order, ui::kCodesByAppearance);

  // Nothing is filled in here, so the name shown and the order saved again both come from the
  // request as the first run left it.
  script.expect({"SERIES_ALPHATONUM", {}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(kAlphaSeriesNameId), std::string(23, 'S'));
                 }});
  ASSERT_EQ(runModalDialog(std::make_unique<AlphaToNumDialog>(nullptr, &request)), 1);
  EXPECT_EQ(request.order, ui::kCodesByAppearance) << "the order shown is kept";

  script.expect({"SERIES_ALPHATONUM", {{kAlphaMapNameId, "OTHER"}}, 2});
  EXPECT_EQ(runModalDialog(std::make_unique<AlphaToNumDialog>(nullptr, &request)), 2);
  EXPECT_EQ(request.mapName, "") << "Cancel changes nothing";
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
}  // namespace tamrix::gui
