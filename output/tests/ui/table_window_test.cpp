// The table pane offscreen with real Qt events: clicks and keys over a
// merged span, typing into a cell and Enter, Esc, a header drag, a right
// click that keeps the selection, the copy command through the scripted
// port, a table's own window, and a picture of an estimation-style table
// kept for people to look at.

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/startup/engine_services.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/tests/offscreen_application.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "objects/object_list.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/dialogs/property_sheet.h"
#include "output/table/ui/format_controls.h"
#include "output/table/ui/table_options_sheet.h"
#include "output/spool/ui/spool_window.h"
#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/table_entries.h"
#include "output/table/table_options.h"
#include "output/table/table_save.h"
#include "output/table/ui/table_window.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix::testing {
// Stands outside the unnamed namespace that holds the tests, so it has external linkage and can be
// called from another translation unit. It registers the table, text and spool windows, which must
// be in place before a test opens an object of those kinds.
void afterOffscreenApplicationStarts() {
  gui::installTableWindows();
  installTextWindows();
  installSpoolWindows();
}
}  // namespace tamrix::testing

namespace tamrix {
namespace {

using gui::TTableSubWindow;

// A cell without text gives a null pointer, which becomes an empty string here, so tests can
// compare a cleared cell with "". The text is copied, so the result stays good after the cell
// changes.
std::string editText(Table& t, int32_t c, int32_t r) {
  const vstring* text = t.textCellText(c, r, true);
  return text == nullptr ? std::string() : std::string(text->view());
}

// Qt tells the button that caused an event from the buttons held during it. A press passes Left
// for both, a move passes NoButton with Left held, and a release passes Left with nothing held.
// sendEvent returns after the widget has handled the event, so callers can check the result on the
// next line.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, keys);
  QApplication::sendEvent(w, &event);
}

// SetUp builds the sheet but opens no pane; a test first changes the sheet as it needs and then
// calls open(). From there the pane owns the sheet, so the raw pointer is good until TearDown
// resets the pane.
class TablePane : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet = new DenseSheet;
    // Eight columns by twelve rows, each column 100 wide; tests below rely on these numbers, for
    // instance when a whole column is selected as rows 0 to 11.
    sheet->constructSized(8, 12, 100, true);
    sheet->settings().editMode = 1;
    // Hands the sheet over to the pane; this is why no test deletes it after open().
    sheet->setOwnedByPane(true);
    // Row 0 holds the letters A to H, so a test can tell from a heading where a column went after
    // an insert or delete.
    for (int32_t c = 0; c < 8; ++c) sheet->enterText(c, 0, vstring(tablegeom::columnLetters(c).c_str()));
  }
  void open() {
    pane = std::make_unique<TTableSubWindow>(nullptr, *sheet);
    pane->resize(700, 400);
    pane->show();
    // The pane is sized and shown before onCreated builds its sections. The ASSERT is possible
    // because open() returns void; on failure it leaves open(), not the calling test.
    ASSERT_EQ(pane->onCreated(), 1);
    // Lets pending layout and paint events run, so that tests read settled positions.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The pane goes first, so an error raised while it closes is cleared by the next line as well.
    pane.reset();
    threadErrorClear();
  }
  // The centre of a cell in the cell area.
  QPoint centreOf(int32_t c, int32_t r) {
    // The rectangle is in the coordinates of the cell area and follows the scroll position, so the
    // point has to be asked for again after the view moves. The centre matters: a press near the
    // edge of a selected block takes hold of the block instead of selecting.
    const tablegeom::Rect rect = cells().cellRect(c, r);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Asked for anew on each use and not kept in a variable, because switching edit mode builds the
  // pane again and a stored reference could outlive its section.
  TableSection& cells() { return pane->cellArea()->state(); }

  SettingsScope settings_;
  testing::ScopedScriptedUi ui;
  DenseSheet* sheet = nullptr;
  std::unique_ptr<TTableSubWindow> pane;
};

TEST_F(TablePane, TheSectionsAndEditFieldsOfATableInEditMode) {
  open();
  EXPECT_NE(pane->cellArea(), nullptr);
  EXPECT_NE(pane->topHeader(), nullptr) << "a sheet shows its label bars";
  EXPECT_NE(pane->leftHeader(), nullptr);
  EXPECT_NE(pane->corner(), nullptr);
  ASSERT_NE(pane->editLine(), nullptr);
  // ASSERT guards the pointer that the next line uses. The editor exists from the start but stays
  // hidden until somebody types.
  ASSERT_NE(pane->cellEditor(), nullptr);
  EXPECT_FALSE(pane->cellEditor()->isVisible());
  EXPECT_EQ(pane->paneKind(), gui::PaneKind::Table);
  // Column 0 and row 0 are the label bars of a sheet, so the cursor starts at (1, 1) although the
  // view starts at column 0.
  EXPECT_EQ(cells().currentColumn(), 1) << "the first editable cell";
  EXPECT_EQ(cells().currentRow(), 1);
  // A sheet's headers show letters and row numbers: the cells start at A1.
  EXPECT_EQ(cells().geometry().firstColumnInView(), 0);
  // Room for six average characters plus one pixel: with a 7-pixel character that is 43. The cell
  // area starts right at this width, with no gap.
  EXPECT_EQ(pane->leftHeader()->width(), 6 * cells().geometry().metrics().averageCharWidth + 1);
  EXPECT_EQ(pane->cellArea()->x(), pane->leftHeader()->width());
  EXPECT_TRUE(pane->cellArea()->isVisible());
}

TEST_F(TablePane, ClicksAndKeysMoveOverAMergedSpan) {
  // Columns 2 to 4 of row 3 become one span anchored at column 2.
  sheet->mergeCells(2, 4, 2, 3);
  open();
  QWidget* area = pane->cellArea();
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(1, 3));
  EXPECT_EQ(cells().currentColumn(), 1);
  EXPECT_EQ(cells().currentRow(), 3);
  // Right from column 1 enters the span at 2 and selects 2 to 4. The next Right leaves from the
  // span's far end, so it lands on 5 and not on 3.
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_EQ(cells().currentColumn(), 2);
  EXPECT_EQ(cells().selection(), (CellRange{2, 3, 4, 3})) << "the span is selected whole";
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_EQ(cells().currentColumn(), 5);
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(3, 3));
  EXPECT_EQ(cells().currentColumn(), 2) << "a click in a span takes its anchor";
  // Shift+Down moves the end of the selection and not the cursor: the current row stays 3, and the
  // new row 4 is taken over the full width of the span.
  QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(cells().currentRow(), 3);
  EXPECT_EQ(cells().selection(), (CellRange{2, 3, 4, 4}));
}

