// Dense tables and sheets: growth on write, structural changes with their
// borders and row flags, range copies, freezing, typed entry, the used
// extent, and the table's rows, columns and cell checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/table/dense_sheet.h"
#include "output/table/table_entries.h"
#include "output/tests/table_cells.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using cellformat::kBorders;
using cellformat::kBottomBorder;
using cellformat::kDoubleRule;
using cellformat::kLeftBorder;
using cellformat::kRightBorder;
using cellformat::kTopBorder;

using testing::textAt;

// Builds small tables and sheets, changes their structure and checks what each cell, border, row
// flag and shared store holds afterwards. DenseTable grows when written to and owns the texts its
// slots refer to; DenseSheet adds typed entry, block moves and the used extent; the plain Table
// has geometry and row flags but no cells. Calls that refuse their arguments leave an error
// pending on the thread, so a test that provokes one checks it and then clears it before going on.
class DenseTables : public testing::ThreadErrorFixture {};

TEST_F(DenseTables, WritingBeyondTheEndGrowsAndReadingDoesNot) {
  DenseTable t;
  t.constructSized(3, 3, 100, false);
  // Reading outside the table gives null, leaves the size alone and sets no error; the error code
  // at the end of the test covers this read as well.
  EXPECT_EQ(t.cellAt(10, 10), nullptr);
  EXPECT_EQ(t.columns(), 3);
  t.putNumber(10, 10, 7.0);
  // The indexes are zero-based, so a write at 10 needs eleven columns and eleven rows.
  EXPECT_EQ(t.columns(), 11);
  EXPECT_EQ(t.rows(), 11);
  EXPECT_EQ(textAt(t, 10, 10), "7.000000")
      << "the default display word: nine characters with the blank dropped";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The geometry and slots of a table, for comparing two.
class OpenTable : public DenseTable {
 public:
  // Opens the inherited geometry for reading only; tests still change it through the table's own
  // methods.
  const Geometry& geometry() const { return geometry_; }
};

// Lays the slots end to end in their byte form, so one comparison covers kinds, formats, contents
// and order. Slot i starts at i * kBytes, and the buffer is sized for exactly that many.
std::vector<uint8_t> slotBytes(const DenseTable& t) {
  std::vector<uint8_t> bytes(t.slots().size() * CellSlot::kBytes);
  for (size_t i = 0; i < t.slots().size(); ++i) t.slots()[i].toBytes(bytes.data() + i * CellSlot::kBytes);
  return bytes;
}

// A write past the last row grows the table in place; it must leave what
// inserting the same rows at the end leaves (a block of every column, which
// rebuilds the table): the same slots, with the empty cells of the old rows
// carried (their font, indent and display back to the new sheet's), the
// same widths, heights and row flags, and the same use counts of fonts and
// colours. Between growths each step formats and fills cells of old and new
// rows, empty ones among them, and once changes the default display word.
TEST_F(DenseTables, WritingPastTheLastRowGrowsAsInsertingRowsAtTheEndDoes) {
  OpenTable grown;
  OpenTable inserted;
  grown.constructSized(3, 2, 100, true);
  inserted.constructSized(3, 2, 100, true);
  // The default display word is a global setting that step 20 changes, so it is saved here and put
  // back after the loop for the tests that follow.
  const uint32_t display = globalSettings().defaultDisplayFormat.numberWord;
  TableFont bold = defaultTableFont();
  bold.weight = 700;
  for (int32_t step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    if (step == 20) globalSettings().defaultDisplayFormat.numberWord = 0x2A;
    // Both tables get the same edits in the same order; after that they may differ only by the way
    // they grow.
    for (OpenTable* t : {&grown, &inserted}) {
      // Both tables have the same last row here, because the step before ended by asserting equal
      // row counts.
      const int32_t last = t->rows() - 1;
      const int32_t c = step % 3;
      // The column is step % 3 and the case step % 6, so each case meets one column: the font goes
      // to column 0, the indent to 1, the long text to 2. The display word goes to (2 + 1) % 3 =
      // 0.
      switch (step % 6) {
        case 0: t->setRangeFont(c, 0, c, last, bold, false, 0x10); break;
        case 1: t->setRangeIndent(c, last, c, last, 4); break;
        case 2: t->setText(c, last, vstring("a text longer than an inline one"), cellformat::kCentre); break;
        case 3: ASSERT_TRUE(t->setRangeTextColour(0, last, 2, last, 0x10 + static_cast<uint32_t>(step), false)); break;
        case 4: t->setCellComment(c, last / 2, vstring("noted")); break;
        default: t->setCellDisplayWord((c + 1) % 3, last, 0x33); break;
      }
      if (step % 4 == 0) t->setRowFlags(last, 0x20);
      if (step % 7 == 0) t->setRowHeight(last / 2, 30 + step);
      if (step == 11) t->setColumnWidth(1, 140);
    }
    const int32_t rows = inserted.rows();
    const int32_t added = 1 + step % 3;
    // Adds no columns and `added` rows at the old end, across all columns. The row count is read
    // before this call, as both the insertion point and the write below depend on it.
    inserted.insertCells(0, added, 0, rows, 0, inserted.columns());
    // For the grown table this write lies past the end and makes the rows. For the other one the
    // rows exist already, and the write just puts the same number in the same place.
    for (OpenTable* t : {&grown, &inserted}) t->putNumber(step % 3, rows + added - 1, step);
    ASSERT_EQ(grown.rows(), rows + added);
    ASSERT_EQ(grown.columns(), inserted.columns());
    EXPECT_EQ(grown.displayedColumns(), inserted.displayedColumns());
    EXPECT_EQ(grown.geometry().widths, inserted.geometry().widths);
    EXPECT_EQ(grown.geometry().heights, inserted.geometry().heights);
    EXPECT_EQ(grown.geometry().flags, inserted.geometry().flags);
    ASSERT_EQ(slotBytes(grown), slotBytes(inserted));
    // The font table can be null, and so can entries in it. An entry must be missing in both
    // tables or in neither before the use counts can be compared.
    for (int32_t i = 0; grown.fontTable() != nullptr && i < grown.fontTable()->size(); ++i) {
      ASSERT_NE(inserted.fontTable(), nullptr);
      const auto* mine = grown.fontTable()->at(i);
      const auto* theirs = inserted.fontTable()->at(i);
      ASSERT_EQ(mine == nullptr, theirs == nullptr) << "font " << i;
      if (mine != nullptr) {
        EXPECT_EQ(mine->useCount, theirs->useCount) << "font " << i;
      }
    }
    for (int32_t i = 0; grown.pairTable() != nullptr && i < grown.pairTable()->size(); ++i) {
      const auto* mine = grown.pairTable()->at(i);
      const auto* theirs = inserted.pairTable()->at(i);
      ASSERT_EQ(mine == nullptr, theirs == nullptr) << "pair " << i;
      if (mine != nullptr) {
        EXPECT_EQ(mine->useCount, theirs->useCount) << "pair " << i;
      }
    }
  }
  globalSettings().defaultDisplayFormat.numberWord = display;
  // Thirteen full turns of 1 + 2 + 3 add 78 rows, and step 39 adds one more: 2 + 78 + 1 = 81.
  EXPECT_EQ(grown.rows(), 81) << "2 and 1, 2, 3 rows in turn over 40 steps";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(DenseTables, ResizeBelowOneIsRefusedAndKeepsTheTable) {
  DenseTable t;
  t.constructSized(2, 2, 100, false);
  t.putText(1, 1, vstring("kept"));
  // The refusal must come before anything is changed: the size and the text at (1, 1) are checked
  // afterwards.
  EXPECT_FALSE(t.resize(2, 0));
  EXPECT_THAT(nullptr, HasPendingError(136));
  threadErrorClear();
  EXPECT_EQ(t.rows(), 2);
  EXPECT_EQ(textAt(t, 1, 1), "kept");
  // Unlike the refused call, a valid resize may shrink one side and grow the other at once; the
  // text in the dropped column goes with it.
  EXPECT_TRUE(t.resize(1, 5));
  EXPECT_EQ(t.columns(), 1);
  EXPECT_EQ(t.rows(), 5);
  EXPECT_EQ(t.stores().textCount(), 0);
}

TEST_F(DenseTables, TheBaseTableHasNoCellsAndReportsIndexesWhenAsked) {
  Table t;
  t.constructSized(2, 2, 100, false);
  EXPECT_EQ(t.cellAt(0, 0), nullptr);
  EXPECT_THAT(nullptr, HasPendingError(200));
  threadErrorClear();
  EXPECT_FALSE(t.isValidCell(2, 0, false));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(t.isValidCell(2, 0, true));
  EXPECT_THAT(nullptr, HasPendingError(132));
  // The cell was given as column 2, row 0. The error names it for the user, counted from one and
  // with the row first: (1,3).
  EXPECT_EQ(threadErrorRecord().subject.view(), "(1,3)");
}

TEST_F(DenseTables, NewColumnsTakeTheLastWidth) {
  Table t;
  t.constructSized(2, 1, 100, false);
  t.setColumnWidth(1, 150);
  t.setSize(4, 1, 80, 10);
  EXPECT_EQ(t.columnWidth(1), 150);
  // Columns 2 and 3 are new and copy the 150 of column 1, not the 100 the table was built with.
  EXPECT_EQ(t.columnWidth(3), 150);
  EXPECT_EQ(t.columnWidth(4), 0) << "outside the table";
  // A count of -1 asks for all displayed columns.
  EXPECT_EQ(t.columnsWidthSum(-1, false), 100 + 150 + 150 + 150);
  EXPECT_EQ(t.columnsWidthSum(6, true), 100 + 150 * 3) << "beyond the displayed columns counts as all";
}

TEST_F(DenseTables, RowFlagsHideRowsByViewMode) {
  Table t;
  t.constructSized(1, 5, 100, false);
  t.setRowFlags(1, rowflag::kHidden);
  t.setRowFlags(2, rowflag::kHiddenMode0);
  t.setRowFlags(3, rowflag::kHiddenMode1);
  // kHidden takes row 1 out in each mode, while the other two flags work in one mode each. Mode 0
  // also loses row 2 and mode 1 also loses row 3; mode 2 loses neither and shows four rows. The -1
  // entries are padding, since the loops stop at the count.
  const struct {
    int32_t mode;
    int32_t count;
    int32_t rows[4];
  } cases[] = {{0, 3, {0, 3, 4, -1}}, {1, 3, {0, 2, 4, -1}}, {2, 4, {0, 2, 3, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(t.visibleRowCount(c.mode), c.count);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(t.rowOfVisibleIndex(i, c.mode), c.rows[i]);
    // Backwards through the cache gives the same rows.
    for (int32_t i = c.count - 1; i >= 0; --i) EXPECT_EQ(t.rowOfVisibleIndex(i, c.mode), c.rows[i]);
    // The iteration has to be started for a mode before rows are asked for. After the last visible
    // row it returns -1.
    t.startRowIteration(0, c.mode);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(t.nextVisibleRow(c.mode), c.rows[i]);
    EXPECT_EQ(t.nextVisibleRow(c.mode), -1);
  }
}

TEST_F(DenseTables, DeletingRowsWithABlockMovesOnlyTheBlockUp) {
  DenseTable t;
  t.constructSized(2, 3, 100, false);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 2; ++c)
      t.putText(c, r, vstring((std::string(1, char('A' + c)) + std::to_string(r)).c_str()));
  }
  // Deletes no columns and one row at row 0, within the columns from 0 up to but not including 1.
  // Column A moves up and gets an empty cell at the bottom. The table keeps three rows because
  // column B still fills them.
  t.deleteCells(0, 1, 0, 0, 0, 1);
  EXPECT_EQ(t.rows(), 3);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_EQ(textAt(t, 0, 0), "A1");
  EXPECT_EQ(textAt(t, 0, 1), "A2");
  EXPECT_EQ(textAt(t, 0, 2), "");
  EXPECT_EQ(textAt(t, 1, 0), "B0") << "outside the block";
}

TEST_F(DenseTables, InsertingColumnsInARowBlockShiftsThoseRowsAndGrowsTheTable) {
  DenseTable t;
  t.constructSized(2, 3, 100, false);
  for (int32_t r = 0; r < 3; ++r) t.putText(0, r, vstring(std::to_string(r).c_str()));
  // Inserts two columns at column 0 for rows 1 and 2; the end of the block, 3, is not included.
  // Those rows now reach column 2, so the whole table grows by two columns, while row 0 stays
  // where it was.
  t.insertCells(2, 0, 0, 0, 1, 3);
  EXPECT_EQ(t.columns(), 4);
  EXPECT_EQ(textAt(t, 0, 0), "0");
  EXPECT_EQ(textAt(t, 2, 1), "1");
  EXPECT_EQ(textAt(t, 2, 2), "2");
  EXPECT_EQ(textAt(t, 0, 1), "");
}

TEST_F(DenseTables, InsertedRowsKeepTheLineAboveThemAndRowFlagsMoveDown) {
  DenseTable t;
  t.constructSized(1, 2, 100, false);
  t.putText(0, 1, vstring("x"));
  t.resetCellBorders(0, 1, kTopBorder);
  t.setRowFlags(1, rowflag::kLongText);
  // Inserts two rows at row 1, with -1 for no block, so old row 1 becomes row 3. Its text and row
  // flag move down with it, but its top border stays at row 1, which keeps the line directly under
  // row 0.
  t.insertCells(0, 2, 0, 1, -1, -1);
  EXPECT_EQ(t.rows(), 4);
  EXPECT_EQ(textAt(t, 0, 3), "x");
  EXPECT_NE(t.slotAt(0, 1)->format & kTopBorder, 0u) << "the line stays above the inserted rows";
  EXPECT_EQ(t.slotAt(0, 3)->format & kTopBorder, 0u);
  EXPECT_EQ(t.rowFlags(3), rowflag::kLongText);
  EXPECT_EQ(t.rowFlags(1), 0);
}

TEST_F(DenseTables, MovingABoxedBlockKeepsItsBordersButTheSharedEdge) {
  DenseSheet s;
  s.constructSized(4, 2, 100, true);
  for (int32_t r = 0; r < 2; ++r) {
    s.enterText(0, r, vstring("v"));
    s.resetCellBorders(0, r, kBorders);
  }
  // The block moves one column to the right, so its new left edge is the old right edge of the
  // vacated column. Clearing the vacated cells clears that shared line as well, and the other
  // three borders arrive intact.
  s.moveBlock(0, 1, 1, 0, 2, 0);
  for (int32_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(textAt(s, 1, r), "v");
    const uint32_t moved = s.slotAt(1, r)->format;
    EXPECT_NE(moved & kRightBorder, 0u);
    EXPECT_NE(moved & kTopBorder, 0u);
    EXPECT_NE(moved & kBottomBorder, 0u);
    EXPECT_EQ(moved & kLeftBorder, 0u) << "the edge shared with the vacated column";
    EXPECT_EQ(s.slotAt(0, r)->format & kBorders, 0u);
    EXPECT_TRUE(s.cellIsEmpty(0, r, false));
  }
}

TEST_F(DenseTables, RangeCopiesCheckTheirCornersAndCopyOverlappingRangesWhole) {
  DenseTable t;
  t.constructSized(1, 3, 100, false);
  t.putText(0, 0, vstring("first long text"));
  t.putText(0, 1, vstring("second"));
  // These arguments put the row before the column, unlike cellAt: the target is row 1, the source
  // rows 0 to 1 of column 0. Row 1 is both source and target, so its old text must be read before
  // it is overwritten; otherwise row 2 would also get "first long text".
  t.copyRange(&t, 1, 0, 0, 0, 1, 0);
  EXPECT_EQ(textAt(t, 0, 1), "first long text");
  EXPECT_EQ(textAt(t, 0, 2), "second");
  // The copy has a string of its own: two long texts are stored, and "second" is short enough to
  // stay in its slot.
  EXPECT_EQ(t.stores().textCount(), 2);
  t.copyRange(&t, -1, 0, 0, 0, 0, 0);
  EXPECT_THAT(nullptr, HasPendingError(2007));
  threadErrorClear();
  // The source runs from row 2 back to row 1. A reversed range is refused with its own code,
  // separate from the negative target above.
  t.copyRange(&t, 0, 0, 2, 0, 1, 0);
  EXPECT_THAT(nullptr, HasPendingError(2008));
  threadErrorClear();
  // The target names just the first cell; the size comes from the source, so B1 to B3 are filled
  // and the table gains a column.
  t.copyRangeA1(&t, vstring("B1"), vstring("A1"), vstring("A3"));
  EXPECT_EQ(t.columns(), 2);
  EXPECT_EQ(textAt(t, 1, 2), "second");
  // Rows in A1 notation start at 1, so B0 names no cell.
  t.copyRangeA1(&t, vstring("B0"), vstring("A1"), vstring("A3"));
  EXPECT_THAT(nullptr, HasPendingError(1511));
}

TEST_F(DenseTables, FreezingTurnsRuleRowsIntoDoubleRulesAndAddsOneAfterTheHeader) {
  DenseTable t;
  t.constructSized(2, 4, 100, false);
  t.putText(0, 0, vstring("Header"));
  t.settings().headerRow = 0;
  t.showRow(1);
  t.putNumber(0, 2, 1.0);
  // The frozen copy leaves out the rows hidden in mode 1, so this row doesn't reach the sheet.
  t.setRowFlags(3, rowflag::kHiddenMode1);
  // The caller owns the copy, hence the unique_ptr.
  std::unique_ptr<DenseSheet> sheet(t.makeSheetCopy());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->rows(), 4) << "three visible rows and the rule after the header";
  EXPECT_EQ(textAt(*sheet, 0, 0), "Header");
  EXPECT_NE(sheet->slotAt(0, 1)->format & kDoubleRule, 0u) << "the added rule row";
  EXPECT_NE(sheet->slotAt(1, 2)->format & kDoubleRule, 0u) << "the rule row of the table";
  // The rule row becomes an ordinary row whose line is drawn by the format of its cells, so the
  // row flag has to be gone.
  EXPECT_EQ(sheet->rowFlags(2) & rowflag::kRule, 0);
  // The number was in row 2 of the table; the rule added after the header pushes it to row 3.
  EXPECT_EQ(textAt(*sheet, 0, 3), "1.000000");
  EXPECT_TRUE(sheet->isSheet());
  EXPECT_EQ(sheet->layoutKind(), tablelayout::kSheet);
}

TEST_F(DenseTables, TypedEntriesBecomeNumbersFormulasOrTextAsTyped) {
  DenseSheet s;
  s.constructSized(2, 2, 100, true);
  // Blanks around a number are ignored when it is recognised, whereas an entry that stays text, as
  // below, keeps its blanks and its case.
  s.enterText(0, 0, vstring(" 12.5 "));
  EXPECT_EQ(s.slotAt(0, 0)->kind, cellkind::kNumber);
  EXPECT_DOUBLE_EQ(s.slotAt(0, 0)->number(), 12.5);
  s.enterText(1, 0, vstring("na"));
  EXPECT_TRUE(isNA(s.slotAt(1, 0)->number()));
  s.enterText(0, 1, vstring("abcdefghi"));
  EXPECT_EQ(s.slotAt(0, 1)->kind, cellkind::kShortText);
  s.enterText(1, 1, vstring(" Mixed Case "));
  EXPECT_EQ(textAt(s, 1, 1), " Mixed Case ");
  // Formulas go through the expression evaluator that start-up installs.
  s.enterText(2, 2, vstring("=2*(1+2)^2"));
  EXPECT_EQ(s.columns(), 3);
  EXPECT_EQ(s.slotAt(2, 2)->kind, cellkind::kNumber);
  EXPECT_DOUBLE_EQ(s.slotAt(2, 2)->number(), 18.0);
}

TEST_F(DenseTables, UsedExtentAndUsedSizeFindTheLastContent) {
  DenseSheet s;
  s.constructSized(6, 6, 100, true);
  // Starting at -1 shows that the calls really write a zero for an empty sheet.
  int32_t rows = -1;
  int32_t columns = -1;
  s.usedExtent(rows, columns, 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
  s.enterText(3, 2, vstring("x"));
  s.usedExtent(rows, columns, 0);
  // The results are counts, not indexes: content at column 3, row 2 gives four columns and three
  // rows.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  s.setRowFlags(1, rowflag::kHiddenMode0);
  s.usedExtent(rows, columns, 0);
  EXPECT_EQ(rows, 2) << "hidden rows are not counted";
  // The used size ignores row flags, so the hidden row still counts. Trimming goes by this size
  // and keeps the row.
  s.usedSize(rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  EXPECT_TRUE(s.trimToUsed());
  EXPECT_EQ(s.rows(), 3);
  EXPECT_EQ(s.columns(), 4);
}

TEST_F(DenseTables, FitColumnWidthsMeasuresTextsOnlyAndHideLabelRows) {
  DenseTable t;
  t.constructSized(3, 40, 60, false);
  t.putText(0, 2, vstring("twelve chars"));
  t.putText(1, 5, vstring("a text of thirty-five characters..."));
  t.putNumber(2, 3, 123456789.125);
  // Twelve characters come to 120, ten for each; the 35 characters in column 1 would need more
  // than the cap of 200.
  t.fitColumnWidths(200);
  EXPECT_EQ(t.columnWidth(0), 120);
  EXPECT_EQ(t.columnWidth(1), 200) << "capped at the maximum";
  EXPECT_EQ(t.columnWidth(2), 60) << "a number cell is not measured";
  t.fitColumnWidths(50);
  EXPECT_EQ(t.columnWidth(0), 120) << "a width never shrinks";

  t.setDisplayedColumns(5);
  t.hideLabelRows();
  // Samples both ends and the middle of the hidden rows, 1 to 30; rows 0 and 31 on either side
  // must stay visible.
  for (int32_t r : {1, 15, 30}) EXPECT_NE(t.rowFlags(r) & rowflag::kHidden, 0) << r;
  EXPECT_EQ(t.rowFlags(0) & rowflag::kHidden, 0);
  EXPECT_EQ(t.rowFlags(31) & rowflag::kHidden, 0);
  EXPECT_EQ(t.displayedColumns(), 3);
}

}  // namespace
}  // namespace tamrix
