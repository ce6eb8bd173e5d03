// The group's window offscreen: groups open in their own window, 65 table
// characters and a scroll bar wide; a refresh lays the spreadsheet out again
// in place (the same view, the new data) and builds a statistics table anew;
// the bars' UpdateGroup, TabOptions and RowOptions reach the group.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <set>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "runtime/missing_value.h"
#include "gui/testing/window_test_frame.h"
#include "gui/tests/offscreen_application.h"
#include "gui/dialogs/modal_window.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/windows/bar_combos.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/group_report.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_section.h"
#include "output/table/ui/table_window.h"
#include "output/text/text_object.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_def_screen.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/ui/group_transform_dialog.h"
#include "sets/lists/ui/group_window.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace resources {
// Declared by hand for the popup test, which registers this menu text itself. Name and namespace
// must match the definition, or the program does not link.
extern const char kViewMenusText[];
}
namespace testing {
// The group window needs nothing installed beyond what start-up does.
void afterOffscreenApplicationStarts() {}
}  // namespace testing

namespace {

using testing::str;

// Gives each test an open frame and a page of five undated observations with X = 0..4, Y = 2X and
// the group G of both. The members are built in the order they are declared and destroyed in
// reverse, so the frame goes before the page, and the page before the scripted answers.
class GroupWindow : public ::testing::Test {
 protected:
  // Installs the window classes, opens the frame and then makes the objects by command. A failed
  // assertion here ends the set-up, and googletest then skips the test's body, so tests may use
  // group_ without checking it.
  void SetUp() override {
    // A function-local static is initialised once in the process, so the engine services go in
    // with the first test only, while the installers below run again for each test. The cast to
    // void quiets the unused-variable warning.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    gui::installTableWindows();
    installTextWindows();
    installGroupWindow();
    frame_.open();
    gui::FrameState& frame = gui::frameState();
    // Fixed widths make the window's expected width plain arithmetic instead of a matter of the
    // machine's fonts: 17 + 65 x 8 + 8 = 545.
    frame.metrics.tableCharWidth = 8;
    frame.metrics.verticalScrollBarWidth = 17;
    // The order matters: y is computed from x, and g names both. The error code is read after each
    // command, so a failure names the line that caused it.
    for (const char* text : {"series x = @trend", "series y = 2 * x", "group g x y"}) {
      vstring line(text);
      theCommandProcessor().dispatch(line, nullptr, false);
      ASSERT_EQ(currentThreadErrorCode(), 0) << text;
    }
    // Looked up on the current page rather than on page_, which lets a derived fixture create
    // another page first. The pointer is borrowed; the fixture never deletes the group.
    group_ = dynamic_cast<series_list*>(currentPage()->findObject(vstring("G"), 0, false));
    ASSERT_NE(group_, nullptr);
  }
  void TearDown() override { frame_.close(); }

  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 5"};
  testing::WindowTestFrame frame_;
  series_list* group_ = nullptr;
};

// The neighbours 29 and 45 pin the edges: the tested codes from 30 to 44 come back as 52, while
// both neighbours, 52 itself and the small code 3 stay as they are.
TEST(GroupWindowCodes, GraphKindsComeBackAsTheGraphView) {
  const struct {
    int32_t code;
    int32_t shown;
  } cases[] = {{29, 29}, {30, 52}, {33, 52}, {44, 52}, {45, 45}, {52, 52}, {3, 3}};
  for (const auto& c : cases) EXPECT_EQ(groupRefreshViewCode(c.code), c.shown) << c.code;
}

// The sheet's address tells the two kinds of refresh apart: here it must stay the same while the
// text of the cell changes.
TEST_F(GroupWindow, OpensWideAndRefreshesItsSheetInPlace) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // 17 + 65 x 8, and the sizing frame's allowance of one character.
  EXPECT_EQ(window->creationRect().width, 17 + 65 * 8 + 8);
  ASSERT_NE(window->pane(), nullptr);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  // The arguments are column, then row. Column 0 and row 0 hold the labels, so (2, 3) is Y at the
  // third observation, where x = 2 and y = 2 x 2 = 4.
  EXPECT_EQ(str(*sheet->textCellText(2, 3, false)), "4.000000");
  auto* y = dynamic_cast<series*>(currentPage()->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  // Written straight into the series' storage without a command. The index is zero-based, so
  // element 2 is row 3 of the sheet, the cell read before and after the refresh.
  y->elements()[2] = 9;
  window->refreshFrame();
  EXPECT_EQ(window->pane()->view(), sheet) << "the same sheet, laid out again";
  EXPECT_EQ(str(*sheet->textCellText(2, 3, false)), "9.000000");
}

TEST_F(GroupWindow, AStatisticsTableIsBuiltAgain) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // The descriptive statistics (view 8), as the View menu shows them.
  (void)window->showViewByCode(8, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(window->pane(), nullptr);
  // Kept for its address alone. The refresh builds another table, so this pointer is compared
  // afterwards and must not be dereferenced.
  const viewObject* before = window->pane()->view();
  ASSERT_NE(dynamic_cast<const Table*>(before), nullptr);
  // The group itself records the code of the view shown last, which is 8 before the window is
  // refreshed.
  ASSERT_EQ(group_->lastViewCode(), 8);
  window->refreshFrame();
  ASSERT_NE(window->pane(), nullptr);
  EXPECT_NE(window->pane()->view(), before) << "a new table";
  EXPECT_NE(dynamic_cast<const Table*>(window->pane()->view()), nullptr);
}

// The descriptive statistics in the window: the column header names the
// members over their columns, the left header labels the rows, and the
// cells hold the values (X = 0..4, Y = 2X with its last value NA: X's
// standard deviation is sqrt(5/3) over the common sample of 4, sqrt(5/2)
// over its own 5). Frozen, the heading keeps its names clear of the double
// rule, which the row under it draws.
TEST_F(GroupWindow, TheStatisticsTablesShowTheMembersNamesOverTheirColumns) {
  auto* y = dynamic_cast<series*>(currentPage()->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  // Y loses its fifth observation before the window opens. The common sample then has four
  // observations, while X alone still has five.
  y->elements()[4] = NA;
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // Returns the texts a section paints. A multiset keeps repeats, so a count of 1 also proves that
  // a text is not drawn twice; a section that does not exist gives an empty set.
  const auto drawn = [](gui::TTableWinSection* section) {
    std::multiset<std::string> texts;
    if (section == nullptr) return texts;
    // Recording has to be on before the grab, because it is the grab that makes the section paint.
    section->painter().setRecording(true);
    (void)section->grab();
    for (const auto& d : section->painter().drawn()) texts.insert(d.text);
    return texts;
  };
  // View 8 uses the common sample: X = 0..3 has mean 1.5 and squared deviations summing to 5, over
  // 3. View 9 uses each member's own: X = 0..4 has mean 2 and a sum of 10, over 4. The count 5
  // appears only in view 9, and once, since Y has four values there. The texts carry their leading
  // blank, as the match is exact.
  const struct {
    int32_t code;
    const char* deviationOfX;
    size_t fives;
  } views[] = {{8, " 1.290994", 0}, {9, " 1.581139", 1}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.code);
    (void)window->showViewByCode(v.code, 0);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Fetched again on each pass, since showing another view may replace the pane.
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    const auto top = drawn(pane->topHeader());
    const auto left = drawn(pane->leftHeader());
    const auto cells = drawn(pane->cellArea());
    for (const char* name : {"X", "Y"}) {
      EXPECT_EQ(top.count(name), 1u) << name;
      EXPECT_EQ(cells.count(name), 0u) << name;
    }
    EXPECT_EQ(top.count(" Mean"), 0u) << "the first statistic is no heading";
    for (const char* label : {" Mean", " Median", " Observations"}) EXPECT_EQ(left.count(label), 1u) << label;
    EXPECT_EQ(cells.count(v.deviationOfX), 1u);
    EXPECT_EQ(cells.count(" 5"), v.fives) << "X's observations";
  }

  // Freezing opens the copy in a window of its own, which is then found as the frame's active
  // child. View 9 was shown last, so the copy holds 1.581139 and not 1.290994.
  window->freezeView();
  auto* frozenWindow = dynamic_cast<gui::TNOBWindow*>(gui::frameState().activeChild);
  ASSERT_NE(frozenWindow, nullptr);
  ASSERT_NE(frozenWindow, window);
  auto* frozen = dynamic_cast<Table*>(frozenWindow->pane()->view());
  ASSERT_NE(frozen, nullptr);
  // In the frozen table the heading is an ordinary row, known by its index. It must not be
  // negative, since it and the row after it index the cells below.
  const int32_t heading = frozen->settings().headerRow;
  ASSERT_GE(heading, 0);
  EXPECT_EQ(str(*frozen->textCellText(1, heading, false)), "X");
  for (int32_t c = 0; c < frozen->columns(); ++c) {
    EXPECT_EQ(frozen->cellFormatWord(c, heading) & cellformat::kDoubleRule, 0u) << c;
    EXPECT_NE(frozen->cellFormatWord(c, heading + 1) & cellformat::kDoubleRule, 0u) << c;
  }
  auto* frozenPane = dynamic_cast<gui::TTableSubWindow*>(frozenWindow->pane());
  ASSERT_NE(frozenPane, nullptr);
  // The names are now sought in the cell area, where the live views above must not have them:
  // freezing turns the column header into cells.
  const auto frozenCells = drawn(frozenPane->cellArea());
  for (const char* text : {"X", "Y", " Mean", " 1.581139"}) EXPECT_EQ(frozenCells.count(text), 1u) << text;
}

TEST_F(GroupWindow, TheTransformChooserReachesTheSheet) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // The same view object is reached through its transform interface here and as a spreadsheet
  // further down. It is fetched anew after the change of code instead of relying on the old
  // pointer.
  auto* chooser = dynamic_cast<gui::TransformableView*>(window->pane()->view());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->transformCode(), 8);
  chooser->setTransformCode(1);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  // Code 1 shows first differences: Y goes from 2 to 4 between the second and third observations,
  // so the cell reads 2.
  EXPECT_EQ(str(*sheet->textCellText(2, 3, false)), "2.000000") << "Y differenced";
}

