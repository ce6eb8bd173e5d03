/*
 * Chooses round bin widths and builds histogram and frequency polygon tables from them or from a
 * given grid. The width functions are pure arithmetic: niceNumber rounds a raw width, niceBinWidth
 * searches for a bin count that fits, and niceBinWidthCovering repeats that search until the bins
 * overhang the data little enough. The table builders fit a grid to the data range, widen it
 * unless told to keep it, count the non-missing values and write the cells row by row. Bad
 * arguments set the thread error and give NA, and a pending error makes a builder return an empty
 * table.
 */
#include "stats/descriptive/bin_widths.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/classify/bin_grid.h"

namespace tamrix {
namespace {

double refuse() {
  threadErrorSet(errorcode::kPositiveArgument);
  return NA;
}

// The grid of a builder: (start, step, maximum) fitted to the data range,
// then widened by whole steps.
bool builderGrid(EqualSpacedGrid& grid, double minimum, double maximum, int32_t before, int32_t after) {
  if (threadErrorPending()) return false;
  (void)grid.fitToData(minimum, maximum);
  if (threadErrorPending()) return false;
  // The bin count is taken before start moves, because the new end is rebuilt from it. Ten bins of
  // step 10 from 0, widened by one on each side, run from -10 to 110.
  const int32_t bins = grid.binCount();
  grid.start -= before * grid.step;
  grid.end = grid.start + (bins + before + after) * grid.step;
  return !threadErrorPending();
}

// Indices of the non-NA values in the order given; nothing is sorted here.
std::vector<int32_t> presentOrder(std::span<const double> values) {
  std::vector<int32_t> order;
  order.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (!isNA(values[i])) order.push_back(static_cast<int32_t>(i));
  }
  return order;
}

std::vector<double> countsOf(std::span<const double> values, const EqualSpacedGrid& grid) {
  const std::vector<int32_t> order = presentOrder(values);
  SortedSampleView view;
  view.values = values;
  view.order = order;
  view.total = static_cast<double>(order.size());
  return countValues(view, grid);
}

}  // namespace

// Missing input is tested first, so it gives NA quietly, while an argument out of range also sets
// the error.
double scaledPowerRatio(double a, double b, double c) {
  if (isNA(a) || isNA(b) || isNA(c)) return NA;
  if (a < 0 || b <= 0 || c <= 0) return refuse();
  if (a == 0) return 1;
  return a / std::pow(b, c);
}

double bandwidthRule(double a, double b, double n, double p) {
  if (isNA(a) || isNA(b) || isNA(n) || isNA(p)) return NA;
  if (a <= 0 || b <= 0 || n <= 0 || p <= 0) return refuse();
  return scaledPowerRatio(a * b, n, p);
}

// Rounds to 1, 2.5 or 5 times a power of ten. The loops scale x to between 1 and 10 and keep the
// exponent in e: 0.034 becomes 3.4 with e = -2, rounds to 3, is taken as 2.5 and returns 0.025. A
// 9 or 10 becomes 1 with the exponent raised, so 9.09 returns 10.
double niceNumber(double x) {
  if (isNA(x)) return NA;
  int32_t e = 0;
  while (x > 10) {
    x /= 10;
    ++e;
  }
  while (x > 0 && x < 1) {
    x *= 10;
    --e;
  }
  double r = std::floor(x + 0.5);
  if (r == 2 || r == 3) {
    r = 2.5;
  } else if (r >= 4 && r <= 8) {
    r = 5;
  } else if (r >= 9) {
    r = 1;
    ++e;
  }
  return e == 0 ? r : r * std::pow(10.0, e);
}

double niceBinWidth(double maximum, double minimum, double n, double& start, int32_t& count) {
  // On these early returns start and count are left as the caller had them.
  if (isNA(maximum) || isNA(minimum) || isNA(n) || minimum >= maximum) return NA;
  if (n <= 0) return refuse();
  count = 1000;
  const auto target = static_cast<int32_t>(std::floor(std::min(n / 3 + 5, 40.0)));
  const auto allowed = static_cast<int32_t>(std::floor(std::min(1.1 * target, 40.0)));
  double u = NA;
  // Lowers the wanted count until the rounded width gives few enough bins. For the range 0 to 100
  // and n = 30, target is 15 and allowed 16; k = 15 down to 12 give width 5 and 20 bins, then k =
  // 11 gives width 10 and 10 bins. Since n is positive, target is at least 5 and the loop runs at
  // least once.
  for (int32_t k = target; k >= 5; --k) {
    u = niceNumber((maximum - minimum) / k);
    start = std::floor((minimum + u * 1e-6) / u) * u;
    // The small nudge above can carry the floor to a multiple past the minimum; stepping back
    // keeps the first bin from starting above the data.
    if (start > minimum) start -= u;
    count = static_cast<int32_t>(std::floor((maximum - start) / u));
    // Adds a bin when the whole ones stop short: from 0 with width 10, a maximum of 95 needs 10
    // bins, not 9.
    if (start + count * u < maximum) ++count;
    if (count <= allowed) break;
  }
  return u;
}

