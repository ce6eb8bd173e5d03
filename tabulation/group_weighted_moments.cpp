/*
 * Computes weighted sums, means and variances per group, and for a single selection the weighted
 * count, median and absolute deviations. The group functions share one path: inputsFit checks the
 * lengths, sumsOf accumulates per cell, and the results are written out, with optional outputs
 * going through copyOut. Inputs are read completely before an output is resized. Failures are left
 * in the thread error, and a pending error stops the public functions before they do any work.
 */
#include "tabulation/group_weighted_moments.h"

#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/obs_index_map.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

namespace {

// A null list stands for the identity.
int32_t at(const IntVector* positions, int32_t i) { return positions == nullptr ? i : (*positions)[i]; }

// True when every listed position of the first n lies inside a vector of
// `length`; error 33 otherwise.
bool positionsInside(const IntVector* positions, int32_t n, int32_t length) {
  // Only the first n entries of a list are examined, so the list must have at least that many.
  if (positions == nullptr) {
    if (n <= length) return true;
  } else {
    bool inside = true;
    for (int32_t i = 0; i < n && inside; ++i) inside = (*positions)[i] >= 0 && (*positions)[i] < length;
    if (inside) return true;
  }
  threadErrorSet(errorcode::kIndexOutOfRange);
  return false;
}

// The per-group sums of w*x and w over the included observations.
struct GroupSums {
  // The three vectors run parallel, indexed by cell. seen tells a group without usable
  // observations from one whose weights or products add up to 0.
  std::vector<double> wx;
  std::vector<double> w;
  std::vector<char> seen;
};

bool inputsFit(const DblVector& values, const ObsIndexMap& groups, const DblVector* weights) {
  if (threadErrorPending()) return false;
  // Longer vectors are accepted; elements past groups.size() are not used.
  if (values.length < groups.size() || (weights != nullptr && weights->length < groups.size())) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return false;
  }
  return true;
}

// Calls f(cell, x, w) for every observation that counts.
template <typename F>
void forIncluded(const DblVector& values, const ObsIndexMap& groups, const DblVector* weights, F f) {
  const int32_t cells = groups.cells();
  for (int32_t obs = 0; obs < groups.size(); ++obs) {
    const int32_t g = groups.code(obs);
    if (g < 0 || g >= cells) continue;
    const double x = values[obs];
    const double w = weights != nullptr ? (*weights)[obs] : 1.0;
    // An NA weight drops the observation even if its value is usable, so both sums cover the same
    // observations.
    if (isNA(x) || isNA(w)) continue;
    f(g, x, w);
  }
}

GroupSums sumsOf(const DblVector& values, const ObsIndexMap& groups, const DblVector* weights) {
  const auto cells = static_cast<size_t>(groups.cells());
  GroupSums s{std::vector<double>(cells, 0.0), std::vector<double>(cells, 0.0), std::vector<char>(cells, 0)};
  forIncluded(values, groups, weights, [&](int32_t g, double x, double w) {
    const auto k = static_cast<size_t>(g);
    s.wx[k] += w * x;
    s.w[k] += w;
    s.seen[k] = 1;
  });
  return s;
}

// Sizes `out` to one element per cell; false after an allocation error.
bool sized(DblVector& out, int32_t cells) {
  out.setLength(cells);
  return !threadErrorPending() && out.length == cells;
}

bool copyOut(DblVector* out, const std::vector<double>& from) {
  // An output that was not asked for counts as success.
  if (out == nullptr) return true;
  if (!sized(*out, static_cast<int32_t>(from.size()))) return false;
  for (size_t g = 0; g < from.size(); ++g) (*out)[static_cast<int32_t>(g)] = from[g];
  return true;
}

}  // namespace

void weightedCountMedian(DescStats& out, const DblVector& values, const IntVector* positions,
                         const DblVector* weights, const IntVector* weightPositions, bool countOnly) {
  if (threadErrorPending()) return;
  const int32_t n = positions != nullptr ? positions->length : values.length;
  if (!positionsInside(positions, n, values.length)) return;
  if (weights != nullptr && !positionsInside(weightPositions, n, weights->length)) return;
  // The count ignores the values: an NA value still counts, and only NA weights are left out.
  // Values 1, NA, 3 without weights give 3, although the median uses just two of them.
  double count = n;
  if (weights != nullptr) {
    count = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double w = (*weights)[at(weightPositions, i)];
      if (!isNA(w)) count += w;
    }
  }
  out.count = count;
  // Stays NA when only the count is wanted or no usable pair remains.
  out.median = NA;
  if (countOnly) return;
  // Values and weights gathered side by side, the unusable items left out.
  std::vector<double> x;
  std::vector<double> w;
  x.reserve(static_cast<size_t>(n));
  if (weights != nullptr) w.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double xi = values[at(positions, i)];
    const double wi = weights != nullptr ? (*weights)[at(weightPositions, i)] : 1.0;
    if (isNA(xi) || isNA(wi)) continue;
    x.push_back(xi);
    if (weights != nullptr) w.push_back(wi);
  }
  const auto m = static_cast<int32_t>(x.size());
  if (m == 0) return;
  std::vector<int32_t> idx(x.size());
  // x and w are already compacted, so the index list is simply 0 to m - 1.
  for (int32_t i = 0; i < m; ++i) idx[static_cast<size_t>(i)] = i;
  out.median = medianIndexed(m, idx.data(), x.data(), weights != nullptr ? w.data() : nullptr, false);
}