// "Series Spec" opens the group's dialog: a member shows its own code, a
// choice applies to the member at once, and the sheet then shows each
// member under its own code.
TEST_F(GroupWindow, SeriesSpecGivesEachMemberItsOwnTransform) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* chooser = window->findChild<gui::BarTransformCombo*>();
  ASSERT_NE(chooser, nullptr);
  ASSERT_GT(chooser->count(), 0);
  EXPECT_EQ(chooser->itemText(0).toStdString(), "Series Spec");
  // Member 1 is Y, as members count from 0. Code 3 is what the dialog later shows as "% Change",
  // which proves that it reads the member's own code.
  group_->setMemberDisplayCode(1, 3);
  std::string shownForY;
  // The script must stand before the combo is activated, because the dialog opens and closes
  // inside that call. shownForY is declared earlier still, as the callback writes to it by
  // reference.
  gui::ScriptedDialogs script;
  // The entries are worked in order: "Log" is chosen while X, the member the dialog opens on, is
  // selected, and only then does the list move to y. The other way round, Y would get the Log and
  // lose the code set above.
  script.expect({"GROUP_TRANSFORM",
                 {{grouptransform::kTransformList, "Log"}, {grouptransform::kMemberList, "y"}},
                 grouptransform::kClose,
                 [&](gui::ModalWindow& dialog) { shownForY = dialog.itemText(grouptransform::kTransformList); }});
  chooser->setCurrentIndex(0);
  // Qt emits activated only when a user picks an item, not when setCurrentIndex is called, so the
  // test emits the signal itself.
  chooser->activated(0);
  EXPECT_TRUE(script.unexpected().empty());
  // Nothing pending means that the dialog really came up; an empty list of unexpected ones means
  // that no other dialog did.
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(shownForY, "% Change");
  EXPECT_EQ(group_->memberDisplayCode(0), 6) << "X under Log";
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  // Once members have codes of their own, the sheet reports this special value instead of one
  // transform for all.
  EXPECT_EQ(sheet->transformCode(), groupsheet::kMemberCodes);
  // Observation 3: log(2) for X, Y's % change from 2 to 4.
  EXPECT_EQ(str(*sheet->textCellText(1, 3, false)), "0.693147");
  EXPECT_EQ(str(*sheet->textCellText(2, 3, false)), "100.0000");
}