TEST_F(TablePane, KeysScrollTheViewAndTheBarsFollow) {
  // The pane is not open yet and so does not own the sheet; the test must free it itself. The
  // replacement has to be marked as owned again before open().
  delete sheet;
  sheet = new DenseSheet;
  sheet->constructSized(30, 200, 100, true);
  sheet->settings().editMode = 1;
  sheet->setOwnedByPane(true);
  // One text far out makes (29, 150) the last used cell, which is where End goes; the sheet itself
  // reaches on to row 199.
  sheet->enterText(29, 150, vstring("last"));
  open();
  EXPECT_TRUE(pane->horizontalBarShown()) << "thirty columns do not fit";
  EXPECT_TRUE(pane->verticalBarShown());
  QWidget* area = pane->cellArea();
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(1, 1));
  QTest::keyClick(area, Qt::Key_End);
  EXPECT_EQ(cells().currentColumn(), 29) << "the last used cell";
  EXPECT_EQ(cells().currentRow(), 150);
  // A step left from column 29 stays far beyond what 700 pixels can show from column 0, so the
  // first column in view must have moved.
  QTest::keyClick(area, Qt::Key_Left);
  EXPECT_GT(cells().geometry().firstColumnInView(), 10) << "the view follows the cursor";
  EXPECT_GT(pane->horizontalBar()->value(), 0);
  EXPECT_GT(cells().geometry().verticalPosition(), 100);
  // Bar and geometry must hold the same row, or the next pull on the bar would start from the
  // wrong place.
  EXPECT_EQ(pane->verticalBar()->value(), cells().geometry().verticalPosition());
  // Home: the first cell after the label bars, at the top left of the view.
  QTest::keyClick(area, Qt::Key_Home);
  EXPECT_EQ(cells().currentColumn(), 1);
  EXPECT_EQ(cells().currentRow(), 1);
  // The position is 1 and not 0: Home puts the current row at the top, while a newly opened sheet
  // starts its view at A1.
  EXPECT_EQ(cells().geometry().verticalPosition(), 1);
  EXPECT_EQ(pane->verticalBar()->value(), 1);
}

TEST_F(TablePane, DraggingWithTheButtonHeldExtendsTheSelection) {
  open();
  QWidget* area = pane->cellArea();
  // The press lands on the centre of a cell and so starts a selection. That cell stays current
  // while the move pulls the far corner to (3, 4).
  sendMouse(area, QEvent::MouseButtonPress, centreOf(1, 2), Qt::LeftButton, Qt::LeftButton);
  sendMouse(area, QEvent::MouseMove, centreOf(3, 4), Qt::NoButton, Qt::LeftButton);
  sendMouse(area, QEvent::MouseButtonRelease, centreOf(3, 4), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(cells().currentColumn(), 1);
  EXPECT_EQ(cells().selection(), (CellRange{1, 2, 3, 4}));
  // A right click inside keeps it; outside it selects the clicked cell.
  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, centreOf(2, 3));
  EXPECT_EQ(cells().selection(), (CellRange{1, 2, 3, 4}));
  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, centreOf(5, 6));
  EXPECT_EQ(cells().selection(), (CellRange{5, 6, 5, 6}));
}

TEST_F(TablePane, TypingIntoACellThenEnterStoresItAndEscRestores) {
  // Stored before open(), so the edit line has something to show and the typed text something to
  // replace.
  sheet->enterText(1, 2, vstring("old"));
  open();
  QWidget* area = pane->cellArea();
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(1, 2));
  EXPECT_EQ(pane->editLine()->text(), "old") << "the edit line shows the current cell";
  // Key input starts from the cell area, so it takes the focus first, as after a real click.
  area->setFocus();
  QTest::keyClicks(area, "1");
  ASSERT_TRUE(pane->cellEditor()->isVisible()) << "typing opens the in-cell editor";
  // The first digit went to the cell area and opened the editor; the rest must go to the editor.
  // The old text is gone: 1 followed by 2345 reads 12345.
  QTest::keyClicks(pane->cellEditor(), "2345");
  EXPECT_EQ(pane->editLine()->text(), "12345") << "both fields mirror each other";
  QTest::keyClick(pane->cellEditor(), Qt::Key_Return);
  EXPECT_EQ(editText(*sheet, 1, 2), "12345");
  // Text that reads as a number is stored as a number cell, not as text.
  EXPECT_EQ(sheet->cellAt(1, 2)->kind(), cellkind::kNumber);
  EXPECT_EQ(cells().currentRow(), 3) << "Enter moves down";

  // Enter moved the cursor to row 3, so the cell is clicked again before the second half.
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(1, 2));
  area->setFocus();
  QTest::keyClicks(area, "9");
  // The 9 had opened the editor over 12345. Esc drops it, and both the sheet and the edit line are
  // back at the stored value.
  QTest::keyClick(pane->cellEditor(), Qt::Key_Escape);
  EXPECT_EQ(editText(*sheet, 1, 2), "12345");
  EXPECT_EQ(pane->editLine()->text(), "12345");
}

TEST_F(TablePane, FourHundredAndOneTypedCharactersStoreFourHundred) {
  open();
  QWidget* area = pane->cellArea();
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(2, 2));
  area->setFocus();
  QTest::keyClicks(area, "y");
  // One y opened the editor and 400 more follow, 401 in all. The last one is not taken, and Enter
  // stores the 400 without complaint.
  QTest::keyClicks(pane->cellEditor(), QString(400, 'y'));
  QTest::keyClick(pane->cellEditor(), Qt::Key_Return);
  EXPECT_EQ(editText(*sheet, 2, 2), std::string(400, 'y'));
}

