/*
 * Groups a data vector by the cells of a cross-classification and reduces each group to a count,
 * sum, mean, extreme, variance, median or quantile. Counts, sums, minima and maxima can be
 * combined from cell results, so they are computed once per cell, spread into the layout with
 * margins and completed there; means divide such sums by such counts. Variances, medians and
 * quantiles cannot be combined that way, so a separate table is built from the observations for
 * each subset of dimensions and scattered into the same layout. Observations with a negative cell
 * code take no part.
 */
#include "tabulation/category_statistics.h"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "tabulation/cell_statistics.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "tabulation/quantiles.h"

namespace tamrix {
namespace {

// Bit d of bits marks dimension d: bits 5 over three dimensions gives the mask 1, 0, 1.
std::vector<uint8_t> maskOfBits(int32_t bits, int32_t dims) {
  std::vector<uint8_t> mask(static_cast<size_t>(dims));
  for (int32_t d = 0; d < dims; ++d) mask[static_cast<size_t>(d)] = ((bits >> d) & 1) != 0 ? 1 : 0;
  return mask;
}

// Calls visit(observation, margin cell) for every included observation.
template <class Visit>
void forEachIncluded(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask, Visit visit) {
  // The shorter of map and data bounds the walk, so visit may index data by obs without a check of
  // its own.
  const int32_t n = std::min(map.size(), static_cast<int32_t>(data.size()));
  for (int32_t obs = 0; obs < n; ++obs) {
    const int32_t cell = map.code(obs);
    if (cell >= 0) visit(obs, marginCellOf(map, mask, cell));
  }
}

// The included observations grouped by margin cell (a stable counting sort):
// the observations of cell k are order[start[k] .. start[k + 1]).
void groupByMarginCell(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                       std::vector<int32_t>& start, std::vector<int32_t>& order) {
  const auto cells = static_cast<size_t>(maskedCellCount(map, mask));
  start.assign(cells + 1, 0);
  // Counts go one slot up, so that the running sum turns them into start offsets in place.
  // Observations 0, 1, 2 in cells 1, 0, 1 give 0, 1, 2, then the starts 0, 1, 3 and the order 1,
  // 0, 2.
  forEachIncluded(data, map, mask, [&](int32_t, int32_t k) { ++start[static_cast<size_t>(k) + 1]; });
  for (size_t k = 0; k < cells; ++k) start[k + 1] += start[k];
  order.assign(static_cast<size_t>(start[cells]), 0);
  // A moving copy of the starts, because the caller still needs start itself. The second pass has
  // to visit exactly the observations counted in the first, or a cell would write into its
  // neighbour's slice.
  std::vector<int32_t> next(start.begin(), start.end() - 1);
  forEachIncluded(data, map, mask,
                  [&](int32_t obs, int32_t k) { order[static_cast<size_t>(next[static_cast<size_t>(k)]++)] = obs; });
}

// The median (p < 0) or quantile of every margin cell, NaN values left out.
void marginOrderStatistic(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                          std::span<double> out, double p, int32_t method) {
  std::vector<int32_t> start, order;
  groupByMarginCell(data, map, mask, start, order);
  for (size_t k = 0; k + 1 < start.size() && k < out.size(); ++k) {
    const int32_t count = start[k + 1] - start[k];
    // The slices of two cells never overlap, so a selection that permutes idx cannot disturb
    // another cell.
    int32_t* idx = order.data() + start[k];
    out[k] = count == 0 ? kNaN
             : p < 0    ? medianIndexedSkipNA(count, idx, data.data(), nullptr, nullptr)
                        : quantileIndexedSkipNA(count, idx, data.data(), p, method, nullptr, nullptr);
  }
}

// Runs fill once for each of the 2^dims subsets, from bits 0 (no dimension, the grand total) up to
// all bits (the cells themselves). The work therefore doubles with each dimension, and the shift
// needs dims below 31.
template <class Fill>
void everyMask(const ObsIndexMap& map, std::span<double> out, Fill fill) {
  const int32_t dims = map.dimensionCount();
  for (int32_t bits = 0; bits < (1 << dims); ++bits) {
    const std::vector<uint8_t> mask = maskOfBits(bits, dims);
    std::vector<double> table(static_cast<size_t>(maskedCellCount(map, mask)));
    fill(DimensionMask(mask), std::span<double>(table));
    scatterMarginTable(map, mask, out, table);
  }
}

void spreadDoubles(const ObsIndexMap& map, const std::vector<double>& cells, std::span<double> out) {
  map.scatterToMargins(cells.data(), 1, out.data(), 1);
}

}  // namespace

void validCountsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<int32_t> out) {
  std::vector<int32_t> cells(static_cast<size_t>(map.cells()));
  // The margins are built inside out, so the cell counts have to be scattered there first.
  cellCountsOfValid(map, data, cells);
  map.scatterToMargins(cells, out);
  map.integerMargins(out);
}

void naCountsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<int32_t> out) {
  std::vector<int32_t> cells(static_cast<size_t>(map.cells()));
  cellCountsOfNA(map, data, cells);
  map.scatterToMargins(cells, out);
  map.integerMargins(out);
}

void sumsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  std::vector<double> cells(static_cast<size_t>(map.cells()));
  cellSums(map, data, cells);
  spreadDoubles(map, cells, out);
  map.sumMargins(out);
}

void meansWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  // out holds sums until the last loop divides them, margins included. Cells {1, 3} and {8} have
  // the sums 4 and 8, and their margin gets 12 / 3 = 4, where averaging the cell means 2 and 8
  // would give 5.
  sumsWithMargins(data, map, out);
  std::vector<int32_t> counts(static_cast<size_t>(map.marginCells()));
  validCountsWithMargins(data, map, counts);
  for (size_t k = 0; k < counts.size() && k < out.size(); ++k)
    out[k] = counts[k] <= 0 ? kNaN : out[k] / counts[k];
}

// The smallest of the cell minima is the minimum of their union, so the margins need no further
// pass over the data.
void minimaWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  std::vector<double> cells(static_cast<size_t>(map.cells()));
  cellMinima(map, data, cells);
  spreadDoubles(map, cells, out);
  map.minMargins(out);
}

void maximaWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  std::vector<double> cells(static_cast<size_t>(map.cells()));
  cellMaxima(map, data, cells);
  spreadDoubles(map, cells, out);
  map.maxMargins(out);
}

void marginValidCounts(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                       std::span<int32_t> out) {
  for (int32_t& c : out) c = 0;
  forEachIncluded(data, map, mask, [&](int32_t obs, int32_t k) {
    if (!isNA(data[static_cast<size_t>(obs)])) ++out[static_cast<size_t>(k)];
  });
}

void marginSums(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask, std::span<double> out) {
  // NaN stands for "no value yet": the first valid value replaces it and later ones are added. A
  // margin cell without valid data thus ends as NaN, not 0.
  for (double& x : out) x = kNaN;
  forEachIncluded(data, map, mask, [&](int32_t obs, int32_t k) {
    const double x = data[static_cast<size_t>(obs)];
    if (isNA(x)) return;
    double& sum = out[static_cast<size_t>(k)];
    sum = std::isnan(sum) ? x : sum + x;
  });
}

void marginMeans(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask, std::span<double> out) {
  marginSums(data, map, mask, out);
  std::vector<int32_t> counts(out.size());
  marginValidCounts(data, map, mask, counts);
  for (size_t k = 0; k < out.size(); ++k) out[k] = counts[k] <= 0 ? kNaN : out[k] / counts[k];
}

void marginVariances(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                     std::span<double> out, bool sampleDivisor, bool squareRoot) {
  // Two passes: the means first, then the deviations from them. s1, the sum of the deviations,
  // would be 0 in exact arithmetic; subtracting s1 * s1 / n removes the rounding error of the
  // mean. The values 1, 3, 8 have mean 4 and deviations -3, -1, 4, so s2 = 26, giving 13 with the
  // sample divisor and 26 / 3 without.
  std::vector<double> means(out.size());
  marginMeans(data, map, mask, means);
  std::vector<int32_t> counts(out.size());
  marginValidCounts(data, map, mask, counts);
  std::vector<double> s1(out.size(), 0.0), s2(out.size(), 0.0);
  forEachIncluded(data, map, mask, [&](int32_t obs, int32_t k) {
    const double d = data[static_cast<size_t>(obs)] - means[static_cast<size_t>(k)];
    // An NA value makes its deviation NA too, so this skips the same observations that the counts
    // left out.
    if (isNA(d)) return;
    s1[static_cast<size_t>(k)] += d;
    s2[static_cast<size_t>(k)] += d * d;
  });
  for (size_t k = 0; k < out.size(); ++k) {
    const int32_t n = counts[k];
    // One valid value gives NaN with the sample divisor but a variance of 0 without it; an empty
    // margin cell gives NaN either way.
    const int32_t q = sampleDivisor ? n - 1 : n;
    if (q < 1) {
      out[k] = kNaN;
      continue;
    }
    const double variance = (s2[k] - s1[k] * s1[k] / n) / q;
    out[k] = squareRoot ? std::sqrt(variance) : variance;
  }
}

