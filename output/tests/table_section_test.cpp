// The rules of a table pane's cell area without widgets: keys and merged
// spans, the ordered selection with its minimal repaints, and block moves by
// dragging a selection edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/table/dense_sheet.h"
#include "output/table/table_section.h"
#include "output/tests/table_cells.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using tablegeom::Metrics;
using tablegeom::PaneShape;
using tablegeom::Rect;

using testing::textAt;

// Drives a TableSection directly, with no widget behind it. A test sizes a DenseTable, builds the
// section with font metrics and a pane shape, gives it a client size where pixels matter, sets a
// current cell and then sends keys or selection calls. The section works on the table it was given
// and does not copy its settings: a change to them takes effect at the next key. Results are read
// from the returned outcome, the current cell, the selection and the repainted rectangles.
class TableSections : public testing::ThreadErrorFixture {};

// One key stroke. With the defaults {K::Right} is a plain key, {K::Right, true} adds shift and
// {K::Right, false, true} adds ctrl.
struct Press {
  TableKey key;
  bool shift = false;
  bool ctrl = false;
};

// A start cell, the keys sent from it, and the current cell and selection expected afterwards. The
// selection lists left column, top row, right column and bottom row, all inclusive: {2, 2, 4, 2}
// is the merged span.
struct KeyCase {
  const char* name;
  int32_t startColumn;
  int32_t startRow;
  std::vector<Press> keys;
  int32_t column;
  int32_t row;
  CellRange selection;
};

TEST_F(TableSections, KeysMoveTheCurrentCellAndTheFarCorner) {
  // Eight columns, six rows; columns 2 to 4 of row 2 are one span anchored
  // at its left end; row 4 holds texts in columns 0 to 2 and 6.
  DenseTable t;
  t.constructSized(8, 6, 100, false);
  t.mergeCells(2, 4, 2, 2);
  for (const int32_t c : {0, 1, 2, 6}) t.putText(c, 4, vstring("x"));
  using K = TableKey;
  // A plain key moves the current cell and shrinks the selection to it; shift keeps the current
  // cell and moves the opposite corner. From column 5, shift with right, left, left takes that
  // corner to 6, 5 and 4, so the selection is 4 to 5. A corner that reaches column 2 of row 2
  // touches the span, and the selection widens to column 4. Leaving the span downwards returns to
  // column 3, where the cursor entered, and not to the anchor.
  const std::vector<KeyCase> cases = {
      {"right into the anchor, then past the span", 1, 2, {{K::Right}, {K::Right}}, 5, 2, {5, 2, 5, 2}},
      {"enter acts as right", 1, 2, {{K::Enter}, {K::Enter}}, 5, 2, {5, 2, 5, 2}},
      {"tab acts as enter", 1, 2, {{K::Tab}}, 2, 2, {2, 2, 4, 2}},
      {"down into the span goes to its anchor", 3, 1, {{K::Down}}, 2, 2, {2, 2, 4, 2}},
      {"down out of the span returns to the column", 3, 1, {{K::Down}, {K::Down}}, 3, 3, {3, 3, 3, 3}},
      {"left into the span goes to its anchor", 5, 2, {{K::Left}}, 2, 2, {2, 2, 4, 2}},
      {"right at the last column wraps", 7, 0, {{K::Right}}, 0, 1, {0, 1, 0, 1}},
      {"shift right at the last column stays", 7, 0, {{K::Right, true}}, 7, 0, {7, 0, 7, 0}},
      {"left at column 0 wraps back", 0, 2, {{K::Left}}, 7, 1, {7, 1, 7, 1}},
      {"shift moves the far corner", 6, 0, {{K::Right, true}, {K::Down, true}}, 6, 0, {6, 0, 7, 1}},
      {"shift back shrinks from the far side",
       5,
       1,
       {{K::Right, true}, {K::Left, true}, {K::Left, true}},
       5,
       1,
       {4, 1, 5, 1}},
      {"a selection grows over a span it crosses",
       0,
       0,
       {{K::Down, true}, {K::Down, true}, {K::Right, true}, {K::Right, true}},
       0,
       0,
       {0, 0, 4, 2}},
      {"ctrl right to the end of a filled run", 0, 4, {{K::Right, false, true}}, 2, 4, {2, 4, 2, 4}},
      {"ctrl right over an empty run and one further", 2, 4, {{K::Right, false, true}}, 6, 4, {6, 4, 6, 4}},
      {"ctrl left back over the empty run", 6, 4, {{K::Left, false, true}}, 2, 4, {2, 4, 2, 4}},
      {"down stops at the last row", 0, 5, {{K::Down}}, 0, 5, {0, 5, 0, 5}},
      {"home", 5, 5, {{K::Home}}, 0, 0, {0, 0, 0, 0}},
      {"end goes to the last cell of the used extent", 0, 0, {{K::End}}, 7, 5, {7, 5, 7, 5}},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    // The table is shared by the cases, but each gets a new section, so no cursor or selection
    // carries over.
    TableSection s(t, 0);
    s.build(Metrics{16, 8}, PaneShape{});
    s.geometry().setClientSize(600, 400);
    s.setCurrentCell(k.startColumn, k.startRow);
    // Moved is also the answer where the border keeps the cell in place, as with down in the last
    // row.
    for (const Press& p : k.keys) EXPECT_EQ(s.moveCursor(p.key, p.shift, p.ctrl, 1), KeyOutcome::Moved);
    EXPECT_EQ(s.currentColumn(), k.column);
    EXPECT_EQ(s.currentRow(), k.row);
    EXPECT_EQ(s.selection(), k.selection);
  }
}

