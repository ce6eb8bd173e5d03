// The painter of table sections on an offscreen image, with a measure of
// eight pixels per character: overflow into empty neighbours and its cuts,
// right-justified text running left, a merged span partly outside the
// clip, title rows, a chart cell, the selection brush and selected headers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_painter.h"
#include "output/table/table_section.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using tablegeom::Metrics;
using tablegeom::PaneShape;
using tablegeom::Rect;

constexpr int32_t kCharWidth = 8;

TableTextMeasure fixedWidth() {
  return TableTextMeasure{
      [](const draw::FontSpec&, std::string_view text) { return double(text.size() * kCharWidth); }};
}

uint32_t argb(draw::Rgb c) { return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

class TablePainting : public testing::ThreadErrorFixture {
 protected:
  // Eight columns of ten characters (80 pixels); no label bars, so the
  // cells start one character (8 pixels) from the left and top.
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    table.constructSized(8, 10, 100, false);
    table.setRowHeightMode(2, false);
  }
  void paint(const Rect& clip = {0, 0, 700, 300}) {
    section = std::make_unique<TableSection>(table, 0);
    section->build(Metrics{16, kCharWidth}, PaneShape{});
    section->geometry().setClientSize(700, 300);
    if (scrollUnits > 0) section->geometry().setHorizontalPosition(scrollUnits);
    if (select) {
      section->setCurrentCell(selectFrom.first, selectFrom.second);
      (void)section->extendSelectionTo(selectTo.first, selectTo.second);
    }
    painter = std::make_unique<TablePainter>(*section, *section, fixedWidth());
    painter->setRecording(true);
    draw::Canvas canvas(image);
    painter->paint(canvas, clip);
  }
  std::vector<DrawnTableText> drawnInRow(int32_t row) const {
    std::vector<DrawnTableText> out;
    for (const auto& d : painter->drawn()) {
      if (d.row == row) out.push_back(d);
    }
    return out;
  }
  DenseTable table;
  std::unique_ptr<TableSection> section;
  std::unique_ptr<TablePainter> painter;
  draw::ImageSurface image{700, 300};
  int32_t scrollUnits = 0;
  bool select = false;
  std::pair<int32_t, int32_t> selectFrom{0, 0};
  std::pair<int32_t, int32_t> selectTo{0, 0};
};

TEST_F(TablePainting, LeftJustifiedTextRunsIntoEmptyNeighboursUntilOneHoldsText) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // 40 characters
  table.setText(0, 0, vstring(alphabet.c_str()), cellformat::kLeft);
  table.setText(3, 0, vstring("X"), cellformat::kLeft);
  table.setText(0, 1, vstring("long text here"), cellformat::kLeft);
  table.setText(1, 1, vstring("Y"), cellformat::kLeft);
  table.setText(0, 2, vstring("fits"), cellformat::kLeft);
  paint();
  const auto row0 = drawnInRow(0);
  ASSERT_EQ(row0.size(), 2u);
  // 240 pixels over columns 0 to 2; cut texts keep 4 pixels and the inset
  // clear, so 29 characters of which the last three are dots.
  EXPECT_EQ(row0[1].text, alphabet.substr(0, 26) + "...");
  EXPECT_EQ(row0[1].x, 8 + 1) << "left edge plus the inset of one point";
  EXPECT_EQ(row0[0].text, "X");
  const auto row1 = drawnInRow(1);
  ASSERT_EQ(row1.size(), 2u);
  EXPECT_EQ(row1[1].text, "long t...") << "stopped by the text in column 1: 80 pixels";
  const auto row2 = drawnInRow(2);
  ASSERT_EQ(row2.size(), 1u);
  EXPECT_EQ(row2[0].text, "fits");
}

TEST_F(TablePainting, RightJustifiedTextRunsLeftOverEmptyCellsAndIsDrawnOnce) {
  const std::string text(20, 'r');  // 160 pixels, two columns' worth
  table.setText(3, 0, vstring(text.c_str()), cellformat::kRight);
  table.setText(1, 1, vstring("stop"), cellformat::kLeft);
  table.setText(3, 1, vstring(text.c_str()), cellformat::kRight);
  paint();
  const auto row0 = drawnInRow(0);
  ASSERT_EQ(row0.size(), 1u);
  EXPECT_EQ(row0[0].text, text);
  // Right-aligned to column 3's right edge (8 + 320) less the inset and one.
  EXPECT_EQ(row0[0].x, 328 - 160 - 1 - 1);
  const auto row1 = drawnInRow(1);
  ASSERT_EQ(row1.size(), 2u);
  const auto cut = std::find_if(row1.begin(), row1.end(), [](const auto& d) { return d.text != "stop"; });
  ASSERT_NE(cut, row1.end());
  EXPECT_EQ(cut->text.substr(cut->text.size() - 3), "...") << "only column 2 is free: 160 pixels";
  EXPECT_LE(cut->text.size() * kCharWidth, 160u - 1 - 4);
}

