/*
 * Computes one statistic per grid cell and fills the total slots, by one of two paths chosen in
 * cellStatistics. Statistics that can be built up one observation at a time use a single loop,
 * after which the margin functions derive the totals from the finished cells. The remaining
 * methods group observation numbers by cell with a counting sort and contract each group, repeated
 * for each combination of totalled dimensions, since such totals cannot be derived from cell
 * results. Both paths work on a local grid and tally that are copied to the caller's vectors as
 * the last step.
 */
#include "tabulation/grid_cell_statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/global_constants.h"
#include "tabulation/contraction.h"

namespace tamrix {
namespace {

// A flag list shorter than the dimension list, even an empty one, means that the remaining
// dimensions carry no totals.
bool carriesTotals(std::span<const int32_t> dimFlags, size_t d, uint32_t mask) {
  return d < dimFlags.size() && (static_cast<uint32_t>(dimFlags[d]) & mask) != 0;
}

// For every dimension with totals and every line along it, reduce(total
// slot, entries of the line but the last).
template <class T, class Reduce>
void fillGridTotals(std::span<T> grid, std::span<const int32_t> dimSizes, std::span<const int32_t> dimFlags,
                    uint32_t mask, Reduce reduce) {
  // stride is the distance between neighbours along dimension d. A later dimension also runs along
  // the total slots filled before it, which is how corners get their value: with sizes 3 and 3 and
  // totals on both, the first round fills cells 2, 5 and 8, and the second puts the reduction of
  // cells 2 and 5 into cell 8.
  int64_t stride = 1;
  int64_t total = 1;
  for (int32_t s : dimSizes) total *= s;
  // Sizes that describe more cells than the grid holds leave it untouched.
  if (total > static_cast<int64_t>(grid.size())) return;
  for (size_t d = 0; d < dimSizes.size(); ++d) {
    const int64_t s = dimSizes[d];
    if (carriesTotals(dimFlags, d, mask) && s >= 1) {
      for (int64_t base = 0; base < total; ++base) {
        // The expression is the index of base along d, so lines start where it is 0: for stride 3
        // and size 3, at bases 0, 1 and 2 of 9.
        if ((base / stride) % s != 0) continue;  // one line per start
        std::vector<T> entries;
        // A dimension of size 1 has only its total slot, so reduce must cope with an empty list.
        for (int64_t i = 0; i + 1 < s; ++i) entries.push_back(grid[static_cast<size_t>(base + i * stride)]);
        grid[static_cast<size_t>(base + (s - 1) * stride)] = reduce(entries);
      }
    }
    // The stride grows for dimensions without totals too, or later ones would step through the
    // wrong cells.
    stride *= s;
  }
}

// Gives NaN when the list is empty or every entry was skipped.
template <class Better>
double extremeOf(const std::vector<double>& entries, int32_t naMode, Better better) {
  double result = kNaN;
  bool started = false;
  for (double x : entries) {
    if (std::isnan(x)) {
      if (naMode == kNaPropagate) return kNaN;
      if (naMode == kNaSkip) continue;
    }
    // The first entry is taken without a comparison, because no ordering test against the initial
    // NaN is ever true.
    if (!started || better(x, result)) result = x;
    started = true;
  }
  return result;
}

// Groups the observation numbers by cell (stable): counts per cell and the
// grouped list. cellOf maps an observation's position to its cell (-1 to
// leave it out).
template <class CellOf>
void groupByCell(int32_t cellCount, int32_t n, const IntVector* observations, CellOf cellOf,
                 std::vector<int32_t>& counts, std::vector<int32_t>& grouped) {
  // Counts in a first pass and places in a second, so cellOf has to give the same answer both
  // times. For cells 1, 0, 1 the counts are 1 and 2, the start positions 0 and 1, and the grouped
  // list 1, 0, 2.
  counts.assign(static_cast<size_t>(cellCount), 0);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = cellOf(i);
    if (c >= 0 && c < cellCount) ++counts[static_cast<size_t>(c)];
  }
  std::vector<int32_t> next(static_cast<size_t>(cellCount), 0);
  for (int32_t c = 1; c < cellCount; ++c)
    next[static_cast<size_t>(c)] = next[static_cast<size_t>(c) - 1] + counts[static_cast<size_t>(c) - 1];
  // Sized for all n observations; when some are left out, the zeros at the end belong to no group.
  grouped.assign(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = cellOf(i);
    if (c >= 0 && c < cellCount)
      grouped[static_cast<size_t>(next[static_cast<size_t>(c)]++)] =
          observations != nullptr ? (*observations)[i] : i;
  }
}

}  // namespace

void gridSumMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<double>(grid, dimSizes, dimFlags, mask, [&](const std::vector<double>& entries) {
    double sum = 0;
    for (double x : entries) {
      if (std::isnan(x)) {
        if (naMode == kNaPropagate) return kNaN;
        if (naMode == kNaSkip) continue;
      }
      // Without NA checks a NaN reaches this addition and makes the sum NaN.
      sum += x;
    }
    return sum;
  });
}

void gridMinMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<double>(grid, dimSizes, dimFlags, mask, [&](const std::vector<double>& entries) {
    return extremeOf(entries, naMode, [](double a, double b) { return a < b; });
  });
}

void gridMaxMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<double>(grid, dimSizes, dimFlags, mask, [&](const std::vector<double>& entries) {
    return extremeOf(entries, naMode, [](double a, double b) { return a > b; });
  });
}

void gridSumMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<int32_t>(grid, dimSizes, dimFlags, mask, [](const std::vector<int32_t>& entries) {
    int32_t sum = 0;
    for (int32_t x : entries) sum += x;
    return sum;
  });
}

void gridMinMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<int32_t>(grid, dimSizes, dimFlags, mask, [](const std::vector<int32_t>& entries) {
    // INT_MAX is both the start value and the mark of an empty cell: a line of empty cells passes
    // it on to its total, and cellStatistics turns it into NaN.
    int32_t best = INT_MAX;
    for (int32_t x : entries) best = std::min(best, x);
    return best;
  });
}

void gridMaxMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask) {
  fillGridTotals<int32_t>(grid, dimSizes, dimFlags, mask, [](const std::vector<int32_t>& entries) {
    // INT_MIN plays the same part for the largest entry.
    int32_t best = INT_MIN;
    for (int32_t x : entries) best = std::max(best, x);
    return best;
  });
}

void contractCells(std::span<double> result, const double* values, std::span<const int32_t> groupedList,
                   std::span<const int32_t> counts, const ContractionSpec& spec,
                   std::span<int32_t> workspace) {
  // offset is the sum of the counts handled so far, so counts and groupedList must come from the
  // same grouping. With counts 2, 0, 3 the groups start at 0, 2 and 2.
  int32_t offset = 0;
  for (size_t i = 0; i < result.size() && i < counts.size(); ++i) {
    const int32_t count = counts[i];
    // A bad count ends the loop because every later offset depends on it; results from this cell
    // on keep their old values.
    if (count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > groupedList.size()) break;
    const bool roomy = workspace.size() >= static_cast<size_t>(count);
    result[i] = contractGroup(count, values, groupedList.data(), spec, offset,
                              roomy ? workspace.data() : nullptr, false);
    offset += count;
  }
}

std::vector<int32_t> collapsedCellMap(std::span<const int32_t> dimSizes, uint32_t collapsed) {
  int32_t total = 1;
  for (int32_t s : dimSizes) total *= s;
  std::vector<int32_t> map(static_cast<size_t>(total));
  for (int32_t cell = 0; cell < total; ++cell) {
    // Splits the cell into digits and rebuilds a number from those that stay; radix grows only
    // with kept dimensions. With sizes 2 and 3, cell 5 has digits 1 and 2: dropping the first
    // dimension gives 2, dropping the second gives 1.
    int32_t rest = cell, kept = 0, radix = 1;
    for (size_t d = 0; d < dimSizes.size(); ++d) {
      const int32_t digit = rest % dimSizes[d];
      rest /= dimSizes[d];
      if (((collapsed >> d) & 1U) != 0) continue;
      kept += digit * radix;
      radix *= dimSizes[d];
    }
    map[static_cast<size_t>(cell)] = kept;
  }
  return map;
}

