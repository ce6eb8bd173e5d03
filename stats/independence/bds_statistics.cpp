/*
 * Turns a series and its ascending index into an epsilon, pair counts, statistics and, on request,
 * bootstrap probabilities. computeBds is the path shared by the observed series and the resampled
 * ones: epsilon comes first because the pair counts depend on it, and the statistics are then
 * built from those counts. The bootstrap repeats that path on redrawn data and compares the
 * results with the statistics passed in. Both sides rely on the same three-block layout, so
 * maxDimension must be the same in the two calls.
 */
#include "stats/independence/bds_statistics.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "matrix/ordering/value_sort.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/discrete_distributions.h"

namespace tamrix {
namespace {

double valueAt(std::span<const double> x, std::span<const int32_t> order, int64_t p) {
  return x[static_cast<size_t>(order[static_cast<size_t>(p)])];
}

double rangeOf(std::span<const double> x, std::span<const int32_t> order) {
  if (x.empty()) return 0.0;
  return valueAt(x, order, static_cast<int64_t>(order.size()) - 1) - valueAt(x, order, 0);
}

// The pairs within epsilon, with the smallest gap to a value just outside an
// observation's window and the largest distance to the last value inside.
// The search steps by these so that every trial changes the count.
struct PairWalk {
  int64_t count = 0;
  double smallestOutside = std::numeric_limits<double>::infinity();
  double largestInside = 0.0;
};

// One pass is enough because x is ascending through order: the end of the window, j, can only move
// right as i grows. For the values 1, 2, 4 and epsilon 2 the windows hold 2, 2 and 1 values, so
// sum is 5. Taking off the n self-pairs leaves 2, the pairs (1,2) and (2,4).
PairWalk walkPairs(std::span<const double> x, std::span<const int32_t> order, double epsilon) {
  PairWalk walk;
  const int64_t n = static_cast<int64_t>(order.size());
  int64_t j = 0;
  int64_t sum = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double v = valueAt(x, order, i);
    if (j < i) j = i;
    while (j < n && valueAt(x, order, j) <= v + epsilon) ++j;
    sum += j - i;
    if (j < n) {
      const double gap = valueAt(x, order, j) - v;
      const double inside = valueAt(x, order, j - 1) - v;
      if (gap < walk.smallestOutside) {
        walk.smallestOutside = gap;
      } else if (inside > walk.largestInside) {
        walk.largestInside = inside;
      }
    }
  }
  walk.count = sum - n;
  return walk;
}

double powerOf(double x, int32_t k) { return std::pow(x, k); }

// Measures processor time, not wall time, and moves the mark only when it returns true, so short
// intervals add up across calls.
bool halfSecondElapsed(std::clock_t& last) {
  const std::clock_t now = std::clock();
  if (static_cast<double>(now - last) / CLOCKS_PER_SEC <= 0.5) return false;
  last = now;
  return true;
}

}  // namespace

int64_t bdsPairsWithin(std::span<const double> x, std::span<const int32_t> sortedIndex, double epsilon) {
  return walkPairs(x, sortedIndex, epsilon).count;
}

