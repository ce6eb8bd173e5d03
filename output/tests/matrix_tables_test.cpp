// The computed result views: the labelled matrix and string grid (labels
// missing past the label text) and the residual table's plot geometry,
// hidden rows and the line broken at a missing residual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/page.h"
#include "output/table/cells.h"
#include "output/table/matrix_tables.h"
#include "output/table/resid_table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

std::string textOf(Table& table, int32_t c, int32_t r) {
  const vstring* text = table.textCellText(c, r, false);
  return text == nullptr ? std::string() : std::string(text->view());
}

TEST(LabeledMatrixTable, ElementsAndLabelsMissingPastTheText) {
  LabeledMatrixTable table(3, 2, {1, 2, 3, 4, 5, 6}, "A B", "R1", "Title");
  EXPECT_EQ(table.columns(), 3);
  EXPECT_EQ(table.rows(), 4);
  EXPECT_EQ(textOf(table, 1, 0), "A");
  EXPECT_EQ(textOf(table, 0, 1), "R1");
  EXPECT_EQ(textOf(table, 0, 2), "");
  EXPECT_EQ(textOf(table, 2, 3), "6.000000");
  EXPECT_EQ(table.cellAt(0, 0), nullptr);
  EXPECT_EQ(table.cellAt(3, 1), nullptr);
}

TEST(VStringMatrixTable, TextsColumnAfterColumn) {
  VStringMatrixTable table(2, 2, {"a", "b", "c", "d"}, "X Y", "P Q", "");
  EXPECT_EQ(textOf(table, 1, 2), "b");
  EXPECT_EQ(textOf(table, 2, 1), "c");
  EXPECT_EQ(textOf(table, 2, 0), "Y");
  EXPECT_EQ(table.cellFormatWord(1, 1), 0x20004u);
}

TEST(ResidTable, PlotGeometryHiddenRowsAndBrokenLines) {
  testing::CreatedWorkfile page("u 5");
  ResidTable::Values values;
  values.actual = {1, 2, 3, 4, 5};
  values.residuals = {NA, 1.0, NA, -2.0, 0.5};
  values.included = {false, true, true, true, true};
  // A weighted estimation: no band, the scale set by the largest residual.
  values.bandWidth = 0.0;
  ResidTable table(std::move(values), activePage()->range());
  EXPECT_DOUBLE_EQ(table.plotScale(), 233.0 / 4.0);
  EXPECT_DOUBLE_EQ(table.plotOrigin(), 2.0 * 233.0 / 4.0 + 12.0);
  EXPECT_EQ(table.rowFlags(1) & 0x10, 0x10);  // observation 1 is outside the sample
  EXPECT_EQ(table.rowFlags(2) & 0x10, 0);
  EXPECT_EQ(textOf(table, 0, 0), "obs");
  EXPECT_EQ(textOf(table, 4, 0), "Residual Plot");
  EXPECT_EQ(textOf(table, 2, 2), "1.00000");  // fitted = actual - residual
  // The missing residual leaves its plot cell empty and breaks the line.
  EXPECT_EQ(table.cellAt(4, 3), nullptr);
  auto* before = dynamic_cast<graphCell*>(table.cellAt(4, 2));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->position(graphCell::kNext), 255);
  EXPECT_EQ(before->position(graphCell::kPrevious), 255);
  // 1 x 58.25 + 128.5 truncates to 186; the band lines lie on the zero line.
  EXPECT_EQ(before->position(graphCell::kPoint), 186);
  EXPECT_EQ(before->position(graphCell::kMajor2), before->position(graphCell::kMajor1));
  auto* after = dynamic_cast<graphCell*>(table.cellAt(4, 4));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->position(graphCell::kPrevious), 255);
  EXPECT_EQ(after->position(graphCell::kPoint), 12);
  EXPECT_EQ(after->position(graphCell::kNext), static_cast<uint8_t>(0.5 * 58.25 + 128.5));
}

}  // namespace
}  // namespace tamrix
