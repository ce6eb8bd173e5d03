// Range formatting: borders shared by neighbouring cells, merged spans and
// their toggling, justification, indent, fonts, colours at the pair limit,
// comments and the block writers of result code.

#include <gtest/gtest.h>

#include <string>

#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using cellformat::kBorders;
using cellformat::kBottomBorder;
using cellformat::kJustifyMask;
using cellformat::kLeftBorder;
using cellformat::kMergeAnchor;
using cellformat::kMergedAnchorLeft;
using cellformat::kMergedAnchorRight;
using cellformat::kRight;
using cellformat::kRightBorder;
using cellformat::kTopBorder;
using cellformat::kVerticalMiddle;
using cellformat::kVerticalTop;

// The low bit chooses the outline. In 0xD, bits 0x4 and 0x8 add the inner vertical and the inner
// horizontal lines.
constexpr uint32_t kOutlineMask = 0x1;
constexpr uint32_t kAllLinesMask = 0xD;

class TableFormatting : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // A block of columns and rows 1 to 3 has neighbours on all four sides of a 6 by 6 table, so
    // the shared lines can be checked from outside as well.
    t_.constructSized(6, 6, 100, false);
  }
  uint32_t borders(int32_t c, int32_t r) { return t_.cellFormatWord(c, r) & kBorders; }
  // Keeps just the three merge bits, so borders and justification do not disturb the comparison.
  uint32_t spans(int32_t c, int32_t r) {
    return t_.cellFormatWord(c, r) & (kMergeAnchor | kMergedAnchorLeft | kMergedAnchorRight);
  }
  DenseTable t_;
};

// B2:D4 is columns 1..3, rows 1..3.
TEST_F(TableFormatting, OutlineAndAllLinesKeepBothSidesOfEveryLine) {
  // After the corners come the lines to set and then the lines to clear.
  ASSERT_TRUE(t_.setRangeBorders(1, 1, 3, 3, kOutlineMask, 0, false));
  struct Case {
    int32_t c, r;
    uint32_t expected;
  };
  // A line between two cells is recorded on both: the top of (2, 1) is also the bottom of (2, 0).
  // Cells that touch the block only at a corner, (0, 0) and (4, 0), get nothing.
  const Case outline[] = {
      {1, 1, kTopBorder | kLeftBorder},
      {2, 1, kTopBorder},
      {3, 1, kTopBorder | kRightBorder},
      {1, 0, kBottomBorder},
      {2, 0, kBottomBorder},
      {3, 0, kBottomBorder},
      {0, 2, kRightBorder},
      {1, 2, kLeftBorder},
      {2, 2, 0},
      {3, 2, kRightBorder},
      {4, 2, kLeftBorder},
      {1, 3, kLeftBorder | kBottomBorder},
      {2, 4, kTopBorder},
      {4, 0, 0},
      {0, 0, 0},
  };
  for (const Case& k : outline) EXPECT_EQ(borders(k.c, k.r), k.expected) << k.c << "," << k.r;

  ASSERT_TRUE(t_.setRangeBorders(1, 1, 3, 3, kAllLinesMask, 0, false));
  const Case all[] = {
      {2, 2, kBorders},
      {1, 1, kTopBorder | kLeftBorder | kRightBorder | kBottomBorder},
      {2, 1, kBorders},  // the vertical lines of the first row
      {2, 3, kBorders},  // and of the last
      {3, 3, kRightBorder | kBottomBorder | kLeftBorder | kTopBorder},
      {0, 2, kRightBorder},
      {2, 0, kBottomBorder},
  };
  for (const Case& k : all) EXPECT_EQ(borders(k.c, k.r), k.expected) << k.c << "," << k.r;

  // Clearing a right border clears the neighbour's left border with it.
  ASSERT_TRUE(t_.setRangeBorders(2, 2, 2, 2, 0, kRightBorder, false));
  EXPECT_EQ(borders(2, 2), kLeftBorder | kTopBorder | kBottomBorder);
  // Only the line between the two cells is gone; the right side of (3, 2) is part of the outline
  // and stays.
  EXPECT_EQ(borders(3, 2) & kLeftBorder, 0u);
  EXPECT_NE(borders(3, 2) & kRightBorder, 0u);

  // Clearing the outline takes the shared lines away on both sides.
  ASSERT_TRUE(t_.setRangeBorders(1, 1, 3, 3, 0, kOutlineMask, false));
  EXPECT_EQ(borders(2, 0), 0u);
  EXPECT_EQ(borders(0, 2), 0u);
  EXPECT_EQ(borders(4, 2), 0u);
  // The top of this cell belonged to the outline. Its other three sides are inner lines and are
  // kept.
  EXPECT_EQ(borders(2, 1), kLeftBorder | kRightBorder | kBottomBorder);
}

