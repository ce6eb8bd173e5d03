// Tabulation tables: the geometry of table and list layouts, the headings,
// titles and labels, and where every value of a statistic lands, written
// into a real dense table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "output/table/dense_table.h"
#include "output/table/tabulation_table_sink.h"
#include "output/tests/table_cells.h"
#include "platform/testing/test_support.h"
#include "tabulation/tabulation_layout.h"
#include "tabulation/tabulation_map.h"

namespace tamrix {
namespace {

// Follows a tabulation from its categories to the cells of a table. A TabulationMap holds the
// dimensions and a TabulationLayout the choices; from these two come the number of rows and
// columns, and the table must be built to that size before a sink writes headings and values into
// it. The first dimension runs down the rows, the second across the columns, and a third gives one
// block per category, stacked downwards. Cells are addressed as (column, row).
class TabulationTableTest : public testing::ThreadErrorFixture {};

using testing::textAt;

// Returns -1 for a cell that is absent or holds no number. The values tested are never negative,
// so a written 0 can be told from a cell nothing was written to.
double numberAt(Table& t, int32_t c, int32_t r) {
  const auto* number = dynamic_cast<const numCell*>(t.cellAt(c, r));
  return number == nullptr ? -1 : number->value();
}

// Builds a map from category counts alone, which is all the geometry functions need. The check
// inside is an EXPECT because an ASSERT cannot be used in a function that returns a value.
TabulationMap mapOfSizes(std::vector<int32_t> sizes) {
  TabulationMap map(1);
  for (int32_t s : sizes) EXPECT_TRUE(map.addDimension(s));
  return map;
}

TEST_F(TabulationTableTest, GeometryOfTableAndListLayouts) {
  struct Case {
    const char* name;
    std::vector<int32_t> sizes;
    int32_t stats, withMargins, totals, listLayout, listMargins;
    int32_t height, rows, columns;
  };
  // Two label columns come before the values, so 3 x 2 has 4 columns and a total makes 5. Every
  // block ends in two rows that the last one drops: 7 - 2 = 5, and with four blocks 4 * 11 - 2 =
  // 42. A third dimension adds four title rows, 7 + 4 = 11. The list layout has one heading row
  // and a row per cell: with margins (3 + 1) * (2 + 1) + 1 = 13, in two label columns and two
  // statistic columns.
  const Case cases[] = {
      {"3 x 2, one statistic, no totals", {3, 2}, 1, 1, 0, 0, 0, 7, 5, 4},
      {"3 x 2, three statistics", {3, 2}, 3, 1, 0, 0, 0, 16, 14, 4},
      {"3 x 2 with totals", {3, 2}, 1, 1, 1, 0, 0, 8, 6, 5},
      {"3 x 2 x 4 without margins: four blocks", {3, 2, 4}, 1, 0, 0, 0, 0, 11, 42, 4},
      {"3 x 2 x 4 with margins: five blocks", {3, 2, 4}, 1, 1, 0, 0, 0, 11, 53, 4},
      {"one-way: the list layout", {5}, 1, 1, 1, 0, 0, 7, 6, 2},
      {"list layout asked for, over the cells with margins", {3, 2}, 2, 1, 1, 1, 1, 0, 13, 4},
      {"no statistics and no extra rows", {3, 2}, 0, 1, 1, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TabulationMap map = mapOfSizes(c.sizes);
    TabulationLayout layout;
    layout.statsPerCell = c.stats;
    layout.withMargins = c.withMargins;
    layout.rowTotals = layout.columnTotals = c.totals;
    layout.listLayout = c.listLayout;
    layout.listMargins = c.listMargins;
    // Blocks exist in the table layout alone, so the height is compared just there.
    if (usesTableLayout(map, layout)) {
      EXPECT_EQ(blockHeight(map, layout), c.height);
    }
    EXPECT_EQ(resultRowCount(map, layout), c.rows);
    EXPECT_EQ(resultColumnCount(map, layout), c.columns);
  }
  // The end rows of the blocks of 3 x 2 x 4 without margins, given as
  // positions with margins over dimension 2.
  const TabulationMap map = mapOfSizes({3, 2, 4});
  TabulationLayout layout;
  layout.withMargins = 0;
  layout.rowTotals = layout.columnTotals = 0;
  // Position 1 is the second block: it ends at row 22, less the two rows that follow a block.
  // Dimension 2 has categories 0 to 3, which makes 4 its margin; without margins it has no block.
  EXPECT_EQ(sliceEndRow(map, layout, 1), 11 * 2 - 2);
  EXPECT_EQ(sliceEndRow(map, layout, 4), -1) << "the margin position of dimension 2";
  layout.listLayout = 1;
  // A list has no blocks, so no position has an end row.
  EXPECT_EQ(sliceEndRow(map, layout, 1), -1);
}

// A page of 2 x 3 x 2 categories from three series.
TabulationMap threeWayMap() {
  // Observation i has A = 1 + i % 2 and B = 1 + i % 3, and the first three have Z = 7. The six
  // fall into six different cells of the twelve, so every count is 0 or 1 before margins. Static
  // storage keeps the series alive after the map is returned.
  static std::vector<double> a = {1, 2, 1, 2, 1, 2}, b = {1, 2, 3, 1, 2, 3}, z = {7, 7, 7, 8, 8, 8};
  TabulationMap map(6);
  const std::pair<std::vector<double>*, const char*> series[] = {{&a, "A"}, {&b, "B"}, {&z, "Z"}};
  for (auto [values, name] : series) {
    DblVector v = DblVector::overData(values->data(), 6);
    CategorySource source;
    source.numbers = &v;
    EXPECT_TRUE(map.addSeriesDimension(source, name));
  }
  map.dropNACategories();
  return map;
}

TEST_F(TabulationTableTest, ConditionalTablesCarryTitlesLabelsAndValues) {
  const TabulationMap map = threeWayMap();
  ASSERT_EQ(std::vector<int32_t>(map.levels().begin(), map.levels().end()), (std::vector<int32_t>{2, 3, 2}));
  TabulationLayout layout;
  layout.marginLabel = "Total";
  DenseTable table;
  // The size comes from the same map and layout that the writers use, so every heading and value
  // has its place.
  table.constructSized(resultColumnCount(map, layout), resultRowCount(map, layout), 100, false);
  TableTabulationSink sink(table);
  writeHeadings(sink, 0, map, layout);
  // Each dimension gains one position for its margin: (2 + 1) * (3 + 1) * (2 + 1) = 36 counts.
  std::vector<int32_t> counts(static_cast<size_t>(map.marginCells()));
  map.countsWithMargins(counts);
  writeValuesWithMargins(sink, 0, map, layout, std::span<const int32_t>(counts), 0, 0, "Count");

  // Three tables of H = 2 + 3 + 4 + 2 = 11 rows: Z=7, Z=8, then all of Z.
  const int32_t H = blockHeight(map, layout);
  ASSERT_EQ(H, 11);
  ASSERT_EQ(sliceCount(map, layout), 3);
  EXPECT_EQ(textAt(table, 0, 0), "Table 1: Conditional table for Z=7:");
  EXPECT_EQ(textAt(table, 0, H), "Table 2: Conditional table for Z=8:");
  EXPECT_EQ(textAt(table, 0, 2 * H), "Table 3: Unconditional table:");
  EXPECT_EQ(table.rowFlags(1), 0) << "the row after the title stays visible";
  EXPECT_NE(table.rowFlags(2) & 0x10, 0);
  EXPECT_NE(table.rowFlags(3) & 0x10, 0);
  // Headings and labels repeat at the same place in each block, including the unconditional one.
  for (int32_t t = 0; t < 3; ++t) {
    const int32_t top = t * H + 4;  // below the title rows
    SCOPED_TRACE(t);
    // Column heading: r = 4 columns with the total, name at column 4, code 4.
    EXPECT_EQ(textAt(table, 4, top), "B");
    EXPECT_EQ(table.cellFormatWord(4, top), 4U);
    EXPECT_EQ(textAt(table, 2, top + 1), "1");
    EXPECT_EQ(textAt(table, 4, top + 1), "3");
    EXPECT_EQ(textAt(table, 5, top + 1), "Total");
    EXPECT_EQ(table.cellFormatWord(1, top + 1), 144U);
    EXPECT_EQ(textAt(table, 1, top + 2), "1");
    EXPECT_EQ(table.cellFormatWord(1, top + 2), 128U) << "integer labels sit on the left";
    EXPECT_EQ(textAt(table, 1, top + 4), "Total");
    EXPECT_EQ(textAt(table, 0, top + 3), "A") << "w = 3 rows with the total: the name beside the middle one";
    EXPECT_EQ(textAt(table, 0, top + 1), "Count");
  }
  // Counts: in table 1 (Z=7) cell (A=1, B=1) holds obs 0, (A=2, B=2) obs 1,
  // (A=1, B=3) obs 2; the unconditional table holds the margins.
  EXPECT_EQ(numberAt(table, 2, 4 + 2), 1);
  EXPECT_EQ(numberAt(table, 3, 4 + 3), 1);
  // No observation with Z = 7 has A = 1 and B = 2. The 0 shows that empty categories are written,
  // since a blank cell would give -1.
  EXPECT_EQ(numberAt(table, 3, 4 + 2), 0);
  EXPECT_EQ(numberAt(table, 5, 4 + 4), 3) << "the corner of table 1: the observations with Z=7";
  EXPECT_EQ(numberAt(table, 5, 2 * H + 4 + 4), 6) << "the grand total";
  // B = 1 occurs in observations 0 and 3, one for each Z, so this sum has to run over both blocks.
  EXPECT_EQ(numberAt(table, 2, 2 * H + 4 + 4), 2) << "B=1 over A and Z";
  EXPECT_EQ(table.cellFormatWord(2, 6), 2U);
}

TEST_F(TabulationTableTest, CellValuesWithoutMarginsGoToTheirBlocks) {
  const TabulationMap map = threeWayMap();
  TabulationLayout layout;  // blocks for Z=7, Z=8 and the margin of Z
  DenseTable table;
  table.constructSized(resultColumnCount(map, layout), resultRowCount(map, layout), 100, false);
  TableTabulationSink sink(table);
  // Sized by the cells without margins, 2 * 3 * 2 = 12, unlike the count tests, which need all 36
  // positions.
  std::vector<double> cells(static_cast<size_t>(map.cells()));
  // Each value carries its own index, so a number found in the table tells which cell it came
  // from.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = 100 + static_cast<double>(i);
  writeCellValues(sink, 0, map, layout, std::span<const double>(cells), 0, 0, "Value");
  const int32_t H = blockHeight(map, layout);
  // Cell (A=2, B=3, Z=8) = 1 + 2*2 + 6*1 = 11: block 1, row 1, column 2 + 2.
  EXPECT_EQ(numberAt(table, 4, H + 4 + 2 + 1), 111);
  EXPECT_EQ(numberAt(table, 2, 4 + 2), 100);
  EXPECT_EQ(textAt(table, 0, H + 4 + 1), "Value");
  EXPECT_EQ(table.cellFormatWord(0, H + 4 + 1), 16U) << "the last statistic line of the block";
  // The layout still reserves the margin block, but values without margins have nothing to put
  // there, not even the statistic's name.
  EXPECT_EQ(textAt(table, 0, 2 * H + 4 + 1), "") << "nothing in the unconditional block";
}

TEST_F(TabulationTableTest, WithoutMarginsEveryTableIsConditional) {
  const TabulationMap map = threeWayMap();
  TabulationLayout layout;
  layout.withMargins = 0;
  DenseTable table;
  table.constructSized(resultColumnCount(map, layout), resultRowCount(map, layout), 100, false);
  TableTabulationSink sink(table);
  writeHeadings(sink, 0, map, layout);
  const int32_t H = blockHeight(map, layout);
  // Without margins the third block, over all of Z, is gone; the same map gives three with the
  // default layout.
  EXPECT_EQ(sliceCount(map, layout), 2);
  EXPECT_EQ(textAt(table, 0, 0), "Table 1: Conditional table for Z=7:");
  EXPECT_EQ(textAt(table, 0, H), "Table 2: Conditional table for Z=8:");
  // The two rows after a block separate it from the next, so the last one does not have them.
  EXPECT_EQ(resultRowCount(map, layout), 2 * H - 2);
}

TEST_F(TabulationTableTest, ColumnHeadingPlacementByColumnCount) {
  struct Case {
    int32_t columns, totals, nameColumn;
    uint32_t code;
  };
  // The name goes over the middle of the value columns, which start at column 2. Four columns with
  // a total make 5, and 2 + 5 / 2 = 4. Four without a total give column 4 as well, but an even
  // count has no middle column, and the format code differs. With 20 columns and a total the name
  // stands over the first value column instead.
  const Case cases[] = {{20, 1, 2, 2}, {4, 1, 4, 2}, {4, 0, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    TabulationMap map(1);
    const int32_t rows[] = {1, 0};
    ASSERT_TRUE(map.addGroupDimension(rows, true, "R"));
    std::vector<int32_t> groups(static_cast<size_t>(c.columns), 0);
    groups[0] = 1;
    ASSERT_TRUE(map.addGroupDimension(groups, true, "C"));
    TabulationLayout layout;
    layout.columnTotals = c.totals;
    DenseTable table;
    table.constructSized(resultColumnCount(map, layout), resultRowCount(map, layout), 100, false);
    TableTabulationSink sink(table);
    // Writes the headings alone; no values are needed to see where the name lands.
    writeTableHeadings(sink, 0, map, layout);
    EXPECT_EQ(textAt(table, c.nameColumn, 0), "C");
    EXPECT_EQ(table.cellFormatWord(c.nameColumn, 0), c.code);
  }
}

TEST_F(TabulationTableTest, ListLayoutHeadingsAndValues) {
  const TabulationMap map = threeWayMap();
  TabulationLayout layout;
  layout.listLayout = 1;
  layout.listMargins = 1;
  layout.marginLabel = "Total";
  DenseTable table;
  // One column for each of the three dimensions and one for the statistic, and 36 rows of
  // positions below the heading.
  table.constructSized(resultColumnCount(map, layout), resultRowCount(map, layout), 100, false);
  TableTabulationSink sink(table);
  writeHeadings(sink, 0, map, layout);
  std::vector<int32_t> counts(static_cast<size_t>(map.marginCells()));
  map.countsWithMargins(counts);
  writeValuesWithMargins(sink, 0, map, layout, std::span<const int32_t>(counts), 0, 0, "Count");
  // Names: the last dimension leftmost.
  EXPECT_EQ(textAt(table, 0, 0), "Z");
  EXPECT_EQ(textAt(table, 2, 0), "A");
  EXPECT_EQ(textAt(table, 3, 0), "Count");
  EXPECT_EQ(table.cellFormatWord(3, 0), 18U | 0x10U);
  EXPECT_EQ(table.cellFormatWord(2, 0), 4U | 0x90U);
  EXPECT_EQ(table.cellFormatWord(2, 5), 4U | 0x80U);
  // A runs fastest over 1, 2, Total; B's labels once per block of 3 rows.
  EXPECT_EQ(textAt(table, 2, 1), "1");
  EXPECT_EQ(textAt(table, 2, 3), "Total");
  // With margins B's position changes every 3 rows and Z's every 3 * 4 = 12, so a value stands in
  // row 1 + a + 3b + 12z. B = 2 starts at row 1 + 3 = 4, Z = 8 at 1 + 12 = 13, and the total of Z
  // at 1 + 24 = 25.
  EXPECT_EQ(textAt(table, 1, 4), "2");
  EXPECT_EQ(textAt(table, 1, 5), "") << "labelOnce: one row per block";
  EXPECT_EQ(textAt(table, 0, 13), "8");
  EXPECT_EQ(textAt(table, 0, 25), "Total");
  // All three dimensions are at their margin here: 1 + 2 + 3 * 3 + 12 * 2 = 36.
  EXPECT_EQ(numberAt(table, 3, 36), 6) << "the grand total in the last row";
  EXPECT_EQ(resultRowCount(map, layout), 37);
}

}  // namespace
}  // namespace tamrix
