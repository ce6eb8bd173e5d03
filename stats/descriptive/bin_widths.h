#pragma once
// Round bin widths for histograms, the power ratios of the bandwidth rules,
// and the small tables of bin coordinates and counts that the histogram,
// frequency-polygon and average-shifted-histogram layers draw.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class BaseGrid;

// a / b^c; exactly 1 when a is 0. NA, with error 603 for a negative a or a
// non-positive b or c, when an argument is out of range or NA.
double scaledPowerRatio(double a, double b, double c);
// a*b / n^p, every argument positive (603 otherwise, NA).
double bandwidthRule(double a, double b, double n, double p);
// x rounded to 1, 2.5 or 5 times a power of ten.
double niceNumber(double x);
// A round width for about n/3 + 5 bins (at most 40) over [minimum,
// maximum], with the grid start and bin count it gives. NA with error 603
// for n not positive, NA without error for bad bounds.
double niceBinWidth(double maximum, double minimum, double n, double& start, int32_t& count);
// A round width whose grid overhangs the data by at most an eighth of the
// range at either end, halved when no such width is found.
double niceBinWidthCovering(double maximum, double minimum, double n, double& start, int32_t& count);

// One value per bin: lower edges, upper edges or midpoints.
std::vector<double> lowerEdges(const BaseGrid& grid);
std::vector<double> upperEdges(const BaseGrid& grid);
std::vector<double> midpoints(const BaseGrid& grid);

// A drawing table: one row per bin, `columns` values per row.
struct BinTable {
  int32_t columns = 0;
  std::vector<double> cells;  // row after row
  int32_t rows() const { return columns == 0 ? 0 : static_cast<int32_t>(cells.size()) / columns; }
  double at(int32_t row, int32_t column) const { return cells[static_cast<size_t>(row * columns + column)]; }
};

// The builders over the values (NA left out): the equal grid (start, step,
// end = maximum) fitted to [minimum, maximum], widened by a step at each
// end unless keepGrid is set. Histogram rows: lower edge, upper edge,
// count. Polygon rows: lower edge and the mean of this bin's and the
// previous bin's counts (one more step at the end); without the polygon
// flag, midpoint and count. Empty after an error.
BinTable histogramBins(std::span<const double> values, double start, double step, double minimum,
                       double maximum, bool rightClosed, bool keepGrid);
BinTable polygonBins(std::span<const double> values, double start, double step, double minimum, double maximum,
                     bool rightClosed, bool polygon, bool keepGrid);

}  // namespace tamrix