// The View popup's items show their views, also those beyond code 80; a
// Proc item runs the procedure as its command line would.
TEST_F(GroupWindow, TheViewAndProcPopupsShowViewsAndRunProcedures) {
  // Registered before the menus are looked up by number. The call returns its complaints, so an
  // empty result is success.
  ASSERT_TRUE(gui::registerMenuResource(resources::kViewMenusText).empty());
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  const gui::MenuItem* view = gui::mainSubMenu(window->viewMenuNumber());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text, "Group View-2");
  QMenu* menu = gui::buildMenu(*view, window);
  QAction* covariances = nullptr;
  // The text of a QAction keeps the ampersand that marks its mnemonic, so it belongs to the
  // comparison.
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("Co&variances")) covariances = action;
  ASSERT_NE(covariances, nullptr);
  covariances->trigger();
  // Lets work that the trigger may have queued run before the menu is deleted and the results are
  // read.
  QCoreApplication::processEvents();
  delete menu;
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(group_->lastViewCode(), 92);
  ASSERT_NE(window->pane(), nullptr);
  EXPECT_NE(dynamic_cast<const Table*>(window->pane()->view()), nullptr);

  ASSERT_NE(gui::mainSubMenu(window->procMenuNumber()), nullptr);
  EXPECT_EQ(gui::mainSubMenu(window->procMenuNumber())->text, "Group Proc-3");
}

