// The preview grid's arithmetic with a fixed character cell of 7 x 13
// pixels: rows and columns shown, the gap, scrolling that keeps the end of
// the view across reloads, column hits and the mixed colours.

#include "import/preview/preview_grid_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "import/preview/data_preview.h"

namespace tamrix {
namespace {

// A loaded preview of given column widths and row counts.
class TablePreview final : public IDataPreview {
 public:
  // The tests set these fields directly and then call rebuild. A grid built earlier does not
  // follow a change until that call.
  std::vector<int32_t> widths;
  int32_t rows = 0;
  int32_t headers = 0;
  int32_t state() const override { return kPreviewLoaded; }
  int32_t tableCount() override { return 1; }
  int32_t defaultTable() override { return 0; }
  void tableInfo(std::string&, std::string&, int32_t) override {}
  void load(ReadSpec&, int32_t, int32_t) override {}
  int32_t columnCount() const override { return static_cast<int32_t>(widths.size()); }
  int32_t firstColumn() const override { return 0; }
  // There is no range check, so c must be from 0 to columnCount() - 1.
  int32_t columnWidth(int32_t c) const override { return widths[static_cast<size_t>(c)]; }
  void setColumnType(int32_t, int32_t) override {}
  int32_t columnType(int32_t) const override { return kPreviewNumber; }
  char justification(int32_t) const override { return 'R'; }
  int32_t rowCount() const override { return rows; }
  int32_t headerRowCount() const override { return headers; }
  const char* cellText(int32_t, int32_t) override { return ""; }
  const char* rowLabelText(int32_t) override { return ""; }
  bool indexLists(std::vector<int32_t>&, std::vector<int32_t>&) override { return false; }
};

constexpr int32_t kCharWidth = 7;
constexpr int32_t kLine = 13;

// Sets the character cell and client size but no table. Callers rebuild with a preview before they
// ask for rows, extents or scrolling.
PreviewGridLayout gridOf(int32_t width, int32_t height) {
  PreviewGridLayout grid;
  grid.setMetrics(kCharWidth, kLine);
  grid.setClientSize(width, height);
  return grid;
}

TEST(PreviewGridLayout, HeadersGapsAndWidthsFollowTheModeBits) {
  TablePreview preview;
  // The widths add up to 18 characters. One gap character per column makes 21, the total in the
  // rows with a gap of 1.
  preview.widths = {3, 10, 5};
  preview.rows = 12;
  preview.headers = 2;
  struct Case {
    int32_t bits;
    // Skipped header rows leave the data: 12 rows less 2 headers show 10. The raw fields bit and
    // the extra 0x100 in the last row change nothing in the layout.
    int32_t skipped, dataRows, gap, total;
  } cases[] = {
      {0, 2, 10, 1, 21},                  // header rows become names and are not shown
      {kPreviewRawNames, 0, 12, 1, 21},   // shown, dimmed
      {kPreviewUndivided, 0, 12, 0, 18},  // columns touch
      {kPreviewRawFields | 0x100, 2, 10, 1, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // The 5 pixels beyond ten lines are a part row, which visibleRows leaves out.
    PreviewGridLayout grid = gridOf(700, 10 * kLine + 5);
    grid.rebuild(preview, c.bits);
    EXPECT_EQ(grid.headerRowsSkipped(), c.skipped);
    EXPECT_EQ(grid.dataRows(), c.dataRows);
    EXPECT_EQ(grid.gap(), c.gap);
    EXPECT_EQ(grid.totalWidthChars(), c.total);
    // One spare character is added and the last pixel taken off: 21 characters give 22 * 7 - 1 =
    // 153 pixels.
    EXPECT_EQ(grid.extentPixels(), (c.total + 1) * kCharWidth - 1);
    EXPECT_EQ(grid.visibleRows(), 10);
    // Ten rows just fit the ten visible lines, so the bar appears only where the two header rows
    // are shown as well.
    EXPECT_EQ(grid.verticalBarShown(), c.dataRows > 10);
    EXPECT_EQ(grid.isHeaderRow(preview, 1), c.skipped == 0);
    EXPECT_FALSE(grid.isHeaderRow(preview, 2));
  }
}

TEST(PreviewGridLayout, AViewAtItsEndStaysThereAfterAReload) {
  TablePreview preview;
  preview.widths = {10, 10};
  preview.rows = 30;
  PreviewGridLayout grid = gridOf(100, 10 * kLine);
  grid.rebuild(preview, kPreviewRawNames);
  EXPECT_EQ(grid.verticalMaximum(), 20);
  grid.scrollVertical(GridScroll::End);
  EXPECT_EQ(grid.firstVisibleRow(), 20);
  // Extent (22 characters and one) 160 px, client 100: the maximum is 60,
  // rounded down to 56.
  EXPECT_EQ(grid.horizontalMaximum(), 56);
  // A track position past the maximum is clamped to it, which puts the view at its right end
  // before the reload.
  grid.scrollHorizontal(GridScroll::Track, 1000);
  EXPECT_EQ(grid.offset(), 56);

  // Both dimensions grow while the view is at its end. Rows: 45 - 10 = 35. Width: 10 + 25 and two
  // gaps is 37 characters, 38 * 7 - 1 = 265 pixels, less 100 is 165, rounded down to 161.
  preview.rows = 45;
  preview.widths = {10, 25};
  grid.rebuild(preview, kPreviewRawNames);
  EXPECT_EQ(grid.firstVisibleRow(), 35) << "the last rows stay in view";
  EXPECT_EQ(grid.horizontalMaximum(), 161);
  EXPECT_EQ(grid.offset(), 161) << "the right end stays in view";

  grid.scrollVertical(GridScroll::PageBack);
  EXPECT_EQ(grid.firstVisibleRow(), 25);
  // Two steps of 7 pixels leave the offset at 147, fourteen short of the maximum.
  grid.scrollHorizontal(GridScroll::LineBack);
  grid.scrollHorizontal(GridScroll::LineBack);
  EXPECT_EQ(grid.offset(), 147);
  preview.rows = 50;
  grid.rebuild(preview, kPreviewRawNames);
  EXPECT_EQ(grid.firstVisibleRow(), 25) << "a view not at the end keeps its row";
  EXPECT_EQ(grid.offset(), 147) << "two characters short of the end is not the end";
  // This step brings the offset to 154, within one character of the old maximum of 161. The new
  // widths give 43 * 7 - 1 - 100 = 200, rounded down to 196, and the view moves there.
  grid.scrollHorizontal(GridScroll::LineAhead);
  preview.widths = {10, 30};
  grid.rebuild(preview, kPreviewRawNames);
  EXPECT_EQ(grid.offset(), 196) << "one character short of the end counts as the end";

  // Four rows fit in ten lines, so the first row falls back to 0 and a scroll to negative rows
  // stays there.
  preview.rows = 4;
  grid.rebuild(preview, kPreviewRawNames);
  EXPECT_FALSE(grid.verticalBarShown());
  EXPECT_EQ(grid.firstVisibleRow(), 0);
  grid.scrollRowsBy(-3);
  EXPECT_EQ(grid.firstVisibleRow(), 0);
}

TEST(PreviewGridLayout, ScrollStepsAreClampedAndWholeCharacters) {
  TablePreview preview;
  preview.widths = {40};
  preview.rows = 8;
  PreviewGridLayout grid = gridOf(10 * kCharWidth + 3, 3 * kLine);
  grid.rebuild(preview, kPreviewRawNames);
  grid.scrollVertical(GridScroll::LineBack);
  EXPECT_EQ(grid.firstVisibleRow(), 0);
  // A page is the 3 visible rows. The second page would reach row 6, but 8 rows less 3 allow no
  // more than 5.
  grid.scrollVertical(GridScroll::PageAhead);
  grid.scrollVertical(GridScroll::PageAhead);
  EXPECT_EQ(grid.firstVisibleRow(), 5);
  grid.scrollVertical(GridScroll::Track, 2);
  EXPECT_EQ(grid.firstVisibleRow(), 2);
  // Pixel 23 is rounded down to three whole characters, 21.
  grid.scrollHorizontal(GridScroll::Track, 23);
  EXPECT_EQ(grid.offset(), 21);
  // A page sideways is the ten whole characters of the client, 70 pixels; the 3 left over do not
  // count. From 21 this gives 91 and 161, and the third page stops at 217, since 42 * 7 - 1 - 73 =
  // 220 is rounded down.
  grid.scrollHorizontal(GridScroll::PageAhead);
  EXPECT_EQ(grid.offset(), 91);
  grid.scrollHorizontal(GridScroll::PageAhead);
  EXPECT_EQ(grid.offset(), 161);
  grid.scrollHorizontal(GridScroll::PageAhead);
  EXPECT_EQ(grid.offset(), 217) << "the extent less the client, in whole characters";
  EXPECT_EQ(grid.horizontalMaximum(), 217);
}

TEST(PreviewGridLayout, ClicksFindColumnsAndCellsSkipHiddenCharacters) {
  TablePreview preview;
  preview.widths = {3, 5};
  PreviewGridLayout grid = gridOf(200, 100);
  grid.rebuild(preview, kPreviewUndivided);
  // Each column counts one gap character for the walk, also when undivided.
  EXPECT_EQ(grid.columnAt(preview, 0), 0);
  // Column 0 takes 3 + 1 characters, 28 pixels. Pixel 28 itself still belongs to it and column 1
  // begins at 29.
  EXPECT_EQ(grid.columnAt(preview, 4 * kCharWidth), 0);
  EXPECT_EQ(grid.columnAt(preview, 4 * kCharWidth + 1), 1);
  EXPECT_EQ(grid.columnAt(preview, 190), 1) << "past the end: the last column";
  TablePreview none;
  grid.rebuild(none, 0);
  // Without columns there is no last column to fall back on, so the answer is -1.
  EXPECT_EQ(grid.columnAt(none, 5), -1);

  preview.widths = {6, 30};
  PreviewGridLayout narrow = gridOf(10 * kCharWidth, 100);
  narrow.rebuild(preview, 0);
  EXPECT_EQ(narrow.columnStartChars(preview, 1), 7);
  // The arguments are the cell's start, its width and the text length, in characters. With false
  // the text ends at the right edge of the cell: 7 + 30 - 4 = 33.
  EXPECT_EQ(narrow.placeCell(7, 30, 4, false).x, 33 * kCharWidth);
  narrow.scrollHorizontal(GridScroll::Track, 3 * kCharWidth);
  // With three characters scrolled away, the six-character text starts left of the view. It is
  // drawn from x 0 and its first three characters are skipped.
  const CellPlacement left = narrow.placeCell(0, 6, 6, true);
  EXPECT_EQ(left.x, 0);
  EXPECT_EQ(left.skipped, 3);
  // The text starts at character 6 - 2 = 4 of the cell, which is 1 after the scroll, so nothing is
  // skipped.
  const CellPlacement right = narrow.placeCell(0, 6, 2, false);
  EXPECT_EQ(right.x, 1 * kCharWidth);
  EXPECT_EQ(right.skipped, 0);
}

TEST(PreviewGridLayout, MixedColoursTruncateTowardZero) {
  // Black text on a button face of 240: 240 - 240 * 5 / 12 = 140; the hatch
  // 240 - 48 = 192. Dark on light and light on dark truncate toward zero.
  EXPECT_EQ(dimmedHeaderColour({0, 0, 0}, {240, 240, 240}), (GridRgb{140, 140, 140}));
  EXPECT_EQ(hatchColour({0, 0, 0}, {255, 255, 255}), (GridRgb{204, 204, 204}));
  // The face colour moves 5/12 of the way to the text colour. Green is 10 + (-50 / 12) = 10 - 4 =
  // 6, where rounding down would give 5; blue is 35 / 12 = 2.
  EXPECT_EQ(dimmedHeaderColour({255, 0, 7}, {0, 10, 0}), (GridRgb{106, 6, 2}));
  // The hatch moves one fifth of the way. Red is 10 + (-9 / 5) = 9, and blue stays 0 because 4 / 5
  // truncates to nothing.
  EXPECT_EQ(hatchColour({1, 255, 4}, {10, 0, 0}), (GridRgb{9, 51, 0}));
}

}  // namespace
}  // namespace tamrix