TEST_F(TablePane, ABlockDraggedByItsEdgeMovesAfterTheQuestion) {
  sheet->enterText(2, 3, vstring("moved"));
  open();
  QWidget* area = pane->cellArea();
  // The click makes the cell the selected block; an edge can be taken only once there is a block.
  QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centreOf(2, 3));
  // Take the block by its left edge and let go over column 5.
  const tablegeom::Rect from = cells().cellRect(2, 3);
  // One pixel inside the left edge and halfway down. The same press at the centre would begin a
  // new selection.
  const QPoint grab(from.left + 1, (from.top + from.bottom) / 2);
  // Queued before the mouse events, because the question is asked and answered while one of them
  // is being handled.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  sendMouse(area, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  // Confirms that the press took hold of the block; without it a later failure could not be told
  // from a plain selection drag.
  ASSERT_TRUE(cells().isDragging());
  sendMouse(area, QEvent::MouseMove, centreOf(5, 3), Qt::NoButton, Qt::LeftButton);
  sendMouse(area, QEvent::MouseButtonRelease, centreOf(5, 3), Qt::LeftButton, Qt::NoButton);
  // A move, not a copy: the text arrives in column 5, its old cell reads empty, and the selection
  // travels with it.
  EXPECT_EQ(editText(*sheet, 5, 3), "moved");
  EXPECT_EQ(editText(*sheet, 2, 3), "");
  EXPECT_EQ(cells().selection(), (CellRange{5, 3, 5, 3}));
}

TEST_F(TablePane, DraggingAColumnBoundaryInTheTopHeaderResizesTheColumn) {
  open();
  QWidget* top = pane->topHeader();
  const auto& g = cells().geometry();
  // The right edge of column 2 in the header's coordinates.
  const int32_t edge = g.plainCellRect(2, 0).right;
  const int32_t before = sheet->columnWidth(2);
  const int32_t y = top->height() / 2;
  // Pressed exactly on the boundary and pulled 40 pixels right: column 2, left of the boundary,
  // grows, and column 1 keeps its 100.
  sendMouse(top, QEvent::MouseButtonPress, QPoint(edge, y), Qt::LeftButton, Qt::LeftButton);
  sendMouse(top, QEvent::MouseMove, QPoint(edge + 40, y), Qt::NoButton, Qt::LeftButton);
  sendMouse(top, QEvent::MouseButtonRelease, QPoint(edge + 40, y), Qt::LeftButton, Qt::NoButton);
  EXPECT_GT(sheet->columnWidth(2), before);
  EXPECT_EQ(sheet->columnWidth(1), 100);
  // (100 + 40 + 1) tenths over the table font's characters, whatever their width.
  EXPECT_NEAR(cells().geometry().plainCellRect(2, 0).right, edge + 40, 2);
  // A click on a heading away from the edges selects the whole column.
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(centreOf(4, 0).x(), y));
  EXPECT_EQ(cells().selection(), (CellRange{4, 0, 4, 11}));
}

TEST_F(TablePane, EditModeOffRebuildsThePaneWithoutEditFieldsAndKeepsTheSelection) {
  open();
  // Current cell (2, 3) and far corner (4, 5) differ, so the checks can tell that both are kept
  // and not just one of them.
  cells().setCurrentCell(2, 3);
  (void)cells().extendSelectionTo(4, 5);
  pane->paneCommand(gui::menucommand::kToggleEditMode);
  EXPECT_EQ(sheet->settings().editMode, 0);
  EXPECT_EQ(pane->editLine(), nullptr);
  // The sections were made again by the command, so this selection was carried over; cells()
  // fetches the new section.
  EXPECT_EQ(cells().selection(), (CellRange{2, 3, 4, 5}));
  EXPECT_EQ(cells().currentColumn(), 2);
  // The way back must also show the new edit line, not merely create it.
  pane->paneCommand(gui::menucommand::kToggleEditMode);
  ASSERT_NE(pane->editLine(), nullptr);
  EXPECT_TRUE(pane->editLine()->isVisible());
}

TEST_F(TablePane, TheTitleDialogSetsTheTitleAndTheStripFollows) {
  // Edit mode is switched off first, because the edit line would otherwise take up the strip above
  // the header and hide whether the title opened it.
  sheet->settings().editMode = 0;
  open();
  EXPECT_EQ(pane->topHeader()->y(), 0) << "no title strip for an empty title without an edit line";
  // The lambda is called on the spot to build the answer. 340 is the id under which the dialog
  // returns the title text.
  ui->expectDialog("TAB_TITLE", ui::kAnswerOk, [] {
    ui::DialogValues v;
    v.setText(340, "Results");
    return v;
  }());
  pane->paneCommand(gui::menucommand::kTitle);
  EXPECT_EQ(std::string(sheet->title().view()), "Results");
  // The header moved down from 0, which means the pane was laid out again by the command and not
  // at the next opening.
  EXPECT_GT(pane->topHeader()->y(), 0) << "the strip now holds the title";
}

TEST_F(TablePane, ZoomRefusesAFontUnderOnePixelAndWidensTheColumns) {
  open();
  const int32_t height = cells().geometry().metrics().charHeight;
  const int32_t before = cells().geometry().columnEdge(1);
  // States what the next line relies on: the character height times 0.05 must stay below one
  // pixel. A height of 16 gives 0.8; from 20 on the zoom would no longer be out of range.
  ASSERT_LT(height * 0.05, 1.0);
  EXPECT_EQ(pane->setZoom(0.05), 0);
  // A refused zoom returns 0 and leaves the geometry alone, so no half-applied scale remains.
  EXPECT_EQ(cells().geometry().columnEdge(1), before);
  EXPECT_EQ(pane->setZoom(2.0), 1);
  // Checked against one and a half times and not exactly double, because scaled font sizes are
  // rounded to whole pixels.
  EXPECT_GT(cells().geometry().columnEdge(1), before * 3 / 2);
  EXPECT_GT(cells().geometry().metrics().charHeight, height);
}

TEST_F(TablePane, CopyGoesThroughTheDialogToTheClipboard) {
  sheet->enterText(1, 1, vstring("a"));
  sheet->enterText(2, 1, vstring("b"));
  open();
  cells().setCurrentCell(1, 1);
  (void)cells().extendSelectionTo(2, 1);
  // OK without values of its own: the copy uses what the dialog was opened with.
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerOk);
  pane->copy();
  std::string plain;
  ASSERT_TRUE(ui->clipboard().data(ui::kPlainTextFormat, plain));
  // Columns are parted by a tab. Comparing three characters leaves open how the line ends.
  EXPECT_EQ(plain.substr(0, 3), "a\tb");
}