TEST_F(GroupWindow, ThePaneCommandsReachTheSheetAtTheSelection) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  // The cell of Y at the third observation, in edit mode: the pane's
  // Edit+/- is the mode the sheet's own questions see.
  window->onCommand(481);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->inEditMode());
  // Fetched again, because the command that switches the mode may have replaced the pane.
  pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  pane->cellArea()->state().setCurrentCell(2, 3);
  ui::DialogValues one;
  // With method 1 the observation goes from the selected series alone, as X's unchanged value
  // shows below.
  one.setNumber(insdel::kMethodRadio, 1);
  one.setText(insdel::kCountEdit, "1");
  // The answer is queued first, since the dialog is asked for inside the pane's call.
  ui_->expectDialog("GROUP_DELETEOBS", ui::kAnswerOk, one);
  pane->insertOrDeleteObservations(true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  auto* y = dynamic_cast<series*>(currentPage()->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  // Y was 0, 2, 4, 6, 8. With the 4 gone the later values move up, so index 2 now holds 6.
  EXPECT_DOUBLE_EQ(y->valueAt(2), 6) << "Y's third observation deleted";
  auto* x = dynamic_cast<series*>(currentPage()->findObject(vstring("X"), 0, false));
  EXPECT_DOUBLE_EQ(x->valueAt(2), 2) << "X kept";
  // Series go in before the current column; the selected member goes.
  ui::DialogValues names;
  names.setText(insdel::kSeriesEdit, "x");
  ui_->expectDialog("GROUP_INSERTSERIES", ui::kAnswerOk, names);
  // In the one edit mode the pane asks nothing before inserting; removing
  // asks.
  pane->insertSeries();
  // The current column is still 2, so the new X goes in before Y and the members read X, X, Y. A
  // member already in the group may be inserted again.
  ASSERT_EQ(group_->count(), 3);
  EXPECT_EQ(str(group_->memberText(1)), "X");
  // Column 1 is the first of the two X's; removing it leaves X, Y.
  pane->cellArea()->state().setCurrentCell(1, 2);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  pane->removeSeries();
  ASSERT_EQ(group_->count(), 2);
  EXPECT_EQ(str(group_->memberText(0)), "X");
  EXPECT_EQ(str(group_->memberText(1)), "Y");
}

// A group's sheet is a group spreadsheet to the pane: whole columns are
// members, and clearing them stores NA in their values and leaves their
// headings (row 0).
TEST_F(GroupWindow, ClearingWholeColumnsKeepsTheMembers) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  window->onCommand(481);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  // Selects column 2 from end to end, which is the member Y, and not just a block of its cells.
  pane->cellArea()->state().selectColumns(2, 2);
  EXPECT_EQ(pane->contextMenuNumber(), 115) << "the popup of whole members";
  pane->clearContents(0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(group_->count(), 2);
  EXPECT_EQ(str(group_->memberText(1)), "Y");
  auto* y = dynamic_cast<series*>(currentPage()->findObject(vstring("Y"), 0, false));
  ASSERT_NE(y, nullptr);
  for (int32_t t = 0; t < y->obsCount(); ++t) EXPECT_TRUE(isNA(y->valueAt(t))) << t;
  auto* x = dynamic_cast<series*>(currentPage()->findObject(vstring("X"), 0, false));
  EXPECT_DOUBLE_EQ(x->valueAt(2), 2) << "X kept";
}

// One edit mode: the pane's switch survives laying the sheet out again,
// and the group keeps it for its next sheet.
TEST_F(GroupWindow, TheEditModeSurvivesARefreshAndOpensTheNextSheet) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->inEditMode());
  window->onCommand(481);
  ASSERT_TRUE(sheet->inEditMode());
  // Running the command changes X's values between the switch and the refresh, so the sheet has
  // new data to lay out while it keeps its mode.
  ASSERT_EQ(testing::runCommandLine("series x = 3 * @trend"), 0);
  window->refreshFrame();
  ASSERT_EQ(window->pane()->view(), sheet) << "laid out in place";
  EXPECT_TRUE(sheet->inEditMode());
  {
    // A sheet built directly on the group, with no window, starts in the group's mode. The block
    // ends it before the mode is switched back.
    GroupSpreadSheet next(*group_);
    EXPECT_TRUE(next.inEditMode());
  }
  window->onCommand(481);
  EXPECT_FALSE(sheet->inEditMode());
  GroupSpreadSheet after(*group_);
  EXPECT_FALSE(after.inEditMode());
}

