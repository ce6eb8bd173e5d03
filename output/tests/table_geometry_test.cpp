// The geometry of table panes without widgets: scroll modes, column
// letters, hidden rows, bringing a column into view, zoom, hit tests at
// edges, the title strip and the print sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "output/table/dense_table.h"
#include "output/table/table_geometry.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using tablegeom::acceptedZoom;
using tablegeom::cellReference;
using tablegeom::chooseScrollMode;
using tablegeom::columnLetters;
using tablegeom::computeZoomFactors;
using tablegeom::hasTitleStrip;
using tablegeom::Metrics;
using tablegeom::PaneShape;
using tablegeom::printHeight;
using tablegeom::printWidth;
using tablegeom::rowNumberText;
using tablegeom::ScaledMetrics;
using tablegeom::ScrollMode;
using tablegeom::SectionGeometry;
using tablegeom::tableWindowSize;
using tablegeom::titleAreaWidth;
using tablegeom::VisibleRows;
using tablegeom::WindowSizeInputs;
using tablegeom::ZoomFactors;

// Without a row header, cell scrolling needs a total of at least 2000 and no column over 500:
// {600, 500, 500, 500} adds up to 2100 and still scrolls by pixels. With a row header even the
// small total of {100, 100} scrolls by cells.
TEST(TableGeometry, ScrollModeFollowsTheTotalAndTheWidestColumn) {
  struct Case {
    std::vector<int32_t> widths;
    bool rowHeader;
    ScrollMode expected;
  };
  const std::vector<Case> cases = {
      {{100, 100}, false, ScrollMode::Pixels},                     // total below 2000
      {std::vector<int32_t>(20, 100), false, ScrollMode::Cells},   // exactly 2000
      {std::vector<int32_t>(19, 100), false, ScrollMode::Pixels},  // 1900
      {{600, 500, 500, 500}, false, ScrollMode::Pixels},           // one column of 600
      {{500, 500, 500, 500}, false, ScrollMode::Cells},            // 500 is not wider
      {{100, 600}, true, ScrollMode::PixelsByFirstColumn},         // few columns, one wide
      {std::vector<int32_t>(20, 600), true, ScrollMode::Cells},    // 20 columns
      {{100, 100}, true, ScrollMode::Cells},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chooseScrollMode(cases[i].widths, cases[i].rowHeader), cases[i].expected);
  }
}

TEST(TableGeometry, ColumnLettersAreBijectiveBase26) {
  // The letters have no zero digit, so each length starts afresh at all A: 26 one-letter names end
  // at index 25, 676 two-letter ones at 701 and 17576 three-letter ones at 18277.
  const std::pair<int32_t, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {51, "AZ"},
                                                   {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {18277, "ZZZ"}};
  for (const auto& [i, text] : cases) EXPECT_EQ(columnLetters(i), text) << i;
  // Second method: read the letters back as a bijective numeral.
  for (int32_t i = 0; i < 20000; i += 37) {
    // A counts as 1: AB reads as 1 x 26 + 2 = 28, one more than its index 27.
    int64_t n = 0;
    for (const char ch : columnLetters(i)) n = n * 26 + (ch - 'A' + 1);
    ASSERT_EQ(n - 1, i);
  }
  EXPECT_EQ(cellReference(0, 0), "A1");
  EXPECT_EQ(cellReference(27, 9), "AB10");
  // A negative column sends the whole reference to A1; the row 5 passed with it would otherwise
  // read as 6.
  EXPECT_EQ(cellReference(-1, 5), "A1");
  EXPECT_EQ(rowNumberText(-3), "1");
}

class TableGeometryRows : public testing::ThreadErrorFixture {};