TEST_F(TableFormatting, MergingTogglesAndKeepsTheAnchorWhereTheCommandWasWritten) {
  // E3:C3 written right to left: anchor on E3, right-anchored span.
  t_.mergeCells(2, 4, 4, 2);
  // The arguments are first column, last column, anchor column and row. The anchor carries both
  // its own mark and that of the span's direction, while the other cells carry the direction
  // alone.
  EXPECT_EQ(spans(4, 2), kMergeAnchor | kMergedAnchorRight);
  EXPECT_EQ(spans(3, 2), kMergedAnchorRight);
  EXPECT_EQ(spans(2, 2), kMergedAnchorRight);
  EXPECT_EQ(spans(1, 2), 0u);
  EXPECT_EQ(spans(5, 2), 0u);
  // The same call on an existing span removes it, and every cell of the row must be free of span
  // bits.
  t_.mergeCells(2, 4, 4, 2);
  for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(spans(c, 2), 0u) << c;

  // C3:E3 written left to right: anchor on C3; again undoes it.
  t_.mergeCells(2, 4, 2, 2);
  EXPECT_EQ(spans(2, 2), kMergeAnchor | kMergedAnchorLeft);
  EXPECT_EQ(spans(4, 2), kMergedAnchorLeft);
  t_.mergeCells(2, 4, 2, 2);
  for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(spans(c, 2), 0u) << c;
}

TEST_F(TableFormatting, InnerVerticalLinesSkipMergedSpansAndSideBordersReachTheAnchor) {
  t_.mergeCells(1, 3, 1, 0);  // B1:D1, content on the left
  // 0x4 alone asks for inner vertical lines in rows 0 and 1, of which only row 0 is merged.
  ASSERT_TRUE(t_.setRangeBorders(1, 0, 3, 1, 0x4, 0, false));
  EXPECT_EQ(borders(1, 0) & kRightBorder, 0u) << "no line inside a span";
  EXPECT_EQ(borders(2, 0) & kRightBorder, 0u);
  EXPECT_NE(borders(1, 1) & kRightBorder, 0u) << "the row below is not merged";
  // The right side of a left-anchored span is drawn on its anchor too.
  ASSERT_TRUE(t_.setRangeBorders(1, 0, 3, 0, kRightBorder, 0, false));
  // The line is set on the last cell of the span, where it lies, and also on the anchor in column
  // 1.
  EXPECT_NE(borders(3, 0) & kRightBorder, 0u);
  EXPECT_NE(borders(1, 0) & kRightBorder, 0u);
}

TEST_F(TableFormatting, JustificationActsOnlyOnItsOwnCodesAndAxis) {
  t_.putText(0, 0, vstring("a"));
  // The last argument chooses the axis: true for horizontal, false for vertical.
  t_.setRangeJustification(0, 0, 1, 1, kRight, true);
  EXPECT_EQ(t_.cellFormatWord(0, 0) & kJustifyMask, kRight);
  EXPECT_EQ(t_.cellFormatWord(1, 1) & kJustifyMask, kRight) << "an empty cell keeps the word";
  t_.setRangeJustification(0, 0, 1, 1, 3, true);
  EXPECT_EQ(t_.cellFormatWord(0, 0) & kJustifyMask, kRight) << "code 3 changes nothing";
  t_.setRangeJustification(0, 0, 1, 1, kVerticalTop, false);
  // Setting the vertical position must leave the horizontal one, set before, in the same word.
  EXPECT_EQ(t_.cellFormatWord(0, 0) & (kJustifyMask | kVerticalTop | kVerticalMiddle), kRight | kVerticalTop);
  t_.setRangeJustification(0, 0, 0, 0, kVerticalTop, true);
  EXPECT_EQ(t_.cellFormatWord(0, 0) & kJustifyMask, kRight) << "a vertical code is no horizontal one";

  t_.setRangeIndent(0, 0, 1, 0, 7);
  EXPECT_EQ(t_.cellIndent(0, 0), 7);
  EXPECT_EQ(t_.cellIndent(1, 0), 7);
  // Positions outside the table read as an indent of 1 instead of failing.
  EXPECT_EQ(t_.cellIndent(-1, 0), 1);
  EXPECT_EQ(t_.cellIndent(40, 0), 1);
  // The formatting calls above must not have touched the text.
  EXPECT_EQ(t_.textCellText(0, 0, false)->view(), "a");
}