TEST_F(GroupWindow, TheSheetBarTransposesAndSorts) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(window->pane()->view());
  ASSERT_NE(sheet, nullptr);
  window->onCommand(gui::menucommand::kToggleTranspose);
  EXPECT_TRUE(sheet->isTransposed());
  EXPECT_EQ(sheet->rows(), 4) << "labels, X, Y and the new-series row";
  window->onCommand(gui::menucommand::kToggleTranspose);
  EXPECT_FALSE(sheet->isTransposed());
  ui::DialogValues keys;
  // Key 1 is the first member, X. Its largest value, 4, stands at the zero-based observation 4,
  // which descending order brings to row 1.
  keys.setNumber(sortdlg::kPrimaryKey, 1);
  keys.setNumber(sortdlg::kPrimaryDirection, sortdlg::kDescending);
  ui_->expectDialog("GROUP_SORT", ui::kAnswerOk, keys);
  window->onCommand(gui::menucommand::kSort);
  EXPECT_EQ(sheet->observationAt(1), 4) << "X descending";
  // Smpl+/- between the sample's observations and all of them.
  ASSERT_EQ(testing::runCommandLine("smpl 2 3"), 0);
  // The sheet takes up the new sample when it is rebuilt: two positions out of five.
  sheet->rebuild();
  EXPECT_EQ(sheet->positionCount(), 2);
  window->onCommand(gui::menucommand::kToggleSample);
  EXPECT_FALSE(sheet->isSampleOnly());
  EXPECT_EQ(sheet->positionCount(), 5);
  window->onCommand(gui::menucommand::kToggleSample);
  EXPECT_EQ(sheet->positionCount(), 2);
  // The pane's ObsID +/- reaches the sheet.
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  pane->toggleObsIds();
  EXPECT_TRUE(sheet->showsObservationNumbers());
  // observationAt counts from 0 and the shown number from 1. On an undated page the label is that
  // same number, so the cell shows it twice. Reading it from the sheet keeps the check independent
  // of the sort left over from above.
  const std::string first = std::to_string(sheet->observationAt(1) + 1);
  EXPECT_EQ(str(*sheet->textCellText(0, 1, false)), first + " " + first);
}