TEST_F(TableSections, EscapeAndDeleteAskThePane) {
  DenseTable t;
  t.constructSized(3, 3, 100, false);
  TableSection s(t, 0);
  s.build(Metrics{16, 8}, PaneShape{});
  s.setCurrentCell(1, 1);
  // Delete is answered with an outcome, which leaves the clearing to the caller.
  EXPECT_EQ(s.moveCursor(TableKey::Delete, false, false, 1), KeyOutcome::ClearSelection);
  EXPECT_EQ(s.moveCursor(TableKey::Escape, false, false, 1), KeyOutcome::Moved);
  EXPECT_EQ(s.currentColumn(), -1) << "outside edit mode Escape clears the current cell";
  EXPECT_TRUE(s.selection().isEmpty());
  // With no current cell an arrow key has nothing to start from and reports Nothing.
  EXPECT_EQ(s.moveCursor(TableKey::Right, false, false, 1), KeyOutcome::Nothing);
  // In edit mode Escape means reloading the editor, even now that there is no current cell.
  t.settings().editMode = 1;
  EXPECT_EQ(s.moveCursor(TableKey::Escape, false, false, 1), KeyOutcome::ReloadEditor);
}

TEST_F(TableSections, ARowHeaderMakesTheWrapLandOnColumnOne) {
  DenseTable t;
  t.constructSized(3, 3, 100, false);
  TableSection s(t, 0);
  // The shape has a row header in column 0, so a wrap from the last column goes to column 1 of the
  // next row; without the header it would go to column 0.
  s.build(Metrics{16, 8}, PaneShape{true, true, false, false, true});
  s.setCurrentCell(2, 0);
  (void)s.moveCursor(TableKey::Right, false, false, 1);
  EXPECT_EQ(s.currentColumn(), 1);
  EXPECT_EQ(s.currentRow(), 1);
}

TEST_F(TableSections, SelectionChangesRepaintOnlyTheStripsThatChanged) {
  DenseTable t;
  t.constructSized(6, 10, 100, true);
  TableSection s(t, 0);
  s.build(Metrics{19, 10}, PaneShape{});
  s.geometry().setClientSize(600, 400);
  std::vector<Rect> painted;
  // Collects every rectangle the section asks to repaint, in order, in place of a window.
  s.setInvalidator([&](const Rect& r) { painted.push_back(r); });
  s.setCurrentCell(1, 2);
  // Setting the current cell repaints too, so the list is emptied before the change under test.
  painted.clear();
  EXPECT_TRUE(s.extendSelectionTo(1, 4));
  ASSERT_EQ(painted.size(), 1u);
  // Rows 3 and 4 of column 1: 100 pixels wide, 20 high, enlarged 2 up and
  // left, 1 down and right.
  EXPECT_EQ(painted[0], (Rect{98, 58, 201, 101}));
  painted.clear();
  EXPECT_FALSE(s.extendSelectionTo(1, 4)) << "unchanged";
  EXPECT_TRUE(painted.empty());
  // Column 2 joins over rows 2 to 4, which lie at 40 to 100 pixels. The margins of 2 and 1 turn
  // that into 38 to 101, and columns 0 and 1 are left alone.
  EXPECT_TRUE(s.extendSelectionTo(2, 4));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], (Rect{198, 38, 301, 101})) << "only column 2";
  painted.clear();
  s.setCurrentCell(1, 0);
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back().left, 0) << "row 0 repaints across the width";
  EXPECT_EQ(painted.back().right, 600);
}

TEST_F(TableSections, WholeRowsAndColumnsFromTheHeaders) {
  DenseTable t;
  t.constructSized(4, 5, 100, false);
  TableSection s(t, 0);
  s.build(Metrics{16, 8}, PaneShape{});
  // The columns come in reverse, as when a header drag runs to the left, and the selection still
  // has the smaller one first.
  s.selectColumns(2, 1);
  EXPECT_EQ(s.selection(), (CellRange{1, 0, 2, 4}));
  EXPECT_TRUE(s.spansAllRows());
  EXPECT_FALSE(s.spansAllColumns());
  s.selectRows(3, 3);
  EXPECT_EQ(s.selection(), (CellRange{0, 3, 3, 3}));
  EXPECT_TRUE(s.spansAllColumns());
}