// The length of result sets the number of cells, that of cellIds the number of observations. Only
// the grouping path fills groupedList.
void cellStatistics(DblVector& result, const DblVector& values, const IntVector* observations,
                    const IntVector& cellIds, const ContractionSpec& spec, IntVector& counts,
                    IntVector& groupedList, const IntVector* dimSizes, const IntVector* dimFlags,
                    uint32_t mask) {
  const int32_t cellCount = result.length;
  const int32_t n = cellIds.length;
  std::vector<int32_t> sizes, flags;
  if (dimSizes != nullptr)
    for (int32_t d = 0; d < dimSizes->length; ++d) sizes.push_back((*dimSizes)[d]);
  if (dimFlags != nullptr)
    for (int32_t d = 0; d < dimFlags->length; ++d) flags.push_back((*dimFlags)[d]);
  const auto obsAt = [&](int32_t i) { return observations != nullptr ? (*observations)[i] : i; };
  // An observation number outside values reads as NaN and is then treated according to the NA
  // mode.
  const auto valueAt = [&](int32_t i) {
    const int32_t obs = obsAt(i);
    return obs >= 0 && obs < values.length ? values[obs] : kNaN;
  };
  const auto cellAt = [&](int32_t i) {
    const int32_t c = cellIds[i];
    return c >= 0 && c < cellCount ? c : -1;
  };
  const int32_t mode = spec.naMode;
  std::vector<double> grid(static_cast<size_t>(cellCount));
  std::vector<int32_t> tally(static_cast<size_t>(cellCount), 0);
  // A path that fills the grid must end with this call: until then result and counts are
  // unchanged.
  const auto finish = [&] {
    for (int32_t c = 0; c < cellCount; ++c) result[c] = grid[static_cast<size_t>(c)];
    for (int32_t c = 0; c < cellCount && c < counts.length; ++c) counts[c] = tally[static_cast<size_t>(c)];
  };

  switch (spec.method) {
    case kContractMean:
    case kContractSum:
    case kContractSumsq: {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cellAt(i);
        if (c < 0) continue;
        const double x = valueAt(i);
        if (mode == kNaSkip && std::isnan(x)) continue;
        grid[static_cast<size_t>(c)] += spec.method == kContractSumsq ? x * x : x;
        ++tally[static_cast<size_t>(c)];
      }
      // Squares add up like plain values, so one margin function serves all three methods. An
      // empty cell contributes 0.
      gridSumMargins(grid, sizes, mode, flags, mask);
      // The total mean divides by the total count, so both grids are totalled before the division.
      // Sums 2 and 10 over 1 and 4 observations give 12 / 5 = 2.4, not the 2.25 of averaging the
      // two means.
      if (spec.method == kContractMean) {
        gridSumMargins(tally, sizes, flags, mask);
        for (size_t c = 0; c < grid.size(); ++c) grid[c] = tally[c] < 1 ? kNaN : grid[c] / tally[c];
      }
      finish();
      return;
    }
    case kContractMax:
    case kContractMin: {
      const bool isMax = spec.method == kContractMax;
      for (double& g : grid)
        g = isMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      std::vector<bool> holdsNA(grid.size(), false);
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cellAt(i);
        if (c < 0) continue;
        const double x = valueAt(i);
        auto& g = grid[static_cast<size_t>(c)];
        if (std::isnan(x)) {
          if (mode == kNaSkip) continue;
          if (mode == kNaPropagate) {
            // Settles the cell: numbers that follow are neither compared nor tallied.
            holdsNA[static_cast<size_t>(c)] = true;
            g = kNaN;
            ++tally[static_cast<size_t>(c)];
            continue;
          }
        }
        if (holdsNA[static_cast<size_t>(c)]) continue;
        if (isMax ? x > g : x < g) g = x;
        ++tally[static_cast<size_t>(c)];
      }
      // Has to come before the margins, or the infinite seed of a cell without tallied
      // observations could end up in a total.
      for (size_t c = 0; c < grid.size(); ++c)
        if (tally[c] == 0) grid[c] = kNaN;
      if (isMax)
        gridMaxMargins(grid, sizes, mode, flags, mask);
      else
        gridMinMargins(grid, sizes, mode, flags, mask);
      finish();
      return;
    }
    case kContractNobs:
    case kContractNAs: {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cellAt(i);
        if (c < 0) continue;
        const bool na = std::isnan(valueAt(i));
        // Without NA checks every observation counts as present and none as NA.
        const bool counted =
            spec.method == kContractNobs ? (mode == kNaNoChecks || !na) : (mode != kNaNoChecks && na);
        if (counted) grid[static_cast<size_t>(c)] += 1;
        ++tally[static_cast<size_t>(c)];
      }
      // These counts are never NaN, so their totals need no NA handling whatever the mode.
      gridSumMargins(grid, sizes, kNaNoChecks, flags, mask);
      finish();
      return;
    }
    case kContractFirst:
    case kContractLast: {
      const bool first = spec.method == kContractFirst;
      // Holds observation numbers, not values, because first and last go by the number and not by
      // the place in the list: of observations 7 and 4, in that order, 4 is the first. The totals
      // are taken over these numbers, and the values are looked up only afterwards.
      std::vector<int32_t> chosen(grid.size(), first ? INT_MAX : INT_MIN);
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cellAt(i);
        if (c < 0) continue;
        if (mode == kNaSkip && std::isnan(valueAt(i))) continue;
        int32_t& o = chosen[static_cast<size_t>(c)];
        o = first ? std::min(o, obsAt(i)) : std::max(o, obsAt(i));
        ++tally[static_cast<size_t>(c)];
      }
      if (first)
        gridMinMargins(chosen, sizes, flags, mask);
      else
        gridMaxMargins(chosen, sizes, flags, mask);
      for (size_t c = 0; c < grid.size(); ++c) {
        const int32_t o = chosen[c];
        grid[c] = (o == INT_MAX || o == INT_MIN || o < 0 || o >= values.length) ? kNaN : values[o];
      }
      finish();
      return;
    }
    default: break;
  }

  // The grouping path: every cell, then every subset of the dimensions with
  // totals, each from its own observations.
  const auto dims = static_cast<uint32_t>(sizes.size());
  uint32_t totalsBits = 0;
  for (uint32_t d = 0; d < dims; ++d)
    if (carriesTotals(flags, d, mask)) totalsBits |= 1U << d;
  // Whether a cell sits at the total slot of a dimension outside `collapsed`.
  const auto atOtherTotal = [&](int32_t cell, uint32_t collapsed) {
    int32_t rest = cell;
    for (uint32_t d = 0; d < dims; ++d) {
      const int32_t digit = rest % sizes[d];
      rest /= sizes[d];
      if (((totalsBits >> d) & 1U) != 0 && ((collapsed >> d) & 1U) == 0 && digit == sizes[d] - 1) return true;
    }
    return false;
  };
  // The kernel reads values[index]: a strided view is copied first.
  std::vector<double> contiguous;
  const double* base = values.data;
  if (values.stride != 1) {
    for (int32_t i = 0; i < values.length; ++i) contiguous.push_back(values[i]);
    base = contiguous.data();
  }
  std::vector<int32_t> cellCounts, grouped;
  // No group can exceed n observations, so one workspace serves every contraction below.
  std::vector<int32_t> workspace(static_cast<size_t>(std::max(n, 1)));
  for (uint32_t subset = 0; subset <= totalsBits; ++subset) {
    // Keeps only subsets of totalsBits, beginning with the empty one for the plain cells. For
    // totalsBits 5 these are 0, 1, 4 and 5.
    if ((subset & ~totalsBits) != 0) continue;
    // The map is indexed by cell number, so the dimension sizes have to multiply to cellCount.
    const std::vector<int32_t> collapsedMap =
        subset == 0 ? std::vector<int32_t>() : collapsedCellMap(sizes, subset);
    int32_t collapsedCells = cellCount;
    if (subset != 0) {
      collapsedCells = 1;
      for (uint32_t d = 0; d < dims; ++d)
        if (((subset >> d) & 1U) == 0) collapsedCells *= sizes[d];
    }
    groupByCell(
        collapsedCells, n, observations,
        [&](int32_t i) {
          const int32_t c = cellAt(i);
          if (c < 0) return -1;
          return subset == 0 ? c : collapsedMap[static_cast<size_t>(c)];
        },
        cellCounts, grouped);
    // The results of the collapsed cells, in the order of the slice where
    // the subset's dimensions sit at their total slot.
    std::vector<double> collapsedResults(static_cast<size_t>(collapsedCells));
    contractCells(collapsedResults, base, grouped, cellCounts, spec, workspace);
    for (int32_t cell = 0; cell < cellCount; ++cell) {
      // Such cells belong to another subset. With the slice test below, a cell is written only by
      // the subset that names exactly the total slots it sits at.
      if (atOtherTotal(cell, subset)) continue;
      if (subset != 0) {
        // Only the slice: every dimension of the subset at its total slot.
        bool inSlice = true;
        int32_t rest = cell;
        for (uint32_t d = 0; d < dims; ++d) {
          const int32_t digit = rest % sizes[d];
          rest /= sizes[d];
          if (((subset >> d) & 1U) != 0 && digit != sizes[d] - 1) inSlice = false;
        }
        if (!inSlice) continue;
      }
      // Dropping the collapsed digits gives the matching group. With sizes 3 and 3 and subset 1,
      // cell 5 has digits 2 and 1 and takes group 1, which gathers the observations of cells 3 and
      // 4.
      const int32_t k = subset == 0 ? cell : collapsedMap[static_cast<size_t>(cell)];
      grid[static_cast<size_t>(cell)] = collapsedResults[static_cast<size_t>(k)];
      tally[static_cast<size_t>(cell)] = cellCounts[static_cast<size_t>(k)];
    }
    // The caller gets the grouping of the plain cells; the regroupings made for totals stay local.
    if (subset == 0)
      for (int32_t i = 0; i < n && i < groupedList.length; ++i)
        groupedList[i] = grouped[static_cast<size_t>(i)];
  }
  finish();
}

}  // namespace tamrix
