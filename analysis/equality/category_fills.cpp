/*
 * Fills CategoryMoments records and per-cell medians and deviations from one value per observation
 * and a classification map. The rank fill narrows a copy of the map to observations with a value,
 * ranks them jointly across the cells and stores the ranks by cell. Its rank vector is the input
 * of the normal-score fill, so ranking comes first. The median test and the deviations instead
 * group the values into one sorted vector per cell and take the centres from those.
 */
#include "analysis/equality/category_fills.h"

#include <algorithm>
#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/equality/category_moments.h"

namespace tamrix {
namespace {

// The map without the observations whose value is NA, so that no NA takes
// a rank or a cell.
ObsIndexMap withoutNA(std::span<const double> values, const ObsIndexMap& map) {
  // Works on a copy, so the caller's map keeps its codes. An index past the end of the values is
  // excluded too, which lets later loops index the values by an included observation without a
  // length check.
  ObsIndexMap copy = map;
  for (int32_t i = 0; i < copy.size(); ++i) {
    if (copy.code(i) >= 0 && (static_cast<size_t>(i) >= values.size() || isNA(values[static_cast<size_t>(i)])))
      copy.setCode(i, -1);
  }
  return copy;
}

// Expects ascending input. For {1, 3, 4, 10} the result is 0.5 * (3 + 4) = 3.5, for {1, 3, 10} the
// middle element 3.
double medianOfSorted(const std::vector<double>& v) {
  const size_t n = v.size();
  if (n == 0) return NA;
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<std::vector<double>> valuesByCell(std::span<const double> values, const ObsIndexMap& map) {
  std::vector<std::vector<double>> byCell(static_cast<size_t>(map.cells()));
  for (int32_t i = 0; i < map.size() && static_cast<size_t>(i) < values.size(); ++i) {
    const int32_t c = map.code(i);
    const double x = values[static_cast<size_t>(i)];
    if (c >= 0 && !isNA(x)) byCell[static_cast<size_t>(c)].push_back(x);
  }
  for (auto& v : byCell) std::sort(v.begin(), v.end());
  return byCell;
}

}  // namespace

void accumulateByMap(CategoryMoments& record, std::span<const double> values, const ObsIndexMap& map,
                     std::span<const std::string> labels) {
  if (threadErrorPending()) return;
  record.accumulateByCategory(values, map.codes(), map.cells(), labels, {});
}

void accumulateRanks(CategoryMoments& record, std::span<const double> values, const ObsIndexMap& map,
                     std::span<const std::string> labels, int32_t rankKind, std::vector<double>* ranksOut) {
  if (threadErrorPending()) return;
  const ObsIndexMap used = withoutNA(values, map);
  MultiKeySort sort;
  used.includedSort(sort);
  // The sort reads the key through a raw pointer, so the buffer needs exactly one entry per map
  // observation: a missing tail becomes NA and a surplus is cut off. It must stay alive and
  // unresized until the ranks are assigned.
  std::vector<double> keys(values.begin(), values.end());
  keys.resize(static_cast<size_t>(used.size()), NA);
  sort.addKey(DblVector::overData(keys.data(), static_cast<int32_t>(keys.size())), false, kTiesAsSorted);
  record.setTieSum(sort.tieCorrection(nullptr));
  std::vector<double> ranks(static_cast<size_t>(used.size()), NA);
  DblVector out = DblVector::overData(ranks.data(), static_cast<int32_t>(ranks.size()));
  if (rankKind == kSiegelTukeyRanks) {
    sort.assignSiegelTukeyRanks(out, nullptr);
  } else {
    sort.assignRanks(out, kRankAverage, nullptr);
  }
  if (threadErrorPending()) return;
  record.accumulateByCategory(ranks, used.codes(), used.cells(), labels, {});
  if (ranksOut != nullptr) *ranksOut = std::move(ranks);
}

void accumulateNormalScores(CategoryMoments& record, std::span<const double> ranks, const ObsIndexMap& map,
                            std::span<const std::string> labels) {
  if (threadErrorPending()) return;
  const ObsIndexMap used = withoutNA(ranks, map);
  const double n = used.includedCount();
  std::vector<double> scores(static_cast<size_t>(used.size()), NA);
  for (int32_t i = 0; i < used.size(); ++i) {
    // Dividing by n + 1 keeps the argument strictly between 0 and 1, where the quantile is finite.
    // With n = 3 the ranks 1, 2, 3 give 0.25, 0.5, 0.75 and scores of about -0.674, 0, 0.674.
    if (used.code(i) >= 0) scores[static_cast<size_t>(i)] = normalQuantile(ranks[static_cast<size_t>(i)] / (n + 1));
  }
  record.accumulateByCategory(scores, used.codes(), used.cells(), labels, {});
}

MedianChiSquare medianChiSquare(std::span<const double> values, const ObsIndexMap& map) {
  MedianChiSquare out;
  out.overallMedian = NA;
  if (threadErrorPending()) return out;
  const auto byCell = valuesByCell(values, map);
  std::vector<double> all;
  out.cellMedians.assign(byCell.size(), NA);
  for (size_t c = 0; c < byCell.size(); ++c) {
    out.cellMedians[c] = medianOfSorted(byCell[c]);
    all.insert(all.end(), byCell[c].begin(), byCell[c].end());
  }
  std::sort(all.begin(), all.end());
  out.overallMedian = medianOfSorted(all);
  // The two-way table of the cells by {not above, above} the overall median.
  const ObsIndexMap used = withoutNA(values, map);
  std::vector<int32_t> above(static_cast<size_t>(used.size()), 0);
  out.cellAbove.assign(byCell.size(), 0.0);
  int32_t nonEmpty = 0;
  for (const auto& v : byCell) nonEmpty += v.empty() ? 0 : 1;
  for (int32_t i = 0; i < used.size(); ++i) {
    const int32_t c = used.code(i);
    // The comparison is strict, so a value equal to the median counts as not above: in 1, 2, 2, 5
    // the median is 2 and only 5 is above.
    if (c < 0 || !(values[static_cast<size_t>(i)] > out.overallMedian)) continue;
    above[static_cast<size_t>(i)] = 1;
    out.cellAbove[static_cast<size_t>(c)] += 1;
    out.totalAbove += 1;
  }
  // Puts the used observations into one cell, then splits them by cell and by the above flag. If a
  // dimension can't be added, the medians and counts are returned with the chi-squares and df
  // still 0.
  ObsIndexMap twoWay(used.size());
  for (int32_t i = 0; i < used.size(); ++i) twoWay.setCode(i, used.code(i) >= 0 ? 0 : -1);
  if (!twoWay.addDimensionFromCodes(used.codes(), used.cells())) return out;
  if (!twoWay.addDimensionFromCodes(above, 2)) return out;
  const ObsIndexMap::ChiSquare chi = twoWay.chiSquareStatistics();
  out.pearson = chi.pearson;
  out.adjusted = chi.yates;
  // Is -1 when no cell holds a value and 0 when just one does, so a reader must check for at least
  // 1 before using the chi-squares.
  out.df = nonEmpty - 1;
  return out;
}

std::vector<double> absDeviationsFromCellCentre(std::span<const double> values, const ObsIndexMap& map,
                                                int32_t centreKind) {
  std::vector<double> out(static_cast<size_t>(map.size()), NA);
  if (threadErrorPending()) return out;
  const auto byCell = valuesByCell(values, map);
  std::vector<double> centre(byCell.size(), NA);
  for (size_t c = 0; c < byCell.size(); ++c) {
    if (byCell[c].empty()) continue;
    if (centreKind == 2) {
      centre[c] = medianOfSorted(byCell[c]);
      continue;
    }
    // The mean corrected once by the mean of the deviations from it.
    double sum = 0;
    for (double x : byCell[c]) sum += x;
    const double first = sum / static_cast<double>(byCell[c].size());
    // In exact arithmetic these deviations sum to 0. What remains is the rounding error of the
    // first mean, and adding dev / n corrects for it.
    double dev = 0;
    for (double x : byCell[c]) dev += x - first;
    centre[c] = first + dev / static_cast<double>(byCell[c].size());
  }
  for (int32_t i = 0; i < map.size() && static_cast<size_t>(i) < values.size(); ++i) {
    const int32_t c = map.code(i);
    if (c >= 0 && !isNA(values[static_cast<size_t>(i)]))
      out[static_cast<size_t>(i)] = std::fabs(values[static_cast<size_t>(i)] - centre[static_cast<size_t>(c)]);
  }
  return out;
}

}  // namespace tamrix