TEST_F(TablePainting, AMergedSpanIsPaintedWholeFromItsAnchorWhenPartlyClipped) {
  table.setText(1, 3, vstring("merged"), cellformat::kCentre);
  table.mergeCells(1, 3, 1, 3);
  // Repaint only column 3 of the span (x 248 to 328).
  paint(Rect{250, 0, 320, 300});
  const auto row3 = drawnInRow(3);
  ASSERT_EQ(row3.size(), 1u);
  EXPECT_EQ(row3[0].column, 1);
  // Centred over the 240 pixels of columns 1 to 3, which start at 88.
  EXPECT_EQ(row3[0].x, 88 + (240 - 48) / 2);
}

TEST_F(TablePainting, AMergedSpanScrolledPartlyOutKeepsItsPlace) {
  table.setText(1, 3, vstring("merged"), cellformat::kCentre);
  table.mergeCells(1, 3, 1, 3);
  scrollUnits = 6;  // narrow tables scroll by two characters: 96 pixels
  paint();
  const auto row3 = drawnInRow(3);
  ASSERT_EQ(row3.size(), 1u);
  EXPECT_EQ(row3[0].x, 88 - 96 + 96);
}

TEST_F(TablePainting, TitleRowsCentreFromTheFirstDataColumnOrStartAtItsLeft) {
  table.setText(0, 4, vstring("Title"), cellformat::kLeft);
  table.setRowFlags(4, rowflag::kLongText);
  table.setText(0, 5, vstring("Left title"), cellformat::kLeft);
  table.setRowFlags(5, rowflag::kTitleLeft);
  paint();
  const auto row4 = drawnInRow(4);
  ASSERT_EQ(row4.size(), 1u);
  // Over the table's 640 pixels from x = 8.
  EXPECT_EQ(row4[0].x, 8 + (640 - 40) / 2);
  const auto row5 = drawnInRow(5);
  ASSERT_EQ(row5.size(), 1u);
  EXPECT_EQ(row5[0].x, 8 + 1);
}

TEST_F(TablePainting, AChartCellDrawsItsPointAndTheLinesToItsNeighbours) {
  // Points at 0, 253 and 0 of column 1 in rows 6 to 8, each joined to the
  // positions of its neighbours.
  const uint8_t points[] = {0, 253, 0};
  for (int32_t i = 0; i < 3; ++i) {
    graphCell& chart = table.chartPrototype();
    chart.reset(table.defaultDisplayWord());
    chart.setPosition(graphCell::kPoint, points[i]);
    if (i > 0) chart.setPosition(graphCell::kPrevious, points[i - 1]);
    if (i < 2) chart.setPosition(graphCell::kNext, points[i + 1]);
    table.storeCell(1, 6 + i, chart);
  }
  paint();
  // Row 7 spans y 120 to 136; its point sits at the right edge of column 1
  // (x 168), centred at y 128. Later rows' lines and left neighbours' fills
  // cover parts of earlier points, so the probes take the free sides.
  EXPECT_EQ(image.pixel(169, 128), argb(kTableChartBrush));
  EXPECT_EQ(image.pixel(89, 110), argb(kTableChartBrush)) << "row 6's point at the left edge";
  // Halfway along the line from (88, 112) to (168, 128): dark.
  const uint32_t blue = std::min(image.pixel(128, 119) & 0xFF, image.pixel(128, 120) & 0xFF);
  EXPECT_LT(blue, 160u);
  EXPECT_EQ(image.pixel(128, 140), 0xFFFFFFFFu) << "away from the lines the fill shows";
}

TEST_F(TablePainting, SelectedCellsTakeTheSelectionBrush) {
  select = true;
  selectFrom = {1, 1};
  selectTo = {2, 2};
  paint();
  // Cell (2, 2): x 168 to 248, y 40 to 56.
  EXPECT_EQ(image.pixel(200, 50), argb(kTableSelectionBrush));
  EXPECT_EQ(image.pixel(100, 30), argb(kTableSelectionBrush)) << "the anchor too, without an edit line";
  EXPECT_EQ(image.pixel(300, 50), 0xFFFFFFFFu);
}

