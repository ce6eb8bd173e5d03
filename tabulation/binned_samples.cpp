/*
 * Computes evenly spaced quantiles and average shifted histograms of a sample. evenQuantiles ranks
 * the non-missing values itself and interpolates between neighbours, while ashBins prepares a grid
 * and a view of the values and passes both to ashFineCounts, which counts on a finer grid and
 * averages. Failures travel through the thread's pending error, so it is tested between steps, and
 * a caller must test it before using the results.
 */
#include "tabulation/binned_samples.h"

#include <algorithm>
#include <string>
#include <vector>

#include "matrix/ordering/ranking.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "tabulation/rank_distribution.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/classify/bin_grid.h"

namespace tamrix {
namespace {

void fail(int32_t code, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(), vstring(detail.c_str()));
}

}  // namespace

void evenQuantiles(const SortedSampleView& view, std::span<double> out, int32_t count, int32_t method) {
  const std::span<const double> values = view.values;
  const std::span<const double> weights = view.weights;
  if (threadErrorPending()) return;
  std::vector<int32_t> ranked;
  ranked.reserve(view.order.size());
  // Missing values leave before the sort and before n is summed, so ranks and positions refer to
  // real values only.
  for (int32_t obs : view.order) {
    if (!isNA(values[obs])) ranked.push_back(obs);
  }
  if (!view.sorted) {
    sortIndicesStablyByValue(ranked, values);
  }
  std::vector<double> x;
  std::vector<double> cumulative;
  x.reserve(ranked.size());
  double n = 0;
  for (int32_t obs : ranked) {
    x.push_back(values[obs]);
    n += weights.empty() ? 1.0 : weights[obs];
    if (!weights.empty()) cumulative.push_back(n);
  }
  double a = 0;
  double b = 0;
  plottingPositionConstants(method, 0, a, b);
  // The constants were asked for a sample of size 0, so the sample's own size, or its total
  // weight, is added here. With a = 0, b = 1, nine values and count = 3, e is 10 and f is 4, which
  // puts the positions at 2.5, 5 and 7.5.
  const double e = n + b;
  if (isNA(a) || isNA(b) || !(e > 0) || x.empty()) {
    fail(errorcode::kInsufficientObservations, std::string());
    return;
  }
  const double f = b + count;
  if (!(f > 0)) {
    fail(errorcode::kNonPositiveNumber, "of adjusted number of quantiles");
    return;
  }
  DblVector cum = DblVector::overData(cumulative.data(), static_cast<int32_t>(cumulative.size()));
  const auto last = static_cast<int32_t>(x.size()) - 1;
  // A short out gets the first quantiles of the full spacing, since f still uses count. A negative
  // count is raised to 0 before the cast, which would otherwise turn it into a huge size.
  const auto wanted = std::min<size_t>(out.size(), static_cast<size_t>(std::max(count, 0)));
  for (size_t g = 0; g < wanted; ++g) {
    const double position = a + (static_cast<double>(g) + 1 - a) * e / f;
    int32_t lo = 0;
    int32_t hi = 0;
    double t = 0;
    if (orderStatisticBracket(position, last, lo, hi, t, weights.empty() ? nullptr : &cum) != 0) return;
    // Taking the value directly when t is 0 avoids multiplying an infinite neighbour by zero,
    // which would give NaN.
    out[g] = lo == hi || t == 0 ? x[static_cast<size_t>(lo)]
                                : x[static_cast<size_t>(lo)] * (1 - t) + t * x[static_cast<size_t>(hi)];
  }
}

double ashFineCounts(const SortedSampleView& view, std::span<double> out, const EqualSpacedGrid& grid,
                     int32_t m) {
  if (threadErrorPending()) return NA;
  const double fine = m > 0 ? grid.step / m : NA;
  if (isNA(fine) || !(fine > 0x1p-52)) {
    fail(errorcode::kIllegalSpecification, "for ASH grid step size");
    return NA;
  }
  const auto n = static_cast<int32_t>(out.size());
  // The fine grid starts one whole step early and ends where the grid ends. With start 10, step 2,
  // five bins and m = 4 it has 4 * 6 = 24 bins of width 0.5, from 8 to 20.
  const EqualSpacedGrid fineGrid =
      EqualSpacedGrid::withCount(grid.start - grid.step, fine, m * (1 + n), grid.rightClosed, false, true);
  if (threadErrorPending()) return NA;
  std::vector<double> counts = countValues(view, fineGrid);
  if (threadErrorPending()) return NA;
  DblVector q = DblVector::overData(counts.data(), static_cast<int32_t>(counts.size()));
  DblVector bins = DblVector::overData(out.data(), n);
  ashAverage(bins, q, m);
  if (threadErrorPending()) return NA;
  double total = 0;
  for (double c : counts) total += c;
  return total;
}

BinTable ashBins(std::span<const double> values, double start, double step, double minimum, double maximum,
                 int32_t m, bool rightClosed, bool keepGrid) {
  EqualSpacedGrid grid(start, step, maximum, rightClosed, false, true);
  if (threadErrorPending()) return {};
  (void)grid.fitToData(minimum, maximum);
  if (threadErrorPending()) return {};
  // One step before the data and two after, as the other builders widen.
  const int32_t before = keepGrid ? 0 : 1;
  // The bins are counted before start moves, and end is then rebuilt from the moved start. A
  // fitted grid of five unit bins from 0 becomes eight bins from -1 to 7.
  const int32_t bins = grid.binCount() + (keepGrid ? 0 : 3);
  grid.start -= before * grid.step;
  grid.end = grid.start + bins * grid.step;
  std::vector<int32_t> order;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!isNA(values[i])) order.push_back(static_cast<int32_t>(i));
  }
  SortedSampleView view;
  view.values = values;
  view.order = order;
  view.total = static_cast<double>(order.size());
  std::vector<double> averaged(static_cast<size_t>(std::max(grid.binCount(), 0)), 0.0);
  (void)ashFineCounts(view, averaged, grid, m);
  if (threadErrorPending()) return {};
  BinTable table{2, {}};
  for (int32_t k = 0; k < grid.binCount(); ++k) {
    table.cells.insert(table.cells.end(), {grid.midpoint(k), averaged[static_cast<size_t>(k)]});
  }
  return table;
}

}  // namespace tamrix