double niceBinWidthCovering(double maximum, double minimum, double n, double& start, int32_t& count) {
  if (isNA(maximum) || isNA(minimum) || isNA(n) || minimum >= maximum) return NA;
  if (n <= 0) return refuse();
  double h = std::max(n / 2, 3.0);
  const double tolerance = (maximum - minimum) / 8;
  for (;;) {
    const double u = niceBinWidth(maximum, minimum, 2 * h, start, count);
    if (isNA(u)) return u;
    const bool overhangs = minimum - start > tolerance || start + u * count - maximum > tolerance;
    if (!overhangs) return u;
    h *= 2;
    // From 2h = 105 on, the target is already at its cap of 40, so more doubling would only repeat
    // the same grid; this limit ends the loop.
    if (h >= 120) return u / 2;
  }
}

std::vector<double> lowerEdges(const BaseGrid& grid) {
  // The clamp matters because a negative count cast to size_t would ask for a huge vector.
  std::vector<double> out(static_cast<size_t>(std::max(grid.binCount(), 0)));
  for (size_t k = 0; k < out.size(); ++k) out[k] = grid.edge(static_cast<int32_t>(k));
  return out;
}

std::vector<double> upperEdges(const BaseGrid& grid) {
  std::vector<double> out(static_cast<size_t>(std::max(grid.binCount(), 0)));
  for (size_t k = 0; k < out.size(); ++k) out[k] = grid.edge(static_cast<int32_t>(k) + 1);
  return out;
}

std::vector<double> midpoints(const BaseGrid& grid) {
  std::vector<double> out(static_cast<size_t>(std::max(grid.binCount(), 0)));
  for (size_t k = 0; k < out.size(); ++k) out[k] = grid.midpoint(static_cast<int32_t>(k));
  return out;
}

BinTable histogramBins(std::span<const double> values, double start, double step, double minimum,
                       double maximum, bool rightClosed, bool keepGrid) {
  EqualSpacedGrid grid(start, step, maximum, rightClosed, false, true);
  const int32_t widen = keepGrid ? 0 : 1;
  if (!builderGrid(grid, minimum, maximum, widen, widen)) return {};
  const std::vector<double> counts = countsOf(values, grid);
  if (threadErrorPending()) return {};
  BinTable table{3, {}};
  for (int32_t k = 0; k < grid.binCount(); ++k) {
    table.cells.insert(table.cells.end(), {grid.edge(k), grid.edge(k + 1), counts[static_cast<size_t>(k)]});
  }
  return table;
}

BinTable polygonBins(std::span<const double> values, double start, double step, double minimum, double maximum,
                     bool rightClosed, bool polygon, bool keepGrid) {
  EqualSpacedGrid grid(start, step, maximum, rightClosed, false, true);
  const int32_t widen = keepGrid ? 0 : 1;
  // A polygon gets one more bin on the right so that its line can come back to zero after the last
  // data bin.
  if (!builderGrid(grid, minimum, maximum, widen, widen + (polygon && !keepGrid ? 1 : 0))) return {};
  const std::vector<double> counts = countsOf(values, grid);
  if (threadErrorPending()) return {};
  BinTable table{2, {}};
  for (int32_t k = 0; k < grid.binCount(); ++k) {
    const double count = counts[static_cast<size_t>(k)];
    if (polygon) {
      // Each point is the mean of the counts on both sides of an edge, with zero before the first
      // bin: counts 0, 4, 6, 0, 0 give heights 0, 2, 5, 3, 0.
      const double previous = k == 0 ? 0.0 : counts[static_cast<size_t>(k - 1)];
      table.cells.insert(table.cells.end(), {grid.edge(k), (previous + count) / 2});
    } else {
      table.cells.insert(table.cells.end(), {grid.midpoint(k), count});
    }
  }
  return table;
}

}  // namespace tamrix
