// Ranks, run numbers, run sizes and the empirical distribution of a sort,
// with the probability transforms, order-statistic brackets and the
// averaging of a shifted histogram.

#include "tabulation/rank_distribution.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/quantiles.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

// Weights count whole units: a weight of 2.7 stands for 2 and one of 0.4 for 0, so a run can have
// entries and still have size 0.
double entryWeight(const DblVector* weights, int32_t entry) {
  return weights == nullptr ? 1.0 : std::floor((*weights)[entry]);
}

// Calls visit(start, count) for every run at the level, in order: a run
// closes at the first position whose break level exceeds the level.
template <class Visit>
void forEachRun(const MultiKeySort& sort, int32_t level, Visit visit) {
  // The last position closes a run whatever its break level, and an empty sort gives no visits. A
  // higher level merges runs: with break levels 0, 2, 1 on the first three of four positions,
  // level 0 visits (0,2), (2,1), (3,1), while level 1 visits (0,2), (2,2).
  const int32_t n = sort.entryCount();
  int32_t start = 0;
  for (int32_t p = 0; p < n; ++p) {
    if (p == n - 1 || sort.breakLevel(p) > level) {
      visit(start, p + 1 - start);
      start = p + 1;
    }
  }
}

double runSize(const MultiKeySort& sort, int32_t start, int32_t count, const DblVector* weights) {
  if (weights == nullptr) return count;
  double t = 0;
  for (int32_t p = start; p < start + count; ++p) t += entryWeight(weights, sort.entryAt(p));
  return t;
}

bool weightsCover(const MultiKeySort& sort, const DblVector* weights) {
  if (weights == nullptr) return true;
  // Weights are indexed by entry, not by sort position, so each entry the sort names must be
  // checked. Comparing lengths would miss a sort over a few entries with high numbers.
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    if (sort.entryAt(p) >= weights->length) {
      threadErrorSet(kSortSizeMismatchError);
      return false;
    }
  }
  return true;
}

bool coversEntries(const MultiKeySort& sort, const DblVector& out) {
  if (out.length < sort.entryCount()) {
    threadErrorSet(kSortSizeMismatchError);
    return false;
  }
  // A sort of 3 entries may name entry 10, so an output at least as long as the entry count can
  // still be too short to index.
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    if (sort.entryAt(p) >= out.length) {
      threadErrorSet(kSortSizeMismatchError);
      return false;
    }
  }
  return true;
}

bool holdsRuns(const MultiKeySort& sort, const DblVector& out, int32_t level) {
  // Counting takes a full pass of its own, so a short output is refused before the caller writes
  // its first run.
  int32_t runs = 0;
  forEachRun(sort, level, [&](int32_t, int32_t) { ++runs; });
  if (out.length < runs) {
    threadErrorSet(kSortSizeMismatchError);
    return false;
  }
  return true;
}

double totalSize(const MultiKeySort& sort, const DblVector* weights, double total) {
  // A caller's total replaces the sort's own, which lets the distribution be taken against a
  // larger population than the entries sorted here. NA means to add up the sizes.
  if (!isNA(total)) return total;
  return runSize(sort, 0, sort.entryCount(), weights);
}

void fillEntries(const MultiKeySort& sort, DblVector& out, double value) {
  for (int32_t p = 0; p < sort.entryCount(); ++p) out[sort.entryAt(p)] = value;
}

}  // namespace

// Numbers follow sort order but are stored by entry, so tied entries get the same number. Elements
// of out that the sort doesn't name keep their values.
void MultiKeySort::assignRunNumbers(DblVector& out, bool startAtOne) const {
  if (threadErrorPending() || !coversEntries(*this, out)) return;
  double k = startAtOne ? 1 : 0;
  forEachRun(*this, 0, [&](int32_t start, int32_t count) {
    for (int32_t p = start; p < start + count; ++p) out[entryAt(p)] = k;
    k += 1;
  });
}

// Results are packed by run, with out[0] for the first run in sort order, unlike the outputs
// indexed by entry. Elements past the last run are left alone.
void MultiKeySort::runSizes(DblVector& out, int32_t level, const DblVector* weights) const {
  if (threadErrorPending() || !weightsCover(*this, weights) || !holdsRuns(*this, out, level)) return;
  int32_t j = 0;
  forEachRun(*this, level, [&](int32_t start, int32_t count) { out[j++] = runSize(*this, start, count, weights); });
}

void MultiKeySort::runDistribution(DblVector& out, int32_t method, const DblVector* weights) const {
  if (threadErrorPending() || !weightsCover(*this, weights) || !holdsRuns(*this, out, 0)) return;
  double a = 0;
  double b0 = 0;
  // The total isn't known before the walk, so the constants are requested for a total of 0. That
  // yields b0, the part of the divisor to add to the total once it has been accumulated.
  plottingPositionConstants(method, 0, a, b0);
  double cumulative = 0;
  int32_t runs = 0;
  forEachRun(*this, 0, [&](int32_t start, int32_t count) {
    cumulative += runSize(*this, start, count, weights);
    out[runs++] = cumulative - a;
  });
  // With both constants 0, runs of size 2, 1 and 1 accumulate to 2, 3 and 4 and are scaled to 0.5,
  // 0.75 and 1.
  const double d = cumulative + b0;
  // Written as a negation so that a NaN divisor is caught along with zero and negative ones.
  if (!(d > 0)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    for (int32_t j = 0; j < runs; ++j) out[j] = NA;
    return;
  }
  const double scale = 1.0 / d;
  for (int32_t j = 0; j < runs; ++j) out[j] *= scale;
}