TEST_F(TableFormatting, FontsCopyOnlyTheSelectedAttributes) {
  TableFont bold = defaultTableFont();
  bold.weight = 700;
  bold.height = -40;
  bold.setFaceName("Courier New");
  // Height and face differ in the new font too, so the checks below show that they were not copied
  // along.
  t_.setRangeFont(0, 0, 1, 0, bold, false, 0x10);  // weight only
  const TableFont got = t_.cellFont(1, 0);
  EXPECT_EQ(got.weight, 700);
  EXPECT_EQ(got.height, defaultTableFont().height);
  EXPECT_EQ(got.faceName(), defaultTableFont().faceName());
  // 63 has all six low bits set, which selects every attribute that is checked here.
  t_.setRangeFont(0, 0, 0, 0, bold, false, 63);
  EXPECT_EQ(t_.cellFont(0, 0).faceName(), "Courier New");
  EXPECT_EQ(t_.cellFont(0, 0).height, -40);
}

TEST_F(TableFormatting, ColoursInTheOverflowStateChangeNothingAndReport998) {
  // A table of its own, because each pair needs a separate cell and the fixture's 36 are too few
  // to reach the limit.
  DenseTable wide;
  wide.constructSized(1, 300, 100, false);
  // Distinct (text, fill) pairs until the table refuses one.
  int32_t r = 0;
  // 20 texts with 20 fills offer 400 pairs, more than the 255 allowed, from 40 colours, fewer than
  // the 128 a pair can name. So it is the pairs that run out, and the loops end as soon as one is
  // refused.
  for (uint32_t text = 1; text <= 20 && !wide.pairOverflow(); ++text) {
    for (uint32_t fill = 1; fill <= 20 && !wide.pairOverflow(); ++fill, ++r) {
      ASSERT_TRUE(wide.setRangeTextColour(0, r, 0, r, text, false));
      ASSERT_TRUE(wide.setRangeFillColour(0, r, 0, r, 0x100 + fill, false));
    }
  }
  ASSERT_TRUE(wide.pairOverflow());
  EXPECT_EQ(currentThreadErrorCode(), 0) << "making the pair is not itself the error";
  // Remembered so that the refused calls can be shown to have left the cell's pair alone.
  const uint8_t before = wide.slotAt(0, 0)->colourPair;
  EXPECT_FALSE(wide.setRangeFillColour(0, 0, 0, 0, 0x00ABCDEF, false));
  // The matcher looks at the thread's pending error; the nullptr is there only because EXPECT_THAT
  // needs a value.
  EXPECT_THAT(nullptr, HasPendingError(998));
  threadErrorClear();
  EXPECT_FALSE(wide.setRangeTextColour(0, 0, 0, 0, 0x00ABCDEF, true));
  threadErrorClear();
  EXPECT_EQ(wide.slotAt(0, 0)->colourPair, before);
  // The table's own text colour must not have taken the refused colour either.
  EXPECT_NE(wide.textColour(), 0x00ABCDEFu);
}