// Ctrl+C in the cells does what Edit > Copy does.
TEST_F(TablePane, CtrlCInTheCellsCopiesAsTheEditMenuDoes) {
  sheet->enterText(1, 1, vstring("a"));
  sheet->enterText(2, 1, vstring("b"));
  // With edit mode off there is no edit field that could take the key for its own text.
  sheet->settings().editMode = 0;
  open();
  cells().setCurrentCell(1, 1);
  (void)cells().extendSelectionTo(2, 1);
  ui->expectDialog("TAB_COPYFORMAT", ui::kAnswerOk);
  QTest::keyClick(pane->cellArea(), Qt::Key_C, Qt::ControlModifier);
  std::string plain;
  ASSERT_TRUE(ui->clipboard().data(ui::kPlainTextFormat, plain));
  EXPECT_EQ(plain.substr(0, 3), "a\tb");
  // The prepared answer was used up, so the key did open the copy dialog; the clipboard text alone
  // would not show that.
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

// The font command starts from cell A1's font and gives the whole table
// the chosen one; a part of the table needs a selection.
TEST_F(TablePane, TheFontCommandGivesTheWholeTableTheChosenFont) {
  open();
  // Static, so that the lambda can reach it without a capture.
  static TableFont offered;
  const FontDialog previous = installFontDialog([](TableFont& font, int64_t& /*colour*/) {
    offered = font;
    font.height = 20;
    font.weight = 700;
    return true;
  });
  const int16_t before = sheet->cellFont(0, 0).height;
  pane->paneCommand(gui::menucommand::kFont);
  (void)installFontDialog(previous);
  EXPECT_EQ(offered.height, before);
  // Cell (6, 9) is empty and far from the cursor; if it has the font, the command was not limited
  // to the selection.
  EXPECT_EQ(sheet->cellFont(6, 9).height, 20);
  EXPECT_EQ(sheet->cellFont(6, 9).weight, 700);
  ASSERT_NE(pane->cellArea(), nullptr);

  // Without a selection there is no part of the table to change. The next steps ask for just that,
  // with false for the whole-table argument.
  cells().clearCurrentCell();
  ASSERT_TRUE(cells().selection().isEmpty());
  ui->expectMessage("MSG_ERROR", 1);
  TableFont small = sheet->cellFont(0, 0);
  small.height = 8;
  pane->applyFont(false, small, 2);
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_NE(ui->shownMessages().back().text.find("No cells were selected. Font will not be changed"),
            std::string::npos);
  // The refusal came before any change: the height is still 20 and not the 8 that was offered.
  EXPECT_EQ(sheet->cellFont(6, 9).height, 20);
}

// The program's table font changed: a table that takes its font from it
// forgets the font it made and the pane measures the new one; a table
// object keeps its own.
TEST_F(TablePane, ResetFontsTakesTheProgramsTableFontAgain) {
  // The table lives on the stack and is not handed to its pane. It is declared before the view, so
  // the view is destroyed first and never outlives its table.
  DenseTable plain;
  plain.constructSized(3, 4, 100, false);
  TTableSubWindow view(nullptr, plain);
  view.resize(400, 300);
  view.show();
  ASSERT_EQ(view.onCreated(), 1);
  // Opens the fixture's sheet as well, as the counterpart that must not change.
  open();
  // Both fonts are taken before the setting changes, with the same arguments as in the checks
  // afterwards, so a difference can only come from the setting.
  const draw::FontSpec before = plain.fontObject(96, false, -1);
  const draw::FontSpec sheetBefore = sheet->fontObject(96, false, -1);
  const int32_t rowHeight = view.cellArea()->state().geometry().metrics().charHeight;
  // Changing the setting is not enough by itself; resetFonts on each pane is what makes the table
  // drop its old font.
  globalSettings().tableFont.heightPoints *= 2;
  view.resetFonts();
  pane->resetFonts();
  EXPECT_GT(plain.fontObject(96, false, -1).pixelHeight, before.pixelHeight * 1.5);
  ASSERT_NE(view.cellArea(), nullptr);
  // The product is formed before the division, so whole numbers lose little: a height of 15 gives
  // 45 / 2 = 22. Doubled points must clearly exceed that.
  EXPECT_GT(view.cellArea()->state().geometry().metrics().charHeight, rowHeight * 3 / 2) << "measured again";
  EXPECT_EQ(sheet->fontObject(96, false, -1), sheetBefore) << "a table object keeps its font";
}

// Insert and delete of a table object go through its dialog over the
// selection; the pane follows the table's new size.
TEST_F(TablePane, InsertAndDeleteGoThroughTheDialogOverTheSelection) {
  open();
  // Columns 2 to 3 and rows 3 to 4. With column 0 as A and row 0 as 1 this is C4 to D5, the texts
  // the dialog is expected to offer.
  cells().setCurrentCell(2, 3);
  (void)cells().extendSelectionTo(3, 4);
  // The scripted answer: insert, by columns, at C4, and 2 as the number of columns.
  ui::DialogValues v;
  v.setNumber(insdel::kInsertRadio, 0);
  v.setNumber(insdel::kColumnsRadio, 0);
  v.setText(insdel::kCellEdit, "C4");
  v.setText(insdel::kSecondEdit, "2");
  ui->expectDialog("TAB_DenseInsDel", ui::kAnswerOk, v);
  pane->paneCommand(gui::menucommand::kInsertObservations);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  // Looks at what the dialog was opened with, not at the answer; this shows that the pane turned
  // its selection into cell names.
  EXPECT_EQ(ui->dialogRequests()[0].values.text(insdel::kCellEdit), "C4");
  EXPECT_EQ(ui->dialogRequests()[0].values.text(insdel::kBottomRightText), "D5");
  // 8 columns and 2 inserted make 10. The letter C stood in column 2 and is now in column 4.
  EXPECT_EQ(sheet->columns(), 10);
  EXPECT_EQ(editText(*sheet, 4, 0), "C") << "the letters moved two columns right";
  // Column 9 did not exist when the pane opened; an edge beyond that of column 7 shows that the
  // geometry took in the new columns.
  EXPECT_GT(cells().geometry().columnEdge(9), cells().geometry().columnEdge(7));
  // Delete cells... opens the dialog with Delete chosen over the selection,
  // and its OK deletes.
  cells().setCurrentCell(2, 3);
  (void)cells().extendSelectionTo(3, 4);
  // The same values are used again with two changes: 1 chooses Delete, and the second field now
  // names the end cell D5 where it held a count before.
  v.setNumber(insdel::kInsertRadio, 1);
  v.setText(insdel::kSecondEdit, "D5");
  ui->expectDialog("TAB_DenseInsDel", ui::kAnswerOk, v);
  pane->paneCommand(gui::menucommand::kDeleteObservations);
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  const ui::DialogValues& asked = ui->dialogRequests()[1].values;
  EXPECT_EQ(asked.number(insdel::kInsertRadio), 1) << "Delete is the choice shown";
  EXPECT_EQ(asked.text(insdel::kCellLabel), "&Delete from cell:");
  EXPECT_EQ(asked.text(insdel::kCellEdit), "C4");
  EXPECT_EQ(asked.text(insdel::kSecondEdit), "D5");
  // C4 to D5 covers columns 2 and 3, the two inserted above, so the sheet is back at 8 columns and
  // C at column 2.
  EXPECT_EQ(sheet->columns(), 8) << "two columns deleted";
  EXPECT_EQ(editText(*sheet, 2, 0), "C") << "the letters moved back";
}

// The pane's menu items 4 and 6: the cell-format dialog and the save
// dialog work over the selection in table rows.
TEST_F(TablePane, CellFormatAndSaveWorkOverTheSelection) {
  // Starts with edit mode off, so the format command has to ask for it first.
  sheet->settings().editMode = 0;
  open();
  cells().setCurrentCell(2, 3);
  (void)cells().extendSelectionTo(4, 5);
  // Begins at -1 throughout, so a dialog that never ran cannot look like a block at the first
  // cell. Static for the same reason as above: the lambda takes no captures.
  static CellBlock formatted{-1, -1, -1, -1};
  const CellFormatDialog previousFormat =
      installCellFormatDialog([](Table& /*table*/, const CellBlock& block) {
        formatted = block;
        return true;
      });
  // Answers the question about switching edit mode on; with No the format dialog would not be
  // reached.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  pane->paneCommand(1214);
  (void)installCellFormatDialog(previousFormat);
  EXPECT_EQ(formatted.firstColumn, 2);
  EXPECT_EQ(formatted.firstRow, 3);
  EXPECT_EQ(formatted.lastColumn, 4);
  EXPECT_EQ(formatted.lastRow, 5);
  EXPECT_EQ(sheet->settings().editMode, 1) << "the confirmed dialog switched edit mode on";
  EXPECT_NE(pane->editLine(), nullptr) << "and the pane was built again with its edit line";

  // Receives a copy of the options as the dialog was offered them.
  static TableSaveOptions saved;
  const TableSaveDialog previousSave =
      installTableSaveDialog([](TableSaveOptions& options, const ui::NativeWindow*) {
        saved = options;
        // False declines the save, so no file is written and just the offered block is examined.
        return false;
      });
  pane->paneCommand(1216);
  (void)installTableSaveDialog(previousSave);
  // The same block as above, although the pane was built again in between.
  EXPECT_EQ(saved.firstColumn, 2);
  EXPECT_EQ(saved.lastRow, 5);
  // One message at most, which leaves room for the question about edit mode and for nothing else.
  EXPECT_TRUE(ui->shownMessages().size() <= 1) << "declining the save shows nothing";
}

TEST_F(TablePane, AnEstimationStyleTablePicture) {
  // Title, a merged header over two columns, rules and numbers; saved for
  // people to look at after a run.
  sheet->settings().editMode = 0;
  sheet->setTitle(vstring("Dependent Variable: Y"));
  const char* names[] = {"Variable", "Coefficient", "Std. Error", "t-Statistic", "Prob."};
  // The heading goes into column 1 and is then merged over columns 1 and 2, above Coefficient and
  // Std. Error.
  sheet->enterText(1, 1, vstring("Estimates"));
  sheet->mergeCells(1, 2, 1, 1);
  for (int32_t c = 0; c < 5; ++c) sheet->enterText(c, 2, vstring(names[c]));
  // Rule rows 3 and 7 enclose the numbers in rows 4 to 6.
  sheet->setRuleRow(3);
  const double values[3][4] = {
      {0.512, 0.101, 5.069, 0.0000}, {-1.250, 0.333, -3.754, 0.0003}, {2.0, 1.1, 1.818, 0.0722}};
  const char* vars[] = {"C", "X1", "X2"};
  for (int32_t r = 0; r < 3; ++r) {
    sheet->enterText(0, 4 + r, vstring(vars[r]));
    // Shifted one column right because column 0 holds the names: values[1][0], -1.250, lands in
    // column 1 of row 5, next to X1.
    for (int32_t c = 0; c < 4; ++c)
      sheet->setNumberJustified(1 + c, 4 + r, values[r][c], 9.4, cellformat::kRight);
  }
  sheet->setRuleRow(7);
  open();
  QApplication::processEvents();
  const QImage picture = pane->grab().toImage();
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  // The save below does not create folders. This call does nothing if the folder is already there.
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "estimation_table.png").string())));
  // A probe: the title strip carries dark text pixels.
  int32_t dark = 0;
  // Counts pixels with a grey value under 100 in the top 14 lines over the full width. More than
  // 10 rule out an empty strip without tying the test to a font.
  for (int32_t x = 0; x < picture.width(); ++x) {
    for (int32_t y = 0; y < 14; ++y) dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 10);
}