TEST_F(TableGeometryRows, HiddenRowsAreSkippedFromTheNearestRememberedPosition) {
  DenseTable t;
  t.constructSized(3, 40, 100, false);
  t.setRowFlags(3, rowflag::kHidden);
  t.setRowFlags(4, rowflag::kHidden);
  t.setRowFlags(17, rowflag::kHiddenMode0);
  VisibleRows rows(t);
  // Rows 3 and 4 are hidden, so the fourth shown row is table row 5. Row 17, hidden by the other
  // flag, also drops out of the count: 40 - 3 = 37.
  EXPECT_EQ(rows.tableRow(3), 5);
  EXPECT_EQ(rows.tableRow(2), 2);
  EXPECT_EQ(rows.count(), 37);
  // Second method: the list of shown rows, against lookups in random order
  // (each walks from whichever remembered position is nearest).
  std::vector<int32_t> shown;
  for (int32_t r = 0; r < t.rows(); ++r) {
    if (Table::isRowVisible(t.rowFlags(r), 0)) shown.push_back(r);
  }
  std::mt19937 gen(7);
  for (int32_t k = 0; k < 500; ++k) {
    const int32_t v = static_cast<int32_t>(gen() % shown.size());
    ASSERT_EQ(rows.tableRow(v), shown[static_cast<size_t>(v)]) << v;
  }
  EXPECT_EQ(rows.tableRow(37), 40) << "past the last visible row";
}

TEST_F(TableGeometryRows, BringingColumnFiveIntoViewStartsTheViewAtColumnThree) {
  DenseTable t;
  t.constructSized(10, 5, 100, true);
  SectionGeometry g;
  g.build(t, Metrics{16, 10}, PaneShape{true, true, true, false, true});
  ASSERT_EQ(g.scrollMode(), ScrollMode::Cells);
  ASSERT_EQ(g.columnEdge(1), 100);
  ASSERT_EQ(g.leftOffset(), 0) << "label bars: the cells start at the edge";
  g.setClientSize(300, 200);
  EXPECT_FALSE(g.ensureVisible(2, -1)) << "columns 0 to 2 are in view";
  // A -1 leaves that direction alone. The 300 pixels hold three columns of 100, so column 5 comes
  // in as the last of 3, 4 and 5, and the offset is 3 x 100.
  EXPECT_TRUE(g.ensureVisible(5, -1));
  EXPECT_EQ(g.firstColumnInView(), 3);
  EXPECT_EQ(g.horizontalOffset(), 300);
  EXPECT_TRUE(g.ensureVisible(1, -1)) << "left of the view: the view starts there";
  EXPECT_EQ(g.firstColumnInView(), 1);
}

TEST_F(TableGeometryRows, RowsBelowTheViewScrollUntilTheTargetIsLowest) {
  DenseTable t;
  t.constructSized(2, 50, 100, true);
  SectionGeometry g;
  g.build(t, Metrics{19, 8}, PaneShape{});
  ASSERT_EQ(g.standardRowHeight(), 20) << "grid line plus character height";
  g.setClientSize(400, 120);
  EXPECT_TRUE(g.ensureVisible(-1, 10));
  // Rows from k to 10 must cover 100 pixels: five rows, so k = 6.
  EXPECT_EQ(g.verticalPosition(), 6);
  // The vertical position counts rows, not pixels. With rows 6 to 10 in view row 8 needs no move,
  // while row 2 lies above and becomes the first row.
  EXPECT_FALSE(g.ensureVisible(-1, 8));
  EXPECT_TRUE(g.ensureVisible(-1, 2));
  EXPECT_EQ(g.verticalPosition(), 2);
}

