#pragma once
// How tabulations and statistics by classification lay out their result
// table: the layout options (TabulationLayout), the choice between the table
// layout (rows by dimension 0, columns by dimension 1, one block of rows per
// combination of the further dimensions) and the list layout (one row per
// cell), the size of the table, the headings, titles and labels, and where
// every value of a statistic goes.
//
// The result table belongs to the output layer above this floor; the writers
// reach it through TabulationTableSink, which the output layer implements
// over its Table (output/table/tabulation_table_sink.h). Justification and
// format codes (0, 2, 4, 16, 18, 128, 130, 132, 144; format bits 0x10, 0x80,
// 0x90) are the table's and are passed through unchanged.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamrix {

class ObsIndexMap;
class TabulationMap;

struct TabulationLayout {
  int32_t listLayout = 0;    // nonzero: the list layout even for two or more dimensions
  int32_t statsPerCell = 1;  // statistic lines per cell; 0 writes no statistics and no headings
  std::string marginLabel;   // text of margin rows and columns ("Total")
  int32_t extraRows = 0;     // rows below each table that the caller fills
  int32_t gapRows = 2;       // blank rows after each table
  int32_t withMargins = 1;   // blocks also for the margin positions of dimensions 2 and up
  int32_t rowTotals = 1;     // a margin row after the row categories
  int32_t columnTotals = 1;  // a margin column after the column categories
  int32_t listMargins = 0;   // the list layout runs over the cells with margins
  int32_t labelOnce = 1;     // list layout: each label once per block (else on every row)
};

// The cells a tabulation writes into.
class TabulationTableSink {
 public:
  virtual ~TabulationTableSink() = default;
  virtual void setText(int32_t column, int32_t row, std::string_view text, uint32_t code) = 0;
  // A number under a width specification (the table's number format).
  virtual void setNumber(int32_t column, int32_t row, double value, double numberFormat, uint32_t code) = 0;
  virtual uint32_t formatWord(int32_t column, int32_t row) = 0;
  virtual void setFormatWord(int32_t column, int32_t row, uint32_t word) = 0;
  // Writes a text wrapped over rows from `row` down; returns the rows used.
  virtual int32_t appendWrappedText(int32_t column, int32_t row, std::string_view text) = 0;
  virtual void setRowFlags(int32_t row, uint16_t flags) = 0;
};

// The row flag of hidden rows.
inline constexpr uint16_t kTabulationHiddenRow = 0x10;

// Geometry. Whether the table layout applies (listLayout 0 and two or more
// dimensions), the number of blocks, the height of one block, and the rows
// and columns the result needs.
bool usesTableLayout(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t sliceCount(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t blockHeight(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t resultRowCount(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t resultColumnCount(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t listRowCount(const ObsIndexMap& map, const TabulationLayout& layout);
int32_t listColumnCount(const ObsIndexMap& map, const TabulationLayout& layout);
// The row after the block of a slice (table layout only, else -1). Without
// withMargins the slice is given as a with-margins position over dimensions
// 2 and up; a margin position there gives -1.
int32_t sliceEndRow(const ObsIndexMap& map, const TabulationLayout& layout, int32_t slice);

// One statistic (line c of the statsPerCell lines) of every cell (values:
// map.cells()) or of every position with margins (values: map.marginCells()),
// with its title.
void writeCellValues(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                     const TabulationLayout& layout, std::span<const double> values, int32_t c,
                     double numberFormat, std::string_view title);
void writeCellValues(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                     const TabulationLayout& layout, std::span<const int32_t> values, int32_t c,
                     double numberFormat, std::string_view title);
void writeValuesWithMargins(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                            const TabulationLayout& layout, std::span<const double> values, int32_t c,
                            double numberFormat, std::string_view title);
void writeValuesWithMargins(TabulationTableSink& table, int32_t startRow, const ObsIndexMap& map,
                            const TabulationLayout& layout, std::span<const int32_t> values, int32_t c,
                            double numberFormat, std::string_view title);

// Headings: titles, dimension names and category labels.
void writeHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                   const TabulationLayout& layout);
void writeTableHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                        const TabulationLayout& layout);
void writeListHeadings(TabulationTableSink& table, int32_t startRow, const TabulationMap& map,
                       const TabulationLayout& layout);

}  // namespace tamrix