// A table declared at the command line opens in its window through the
// window services, and the window's pane is the table pane.
class TableWindows : public ::testing::Test {
 protected:
  // Builds the surroundings that opening an object needs: the engine services once per process,
  // then for each test the view services and a frame of known size.
  void SetUp() override {
    // A static initialised by a lambda runs once, however many tests use the fixture.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    // The services in place before are kept and put back in TearDown, because services_ dies with
    // the fixture and must not stay installed.
    previous_ = installObjectViewServices(&services_);
    area_.resize(1000, 800);
    gui::FrameState& frame = gui::frameState();
    // The frame state is global, so it is emptied before being filled; leftovers of another test
    // would change the sizes.
    frame = gui::FrameState{};
    frame.mdiArea = &area_;
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    // Fixed character widths make window sizes come out the same on each machine; the width test
    // further down computes with this 7.
    frame.metrics.tableCharWidth = 7;
    frame.metrics.frameClient = {1000, 800};
  }
  void TearDown() override {
    // Works on a copy of the list, since closing a window may take it out of the list while the
    // loop is running.
    const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
    for (gui::TBaseWindow* w : open) w->closeWindow();
    // Widgets given to deleteLater go when this event is delivered. It is sent here so that they
    // are gone before the services and the frame state are taken away.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)installObjectViewServices(previous_);
    // Drops the pointer to area_ before area_ itself is destroyed.
    gui::frameState() = gui::FrameState{};
    threadErrorClear();
  }
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  gui::WindowViewServices services_;
  ObjectViewServices* previous_ = nullptr;
  QMdiArea area_;
};