void MultiKeySort::runDistributionTransformed(DblVector& out, int32_t method, int32_t transform,
                                              const DblVector* weights) const {
  if (threadErrorPending()) return;
  runDistribution(out, method, weights);
  if (threadErrorPending()) return;
  const int32_t runs = runCount(0);
  for (int32_t j = 0; j < runs && j < out.length; ++j) out[j] = probabilityTransform(transform, out[j]);
}

void MultiKeySort::assignDistribution(DblVector& out, int32_t method, const DblVector* weights,
                                      double total) const {
  if (threadErrorPending()) return;
  // Tied entries need the highest rank, because that equals the cumulative size through the end of
  // their run. For 5, 7, 7, 9 the ranks are 1, 3, 3, 4, and with a = 0 and b = 4 they give 0.25,
  // 0.75, 0.75, 1.
  assignRanks(out, kRankHighest, weights);
  if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) return;
  const double n = totalSize(*this, weights, total);
  double a = 0;
  double b = 0;
  plottingPositionConstants(method, n, a, b);
  // A divisor that isn't positive gives NA without raising an error here, whereas assignNtiles
  // raises one in the same case.
  if (!(b > 0)) {
    fillEntries(*this, out, NA);
    return;
  }
  for (int32_t p = 0; p < entryCount_; ++p) {
    const int32_t e = entryAt(p);
    out[e] = (out[e] - a) / b;
    if (isNA(out[e])) return;
  }
}

void MultiKeySort::assignNtiles(DblVector& out, int32_t k, int32_t method, int32_t tieRule,
                                const DblVector* weights, double total) const {
  // A k below 2 or above the number of entries returns with out untouched and no error set.
  if (threadErrorPending() || k < 2 || k > entryCount_) return;
  assignRanks(out, tieRule, weights);
  if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) return;
  const double n = totalSize(*this, weights, total);
  double a = 0;
  double b = 0;
  plottingPositionConstants(method, n, a, b);
  if (!(b > 0)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    fillEntries(*this, out, NA);
    return;
  }
  for (int32_t p = 0; p < entryCount_; ++p) {
    const int32_t e = entryAt(p);
    // Rounding up makes the groups 1-based and puts a rank exactly on a boundary into the lower
    // group. With k = 4, a = 0 and b = 8, rank 2 gives 1 and rank 3 gives ceil(1.5) = 2.
    out[e] = std::ceil(k * (out[e] - a) / b);
    if (isNA(out[e])) return;
  }
}

void MultiKeySort::assignSiegelTukeyRanks(DblVector& out, const DblVector* weights) const {
  if (threadErrorPending() || !coversEntries(*this, out) || !weightsCover(*this, weights)) return;
  MultiKeySort alternating;
  siegelTukeyOrder(alternating);
  if (threadErrorPending()) return;
  // Lowest ranks by the alternating order, each position its own run.
  std::vector<double> ranks(static_cast<size_t>(out.length), NA);
  double c = 0;
  for (int32_t p = 0; p < alternating.entryCount(); ++p) {
    const int32_t e = alternating.entryAt(p);
    // c is the weight already passed, so c + 1 is the lowest rank among the units this entry
    // stands for.
    ranks[static_cast<size_t>(e)] = c + 1;
    c += entryWeight(weights, e);
  }
  if (pumpMessagesAndCheckBreak() != 0) return;
  bool emptyRun = false;
  forEachRun(*this, 0, [&](int32_t start, int32_t count) {
    double sum = 0;
    double size = 0;
    for (int32_t p = start; p < start + count; ++p) {
      const int32_t e = entryAt(p);
      const double r = ranks[static_cast<size_t>(e)];
      const double m = entryWeight(weights, e);
      // An entry of weight m holds the ranks r to r + m - 1, and this is their sum in closed form.
      // For r = 4 and m = 3 it gives 12 + 3 = 15, which is 4 + 5 + 6.
      sum += m * r + m * (m - 1) / 2;
      size += m;
    }
    // Entries tied in the original order share the mean of their alternating ranks, weighted by
    // units. A run whose weights all floor to 0 has no mean and gets NA.
    const double value = size != 0 ? sum / size : NA;
    if (size == 0) emptyRun = true;
    for (int32_t p = start; p < start + count; ++p) out[entryAt(p)] = value;
  });
  // The error is raised after the walk, so the other runs still receive their ranks.
  if (emptyRun) {
    threadErrorSet(errorcode::kInsufficientObservations);
    appendThreadErrorDetailChars("in one or more tie groups");
  }
}