// A sheet of 10 columns and 5 rows whose top row holds the letters a to j, so one string shows
// where a block went. Columns are 100 pixels wide and rows 20 high. A move has three steps:
// beginBlockDrag takes hold of a selection edge, releaseBlockDrag works out the shift or the
// error, and applyBlockMove changes the sheet.
class BlockMoves : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    sheet.constructSized(10, 5, 100, true);
    for (int32_t c = 0; c < 10; ++c) {
      const char text[2] = {static_cast<char>('a' + c), 0};
      sheet.enterText(c, 0, vstring(text));
    }
    section = std::make_unique<TableSection>(sheet, 0);
    section->build(Metrics{19, 10}, PaneShape{});
    section->geometry().setClientSize(1000, 200);
  }
  // Joins the ten cells of row 0 with "." for an empty one, so an emptied source and a letter in
  // the wrong column both show in the text.
  std::string rowZero() {
    std::string s;
    for (int32_t c = 0; c < 10; ++c) {
      const std::string t = textAt(sheet, c, 0);
      s += t.empty() ? "." : t;
    }
    return s;
  }
  // Declared before the section, which works on it, so that the section is destroyed first.
  DenseSheet sheet;
  std::unique_ptr<TableSection> section;
};

TEST_F(BlockMoves, ABlockDraggedPastTheLastColumnStopsThere) {
  section->setCurrentCell(2, 0);
  (void)section->extendSelectionTo(3, 1);
  // Columns are 100 pixels wide: the left edge of column 2 is at x = 200.
  ASSERT_TRUE(section->beginBlockDrag(201, 10));
  // The release is over column 9, a shift of 7 from column 2, but the block is two columns wide
  // and would end at column 10. The shift is cut to 6 and the block ends on the last column.
  const BlockMove move = section->releaseBlockDrag(950, 10);
  EXPECT_TRUE(move.moves);
  EXPECT_EQ(move.columnShift, 6);
  EXPECT_EQ(move.rowShift, 0);
  section->applyBlockMove(move);
  EXPECT_EQ(rowZero(), "ab..efghcd") << "columns 2 and 3 land on 8 and 9";
  EXPECT_EQ(section->selection(), (CellRange{8, 0, 9, 1}));
  EXPECT_EQ(section->currentColumn(), 8);
}

TEST_F(BlockMoves, LeftOfTheFirstColumnIsError1557AndNothingMoves) {
  section->setCurrentCell(1, 0);
  (void)section->extendSelectionTo(4, 0);
  ASSERT_TRUE(section->beginBlockDrag(499, 10)) << "the right edge of column 4";
  // Within 6 pixels left of the block's left edge: a shift of 1 - 4.
  const BlockMove move = section->releaseBlockDrag(97, 10);
  // A shift of -3 would put column 1 at -2. Unlike a drag past the right end, this is refused and
  // not cut short.
  EXPECT_FALSE(move.moves);
  EXPECT_EQ(move.error, 1557);
  EXPECT_EQ(move.columnShift, -3);
  // Applying a refused move must leave the sheet as it was, so a caller may pass on any result of
  // a release.
  section->applyBlockMove(move);
  EXPECT_EQ(rowZero(), "abcdefghij");
  EXPECT_FALSE(section->isDragging());
}

TEST_F(BlockMoves, AReleaseOutsideTheCellsMovesNothing) {
  section->setCurrentCell(2, 0);
  ASSERT_TRUE(section->beginBlockDrag(200, 10));
  // Five rows of 20 pixels end at y = 100, so 150 is outside the cells. The drag ends without a
  // move and without an error.
  const BlockMove move = section->releaseBlockDrag(500, 150);  // below the five rows
  EXPECT_FALSE(move.moves);
  EXPECT_EQ(move.error, 0);
  EXPECT_FALSE(section->isDragging());
  EXPECT_FALSE(section->beginBlockDrag(250, 10)) << "inside the cell, not on its edge";
}

TEST_F(BlockMoves, RowsMoveWithTheBlockInTablesOtherThanGroups) {
  section->setCurrentCell(0, 0);
  ASSERT_TRUE(section->beginBlockDrag(99, 10));
  // Row 3 covers 60 to 79 pixels. The x of 50 is still in column 0, so only the row changes.
  const BlockMove move = section->releaseBlockDrag(50, 70);  // row 3, same column
  EXPECT_TRUE(move.moves);
  EXPECT_EQ(move.columnShift, 0);
  EXPECT_EQ(move.rowShift, 3);
  section->applyBlockMove(move);
  EXPECT_EQ(textAt(sheet, 0, 3), "a");
  // The block is moved and not copied: its old cell is empty afterwards.
  EXPECT_EQ(textAt(sheet, 0, 0), "");
}

}  // namespace
}  // namespace tamrix