double bdsEpsilonForPairFraction(std::span<const double> x, std::span<const int32_t> sortedIndex,
                                 double fraction) {
  const int64_t n = static_cast<int64_t>(sortedIndex.size());
  const double pairs = static_cast<double>(n * (n - 1) / 2);
  // With n = 100 there are 4950 pairs. A fraction of 0.5 aims at 2475 and accepts any count from
  // 2450 to 2499.
  const double target = std::floor(pairs * fraction);
  const double lowTarget = std::floor(pairs * (fraction - kBdsPairShareTolerance));
  const double highTarget = std::floor(pairs * (fraction + kBdsPairShareTolerance));
  const double range = rangeOf(x, sortedIndex);
  // This also covers series of zero or one observation, which have no pairs, and fractions so
  // small that the target rounds down to 0.
  if (target <= 0) return 0.0;
  if (target >= pairs) return range;
  double lowEps = 0.0;
  double lowCount = 0.0;
  double highEps = range;
  double highCount = pairs;
  double trial = range / 2;
  // Each step moves the count by at least one pair; the cap only guards
  // against rounding that would stall the interpolation.
  for (int32_t step = 0; step < 10000; ++step) {
    const PairWalk walk = walkPairs(x, sortedIndex, trial);
    const double count = static_cast<double>(walk.count);
    if (count >= lowTarget && count <= highTarget) return trial;
    double next = 0.0;
    if (count < lowTarget) {
      lowEps = trial;
      lowCount = count;
      // Linear interpolation between the trial and the upper bracket. With a range of 10, a first
      // trial of 5 that counts 1500 pairs and a target of 2475 of 4950, next is 5 + 5 * 975 /
      // 3450, about 6.41. The divisor stays positive because highCount lies above the accepted
      // band or is the full pair count, while count lies below the band.
      next = trial + (highEps - trial) * (target - count) / (highCount - count);
      next = std::max(next, walk.smallestOutside);
      // The step has reached the upper bracket, so the search ends with one of the two brackets.
      // The upper one is eligible only once a trial has lowered highCount below the full pair
      // count.
      if (next >= highEps) {
        const bool upperCloser = highCount < pairs && std::abs(highCount - target) < std::abs(count - target);
        return upperCloser ? highEps : trial;
      }
    } else {
      highEps = trial;
      highCount = count;
      next = lowEps + (trial - lowEps) * (target - lowCount) / (count - lowCount);
      next = std::min(next, walk.largestInside);
      if (next <= lowEps) {
        const bool currentCloser = lowCount == 0 || std::abs(count - target) < std::abs(lowCount - target);
        return currentCloser ? trial : lowEps;
      }
    }
    // A step that does not move would repeat the same walk until the cap.
    if (next == trial) return trial;
    trial = next;
  }
  return trial;
}

double bdsEpsilon(int32_t method, double value, std::span<const double> x,
                  std::span<const int32_t> sortedIndex) {
  const double n = static_cast<double>(x.size());
  switch (method) {
    case bdsmethod::kStandardDeviations: {
      if (x.empty()) return 0.0;
      double mean = 0.0;
      for (const double v : x) mean += v;
      mean /= n;
      double ss = 0.0;
      for (const double v : x) ss += (v - mean) * (v - mean);
      // The sum of squares is divided by n, not n - 1. For 1, 2, 3, 4, 5 the deviation is the root
      // of 10 / 5, about 1.414, so a value of 0.7 gives an epsilon of about 0.99.
      return value * std::sqrt(ss / n);
    }
    case bdsmethod::kFractionOfRange: return value * rangeOf(x, sortedIndex);
    case bdsmethod::kFixedValue: return value;
    case bdsmethod::kFractionOfPairs: return bdsEpsilonForPairFraction(x, sortedIndex, value);
    default: return 0.0;
  }
}

std::vector<double> bdsStatistics(int32_t n, int32_t maxDimension, const BdsPairCounts& counts) {
  const int32_t dims = maxDimension - 1;
  std::vector<double> out(static_cast<size_t>(3 * dims), NA);
  const double nd = n;
  const double c = counts.s1 / (nd * nd);
  const double k = counts.s2 / (nd * nd * nd);
  for (int32_t m = 2; m <= maxDimension; ++m) {
    // The number of pairs among the n - m + 1 overlapping stretches of length m: for n = 100 and m
    // = 2 it is 99 * 98 / 2 = 4851. It is at least 1 as long as n exceeds maxDimension.
    const double pm = (nd - m + 1) * (nd - m) / 2;
    const double cm = counts.counts[static_cast<size_t>(m - 1)] / pm;
    // The second half of the counts is divided by the same pm, so cm and c1 are shares of equally
    // many pairs. For maxDimension 6 and m = 2 the entries read are 1 and 7.
    const double c1 = counts.counts[static_cast<size_t>(maxDimension + m - 1)] / pm;
    const double w = cm - powerOf(c1, m);
    double sum = 0.0;
    for (int32_t j = 1; j < m; ++j) sum += powerOf(k, m - j) * powerOf(c, 2 * j);
    double v = 4 * (powerOf(k, m) + 2 * sum + (m - 1.0) * (m - 1.0) * powerOf(c, 2 * m) -
                    double(m) * m * k * powerOf(c, 2 * m - 2));
    // When all pairs are within epsilon, c and k are 1 and the terms cancel: for m = 2 they are 1
    // + 2 + 1 - 4 = 0. Rounding can then leave a tiny negative value, and the negated test also
    // catches NaN. Either way s becomes 0 and z becomes NA.
    if (!(v > 0)) v = 0;
    const double s = std::sqrt(v) / std::sqrt(nd - m + 1);
    const size_t i = static_cast<size_t>(m - 2);
    out[i] = w;
    out[i + static_cast<size_t>(dims)] = s;
    out[i + 2 * static_cast<size_t>(dims)] = s == 0 ? NA : w / s;
  }
  return out;
}

