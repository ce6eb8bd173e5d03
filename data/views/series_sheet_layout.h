#pragma once
// The arithmetic of a series spreadsheet: how many observations a wide row
// holds and where the first one starts, which observation a cell shows,
// the order of the rows by the sort mode, and the insertion and deletion of
// observations in the values. The table views and their window build on
// these; they depend on nothing but the numbers given.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class series;

namespace sheetlayout {
// Rows before the data: the heading row and 30 label rows.
inline constexpr int32_t kFirstDataRow = 31;
inline constexpr int32_t kNonSequentialError = 1596;
}  // namespace sheetlayout

// Sort modes of a series spreadsheet.
namespace sheetsort {
inline constexpr int32_t kObservations = 0;
inline constexpr int32_t kObservationsReversed = 1;
inline constexpr int32_t kValuesAscending = 2;
inline constexpr int32_t kValuesDescending = 3;
}  // namespace sheetsort

// The wide layout of a page frequency code: observations per row, the empty
// cells before the first observation and the first heading number.
struct WideLayout {
  int32_t perRow = 5;
  int32_t offset = 0;
  int32_t firstHeading = 1;
};
// The first observation's year and period (1-based) place it in its row.
WideLayout wideLayoutFor(int32_t frequency, int32_t year, int32_t period);
// Rows of the wide layout: the data rows after the 31 heading and label rows.
int32_t wideRowCount(int32_t observations, const WideLayout& layout);

// The width of the observation-label column: a base by the frequency code
// or the widest label (10 units per average character, plus 20, at most
// 350), whichever is larger, plus the extra.
int32_t observationLabelColumnWidth(int32_t frequency, double widestLabelPixels, double averageCharPixels,
                                    int32_t extra);
// The name of a display transformation code ("Level" ... "Log
// Differenced"); empty for the default code 8 and unknown codes.
const char* transformationName(int32_t code);
// The title a view shows: codes 1 to 7 put the transformation's name before
// the table's title.
std::string transformedTitle(int32_t code, const std::string& title);

// The observation a data cell shows (column >= 1, row >= 31) in a sheet of
// `columns` columns whose first row starts `offset` cells late, mapped
// through the display order; -1 for an empty cell.
int32_t sheetObservationAt(std::span<const int32_t> order, int32_t columns, int32_t offset, int32_t column,
                           int32_t row);

// Orders the positions: mode 0 keeps them, 1 reverses them, 2 and 3 order
// them by value ascending or descending, equal values in observation order
// and missing values last.
void sortObservationIndex(std::span<int32_t> positions, std::span<const double> values, int32_t mode);

// Inserts (missing values opened) or deletes count observations at
// `observation` in the page's values; reversed (a view in descending
// observation order) works towards the start. A count beyond the page is
// cut to it, so that no value outside the block is lost; the count used.
int32_t insertDeleteObservations(std::span<double> values, int32_t observation, int32_t count, bool remove,
                                 bool reversed);
// Where each place takes its value from after such an insertion or
// deletion among n places (-1: opened, missing); the count is cut as above.
std::vector<int32_t> insertDeleteSources(int32_t n, int32_t observation, int32_t& count, bool remove,
                                         bool reversed);
// The same on a series, in the direction of its sort mode: a series sorted
// by value is error 1524 and keeps its values; one that cannot be changed
// is left alone. Alpha series open empty texts. The dependants are told.
int32_t insertDeleteSeriesObservations(series& s, int32_t observation, int32_t count, bool remove);
// The same in the direction given, whatever the series' own sort mode (a
// group's view orders its rows itself).
int32_t shiftSeriesObservations(series& s, int32_t observation, int32_t count, bool remove, bool reversed);
// The dialog "SERIES_INSERTOBS" or "SERIES_DELETEOBS" offering the count
// at the observation's label (at most 31 characters shown), then the
// insertion or deletion of the count typed; a count below 1, Cancel or a
// count that does not read change nothing. The count used.
int32_t insertDeleteSeriesObservationsWithDialog(series& s, int32_t observation, int32_t count, bool remove,
                                                 const std::string& observationLabel);

}  // namespace tamrix