TEST_F(GroupWindow, APasteOfFiftyOneNewSeriesAsksFirst) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  // Set directly in the table's settings instead of by the Edit+/- command.
  pane->table().settings().editMode = 1;
  // Puts one row on the clipboard: the numbers from 1 to fields, separated by tabs and ended by CR
  // LF, so each field falls in a column of its own.
  const auto putOnClipboard = [](int32_t fields) {
    std::string line;
    for (int32_t k = 1; k <= fields; ++k) line += (k > 1 ? "\t" : "") + std::to_string(k);
    line += "\r\n";
    const ui::ClipboardItem item{ui::kPlainTextFormat, line};
    ASSERT_TRUE(ui::clipboard().setContents(std::span(&item, 1)));
  };
  // Into the first observation of the new-series column.
  pane->cellArea()->state().setCurrentCell(3, 1);
  putOnClipboard(51);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  pane->paste();
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("will create 51 new series"), std::string::npos);
  // Column 3 is therefore still the new-series column when the second paste starts.
  EXPECT_EQ(group_->count(), 2) << "declined";
  // Two new series go in without a question.
  pane->cellArea()->state().setCurrentCell(3, 1);
  putOnClipboard(2);
  pane->paste();
  // The list of shown messages accumulates, so a size still at 1 means that the second paste asked
  // nothing.
  EXPECT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(group_->count(), 4);
}

TEST_F(GroupWindow, UpdateGroupAppliesTheEditedDefinition) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  (void)window->showViewByCode(2, 0);
  ASSERT_NE(dynamic_cast<GroupDefScreen*>(window->pane()->view()), nullptr);
  auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  // The edited text keeps the view's heading as its first line, followed by one member to a line.
  pane->setPaneText(std::string(GroupDefScreen::kHeading) + "\r\ny\r\nx(-1)\r\n");
  (void)pane->commitEdits(true);
  // The same command that transposes the spreadsheet applies the edited text when the definition
  // is in view.
  window->onCommand(gui::menucommand::kToggleTranspose);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(group_->count(), 2);
  EXPECT_EQ(str(group_->memberText(0)), "Y");
  EXPECT_EQ(str(group_->memberText(1)), "X(-1)");
}

// A group on a quarterly page shows its report (view 1).
class GroupReportWindow : public GroupWindow {
 protected:
  // The quarterly page has to be made first: the base set-up creates x, y and g on whatever page
  // is current and then looks G up there.
  void SetUp() override {
    vstring line("pagecreate q 1990q1 1991q4");
    theCommandProcessor().dispatch(line, nullptr, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    GroupWindow::SetUp();
  }
};

TEST_F(GroupReportWindow, TheReportBarOpensTheTableAndRowDialogs) {
  auto* window = dynamic_cast<TGroupWindow*>(gui::showObjectWindow(*group_, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  (void)window->showViewByCode(1, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* report = dynamic_cast<GroupReport*>(window->pane()->view());
  ASSERT_NE(report, nullptr);
  ui::DialogValues na;
  // Control 1662 holds the text for missing values; it arrives in the group's report specification
  // as naLabel.
  na.setText(1662, "n/a");
  ui_->expectDialog("TAB_GRS_Table", ui::kAnswerOk, na);
  window->onCommand(groupwindow::kReportTableCommand);
  EXPECT_EQ(groupReportSpecOf(*group_).naLabel, "n/a");
  EXPECT_EQ(window->pane()->view(), report) << "laid out again in place";

  // RowOptions opens on the member of the current row: Y's.
  int32_t yRow = -1;
  // Stops at the first row whose cell in column 0 belongs to member 1, which is Y; yRow stays -1
  // if no row does.
  for (int32_t r = 0; r < report->rows() && yRow < 0; ++r) {
    if (report->memberAt(0, r) == 1) yRow = r;
  }
  ASSERT_GE(yRow, 0);
  auto* table = dynamic_cast<gui::TTableSubWindow*>(window->pane());
  ASSERT_NE(table, nullptr);
  table->cellArea()->state().setCurrentCell(0, yRow);
  ui::DialogValues header;
  header.setNumber(1669, 1);
  ui_->expectDialog("TAB_GRS_Entry", ui::kAnswerOk, header);
  window->onCommand(groupwindow::kReportRowCommand);
  ASSERT_FALSE(ui_->dialogRequests().empty());
  // The last request is the row dialog just answered. Its series field holds the zero-based member
  // index, so 1 is Y, taken from the current cell.
  EXPECT_EQ(ui_->dialogRequests().back().values.number(GroupReportDialogState::kSeriesName), 1);
  EXPECT_TRUE(groupReportSpecOf(*group_).members["Y"].header.has_value());
}

}  // namespace
}  // namespace tamrix
