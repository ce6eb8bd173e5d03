// Header windows without widgets on a 10 x 5 sheet: boundary drags that
// squeeze and restore, selected rows resized together, fitting a column by
// a double click, the label column, and the busy cursor.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "output/table/dense_sheet.h"
#include "output/table/table_headers.h"
#include "output/table/table_section.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

using tablegeom::Metrics;
using tablegeom::PaneShape;

class TableHeaders : public testing::ThreadErrorFixture {
 protected:
  // Columns 100 pixels (100 tenths of 10-pixel characters), rows 20 pixels
  // (a grid line under 19 pixels of text).
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    sheet.constructSized(10, 5, 100, true);
    cells = std::make_unique<TableSection>(sheet, 0);
    cells->build(Metrics{19, 10}, PaneShape{});
    cells->geometry().setClientSize(800, 300);
  }
  // Sizes come from the section's edges, not from the sheet, so a drag shows here before it is
  // released. Five rows have six edges.
  std::vector<int32_t> rowSizes() {
    std::vector<int32_t> out;
    const auto& e = cells->geometry().rowEdges();
    for (int32_t v = 0; v < 5; ++v) out.push_back(e[static_cast<size_t>(v) + 1] - e[static_cast<size_t>(v)]);
    return out;
  }
  DenseSheet sheet;
  // Declared after the sheet so that it is destroyed first: the section reaches the sheet, which a
  // drag's release writes to. It is a pointer because the sheet gets its size before the section
  // is built.
  std::unique_ptr<TableSection> cells;
};

TEST_F(TableHeaders, DraggingARowBoundaryUpSqueezesWithoutNegativeHeightsAndBackRestores) {
  BoundaryDrag drag(*cells, false);
  ASSERT_TRUE(drag.press(3, 60));
  drag.move(10);  // 50 pixels up: past the tops of rows 2 and 1
  // Edge 3 stops at 10 and pushes edges 1 and 2, at 20 and 40, up to it; the rows below move along
  // and keep their 20 pixels.
  EXPECT_EQ(rowSizes(), (std::vector<int32_t>{10, 0, 0, 20, 20}));
  drag.move(-100);
  for (const int32_t h : rowSizes()) EXPECT_GE(h, 0);
  EXPECT_EQ(cells->geometry().rowEdges()[3], 0) << "the edge stops at the top";
  // Restoring works only if sizes are taken from the press: the squeezed rows hold nothing to grow
  // back from.
  drag.move(60);
  EXPECT_EQ(rowSizes(), (std::vector<int32_t>{20, 20, 20, 20, 20})) << "back where it started";
  drag.move(70);
  EXPECT_EQ(rowSizes(), (std::vector<int32_t>{20, 20, 30, 20, 20}));
  drag.release();
  EXPECT_EQ(sheet.rowHeight(2), 15) << "(30 + 1) x 10 / 20";
  EXPECT_EQ(sheet.rowHeight(1), 10);
  EXPECT_EQ(sheet.rowHeight(3), 10);
}

TEST_F(TableHeaders, WithWholeRowsSelectedEverySelectedRowTakesTheNewHeight) {
  cells->selectRows(1, 3);
  BoundaryDrag drag(*cells, false);
  // Edge 2 at 40 is the bottom of row 1, so the move to 50 makes that row 30 pixels; (30 + 1) x 10
  // / 20 truncates to 15, which rows 1 to 3 all take.
  ASSERT_TRUE(drag.press(2, 40));
  drag.move(50);
  drag.release();
  EXPECT_EQ(sheet.rowHeight(0), 10);
  EXPECT_EQ(sheet.rowHeight(1), 15);
  EXPECT_EQ(sheet.rowHeight(2), 15);
  EXPECT_EQ(sheet.rowHeight(3), 15);
  EXPECT_EQ(sheet.rowHeight(4), 10);
  EXPECT_EQ(rowSizes(), (std::vector<int32_t>{20, 30, 30, 30, 20}));
}

TEST_F(TableHeaders, DraggingTheLabelColumnEdgeResizesColumnZero) {
  BoundaryDrag drag(*cells, true);
  ASSERT_TRUE(drag.press(1, 100));
  drag.move(150);
  drag.release();
  EXPECT_EQ(sheet.columnWidth(0), 151);
  EXPECT_EQ(sheet.columnWidth(1), 100) << "the other columns keep their tenths";
  // The edge was dragged to 150 but ends at 151: after the release the edges follow the stored
  // tenths.
  EXPECT_EQ(cells->geometry().columnEdge(2), 151 + 100);
}

TEST_F(TableHeaders, NothingDragsWhileBusyOrWhereSizesAreFixed) {
  ui::pushBusyCursor();
  BoundaryDrag busy(*cells, true);
  EXPECT_FALSE(busy.press(1, 100));
  // Popped before the next checks, which would otherwise be refused for the busy cursor alone.
  ui::popBusyCursor();
  BoundaryDrag edgeZero(*cells, true);
  EXPECT_FALSE(edgeZero.press(0, 0));
  Table fixed;
  fixed.constructSized(3, 3, 100, false);
  TableSection plain(fixed, 0);
  plain.build(Metrics{19, 10}, PaneShape{});
  BoundaryDrag columns(plain, true);
  EXPECT_FALSE(columns.press(1, 100)) << "a bare table records no sizing mode";
  BoundaryDrag rows(plain, false);
  EXPECT_FALSE(rows.press(1, 20)) << "uniform rows";
}

TEST_F(TableHeaders, ADoubleClickFitsTheColumnToItsWidestTextPlusTwoCharacters) {
  sheet.enterText(1, 1, vstring("abcdefghijkl"));  // 12 characters
  sheet.enterText(1, 2, vstring("a title much longer than the column text"));
  sheet.setRowFlags(2, rowflag::kLongText);
  sheet.enterText(1, 4, vstring("the last row is not measured at all"));
  cells->resetCaches();
  const HeaderTextWidth tenPixels = [](const draw::FontSpec&, std::string_view t) { return 10.0 * t.size(); };
  // The 2 is an edge number, as in a press: edge 2 closes column 1. The 40-character title is left
  // out through its row's long-text flag, or the width would be (40 + 2) x 10 = 420.
  EXPECT_TRUE(autoFitColumns(*cells, 2, tenPixels));
  // (12 + 2) characters of 10 pixels over 10-pixel characters: 140 tenths.
  EXPECT_EQ(sheet.columnWidth(1), 140);
  EXPECT_EQ(sheet.columnWidth(0), 100);
  EXPECT_FALSE(autoFitColumns(*cells, 2, tenPixels)) << "already fitted";
}

}  // namespace
}  // namespace tamrix