double probabilityTransform(int32_t transform, double p) {
  if (isNA(p)) return NA;
  if (p < 0 || p > 1) {
    threadErrorSet(errorcode::kNotProbability);
    return NA;
  }
  auto overflow = [] {
    threadErrorSet(errorcode::kOverflow);
    return NA;
  };
  switch (transform) {
    case 0:
      // The infinite quantiles at 0 and 1 become NA without an error, unlike the logarithmic
      // transforms below, which report overflow.
      return (p == 0 || p == 1) ? NA : normalQuantile(p);
    case 1:
      return p;
    case 2:
      if (p == 1) return overflow();
      // log1p keeps the digits of a small p that forming 1 - p first would round away.
      return p == 0 ? 0.0 : -std::log1p(-p);
    case 3:
      if (p == 0 || p == 1) return overflow();
      return std::log(-std::log1p(-p));
    case 4:
      if (p == 0 || p == 1) return overflow();
      return std::log(-std::log(p));
    case 5:
      if (p == 0 || p == 1) return overflow();
      return std::log(p / (1 - p));
    default:
      threadErrorSet(errorcode::kInternal);
      return NA;
  }
}

int32_t orderStatisticBracket(double x, int32_t last, int32_t& low, int32_t& high, double& frac,
                              const DblVector* cumulativeWeights) {
  if (isNA(x)) return -1;
  if (!(x > 0)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kPositiveArgument);
    return -1;
  }
  if (last < 0) return -1;
  const double whole = std::floor(x);
  frac = x - whole;
  // Clamping before the cast keeps a huge x from overflowing int32_t.
  const int32_t fl = whole > last ? last + 1 : static_cast<int32_t>(whole);
  if (cumulativeWeights == nullptr) {
    // Position x is 1-based and the indexes are 0-based. For x = 2.25 and last = 4, low is 1, high
    // is 2 and frac is 0.25; positions below 1 or past the end collapse onto the first or last
    // statistic.
    low = std::max(fl - 1, 0);
    high = std::min(fl, last);
    return 0;
  }
  const DblVector& q = *cumulativeWeights;
  if (x <= q[0]) {
    low = high = 0;
    return 0;
  }
  if (x >= q[last]) {
    low = high = last;
    return 0;
  }
  // With weights of at least 1, q[i] is at least i + 1, so the search for the first value above x
  // can't need to go past index fl.
  const int32_t limit = std::min(fl, last);
  high = limit;
  for (int32_t i = 0; i <= limit; ++i) {
    if (q[i] > x) {
      high = i;
      break;
    }
  }
  // Interpolation is needed only where x falls between two statistics. With q = 2, 5, 9, x = 5.5
  // lies between units 5 and 6 and gives low 1 and high 2, while x = 3.5 stays inside statistic 1
  // and gives 1 for both.
  low = (frac != 0 && high > 0 && q[high - 1] == whole) ? high - 1 : high;
  return 0;
}

void ashAverage(DblVector& out, const DblVector& q, int32_t m) {
  if (threadErrorPending() || m <= 0) return;
  const int32_t bins = out.length;
  if (bins == 0) return;
  if (static_cast<int64_t>(q.length) < static_cast<int64_t>(bins) * m + m - 1) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  // Output bin j takes the m shifted histograms' bins that hold the fine bin
  // at its centre: its fine bins start m in (after the empty bin in front),
  // so the windows start `lead` fine bins after j*m. With m = 1 this is the
  // plain histogram, and the counts keep their total.
  const int32_t lead = (m - 1) / 2 + 1;
  const int64_t windows = static_cast<int64_t>(bins) * m + lead;
  // The last windows can reach past the fine counts, and those bins read as empty.
  const auto fine = [&](int64_t i) { return i < q.length ? q[static_cast<int32_t>(i)] : 0.0; };
  std::vector<double> c(static_cast<size_t>(windows));
  // c[t] is the sum of the m fine bins starting at t. Only c[0] is added up in full; each later
  // window drops one bin and gains one, so the cost doesn't grow with m.
  for (int32_t i = 0; i < m; ++i) c[0] += fine(i);
  for (int64_t t = 1; t < windows; ++t)
    c[static_cast<size_t>(t)] = c[static_cast<size_t>(t - 1)] - fine(t - 1) + fine(t + m - 1);
  if (pumpMessagesAndCheckBreak() != 0) return;
  for (int32_t j = 0; j < bins; ++j) {
    double s = 0;
    // Summing m neighbouring windows gives triangular weights. With m = 3, out[0] adds c[2] to
    // c[4], which weights fine bins 2 to 6 by 1, 2, 3, 2, 1 around the centre bin 4.
    for (int64_t t = static_cast<int64_t>(j) * m + lead; t < static_cast<int64_t>(j) * m + lead + m; ++t)
      s += c[static_cast<size_t>(t)];
    out[j] = s;
  }
  if (pumpMessagesAndCheckBreak() != 0) return;
  for (int32_t j = 0; j < bins; ++j) out[j] /= m;
}

}  // namespace tamrix