TEST_F(TableFormatting, CommentsAreSetReadAndRemoved) {
  EXPECT_FALSE(t_.cellComment(1, 1).has_value());
  t_.setCellComment(1, 1, vstring("checked"));
  ASSERT_TRUE(t_.cellComment(1, 1).has_value());
  EXPECT_EQ(t_.cellComment(1, 1)->view(), "checked");
  // An empty text removes the comment, so the cell reads as having none and not as having an empty
  // one.
  t_.setCellComment(1, 1, vstring());
  EXPECT_FALSE(t_.cellComment(1, 1).has_value());
  t_.setCellComment(99, 1, vstring("outside"));
  EXPECT_EQ(t_.columns(), 6) << "a comment outside the table does not grow it";
  // Reading outside the table gives no value, also for a negative column.
  EXPECT_FALSE(t_.cellComment(-1, 0).has_value());
}

TEST_F(TableFormatting, TheCommentDialogEditsACutCopyAndCancelKeepsTheComment) {
  t_.setCellComment(2, 2, vstring(std::string(300, 'c').c_str()));
  // Static so that the lambda, which captures nothing, can write to it.
  static size_t seen = 0;
  const CellCommentDialog before = installCellCommentDialog([](std::string& text) {
    seen = text.size();
    text = "edited";
    return true;
  });
  t_.editCellComment(2, 2);
  // The comment has 300 characters, so the copy handed to the dialog is cut by 45.
  EXPECT_EQ(seen, 255u) << "the dialog gets at most 255 characters";
  EXPECT_EQ(t_.cellComment(2, 2)->view(), "edited");
  // Returning false stands for cancel: the text was changed in the dialog's copy, but the stored
  // comment must remain "edited".
  installCellCommentDialog([](std::string& text) {
    text = "discarded";
    return false;
  });
  t_.editCellComment(2, 2);
  EXPECT_EQ(t_.cellComment(2, 2)->view(), "edited");
  // Puts back the dialog found at the start, so the test's lambdas do not stay installed.
  installCellCommentDialog(before);
}

TEST_F(TableFormatting, CursorWritersPlaceBlocksAndSeparators) {
  // A packed symmetric 3 x 3 (lower triangle by columns): a11 a21 a31 a22 a32 a33.
  const double packed[] = {1, 2, 3, 4, 5, 6};
  // Covers columns 1 to 3 and rows 1 to 3, so matrix element a11 falls on cell (1, 1).
  TableCursor block = TableCursor::over(t_, 1, 3, 1, 3);
  block.writeSymmetric(packed, 3);
  struct Case {
    int32_t c, r;
    const char* text;
  };
  // The fourth packed value, 4, is a22 and goes to cell (2, 2). Cell (2, 1) would be a12 in the
  // upper triangle, which is left empty.
  const Case cells[] = {{1, 1, "1.000000"}, {1, 3, "3.000000"}, {2, 2, "4.000000"},
                        {2, 3, "5.000000"}, {3, 3, "6.000000"}, {2, 1, ""}};
  for (const Case& k : cells) {
    const vstring* text = t_.textCellText(k.c, k.r, false);
    EXPECT_EQ(text == nullptr ? std::string() : std::string(text->view()), k.text) << k.c << "," << k.r;
  }
  const double m[] = {10, 20, 30, 40};  // 2 x 2, column-major
  TableCursor::over(t_, 4, 5, 4, 5).writeMatrix(m, 2, 2, 2);
  // In column-major order the third value, 30, is row 0, column 1 of the matrix, which lies at
  // cell (5, 4).
  EXPECT_EQ(t_.textCellText(5, 4, false)->view(), "30.00000");
  // Draws a line below the block's first row and one to the right of its first column. The row
  // line is again recorded on both cells it separates, and the block's bottom edge gets none.
  block.drawSeparators(1, 1, 0, 0);
  EXPECT_NE(borders(2, 1) & kBottomBorder, 0u);
  EXPECT_NE(borders(2, 2) & kTopBorder, 0u);
  EXPECT_NE(borders(1, 3) & kRightBorder, 0u);
  EXPECT_EQ(borders(1, 3) & kBottomBorder, 0u);
  // Both ends are counted: bounds 0 and 3 make four rows.
  EXPECT_EQ((TableCursor{&t_, 0, 9, 3, 0, 0, 1}.rowCount()), 4);
}

}  // namespace
}  // namespace tamrix
