/*
 * Turns the level counts of an ObsIndexMap and the layout options into table coordinates, and
 * writes values, titles and labels there through a TabulationTableSink. In the table layout,
 * sizes, values and headings all take their row arithmetic from blockOf, so a change there moves
 * them together. No state is kept between calls: a caller has to pass the same map and options to
 * the sizing functions and the writers, and the same start row to each writer, or values and
 * labels do not meet. Maps with fewer than two dimensions, or a nonzero listLayout, take the list
 * path with one heading row and one row per cell.
 */
#include "tabulation/tabulation_layout.h"

#include <string>
#include <vector>

#include "tabulation/obs_index_map.h"
#include "tabulation/tabulation_map.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// Codes the layout passes to the table.
constexpr uint32_t kValueCode = 2;
constexpr uint32_t kLastTitleLineCode = 16;
constexpr uint32_t kListTitleCode = 18;

// The numbers of one block of the table layout.
struct Block {
  int32_t rows = 0, columns = 0;  // categories of dimensions 0 and 1
  int32_t slices = 0;             // T
  int32_t titleRows = 0;          // A (t)
  int32_t headingRows = 0;        // h
  int32_t linesPerRow = 0;        // v
  int32_t bodyRows = 0;           // B
  int32_t height = 0;             // H
};

// Missing dimensions count as one category. With 3 row categories, rowTotals 1, gapRows 2, no
// extra rows and a single slice, one statistic gives a height of 2 + 1*4 + 2 = 8, and three
// statistics give 3 + 4*4 + 2 - 1 = 20.
Block blockOf(const ObsIndexMap& map, const TabulationLayout& layout) {
  Block b;
  const int32_t m = layout.statsPerCell;
  b.rows = map.dimensionCount() > 0 ? map.levels()[0] : 1;
  b.columns = map.dimensionCount() > 1 ? map.levels()[1] : 1;
  if (layout.withMargins != 0) {
    // Levels 2, 3 and 2 give 3*4*3 = 36 positions with margins in blocks of 3*4 = 12, hence 3
    // slices, the last one being the margin of dimension 2.
    b.slices = map.marginCells() / ((b.rows + 1) * (b.columns + 1));
  } else {
    const int32_t perSlice = b.rows * b.columns;
    // A dimension without categories gives no slices instead of a division by zero.
    b.slices = perSlice > 0 ? map.cells() / perSlice : 0;
  }
  b.titleRows = b.slices >= 2 ? 4 : 0;
  // A single statistic still needs two heading rows, because writeTableHeadings puts the name of
  // dimension 1 and its labels into the two rows right above the body.
  b.headingRows = m == 0 ? 0 : (m < 2 ? 2 : m);
  // From two statistics on, a blank line separates the row categories; the one after the last
  // category is taken off the height again.
  b.linesPerRow = m + (m >= 2 ? 1 : 0);
  b.bodyRows = m == 0 ? 0 : b.rows + (layout.rowTotals == 1 ? 1 : 0);
  b.height = b.headingRows + b.linesPerRow * b.bodyRows + b.titleRows + layout.gapRows + layout.extraRows -
             (m >= 2 ? 1 : 0);
  return b;
}

template <class T>
std::vector<double> asDoubles(std::span<const T> values) {
  return std::vector<double>(values.begin(), values.end());
}

// The titles stand in column 0 of the heading rows, the last one directly above the body. Only
// line statsPerCell - 1 gets the code of its own.
void writeTitle(TabulationTableSink& table, int32_t row, const TabulationLayout& layout, int32_t c,
                std::string_view title) {
  table.setText(0, row, title, c == layout.statsPerCell - 1 ? kLastTitleLineCode : 0);
}

// An index equal to the level count is the margin position, which has no CategoryLabel. The string
// is a copy because displayText returns a reference to a temporary.
std::string labelText(const TabulationMap& map, int32_t d, int32_t k, const TabulationLayout& layout) {
  if (k >= map.levels()[static_cast<size_t>(d)]) return layout.marginLabel;
  return std::string(map.label(d, k).displayText().view());
}

}  // namespace

bool usesTableLayout(const ObsIndexMap& map, const TabulationLayout& layout) {
  return layout.listLayout == 0 && map.dimensionCount() >= 2;
}

int32_t sliceCount(const ObsIndexMap& map, const TabulationLayout& layout) {
  return blockOf(map, layout).slices;
}

int32_t blockHeight(const ObsIndexMap& map, const TabulationLayout& layout) {
  return blockOf(map, layout).height;
}

int32_t listRowCount(const ObsIndexMap& map, const TabulationLayout& layout) {
  if (layout.statsPerCell == 0) return 0;
  // The added row is the heading row.
  return (layout.listMargins == 1 ? map.marginCells() : map.cells()) + 1;
}