bool groupWeightedSums(DblVector& sums, const DblVector& values, const ObsIndexMap& groups,
                       const DblVector* weights, DblVector* weightSums) {
  if (!inputsFit(values, groups, weights)) return false;
  const GroupSums s = sumsOf(values, groups, weights);
  if (!sized(sums, groups.cells())) return false;
  // A group whose weights are all 0 gets the sum 0; only a group without usable observations gets
  // NA.
  for (size_t g = 0; g < s.wx.size(); ++g) sums[static_cast<int32_t>(g)] = s.seen[g] != 0 ? s.wx[g] : NA;
  return copyOut(weightSums, s.w);
}

bool groupWeightedMeans(DblVector& means, const DblVector& values, const ObsIndexMap& groups,
                        const DblVector* weights, DblVector* weightSums) {
  if (!inputsFit(values, groups, weights)) return false;
  const GroupSums s = sumsOf(values, groups, weights);
  if (!sized(means, groups.cells())) return false;
  // Unlike the sum, the mean needs a positive total weight, so a group with only zero weights
  // gives NA. Values 1 and 3 with weights 1 and 3 give 10 / 4 = 2.5.
  for (size_t g = 0; g < s.wx.size(); ++g)
    means[static_cast<int32_t>(g)] = s.w[g] > 0 ? s.wx[g] / s.w[g] : NA;
  return copyOut(weightSums, s.w);
}

bool groupWeightedVariances(DblVector& variances, const DblVector& values, const ObsIndexMap& groups,
                            const DblVector* weights, DblVector* weightSums, DblVector* means) {
  if (!inputsFit(values, groups, weights)) return false;
  const GroupSums s = sumsOf(values, groups, weights);
  const auto cells = s.w.size();
  std::vector<double> mean(cells, NA);
  for (size_t g = 0; g < cells; ++g)
    if (s.w[g] > 0) mean[g] = s.wx[g] / s.w[g];
  // Residuals about the first means: their weighted sums refine the mean
  // and correct the sum of squares.
  std::vector<double> we(cells, 0.0);
  std::vector<double> we2(cells, 0.0);
  // The second pass selects the same observations as sumsOf, so the residuals match the means they
  // are taken from. Groups without a mean are passed over.
  forIncluded(values, groups, weights, [&](int32_t g, double x, double w) {
    const auto k = static_cast<size_t>(g);
    if (isNA(mean[k])) return;
    const double e = x - mean[k];
    we[k] += w * e;
    we2[k] += w * e * e;
  });
  if (!sized(variances, groups.cells())) return false;
  for (size_t g = 0; g < cells; ++g) {
    const auto k = static_cast<int32_t>(g);
    const double wg = s.w[g];
    if (!(wg > 0)) {
      variances[k] = NA;
      continue;
    }
    mean[g] += we[g] / wg;
    // With an exact mean we is 0 and the correction vanishes; otherwise it removes the part due to
    // rounding in the mean. Values 1 and 3 with weights 1 and 3 have residuals -1.5 and 0.5, so we
    // is 0, we2 is 2.25 + 0.75 = 3, and the variance is 3 / (4 - 1) = 1.
    const double ssd = we2[g] - we[g] * we[g] / wg;
    // Asking for weightSums changes what variances holds: the undivided sum of squares instead of
    // the variance. The division needs a total weight above 1.
    if (weightSums != nullptr)
      variances[k] = ssd;
    else
      variances[k] = wg > 1 ? ssd / (wg - 1) : NA;
  }
  // means receives the refined means; it is not written if copying the weight sums fails.
  return copyOut(weightSums, s.w) && copyOut(means, mean);
}

// The result follows the order of positions, not that of values. An empty vector comes back after
// a pending error, a position out of range or a failed allocation, and also for an empty
// selection.
DblVector absoluteDeviations(const DblVector& values, double centre, const IntVector* positions) {
  if (threadErrorPending()) return {};
  const int32_t n = positions != nullptr ? positions->length : values.length;
  if (!positionsInside(positions, n, values.length)) return {};
  DblVector out;
  out.allocate(n);
  if (out.length != n) return {};
  for (int32_t i = 0; i < n; ++i) {
    const double x = values[at(positions, i)];
    // An NA centre makes every element NA, while an NA value affects only its own, so the result
    // keeps its length n.
    out[i] = isNA(x) || isNA(centre) ? NA : std::fabs(x - centre);
  }
  return out;
}

}  // namespace tamrix