void marginMedians(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                   std::span<double> out) {
  // A negative p selects the median in marginOrderStatistic; the method is not used then.
  marginOrderStatistic(data, map, mask, out, -1.0, 0);
}

void marginQuantiles(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                     std::span<double> out, double p, int32_t method) {
  // Written as a negation so that a NaN p is caught as well. A negative p must not get through,
  // because marginOrderStatistic would answer it with the median.
  if (!(p >= 0.0)) {
    for (double& x : out) x = kNaN;
    return;
  }
  marginOrderStatistic(data, map, mask, out, p, method);
}

void variancesWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out,
                          bool sampleDivisor, bool squareRoot) {
  everyMask(map, out, [&](DimensionMask mask, std::span<double> table) {
    marginVariances(data, map, mask, table, sampleDivisor, squareRoot);
  });
}

void mediansWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  everyMask(map, out, [&](DimensionMask mask, std::span<double> table) { marginMedians(data, map, mask, table); });
}

void quantilesWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out, double p,
                          int32_t method) {
  everyMask(map, out,
            [&](DimensionMask mask, std::span<double> table) { marginQuantiles(data, map, mask, table, p, method); });
}

namespace {

void cellOrderStatistics(std::span<const double> data, const ObsIndexMap& map, std::span<double> out, double p,
                         int32_t method) {
  for (double& x : out) x = kNaN;
  // With every dimension marked the groups are the map's own cells, which is why the group number
  // can go straight to withMarginsIndex below.
  const std::vector<uint8_t> all(static_cast<size_t>(map.dimensionCount()), 1);
  std::vector<int32_t> start, order;
  groupByMarginCell(data, map, all, start, order);
  for (int32_t cell = 0; cell + 1 < static_cast<int32_t>(start.size()); ++cell) {
    const int32_t count = start[static_cast<size_t>(cell) + 1] - start[static_cast<size_t>(cell)];
    if (count == 0) continue;
    int32_t* idx = order.data() + start[static_cast<size_t>(cell)];
    const double value = p < 0 ? medianIndexedSkipNA(count, idx, data.data(), nullptr, nullptr)
                               : quantileIndexedSkipNA(count, idx, data.data(), p, method, nullptr, nullptr);
    const auto position = static_cast<size_t>(map.withMarginsIndex(cell));
    if (position < out.size()) out[position] = value;
  }
}

}  // namespace

void cellMedians(std::span<const double> data, const ObsIndexMap& map, std::span<double> out) {
  cellOrderStatistics(data, map, out, -1.0, 0);
}

void cellQuantiles(std::span<const double> data, const ObsIndexMap& map, std::span<double> out, double p,
                   int32_t method) {
  // The same guard as in marginQuantiles: a negative p would come back as medians.
  if (!(p >= 0.0)) {
    for (double& x : out) x = kNaN;
    return;
  }
  cellOrderStatistics(data, map, out, p, method);
}

// out is not cleared here: a margin cell in which no run ends keeps its earlier value, and when
// several runs end in one cell the last of them wins.
void scatterRunValues(const ObsIndexMap& map, DimensionMask mask, const MultiKeySort& sort, std::span<double> out,
                      std::span<const double> runValues) {
  size_t run = 0;
  for (int32_t p = 0; p < sort.entryCount() && run < runValues.size(); ++p) {
    // A level above 0 marks the last position of a tie run; the other positions are passed over.
    if (sort.breakLevel(p) <= 0) continue;
    const int32_t obs = sort.entryAt(p);
    if (obs >= 0 && obs < map.size() && map.code(obs) >= 0) {
      const auto k = static_cast<size_t>(marginCellOf(map, mask, map.code(obs)));
      if (k < out.size()) out[k] = runValues[run];
    }
    // Advances for a run whose last observation is excluded or outside the map too, otherwise
    // later runs would receive the wrong values.
    ++run;
  }
}

}  // namespace tamrix