int32_t listColumnCount(const ObsIndexMap& map, const TabulationLayout& layout) {
  if (layout.statsPerCell == 0) return 0;
  return layout.statsPerCell + map.dimensionCount();
}

int32_t resultRowCount(const ObsIndexMap& map, const TabulationLayout& layout) {
  if (!usesTableLayout(map, layout)) return listRowCount(map, layout);
  if (layout.statsPerCell == 0 && layout.extraRows == 0) return 0;
  const Block b = blockOf(map, layout);
  // The gap after the last block is not part of the result: 2 blocks of height 12 with gapRows 2
  // need 22 rows.
  return b.slices * b.height - layout.gapRows;
}

int32_t resultColumnCount(const ObsIndexMap& map, const TabulationLayout& layout) {
  if (!usesTableLayout(map, layout)) return listColumnCount(map, layout);
  if (layout.statsPerCell == 0 && layout.extraRows == 0) return 0;
  // Columns 0 and 1 hold the titles and the row labels, so values start at column 2 and the margin
  // column comes after the last category.
  return map.levels()[1] + (layout.columnTotals == 1 ? 3 : 2);
}

// The result is relative to the start row of the table and points at the first of the extraRows,
// where the caller's own rows begin. The slice is not checked against the number of blocks.
int32_t sliceEndRow(const ObsIndexMap& map, const TabulationLayout& layout, int32_t slice) {
  if (!usesTableLayout(map, layout)) return -1;
  const Block b = blockOf(map, layout);
  int32_t k = slice;
  if (layout.withMargins == 0) {
    // A with-margins position over dimensions 2 and up to the plain slice.
    int32_t rest = slice, plain = 0, radix = 1;
    // Splits the slice into digits of radix s + 1 and joins them again with radix s. With 2 and 3
    // levels in dimensions 2 and 3, slice 4 has the digits 1 and 1 and becomes plain slice 1 + 1*2
    // = 3, while slice 2 has digit 2 in dimension 2, a margin, and gives -1.
    for (int32_t d = 2; d < map.dimensionCount(); ++d) {
      const int32_t s = map.levels()[static_cast<size_t>(d)];
      const int32_t digit = rest % (s + 1);
      rest /= s + 1;
      if (digit == s) return -1;
      plain += digit * radix;
      radix *= s;
    }
    k = plain;
  }
  return b.height * (k + 1) - layout.extraRows - layout.gapRows;
}

void writeCellValues(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                     const TabulationLayout& layout, std::span<const double> values, int32_t c,
                     double numberFormat, std::string_view title) {
  // Positions beyond the end of values are written as 0, so a short span does not fail.
  const auto at = [&](int32_t i) {
    return static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0.0;
  };
  if (!usesTableLayout(map, layout)) {
    const int32_t column = c + map.dimensionCount();
    table.setText(column, startRow, title, kListTitleCode);
    for (int32_t i = 0; i < map.cells(); ++i) {
      // When the list runs over margins, the plain cells keep their with-margins rows and the
      // margin rows in between stay unwritten here.
      const int32_t row = startRow + 1 + (layout.listMargins != 0 ? map.withMarginsIndex(i) : i);
      table.setNumber(column, row, at(i), numberFormat, kValueCode);
    }
    return;
  }
  const Block b = blockOf(map, layout);
  const int32_t s = layout.statsPerCell;
  const int32_t perSlice = b.rows * b.columns;
  const int32_t plainSlices = perSlice > 0 ? map.cells() / perSlice : 0;
  for (int32_t k = 0; k < plainSlices; ++k) {
    const int32_t firstCell = k * perSlice;
    // Plain slices are not consecutive blocks when margins are laid out. With 2 levels in both
    // dimensions 2 and 3, plain slice 2 belongs in block 3, since block 2 is the margin of
    // dimension 2.
    const int32_t u = layout.withMargins != 0
                          ? map.withMarginsIndex(firstCell) / ((b.rows + 1) * (b.columns + 1))
                          : k;
    // Line c of the first row category; subtracting statsPerCell from it gives the heading row of
    // the same statistic.
    const int32_t top = startRow + b.height * u + b.headingRows + b.titleRows + c;
    writeTitle(table, top - s, layout, c, title);
    for (int32_t k1 = 0; k1 < b.columns; ++k1)
      for (int32_t j = 0; j < b.rows; ++j)
        table.setNumber(k1 + 2, top + j * b.linesPerRow, at(firstCell + k1 * b.rows + j), numberFormat,
                        kValueCode);
  }
}