TEST_F(TableGeometryRows, HitTestsAtEdges) {
  DenseTable t;
  t.constructSized(4, 6, 100, true);
  SectionGeometry g;
  g.build(t, Metrics{19, 10}, PaneShape{});
  g.setClientSize(1000, 400);
  struct Case {
    int32_t x;
    int32_t column;
    int32_t edge;
  };
  // Columns 100 pixels wide: a quarter is capped at 6 pixels on each side;
  // the outer side of edge 0 takes 5.
  const Case cases[] = {{0, 0, 0},    {-5, 0, 0},  {-7, 0, -1}, {6, 0, 0},    {7, 0, -1},
                        {99, 0, 1},   {100, 1, 1}, {93, 0, -1}, {94, 0, 1},   {106, 1, 1},
                        {107, 1, -1}, {399, 3, 4}, {405, 3, 4}, {406, 3, -1}, {999, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The two answers are independent: at 94 the pointer is over column 0 but takes edge 1, 6
    // pixels away. Columns are clamped at both ends, while an edge out of reach gives -1. Beyond
    // the last edge at 400 the reach is 5.
    EXPECT_EQ(g.columnAtX(c.x), c.column);
    EXPECT_EQ(g.columnEdgeAt(c.x, false), c.edge);
  }
  EXPECT_EQ(g.columnEdgeAt(-6, true), 1) << "beside a row header the label edge is wide";
  EXPECT_EQ(g.columnEdgeAt(1000, false), -1) << "outside the client width";
  // Rows of 20 pixels: a quarter is 5.
  EXPECT_EQ(g.rowAtY(20), 1);
  EXPECT_EQ(g.rowEdgeAt(24), 1);
  EXPECT_EQ(g.rowEdgeAt(26), -1);
  EXPECT_EQ(g.rowAtY(10000), 5) << "clamped to the last row";
}

TEST_F(TableGeometryRows, UniformRowsHaveNoRowEdgesToHit) {
  Table t;
  t.constructSized(3, 10, 100, false);
  SectionGeometry g;
  g.build(t, Metrics{16, 7}, PaneShape{});
  g.setClientSize(400, 400);
  EXPECT_FALSE(g.hasRowEdges());
  // The boundary under row 0 lies here, margin plus one row, yet there is nothing to grab. No grid
  // line is added to these rows, so y = 23 is already row 1.
  EXPECT_EQ(g.rowEdgeAt(16 + 7), -1);
  EXPECT_EQ(g.leftOffset(), 7) << "no label bars: one character of margin";
  EXPECT_EQ(g.rowAtY(7 + 16), 1);
}

TEST_F(TableGeometryRows, DraggedEdgesWriteTenthsBack) {
  DenseTable t;
  t.constructSized(3, 4, 100, true);
  SectionGeometry g;
  g.build(t, Metrics{19, 10}, PaneShape{});
  g.columnEdgesForDrag()[1] = 149;  // column 0 dragged to 149 pixels
  // Edges are positions, not widths: the later ones must move by the same 49, or column 1 would
  // shrink to 200 - 149 = 51 pixels.
  for (size_t i = 2; i < g.columnEdgesForDrag().size(); ++i) g.columnEdgesForDrag()[i] += 49;
  g.setColumnWidthsFromEdges(t, 0, 0);
  // One pixel is added before converting: (149 + 1) x 10 / 10 = 150 tenths. Likewise row 1 below
  // is 78 - 39 = 39 pixels high, giving (39 + 1) x 10 / 20 = 20.
  EXPECT_EQ(t.columnWidth(0), 150);
  EXPECT_EQ(t.columnWidth(1), 100);
  g.rowEdgesForDrag()[1] = 39;
  g.rowEdgesForDrag()[2] = 78;
  VisibleRows rows(t);
  g.setRowHeightsFromEdges(t, rows, 0, 1, false);
  EXPECT_EQ(t.rowHeight(0), 10) << "row 0 is not written unless the table supplies labels";
  EXPECT_EQ(t.rowHeight(1), 20);
}

TEST(TableGeometry, ZoomRefusesFontsUnderOnePixel) {
  EXPECT_DOUBLE_EQ(acceptedZoom(0.05, 30), 0.1);
  // Size 9 stays under a pixel even at 0.1 (0.9), so the answer is 0; size 30 gives 3 pixels
  // there, and the zoom is raised to 0.1.
  EXPECT_DOUBLE_EQ(acceptedZoom(0.05, 9), 0.0);
  EXPECT_DOUBLE_EQ(acceptedZoom(1.5, 9), 1.5);
}

TEST(TableGeometry, ZoomFactorsTakeTheSmallestScaleOfTheClosestWidth) {
  // A font 8 pixels wide and 16 high at scale 1, measured rounded to whole
  // pixels. For 1.5: width 12 holds from scale 1.4375 up to 1.5625, so the
  // font factor is 1.44 and the width ratio exactly 1.5 (worked by hand).
  const ScaledMetrics measure = [](double s) {
    return Metrics{static_cast<int32_t>(std::lround(16 * s)), static_cast<int32_t>(std::lround(8 * s))};
  };
  // The width aimed at is 8 x 1.5 = 12. A scale of 1.43 gives 11.44, which rounds to 11; 1.44
  // gives 11.52 and is the first hundredth to reach 12.
  const ZoomFactors z = computeZoomFactors(1.5, 10, measure);
  EXPECT_NEAR(z.font, 1.44, 1e-9);
  EXPECT_DOUBLE_EQ(z.horizontal, 1.5);
  // Height at 1.44 is 23: (10 x 23 + 12) / (10 x 16 + 8).
  EXPECT_NEAR(z.vertical, 242.0 / 168.0, 1e-12);
  // Width 8 is already reached at 0.94 (7.52 rounds to 8), so the smallest-scale rule would answer
  // below 1; a zoom of 1 must still come back as exactly 1.
  const ZoomFactors one = computeZoomFactors(1, 10, measure);
  EXPECT_EQ(one.font, 1);
  EXPECT_EQ(one.horizontal, 1);
}

TEST(TableGeometry, TitleStripAndPrintSizes) {
  EXPECT_FALSE(hasTitleStrip(true, true, false)) << "an empty title without an edit line";
  EXPECT_TRUE(hasTitleStrip(true, true, true));
  EXPECT_TRUE(hasTitleStrip(true, false, false));
  EXPECT_FALSE(hasTitleStrip(false, false, false));
  EXPECT_EQ(titleAreaWidth(900, 50, false, true, 7), 900 / 9 + 28);
  // A ninth plus four characters would be 33 + 80 = 113 and leave only 187, so the area is cut to
  // 300 - 200 = 100. At 270 the same cut leaves 70, which gives 0.
  EXPECT_EQ(titleAreaWidth(300, 50, false, true, 20), 100) << "shrinks to leave 200 for the edit line";
  EXPECT_EQ(titleAreaWidth(270, 50, false, true, 20), 0) << "too small to hold the title";
  EXPECT_EQ(titleAreaWidth(900, 50, true, true, 7), 0);
  EXPECT_EQ(titleAreaWidth(900, 50, false, false, 7), 900);
  EXPECT_EQ(printWidth(1000, 7), 714);
  EXPECT_EQ(printWidth(1000000, 7), 32767);
  const Metrics m{16, 7};
  EXPECT_EQ(printHeight(10, 1, m, 0, false, 20), 177);
  EXPECT_EQ(printHeight(10, 1, m, 0x400 | 0x10, false, 20), 190);
  EXPECT_EQ(printHeight(10, 1, m, 0x10, true, 20), 177);
  int32_t w = 0;
  int32_t h = 0;
  // The 3000 is cut to 80 x 7 = 560. The height is 76 + 24 + 50 = 150, the last input being added
  // whole.
  tableWindowSize(WindowSizeInputs{3000, 2, 1, true, 7, 16, 16, 50}, w, h);
  EXPECT_EQ(w, 560) << "at most 80 characters";
  EXPECT_EQ(h, 4 * 19 + 24 + 50) << "at least four rows";
}

}  // namespace
}  // namespace tamrix