TEST_F(TablePainting, FullySelectedColumnsShowTheirHeadingsInLightText) {
  section = std::make_unique<TableSection>(table, 0);
  section->build(Metrics{16, kCharWidth}, PaneShape{});
  section->geometry().setClientSize(700, 300);
  section->selectColumns(1, 2);
  TableSection header(table, 1);
  header.build(Metrics{16, kCharWidth}, PaneShape{});
  header.geometry().setClientSize(700, 17);
  TablePainter top(*section, header, fixedWidth());
  top.setLabelMode(true);
  top.setRecording(true);
  TablePaintColours colours;
  top.setColours(colours);
  draw::ImageSurface strip(700, 17);
  draw::Canvas canvas(strip);
  top.paint(canvas, Rect{0, 0, 700, 17});
  ASSERT_EQ(top.drawn().size(), 8u);
  for (const auto& d : top.drawn()) {
    SCOPED_TRACE(d.text);
    const bool selected = d.column == 1 || d.column == 2;
    EXPECT_EQ(d.colour, selected ? kSelectedHeaderText : colours.headerText);
  }
  EXPECT_EQ(top.drawn()[0].text, "A");
  EXPECT_EQ(strip.pixel(90, 2), argb(colours.headerFullySelected));
  EXPECT_EQ(strip.pixel(20, 2), argb(colours.header));
}

TEST(TablePaintingComments, HoveringACommentedCellShowsTheYellowBox) {
  threadErrorClear();
  DenseSheet sheet;
  sheet.constructSized(6, 6, 100, true);
  sheet.enterText(1, 1, vstring("x"));
  sheet.setCellComment(1, 1, vstring("a note"));
  TableSection cells(sheet, 0);
  cells.build(Metrics{16, kCharWidth}, PaneShape{});
  cells.geometry().setClientSize(500, 200);
  TablePainter painter(cells, cells, fixedWidth());
  draw::ImageSurface image(500, 200);
  const Rect r = cells.cellRect(1, 1);
  {
    draw::Canvas canvas(image);
    painter.paint(canvas, Rect{0, 0, 500, 200});
  }
  // The red mark in the cell's top right corner, and no box yet.
  EXPECT_EQ(image.pixel(r.right - 2, r.top), 0xFFFF0000u);
  EXPECT_NE(image.pixel(r.right + 57, r.top + 16), argb(kCommentBrush));
  painter.setHoverCell(1, 1);
  {
    draw::Canvas canvas(image);
    painter.paint(canvas, Rect{0, 0, 500, 200});
  }
  EXPECT_EQ(image.pixel(r.right + 57, r.top + 16), argb(kCommentBrush));
  painter.setHoverCell(2, 1);
  {
    draw::Canvas canvas(image);
    painter.paint(canvas, Rect{0, 0, 500, 200});
  }
  EXPECT_NE(image.pixel(r.right + 57, r.top + 16), argb(kCommentBrush)) << "another cell: the box goes";
}

TEST(TablePaintingMoves, TheOutlineOfAMovedBlockIsRed) {
  threadErrorClear();
  DenseSheet sheet;
  sheet.constructSized(8, 6, 100, true);
  TableSection cells(sheet, 0);
  cells.build(Metrics{16, kCharWidth}, PaneShape{});
  cells.geometry().setClientSize(700, 200);
  cells.setCurrentCell(1, 1);
  // Column 1 is x 80 to 160; rows are 17 pixels (a grid line under 16).
  ASSERT_TRUE(cells.beginBlockDrag(81, 25));
  const CellRange outline = cells.blockOutline(4 * 80 + 40, 25);
  EXPECT_EQ(outline, (CellRange{4, 1, 4, 1}));
  TablePainter painter(cells, cells, fixedWidth());
  painter.setMoveOutline(outline);
  draw::ImageSurface image(700, 200);
  {
    draw::Canvas canvas(image);
    painter.paint(canvas, Rect{0, 0, 700, 200});
  }
  EXPECT_EQ(image.pixel(320, 25), 0xFFFF0000u) << "the outline's left edge at column 4";
  EXPECT_NE(image.pixel(360, 25), 0xFFFF0000u) << "inside it the cell shows";
  EXPECT_TRUE(cells.blockOutline(81, 25).isEmpty()) << "where it started nothing moves";
}

TEST_F(TablePainting, NothingIsPaintedWhileLongLoopsRun) {
  table.setText(0, 0, vstring("x"), cellformat::kLeft);
  {
    LongCellLoop loop;
    paint();
    EXPECT_TRUE(painter->drawn().empty());
  }
  paint();
  EXPECT_EQ(painter->drawn().size(), 1u);
}

}  // namespace
}  // namespace tamrix