void writeCellValues(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                     const TabulationLayout& layout, std::span<const int32_t> values, int32_t c,
                     double numberFormat, std::string_view title) {
  // Every int32_t is exact as a double, so the conversion loses nothing.
  const std::vector<double> doubles = asDoubles(values);
  writeCellValues(table, startRow, map, layout, std::span<const double>(doubles), c, numberFormat, title);
}

// The values are indexed with margins whatever is shown. Options that hide margins only skip
// positions; they do not change how the span is read.
void writeValuesWithMargins(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                            const TabulationLayout& layout, std::span<const double> values, int32_t c,
                            double numberFormat, std::string_view title) {
  const auto at = [&](int32_t i) {
    return static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0.0;
  };
  if (!usesTableLayout(map, layout)) {
    const int32_t column = c + map.dimensionCount();
    table.setText(column, startRow, title, kListTitleCode);
    if (layout.listMargins == 1) {
      for (int32_t p = 0; p < map.marginCells(); ++p)
        table.setNumber(column, startRow + 1 + p, at(p), numberFormat, kValueCode);
    } else {
      for (int32_t i = 0; i < map.cells(); ++i)
        table.setNumber(column, startRow + 1 + i, at(map.withMarginsIndex(i)), numberFormat, kValueCode);
    }
    return;
  }
  const Block b = blockOf(map, layout);
  const int32_t s = layout.statsPerCell;
  // Within a block, dimension 0 runs fastest with a stride of rows + 1, so hidden totals still
  // count in the stride.
  const int32_t blockPositions = (b.rows + 1) * (b.columns + 1);
  const int32_t rowsShown = b.rows + (layout.rowTotals == 1 ? 1 : 0);
  const int32_t columnsShown = b.columns + (layout.columnTotals == 1 ? 1 : 0);
  const int32_t perSlice = b.rows * b.columns;
  const int32_t blocks = layout.withMargins != 0 ? b.slices : (perSlice > 0 ? map.cells() / perSlice : 0);
  for (int32_t u = 0; u < blocks; ++u) {
    // Without margin blocks, the start is looked up from the first plain cell of the slice, which
    // jumps over the margin positions of the further dimensions.
    const int32_t position =
        layout.withMargins != 0 ? u * blockPositions : map.withMarginsIndex(u * perSlice);
    const int32_t top = startRow + b.height * u + b.headingRows + b.titleRows + c;
    writeTitle(table, top - s, layout, c, title);
    for (int32_t k1 = 0; k1 < columnsShown; ++k1)
      for (int32_t j = 0; j < rowsShown; ++j)
        table.setNumber(k1 + 2, top + j * b.linesPerRow, at(position + k1 * (b.rows + 1) + j), numberFormat,
                        kValueCode);
  }
}

void writeValuesWithMargins(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                            const TabulationLayout& layout, std::span<const int32_t> values, int32_t c,
                            double numberFormat, std::string_view title) {
  const std::vector<double> doubles = asDoubles(values);
  writeValuesWithMargins(table, startRow, map, layout, std::span<const double>(doubles), c, numberFormat,
                         title);
}

void writeHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                   const TabulationLayout& layout) {
  if (usesTableLayout(map, layout))
    writeTableHeadings(table, startRow, map, layout);
  else
    writeListHeadings(table, startRow, map, layout);
}

void writeTableHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                        const TabulationLayout& layout) {
  const int32_t m = layout.statsPerCell;
  // With extra rows but no statistics the titles are still written, since the caller's rows need
  // them.
  if ((m == 0 && layout.extraRows == 0) || map.dimensionCount() < 2) return;
  const Block b = blockOf(map, layout);
  const int32_t dims = map.dimensionCount();
  for (int32_t t = 0; t < b.slices; ++t) {
    const int32_t top = startRow + t * b.height;
    if (b.slices > 1) {
      std::string conditions;
      int32_t divisor = 1;
      for (int32_t d = 2; d < dims; ++d) {
        const int32_t s = map.levels()[static_cast<size_t>(d)];
        const int32_t radix = layout.withMargins != 0 ? s + 1 : s;
        const int32_t digit = (t / divisor) % radix;
        // The divisor has to advance before a margin is skipped, or the digits of the later
        // dimensions would be wrong.
        divisor *= radix;
        // Only the radix s + 1 can produce digit s. A margin sets no condition, and a block that
        // is a margin in every further dimension becomes the unconditional table.
        if (digit == s) continue;
        if (!conditions.empty()) conditions += ", ";
        conditions += map.dimensionName(d) + "=" + labelText(map, d, digit, layout);
      }
      const std::string title =
          "Table " + std::to_string(t + 1) +
          (conditions.empty() ? std::string(": Unconditional table:")
                              : ": Conditional table for " + conditions + ":");
      const int32_t lines = table.appendWrappedText(0, top, title);
      // The title area is always four rows high. One row below the text stays visible as a blank
      // and the rest are hidden: a title of one line hides the rows top + 2 and top + 3.
      for (int32_t r = top + lines + 1; r <= top + 3; ++r) table.setRowFlags(r, kTabulationHiddenRow);
    }
    if (m == 0) continue;
    const int32_t bodyTop = top + b.titleRows + b.headingRows;
    // Column heading and the labels of dimension 1.
    const int32_t r = b.columns + (layout.columnTotals == 1 ? 1 : 0);
    // Centres the name over the value columns: 5 columns put it in column 4, the middle of 2 to 6.
    // From 18 columns on it stays at the first value column.
    const int32_t nameColumn = r / 2 < 9 ? r / 2 + 2 : 2;
    const uint32_t nameCode = (r / 2 > 8 || r % 2 == 1) ? 2 : 4;
    table.setText(nameColumn, bodyTop - 2, map.dimensionName(1), nameCode);
    for (int32_t k = 0; k < b.columns; ++k) table.setText(k + 2, bodyTop - 1, labelText(map, 1, k, layout), 18);
    if (layout.columnTotals == 1) table.setText(b.columns + 2, bodyTop - 1, layout.marginLabel, 18);
    // The blank column between row labels and values.
    for (int32_t row = top + b.titleRows; row <= top + b.height - layout.gapRows - layout.extraRows - 1; ++row)
      table.setText(1, row, " ", 130);
    // This cell was just filled by the loop with code 130, so this call has to come after it.
    table.setText(1, bodyTop - 1, " ", 144);
    // Row heading and the labels of dimension 0.
    const int32_t w = b.rows + (layout.rowTotals == 1 ? 1 : 0);
    const int32_t v = b.linesPerRow;
    // The middle line of the body: 5 categories of one line give 2, and 4 categories of 4 lines
    // give 4*1 + 2 = 6. From 25 lines down the name goes to the first body row instead.
    const int32_t offset = v * ((w + 1) / 2 - 1) + (w % 2 == 0 ? v / 2 : 0);
    table.setText(0, bodyTop + (offset >= 25 ? 0 : offset), map.dimensionName(0), 0);
    for (int32_t k = 0; k < b.rows; ++k)
      table.setText(1, bodyTop + k * v, labelText(map, 0, k, layout), map.label(0, k).leftAligned() ? 128 : 132);
    if (layout.rowTotals == 1) {
      // The margin label follows the alignment of the first row label.
      const bool left = b.rows == 0 || map.label(0, 0).leftAligned();
      table.setText(1, bodyTop + v * b.rows, layout.marginLabel, left ? 128 : 132);
    }
  }
}

void writeListHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                       const TabulationLayout& layout) {
  const int32_t m = layout.statsPerCell;
  if (m == 0) return;
  const int32_t dims = map.dimensionCount();
  const bool margins = layout.listMargins == 1;
  const int32_t n = margins ? map.marginCells() : map.cells();
  // Dimension 0 varies fastest and gets the rightmost label column, next to the values.
  for (int32_t i = 0; i < dims; ++i) table.setText(dims - 1 - i, startRow, map.dimensionName(i), 4);
  int32_t blockLength = 1;
  for (int32_t i = 0; i < dims; ++i) {
    const int32_t s = map.levels()[static_cast<size_t>(i)];
    const int32_t radix = margins ? s + 1 : s;
    // Each step covers one run of equal labels. With 2 and 3 levels and no margins, dimension 0
    // changes on every row and dimension 1 at the rows 0, 2 and 4.
    for (int32_t g = 0; g < n && radix > 0; g += blockLength) {
      const int32_t digit = (g / blockLength) % radix;
      const std::string text = labelText(map, i, digit, layout);
      const int32_t rows = layout.labelOnce == 1 ? 1 : blockLength;
      for (int32_t r = 0; r < rows && g + r < n; ++r) table.setText(dims - 1 - i, startRow + 1 + g + r, text, 4);
    }
    blockLength *= radix;
  }
  // The format words are read and combined, so bits the cells already have are kept.
  for (int32_t col = 0; col < m + dims; ++col)
    table.setFormatWord(col, startRow, table.formatWord(col, startRow) | 0x10);
  if (dims > 0) {
    for (int32_t row = startRow; row <= startRow + n; ++row)
      table.setFormatWord(dims - 1, row, table.formatWord(dims - 1, row) | 0x80);
    table.setFormatWord(dims - 1, startRow, table.formatWord(dims - 1, startRow) | 0x90);
  }
}

}  // namespace tamrix