// On a false return out may be partly updated: epsilon can already be new while the statistics are
// still those of an earlier call.
bool computeBds(std::span<const double> x, std::span<const int32_t> sortedIndex, int32_t maxDimension,
                int32_t method, double value, int64_t budget, BdsComputation& out) {
  if (threadErrorPending()) return false;
  out.epsilon = bdsEpsilon(method, value, x, sortedIndex);
  if (!bdsCountPairs(x, sortedIndex, maxDimension, out.epsilon, budget, out.counts)) return false;
  out.statistics = bdsStatistics(static_cast<int32_t>(x.size()), maxDimension, out.counts);
  return true;
}

bool bdsBootstrapProbabilities(std::span<const double> x, int32_t maxDimension, int32_t method, double value,
                               int32_t repetitions, std::span<const double> statistics,
                               std::vector<double>& probabilities) {
  const int32_t dims = maxDimension - 1;
  // Filled with NA before any early return, so a stopped bootstrap leaves no partial
  // probabilities.
  probabilities.assign(static_cast<size_t>(dims), NA);
  if (threadErrorPending()) return false;
  const int32_t n = static_cast<int32_t>(x.size());
  std::vector<int64_t> invalid(static_cast<size_t>(dims), 0);
  std::vector<int64_t> low(static_cast<size_t>(dims), 0);
  std::vector<double> drawn(static_cast<size_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  ui::setStatusText("Bootstrapping pvals...", false);
  std::clock_t clockMark = std::clock();
  BdsComputation replicate;
  for (int32_t r = 0; r < repetitions; ++r) {
    for (int32_t t = 0; t < n; ++t) {
      const double at = randomIntegerUpTo(n - 1);
      drawn[static_cast<size_t>(t)] = x[static_cast<size_t>(at)];
      // The index is reset together with the draw because sorting rearranges it, and computeBds
      // needs it ascending for the new values.
      order[static_cast<size_t>(t)] = t;
    }
    sortIndicesByValue(n, order.data(), drawn.data(), 0);
    // Epsilon is derived again from the redrawn series, so under the data-dependent methods it
    // varies between repetitions.
    if (!computeBds(drawn, order, maxDimension, method, value, kBdsRowBudget, replicate)) return false;
    for (int32_t i = 0; i < dims; ++i) {
      const size_t w = static_cast<size_t>(i);
      const size_t s = w + static_cast<size_t>(dims);
      const size_t z = s + static_cast<size_t>(dims);
      if (isNA(replicate.statistics[z]) || isNA(statistics[z])) {
        ++invalid[w];
      } else if ((replicate.statistics[w] - statistics[w]) / replicate.statistics[s] < 0) {
        ++low[w];
      }
    }
    if (halfSecondElapsed(clockMark)) {
      ui::setStatusText(std::to_string(r + 1) + " repetitions...", false);
      if (pumpMessagesAndCheckBreak() != 0) return false;
    }
  }
  for (int32_t i = 0; i < dims; ++i) {
    const size_t w = static_cast<size_t>(i);
    if (isNA(statistics[w + 2 * static_cast<size_t>(dims)])) continue;
    const double valid = static_cast<double>(repetitions - invalid[w]);
    if (valid <= 0) continue;
    const double l = static_cast<double>(low[w]);
    // Twice the smaller tail share. With 1000 repetitions, 20 invalid and 30 low, it is 2 * 30 /
    // 980, about 0.061. If all valid repetitions fall on one side the result is 0.
    probabilities[w] = 2 * std::min(l, valid - l) / valid;
  }
  ui::setStatusText("Bootstrap complete", false);
  return true;
}

}  // namespace tamrix