TEST_F(TableWindows, ANamedTableShowsInTheTablePaneOfItsWindow) {
  // Named into the page as a declaration names it.
  auto* made = new DenseSheet;
  // Built with new and without setOwnedByPane: once named, the object belongs to the page and not
  // to a window.
  made->constructSized(3, 4, 100, true);
  made->enterText(1, 1, vstring("cell"));
  ASSERT_TRUE(made->assignName(vstring("T1"), true, true));
  nobject* t1 = activePage()->findObject(vstring("T1"), 0, false);
  // The page must hold this very object and not a copy, or the checks on the window would look at
  // another table.
  ASSERT_EQ(t1, made);
  // Naming the table may already have opened a window; a new one is asked for only if none is
  // found.
  gui::TNOBWindow* window = gui::findWindowOfObject(*t1);
  if (window == nullptr)
    window = dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(*t1, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr) << "tables get the table pane";
  EXPECT_EQ(pane->cellArea()->state().cellText(1, 1), "cell");
  // isVisibleTo asks whether the pane would show if the window did. A plain isVisible would fail
  // here, because the MDI area is never shown.
  EXPECT_TRUE(pane->cellArea()->isVisibleTo(window));
}

// The strip's CellFmt button, a view of the table run by its window, reads
// the cell the pane has selected: it asks to switch edit mode on, never
// that no cell is selected.
TEST_F(TableWindows, TheStripsCellFormatReadsTheSelectedCell) {
  auto* made = new DenseSheet;
  made->constructSized(3, 4, 100, true);
  ASSERT_TRUE(made->assignName(vstring("T2"), true, true));
  auto* window = dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(*made, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  // Sets the cursor in the pane; the command below goes to the window, which has to find this cell
  // through its pane.
  pane->cellArea()->state().setCurrentCell(1, 2);
  static CellBlock formatted{-1, -1, -1, -1};
  const CellFormatDialog previousFormat = installCellFormatDialog([](Table&, const CellBlock& block) {
    formatted = block;
    return true;
  });
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  window->onCommand(gui::menucommand::kFirstView + 12);
  (void)installCellFormatDialog(previousFormat);
  // The message text is evaluated only on failure, so front() is not called on the empty list.
  EXPECT_TRUE(ui_->unexpectedMessages().empty()) << ui_->unexpectedMessages().front().text;
  EXPECT_EQ(formatted.firstColumn, 1);
  // The dialog works in rows of the table and the cursor in rows of the view; tableRow converts,
  // so the check holds even where the two differ.
  EXPECT_EQ(formatted.lastRow, pane->cellArea()->state().tableRow(2));
}

// Table Options' Apply changes the cells while the sheet stays open, and the
// window shows the change at once: a row made three lines high is three
// lines high in the pane before the sheet closes; its OK shows the next
// change as well.
TEST_F(TableWindows, TableOptionsApplyAndOkRedrawTheWindowAtOnce) {
  installTableOptionsSheet();
  auto* made = new DenseSheet;
  made->constructSized(3, 4, 100, true);
  // Edit mode is on from the start, so the command opens the sheet without a question first.
  made->settings().editMode = 1;
  ASSERT_TRUE(made->assignName(vstring("T3"), true, true));
  auto* window = dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(*made, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<TTableSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  TableSection& cells = pane->cellArea()->state();
  cells.setCurrentCell(1, 2);
  const int32_t view = 2;
  const int32_t before = cells.geometry().rowHeightPixels(view);
  ASSERT_GT(before, 0);
  // Filled inside the callback, while the sheet is still open; measuring after the run would only
  // show the effect of OK.
  int32_t applied = 0;
  gui::ScriptedDialogs script;
  script.expect({tableoptions::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
                   auto* height = qobject_cast<QLineEdit*>(sheet.item(formatctl::kRowHeight));
                   ASSERT_NE(height, nullptr);
                   // Selects the old text so that the typed digit replaces it; otherwise 3 might
                   // be added to a number already there.
                   height->selectAll();
                   QTest::keyClicks(height, "3");
                   auto* apply = qobject_cast<QAbstractButton*>(sheet.item(gui::kApplyButtonId));
                   ASSERT_NE(apply, nullptr);
                   // click() on a disabled button does nothing, so the test would go on without an
                   // Apply.
                   ASSERT_TRUE(apply->isEnabled()) << "the typed height enables Apply";
                   apply->click();
                   // Read straight after the click with no event loop in between, so the row must
                   // already have been measured again.
                   applied = cells.geometry().rowHeightPixels(view);
                   height->selectAll();
                   // 5 is typed and not applied; the scripted button 1 that ends the sheet has to
                   // bring it into the table.
                   QTest::keyClicks(height, "5");
                 }});
  // Returns after the sheet has closed, so the checks below see the state after OK.
  window->onCommand(gui::menucommand::kFirstView + 12);
  // No expected dialog is left over: the sheet really opened and the callback ran.
  EXPECT_EQ(script.pending(), 0u);
  // More than twice the old height, and not exactly three times, leaves room for padding and rule
  // pixels in a row.
  EXPECT_GT(applied, before * 2) << "Apply redrew the row three lines high";
  EXPECT_GT(cells.geometry().rowHeightPixels(view), applied) << "OK redrew it five lines high";
}

TEST_F(TableWindows, ATablesOwnWindowTakesTheTablesWidth) {
  auto* made = new DenseSheet;
  made->constructSized(3, 4, 100, true);
  ASSERT_TRUE(made->assignName(vstring("T2"), true, true));
  gui::TTableWindow* window = gui::openTableWindow(*made);
  // The calculated 270 is below the least width of 40 characters of 7 pixels, so 280 wins.
  ASSERT_NE(window, nullptr);
  ASSERT_NE(dynamic_cast<TTableSubWindow*>(window->pane()), nullptr);
  // Three columns of ten 7-pixel characters with the bar and six more
  // characters come to 270 pixels: the 40 characters' least is 280.
  EXPECT_EQ(window->initialWidth(), 280);
  ASSERT_NE(window->subWindow(), nullptr);
  EXPECT_EQ(window->subWindow()->width(), 280);
  // The window is also registered under its table, so a later request finds this one and need not
  // open a second.
  EXPECT_EQ(gui::findWindowOfObject(*made), window);
}

// A group's spreadsheet: the selected member leaves the group after the
// questions, names typed into the insert dialog go in before the selected
// member, and a selected member opens in its own window.
TEST_F(TableWindows, GroupSheetMembersLeaveComeInAndOpenFromThePane) {
  // Run as command lines, so the series and the group are made in the page as a user would make
  // them. Names come back in capitals, hence G and X below.
  for (const char* line : {"series x = 1", "series y = 2", "series z = 3", "group g x y z"})
    executeCommandText(line, true);
  auto* group = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(group, nullptr);
  auto* sheet = new GroupSpreadSheet(*group);
  sheet->setOwnedByPane(true);
  sheet->settings().editMode = 0;
  // Lives on the stack without a window of its own; the commands are sent to the pane directly. It
  // goes before the fixture's page, which holds the group.
  TTableSubWindow pane(nullptr, *sheet);
  pane.resize(600, 300);
  pane.show();
  ASSERT_EQ(pane.onCreated(), 1);
  // Good until edit mode builds the pane again; the code after that point asks for the section
  // anew.
  TableSection& cells = pane.cellArea()->state();
  // Reads the group itself and not the sheet, so the checks show what was really changed in the
  // object.
  auto memberNames = [&] {
    std::vector<std::string> names;
    for (int32_t i = 0; i < group->count(); ++i) names.emplace_back(group->memberAt(i)->name());
    return names;
  };

  // Column 0 holds the observation labels, so members start at column 1 and column 2 is Y.
  cells.setCurrentCell(2, 1);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  pane.paneCommand(gui::menucommand::kRemoveSeries);
  EXPECT_EQ(memberNames(), (std::vector<std::string>{"X", "Y", "Z"})) << "No to edit mode changes nothing";
  // Two answers in order: the first lets edit mode come on, the second confirms the removal. After
  // the earlier No the mode was still off, so the first question comes again.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  pane.paneCommand(gui::menucommand::kRemoveSeries);
  EXPECT_EQ(memberNames(), (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(sheet->settings().editMode, 1);
  ASSERT_NE(pane.editLine(), nullptr) << "edit mode built the pane again";

  // The group is now X, Z, so column 2 is Z, and the new names go in front of it.
  pane.cellArea()->state().setCurrentCell(2, 1);
  ui::DialogValues typed;
  // Two names parted by a blank, in small letters. They keep their order, and X is taken although
  // it is already a member: X, Y, X, Z.
  typed.setText(insdel::kSeriesEdit, "y x");
  ui_->expectDialog("GROUP_INSERTSERIES", ui::kAnswerOk, typed);
  pane.paneCommand(gui::menucommand::kInsertSeries);
  EXPECT_EQ(memberNames(), (std::vector<std::string>{"X", "Y", "X", "Z"}));

  // Z has moved to column 4 after the two insertions.
  pane.cellArea()->state().setCurrentCell(4, 1);
  pane.paneCommand(gui::menucommand::kOpenSelected);
  EXPECT_NE(gui::findWindowOfObject(*activePage()->findObject(vstring("Z"), 0, false)), nullptr);
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

// The View menu's transpose and sample switches reach a group's sheet and
// stay with the group.
TEST_F(TableWindows, TransposeAndSampleSwitchesOfAGroupSheet) {
  // The sample is cut to the first five observations, so that showing the sample only is a
  // different view from showing the whole page.
  for (const char* line : {"series x = 1", "series y = 2", "group g x y", "smpl 1 5"})
    executeCommandText(line, true);
  auto* group = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(group, nullptr);
  auto* sheet = new GroupSpreadSheet(*group);
  sheet->setOwnedByPane(true);
  TTableSubWindow pane(nullptr, *sheet);
  pane.resize(600, 300);
  pane.show();
  ASSERT_EQ(pane.onCreated(), 1);
  ASSERT_FALSE(sheet->isTransposed());
  // The starting value is read and not assumed; the test asks just that the switch turns it over.
  const bool sampleOnly = sheet->isSampleOnly();
  pane.toggleTranspose();
  EXPECT_TRUE(sheet->isTransposed());
  // A second sheet made for the moment from the same group shows where the choice is stored.
  EXPECT_TRUE(GroupSpreadSheet(*group).isTransposed()) << "the group's next sheet is transposed too";
  // Turned back, so that the members are columns again for the sort checks below.
  pane.toggleTranspose();
  EXPECT_FALSE(sheet->isTransposed());
  pane.toggleSample();
  EXPECT_NE(sheet->isSampleOnly(), sampleOnly);
  executeCommandText("smpl @all", true);

  // Descending by the current member (Y, column 2), then ascending by X.
  pane.cellArea()->state().setCurrentCell(2, 1);
  // The command takes its key from the column of the cursor.
  pane.paneCommand(gui::menucommand::kSortDescending);
  int32_t keys[3] = {0, 0, 0};
  uint8_t option = 0;
  group->sortKeys(keys, option);
  // A key is the number of the member, negative for descending: -2 is the second member, Y, from
  // high to low.
  EXPECT_EQ(keys[0], -2);
  pane.cellArea()->state().setCurrentCell(1, 1);
  pane.paneCommand(gui::menucommand::kSortAscending);
  group->sortKeys(keys, option);
  // The new choice takes the first place: X, ascending, reads 1 and the -2 is no longer in front.
  EXPECT_EQ(keys[0], 1);
}

// A group's sheet, in columns and transposed: the headers draw the names and
// the observation labels, each once, and the cells only the values.
TEST_F(TableWindows, AGroupSheetShowsNamesAndLabelsOnceInTheHeaders) {
  // The series start at 50 and 70, so a value in the cells cannot be taken for one of the
  // observation labels 1 to 3.
  for (const char* line : {"series x = 50 + @trend", "series y = 70 + @trend", "group g x y"})
    executeCommandText(line, true);
  auto* group = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(group, nullptr);
  auto* sheet = new GroupSpreadSheet(*group);
  sheet->setOwnedByPane(true);
  TTableSubWindow pane(nullptr, *sheet);
  pane.resize(600, 300);
  pane.show();
  ASSERT_EQ(pane.onCreated(), 1);
  // Switches the section's painter to recording and makes it paint once through grab(), then
  // collects the texts drawn. A multiset keeps repeats, so a name drawn twice counts as 2 and
  // fails the check.
  const auto drawn = [&](gui::TTableWinSection* section) {
    section->painter().setRecording(true);
    (void)section->grab();
    std::multiset<std::string> texts;
    for (const auto& d : section->painter().drawn()) texts.insert(d.text);
    return texts;
  };
  for (const bool transposed : {false, true}) {
    SCOPED_TRACE(transposed ? "transposed" : "in columns");
    // Toggles only when needed, so the loop works whichever way the sheet starts.
    if (sheet->isTransposed() != transposed) pane.toggleTranspose();
    ASSERT_NE(pane.topHeader(), nullptr);
    ASSERT_NE(pane.leftHeader(), nullptr);
    // Back to the origin, so that the first observations and the first value are in view and get
    // drawn.
    pane.scroller()->scrollTo(0, 0);
    const auto cells = drawn(pane.cellArea());
    // Transposing swaps the two headers: names go to the left and observation labels to the top.
    const auto names = drawn(transposed ? pane.leftHeader() : pane.topHeader());
    const auto labels = drawn(transposed ? pane.topHeader() : pane.leftHeader());
    for (const char* name : {"X", "Y"}) {
      EXPECT_EQ(names.count(name), 1u) << name;
      EXPECT_EQ(cells.count(name), 0u) << name;
    }
    for (const char* label : {"1", "2", "3"}) {
      EXPECT_EQ(labels.count(label), 1u) << label;
      EXPECT_EQ(cells.count(label), 0u) << label;
    }
    // The sum accepts either way of writing the number and still demands that it is drawn just
    // once.
    EXPECT_EQ(cells.count("50.00000") + cells.count("50"), 1u) << "the first value shows in the cells";
  }
  // The group remembers its direction, so the sheet is left in columns as a new group has it.
  if (sheet->isTransposed()) pane.toggleTranspose();
}

// Series dragged from the page's list onto a group's spreadsheet go in
// before the member under the pointer, or at the end over the observation
// column; what is neither a series, a group nor a sample is refused.
TEST_F(TableWindows, SeriesDroppedOnAGroupSheetJoinTheGroup) {
  for (const char* line : {"series x = 1", "series y = 2", "series z = 3", "series w = 4", "group g x y"})
    executeCommandText(line, true);
  // A table is an object of the page but no series, group or sample, so it serves as the thing to
  // refuse.
  auto* table = new DenseSheet;
  table->constructSized(2, 2, 100, true);
  ASSERT_TRUE(table->assignName(vstring("S"), true, true));
  // Makes sure the preparation went well before the drops are judged.
  ASSERT_FALSE(threadErrorPending());
  auto* group = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(group, nullptr);
  auto* sheet = new GroupSpreadSheet(*group);
  sheet->setOwnedByPane(true);
  TTableSubWindow pane(nullptr, *sheet);
  pane.resize(600, 300);
  pane.show();
  ASSERT_EQ(pane.onCreated(), 1);
  ASSERT_NE(pane.dropTarget(), nullptr);
  gui::TWFWindow* list = gui::openWorkfileWindow(*page_.book());
  ASSERT_NE(list, nullptr);
  // Used as a mark of where the drag began: the target compares it with the page's list, and a
  // null source is refused below.
  const void* source = list->listPane();
  auto named = [](const char* name) { return activePage()->findObject(vstring(name), 0, false); };
  // Centre of a column in the first row below the header, in the coordinates of the cell area.
  auto at = [&](int32_t c) {
    const tablegeom::Rect r = pane.cellArea()->state().cellRect(c, 1);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };

  // Despite its name it holds the table S. Dragging it is refused from the right source and over a
  // valid column, so the kind of object is the reason.
  objectList scalar;
  (void)scalar.append(named("S"));
  EXPECT_EQ(pane.dropTarget()->dragOverObjects(source, &scalar, at(1).x(), at(1).y(), false), gui::kDropNone);
  objectList z;
  (void)z.append(named("Z"));
  // The same Z that is accepted two lines on; here just the source differs.
  EXPECT_EQ(pane.dropTarget()->dragOverObjects(nullptr, &z, at(1).x(), at(1).y(), false), gui::kDropNone)
      << "not from the page's list";
  EXPECT_EQ(pane.dropTarget()->dragOverObjects(source, &z, at(2).x(), at(2).y(), false), gui::kDropCopy);
  // Starts at none, so the copy effect read afterwards was written by the drop.
  int32_t effect = gui::kDropNone;
  // Over column 2, which is Y, so Z goes in front of it: X, Z, Y.
  pane.dropTarget()->dropObjects(source, &z, at(2).x(), at(2).y(), &effect, false);
  EXPECT_EQ(effect, gui::kDropCopy);
  objectList w;
  (void)w.append(named("W"));
  // Column 0 holds the observation labels and no member, so W goes to the end.
  pane.dropTarget()->dropObjects(source, &w, at(0).x(), at(0).y(), &effect, false);
  std::vector<std::string> names;
  for (int32_t i = 0; i < group->count(); ++i) names.emplace_back(group->memberAt(i)->name());
  EXPECT_EQ(names, (std::vector<std::string>{"X", "Z", "Y", "W"}));
  // The drops are done without asking or reporting anything.
  EXPECT_TRUE(ui_->shownMessages().empty()) << ui_->shownMessages()[0].text;
  (void)scalar.truncate(0);
  (void)z.truncate(0);
  (void)w.truncate(0);
}

}  // namespace
}  // namespace tamrix
