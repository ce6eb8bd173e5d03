/*
 * Computes covariances, correlations and rank and concordance statistics for pairs of columns,
 * with weights, missing values and conditioning variables. The constructor reduces the row index
 * by weight and by gaps in the conditioning columns; compute then applies the missing rule and
 * fills a CovarResults family by family, on the rows pairIndex gives for a pair. computePartial
 * runs a second CovarData over conditioning and analysis columns together and sweeps the former
 * out of its matrices. An object serves one compute, because the missing rule narrows its index
 * for good. Undefined statistics become NA, and errors stay pending on the thread.
 */
#include "stats/covariance/covar_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "matrix/ordering/ranking.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr double kSweepTolerance = 1e-12;

// Position in a lower triangle stored by columns, with i and j in either order. For n = 3 the
// elements (0,0), (1,0), (2,0), (1,1), (2,1), (2,2) are at 0 to 5: (2,1) gives 3 + 2 - 1 = 4. The
// products are taken in 64 bits so that they do not overflow int32_t.
size_t packed(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return static_cast<size_t>(static_cast<int64_t>(j) * n + i - static_cast<int64_t>(j) * (j + 1) / 2);
}

double valueAt(std::span<const double> column, int32_t row) { return column[static_cast<size_t>(row)]; }

// Sweeps the leading pivots of a packed symmetric matrix out in order; a
// pivot that has all but vanished (a conditioning variable that others
// explain) is skipped and its row and column cleared. Answers the pivots
// kept.
int32_t sweepLeading(std::vector<double>& s, int32_t n, int32_t pivots) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) a[static_cast<size_t>(i) * n + j] = s[packed(n, i, j)];
  }
  auto el = [&](int32_t i, int32_t j) -> double& { return a[static_cast<size_t>(i) * n + j]; };
  // Earlier sweeps shrink the later diagonals, and the shrinkage against these starting values
  // shows a variable explained by those before it. The ratio does not depend on the variable's
  // units.
  std::vector<double> before(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) before[static_cast<size_t>(i)] = el(i, i);
  int32_t kept = 0;
  for (int32_t k = 0; k < pivots; ++k) {
    const double d = el(k, k);
    // The negated comparison also skips a NaN pivot. With its row and column cleared, the pivot
    // has no effect on later sweeps.
    if (!(std::fabs(d) > kSweepTolerance * std::fabs(before[static_cast<size_t>(k)]))) {
      for (int32_t i = 0; i < n; ++i) el(i, k) = el(k, i) = 0.0;
      continue;
    }
    ++kept;
    // The rest is updated before row and column k are divided by d, since it needs their old
    // values. With diagonals 4 and 5 and cross term 2, sweeping the first leaves the residual 5 -
    // 2 * 2 / 4 = 4, the coefficient 0.5 and -0.25 at the pivot.
    for (int32_t i = 0; i < n; ++i) {
      if (i == k) continue;
      for (int32_t j = 0; j < n; ++j) {
        if (j == k) continue;
        el(i, j) -= el(i, k) * el(k, j) / d;
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      if (i == k) continue;
      el(i, k) /= d;
      el(k, i) = el(i, k);
    }
    el(k, k) = -1.0 / d;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) s[packed(n, i, j)] = el(i, j);
  }
  return kept;
}

// Correlation, t-statistic and probability of the element (i, j) of the
// result from the covariance element and the two variances.
double correlationOf(double cij, double cii, double cjj) {
  // A constant column has variance 0 and gives NA, not a division by zero.
  if (isNA(cij) || isNA(cii) || isNA(cjj) || cii <= 0 || cjj <= 0) return NA;
  return cij / std::sqrt(cii * cjj);
}

bool hasAny(uint32_t flags, uint32_t codes) { return (flags & codes) != 0; }

// A negative position means the results have no place for the code, so callers can offer a value
// without testing the flags.
void setIf(CovarResults& r, uint32_t code, int32_t i, int32_t j, double value) {
  const int32_t p = r.positionOf(code);
  if (p >= 0) r.at(p, i, j) = value;
}

void setLoss(CovarResults& r, uint32_t codes, int32_t loss) {
  for (int32_t p = 0; p < r.statisticCount(); ++p) {
    if ((r.codeAt(p) & codes) != 0) r.dfLoss[static_cast<size_t>(p)] = static_cast<int16_t>(loss);
  }
}

std::vector<int32_t> rowsWhere(std::span<const int32_t> rows, std::span<const double> a, std::span<const double> b) {
  std::vector<int32_t> out;
  out.reserve(rows.size());
  for (const int32_t row : rows) {
    if (!isNA(valueAt(a, row)) && !isNA(valueAt(b, row))) out.push_back(row);
  }
  return out;
}

// Covariance of two rank vectors from their squared differences: with Sx = (n^3 - n - tx) / 12 and
// Sy alike, the cross product is (Sx + Sy - d) / 2, then divided by n. The formula needs tx and ty
// as sums of t^3 - t over the tie runs. Ranks 1, 2, 3 against 3, 2, 1 have d = 8 and give (4 - 8)
// / 6 = -2/3. Ranks are indexed by position in rows, weights by row number.
double rankCovariance(std::span<const double> rx, std::span<const double> ry, std::span<const int32_t> rows,
                      std::span<const double> weights, double n, double tx, double ty, bool same) {
  if (isNA(n) || n <= 0) return NA;
  double d = 0;
  if (!same) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const double diff = rx[i] - ry[i];
      const double w = weights.empty() ? 1.0 : std::floor(weights[static_cast<size_t>(rows[i])]);
      d += w * diff * diff;
    }
  }
  return ((2.0 * n * (n * n - 1.0) - tx - ty) / 12.0 - d) / (2.0 * n);
}

}  // namespace

// n - d is the degrees of freedom. With r = 0.6, n = 18 and d = 2, t is 0.6 * 4 / 0.8 = 3. A
// perfect correlation has no finite t and gives NA.
double correlationTStatistic(double r, double n, double d) {
  if (isNA(r) || isNA(n) || n <= 0 || n - d <= 0 || 1.0 - r * r <= 0) return NA;
  return r * std::sqrt(n - d) / std::sqrt(1.0 - r * r);
}

double correlationTProbability(double t, double n, double d) {
  if (isNA(t)) return NA;
  return studentTTwoSidedProb(t, n - d);
}

// A binary indexed tree over positions 0 to n - 1. Its slots count from 1, because 0 has no lowest
// set bit to step by.
RankCountTree::RankCountTree(int32_t positions) : n_(positions), tree_(static_cast<size_t>(positions) + 1, 0.0) {}

void RankCountTree::clear() {
  std::fill(tree_.begin(), tree_.end(), 0.0);
  total_ = 0;
}

// Adding the lowest set bit visits the slots whose ranges cover the position: in a tree of 5,
// position 2 updates slots 3 and 4.
void RankCountTree::insert(int32_t position, double weight) {
  total_ += weight;
  for (int32_t i = position + 1; i <= n_; i += i & -i) tree_[static_cast<size_t>(i)] += weight;
}

double RankCountTree::countAtOrAbove(int32_t position) const {
  // countConcordances asks for what lies strictly above a position by passing the next one, which
  // can be one past the last.
  if (position >= n_) return 0;
  double below = 0;
  // Sums the weight below the position; removing the lowest set bit takes 3 to 2 and then to 0, so
  // the cost is logarithmic.
  for (int32_t i = position; i > 0; i -= i & -i) below += tree_[static_cast<size_t>(i)];
  return total_ - below;
}

double RankCountTree::countAtOrAboveThenInsert(int32_t position, double weight) {
  const double count = countAtOrAbove(position);
  insert(position, weight);
  return count;
}

// counts keeps the row numbering of the weights and is empty without them, while ranks runs by
// position in rows. Weights are cut to whole numbers because a frequency stands for that many tied
// observations.
std::vector<double> averageRanks(std::span<const double> column, std::span<const int32_t> rows,
                                 std::span<const double> weights, double& tieSum) {
  std::vector<double> counts(weights.size());
  std::transform(weights.begin(), weights.end(), counts.begin(), [](double w) { return std::floor(w); });
  std::vector<double> ranks(rows.size(), NA);
  tieSum = averageRanksAt(rows, column, counts, ranks);
  return ranks;
}

// Counts pairs in n log n time: y values become dense positions, then a pass in x order asks the
// tree how much earlier weight lies above and below. For x = 1, 2, 3 and y = 1, 3, 2 it finds 2
// concordances and 1 discordance. The rows must hold numbers in both columns: a NaN is not equal
// to itself, so a run would not advance and its loop would not end.
KendallCounts countConcordances(std::span<const double> x, std::span<const double> y,
                                std::span<const int32_t> rows, std::span<const double> weights) {
  KendallCounts c;
  const size_t n = rows.size();
  auto weightOf = [&](size_t i) {
    return weights.empty() ? 1.0 : std::floor(weights[static_cast<size_t>(rows[i])]);
  };
  // Adds the terms of a tie run with total weight t, used by kendallTau and kendallScoreSE. A run
  // of 3 adds 3, 66 and 6; a run of 1 would add zeros.
  auto addRun = [](double t, double& pairs, double& v, double& w) {
    if (t <= 1) return;
    pairs += t * (t - 1) / 2;
    v += t * (t - 1) * (2 * t + 5);
    w += t * (t - 1) * (t - 2);
  };
  // Dense positions of the distinct y values, and the y tie runs.
  std::vector<size_t> byY(n);
  std::iota(byY.begin(), byY.end(), size_t{0});
  std::stable_sort(byY.begin(), byY.end(),
                   [&](size_t a, size_t b) { return valueAt(y, rows[a]) < valueAt(y, rows[b]); });
  std::vector<int32_t> yPos(n);
  int32_t distinct = 0;
  for (size_t s = 0; s < n;) {
    size_t e = s;
    double t = 0;
    while (e < n && valueAt(y, rows[byY[e]]) == valueAt(y, rows[byY[s]])) {
      yPos[byY[e]] = distinct;
      t += weightOf(byY[e]);
      ++e;
    }
    addRun(t, c.yTiePairs, c.yTieV, c.yTieW);
    ++distinct;
    s = e;
  }
  std::vector<size_t> byX(n);
  std::iota(byX.begin(), byX.end(), size_t{0});
  std::stable_sort(byX.begin(), byX.end(),
                   [&](size_t a, size_t b) { return valueAt(x, rows[a]) < valueAt(x, rows[b]); });
  // One pass in increasing x: every earlier run has a strictly smaller x,
  // so a larger y is a discordance and a smaller one a concordance.
  RankCountTree tree(distinct);
  double inserted = 0;
  for (size_t s = 0; s < n;) {
    size_t e = s;
    double t = 0;
    while (e < n && valueAt(x, rows[byX[e]]) == valueAt(x, rows[byX[s]])) {
      const size_t i = byX[e];
      const double w = weightOf(i);
      // Equal y goes into neither count: the first starts one position higher, and the second
      // subtracts what is at or above from the weight inserted so far.
      c.discordances += w * tree.countAtOrAbove(yPos[i] + 1);
      c.concordances += w * (inserted - tree.countAtOrAbove(yPos[i]));
      t += w;
      ++e;
    }
    // A run enters the tree after its own rows have been counted, so pairs tied in x count as
    // neither.
    for (size_t m = s; m < e; ++m) tree.insert(yPos[byX[m]], weightOf(byX[m]));
    inserted += t;
    addRun(t, c.xTiePairs, c.xTieV, c.xTieW);
    c.n += t;
    s = e;
  }
  return c;
}

// Tau-a divides by the n(n - 1) / 2 pairs, tau-b by the geometric mean of the pairs untied in x
// and those untied in y. Two concordances and one discordance among 3 observations give 1/3. One
// observation, or a constant column under tau-b, makes the denominator 0 and the result NA.
double kendallTau(const KendallCounts& c, bool tauB) {
  const double n0 = c.n * (c.n - 1) / 2;
  const double s = c.concordances - c.discordances;
  const double denominator = tauB ? std::sqrt((n0 - c.xTiePairs) * (n0 - c.yTiePairs)) : n0;
  const double tau = s / denominator;
  return std::isfinite(tau) ? tau : NA;
}

// Standard error of concordances minus discordances under independence, adjusted for ties. For n =
// 3 without ties the variance is 3 * 2 * 11 / 18 = 3.67. With two observations a term is 0 / 0 and
// the result is NA.
double kendallScoreSE(const KendallCounts& c) {
  const double n = c.n;
  const double v = (n * (n - 1) * (2 * n + 5) - c.xTieV - c.yTieV) / 18.0 +
                   c.xTieW * c.yTieW / (9.0 * n * (n - 1) * (n - 2)) + 2.0 * c.xTiePairs * c.yTiePairs / (n * (n - 1));
  if (!std::isfinite(v) || v < 0) return NA;
  return std::sqrt(v);
}

double kendallScoreProb(const KendallCounts& c) {
  const double s = c.concordances - c.discordances;
  const double se = kendallScoreSE(c);
  if (isNA(se) || se <= 0) return NA;
  // Continuity correction: a nonzero score moves one towards 0, so a score of 5 with standard
  // error 2 gives z = 2.
  const double z = s > 0 ? (s - 1) / se : (s + 1) / se;
  return 2.0 * normalCdf(-std::fabs(z), 0);
}

// Columns and weights are held as spans, so their data must outlive the object; the row index is
// owned. Without weights the method becomes 0, so later code can test the method alone.
CovarData::CovarData(std::vector<std::span<const double>> columns, std::vector<std::span<const double>> condColumns,
                     std::vector<int32_t> index, std::span<const double> weights, int32_t weightMethod,
                     int32_t dataFlags)
    : columns_(std::move(columns)),
      condColumns_(std::move(condColumns)),
      index_(std::move(index)),
      weights_(weights),
      weightMethod_(weights.empty() ? 0 : weightMethod),
      dataFlags_(dataFlags) {
  prepareSample(dataFlags);
}

// Bits of dataFlags switch checks off: 2 the weight tests, 4 the test of the conditioning columns,
// and 1 the missing rule in applyMissingRule. Each error returns before usable_ is set, and
// compute refuses such an object.
void CovarData::prepareSample(int32_t dataFlags) {
  pairwise_ = true;
  rowsInSample_ = static_cast<int32_t>(index_.size());
  if (columns_.empty()) {
    threadErrorSetWithTexts(errorcode::kIsInvalid, vstring("The set of analysis variables"), vstring());
    return;
  }
  // Weights come first, so a row with weight 0 and a missing conditioning value counts as dropped
  // by weight alone.
  if (!weights_.empty() && (dataFlags & 2) == 0) {
    std::vector<int32_t> kept;
    for (const int32_t row : index_) {
      const double w = weights_[static_cast<size_t>(row)];
      if (!isNA(w) && w > 0) kept.push_back(row);
    }
    rowsDroppedWeight_ = static_cast<int32_t>(index_.size() - kept.size());
    index_ = std::move(kept);
    // Method 1 treats weights as frequencies: 2 passes, 2.5 is an error. Rows dropped above are
    // not tested.
    if (weightMethod_ == 1) {
      for (const int32_t row : index_) {
        const double w = weights_[static_cast<size_t>(row)];
        if (std::floor(w) != std::ceil(w)) {
          threadErrorSetWithTexts(errorcode::kNotAllowed, vstring("Non-integer frequency weight values are"),
                                  vstring());
          return;
        }
      }
    }
  }
  if ((dataFlags & 4) == 0 && !condColumns_.empty()) {
    std::vector<int32_t> kept;
    for (const int32_t row : index_) {
      bool complete = true;
      for (const auto& c : condColumns_) complete = complete && !isNA(valueAt(c, row));
      if (complete) kept.push_back(row);
    }
    rowsDroppedCond_ = static_cast<int32_t>(index_.size() - kept.size());
    index_ = std::move(kept);
  }
  if (index_.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  usable_ = true;
}

void CovarData::applyMissingRule(bool pairwise) {
  pairwise_ = pairwise;
  if ((dataFlags_ & 1) != 0) return;
  auto naIn = [&](const std::span<const double>& c, int32_t row) { return isNA(valueAt(c, row)); };
  // If the columns of a row are missing together or present together, all pairs share the same
  // rows, and the listwise path gives the same statistics with one index. Rows (1, 2), (NA, NA)
  // and (3, 4) qualify; a row (NA, 5) would end that.
  if (pairwise) {
    bool samePattern = true;
    for (const int32_t row : index_) {
      const bool first = naIn(columns_[0], row);
      for (const auto& c : columns_) samePattern = samePattern && naIn(c, row) == first;
    }
    if (!samePattern) return;
    pairwise_ = false;
  }
  std::vector<int32_t> kept;
  for (const int32_t row : index_) {
    bool complete = true;
    for (const auto& c : columns_) complete = complete && !naIn(c, row);
    if (complete) kept.push_back(row);
  }
  rowsDroppedNA_ = static_cast<int32_t>(index_.size() - kept.size());
  index_ = std::move(kept);
}

std::vector<int32_t> CovarData::pairIndex(int32_t i, int32_t j) const {
  if (!pairwise_) return index_;
  return rowsWhere(index_, columns_[static_cast<size_t>(i)], columns_[static_cast<size_t>(j)]);
}

// Method 1 counts a row as often as its frequency; under other methods it counts once, whatever
// its weight.
double CovarData::obsCount(std::span<const int32_t> rows) const {
  if (weightMethod_ != 1) return static_cast<double>(rows.size());
  double n = 0;
  for (const int32_t row : rows) n += std::floor(weightAt(row));
  return n;
}

// The divisor that turns cross products into covariances. Methods 4 and 5 answer the observation
// count, not the sum of their raw weights.
double CovarData::weightSum(std::span<const int32_t> rows) const {
  switch (weightMethod_) {
    case 0: return static_cast<double>(rows.size());
    case 1:
    case 4:
    case 5: return obsCount(rows);
    case 2:
    case 3: {
      double s = 0;
      for (const int32_t row : rows) {
        const double w = weightAt(row);
        if (!isNA(w)) s += weightMethod_ == 2 ? w : w * w;
      }
      return s;
    }
    default: return NA;
  }
}

// The power of the weight in the moments: 0 leaves it out and 2 squares it. It must agree with
// weightSum, where method 3 likewise sums squares.
int32_t CovarData::weightPower() const {
  switch (weightMethod_) {
    case 1:
    case 2:
    case 4: return 1;
    case 3:
    case 5: return 2;
    default: return 0;
  }
}

void CovarData::pearson(uint32_t flags, CovarResults& r) const {
  const bool uncentered = (flags & covarcode::kUncentered) != 0;
  // Centring costs one degree of freedom: with u = 1 the loss is 0, and the t statistic has n - 1
  // degrees in place of n - 2.
  const int32_t u = uncentered ? 1 : 0;
  setLoss(r, covarcode::kPearsonCodes, 1 - u);
  const int32_t k = variableCount();
  const int32_t power = weightPower();
  // The moments of the columns a and b over rows: weighted means, the
  // cross product and the total weight.
  auto moments = [&](int32_t a, int32_t b, std::span<const int32_t> rows, double (&sab)[3], double& total,
                     double& meanA) {
    // Taking means first and deviations second loses fewer digits than correcting raw products.
    // sab receives the xy, xx and yy sums over the same rows.
    double sw = 0, ma = 0, mb = 0;
    for (const int32_t row : rows) {
      const double w = power == 0 ? 1.0 : std::pow(weightAt(row), power);
      sw += w;
      ma += w * valueAt(columns_[static_cast<size_t>(a)], row);
      mb += w * valueAt(columns_[static_cast<size_t>(b)], row);
    }
    ma /= sw;
    mb /= sw;
    sab[0] = sab[1] = sab[2] = 0;
    for (const int32_t row : rows) {
      const double w = power == 0 ? 1.0 : std::pow(weightAt(row), power);
      const double x = valueAt(columns_[static_cast<size_t>(a)], row) - (uncentered ? 0.0 : ma);
      const double y = valueAt(columns_[static_cast<size_t>(b)], row) - (uncentered ? 0.0 : mb);
      sab[0] += w * x * y;
      sab[1] += w * x * x;
      sab[2] += w * y * y;
    }
    total = sw;
    meanA = ma;
  };
  const int32_t pCov = r.positionOf(covarcode::kCov);
  std::vector<double> cov(static_cast<size_t>(k) * (k + 1) / 2, NA);
  std::vector<double> corrs(cov.size(), NA);
  std::vector<double> obs(cov.size(), NA);
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const std::vector<int32_t> rows = pairIndex(i, j);
      const double n = obsCount(rows);
      const double w = weightSum(rows);
      obs[packed(k, i, j)] = n;
      // Without rows the means would be 0 / 0; skipping leaves the pair's statistics at NA.
      if (n == 0) continue;
      double s[3] = {0, 0, 0};
      double total = 0, mean = 0;
      moments(i, j, rows, s, total, mean);
      // Scaled weights are multiplied by g to sum to n: weights 2, 2, 4 total 8 with n = 3, so g =
      // 0.375. The factor would cancel in the correlation, which is formed without it.
      const double g = scaledWeights() ? n / total : 1.0;
      if (i == j && !uncentered && !r.means.empty()) r.means[static_cast<size_t>(i)] = mean;
      setIf(r, covarcode::kSscp, i, j, g * s[0]);
      cov[packed(k, i, j)] = g * s[0] / w;
      // Pairwise, the correlation is that of the pair's own 2 x 2 moments.
      corrs[packed(k, i, j)] = correlationOf(s[0], s[1], s[2]);
      if (i == j && !r.variances.empty()) r.variances[static_cast<size_t>(i)] = g * s[0] / w;
    }
  }
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const double c = cov[packed(k, i, j)];
      if (pCov >= 0) r.at(pCov, i, j) = c;
      const double corr = corrs[packed(k, i, j)];
      setIf(r, covarcode::kCorr, i, j, corr);
      const double n = obs[packed(k, i, j)];
      const double t = correlationTStatistic(corr, n, 2 - u);
      setIf(r, covarcode::kStat, i, j, t);
      setIf(r, covarcode::kProb, i, j, correlationTProbability(t, n, 2 - u));
    }
  }
}

void CovarData::spearman(uint32_t flags, CovarResults& r) const {
  (void)flags;
  setLoss(r, covarcode::kSpearmanCodes, 1);
  const int32_t k = variableCount();
  // Ranks use weights as frequencies or not at all, so other weight methods give unweighted rank
  // statistics.
  const std::span<const double> w = weightMethod_ == 1 ? weights_ : std::span<const double>();
  std::vector<double> cov(static_cast<size_t>(k) * (k + 1) / 2, NA);
  std::vector<double> obs(cov.size(), NA);
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const std::vector<int32_t> rows = pairIndex(i, j);
      const double n = obsCount(rows);
      obs[packed(k, i, j)] = n;
      if (n == 0) continue;
      double ti = 0, tj = 0;
      const std::vector<double> ri = averageRanks(columns_[static_cast<size_t>(i)], rows, w, ti);
      const std::vector<double> rj = averageRanks(columns_[static_cast<size_t>(j)], rows, w, tj);
      cov[packed(k, i, j)] = rankCovariance(ri, rj, rows, w, n, ti, tj, i == j);
      if (i == j) {
        double sum = 0;
        for (size_t q = 0; q < rows.size(); ++q) sum += (w.empty() ? 1.0 : std::floor(w[static_cast<size_t>(rows[q])])) * ri[q];
        r.rankMeans[static_cast<size_t>(i)] = sum / n;
        r.rankVariances[static_cast<size_t>(i)] = cov[packed(k, i, j)];
      }
    }
  }
  // Correlations wait for this second pass because the variance (i, i) is the last element of its
  // row to be computed.
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const double c = cov[packed(k, i, j)];
      const double n = obs[packed(k, i, j)];
      setIf(r, covarcode::kRankSscp, i, j, isNA(c) ? NA : n * c);
      setIf(r, covarcode::kRankCov, i, j, c);
      double corr = correlationOf(c, cov[packed(k, i, i)], cov[packed(k, j, j)]);
      // Pairwise, each pair is re-ranked within its own observations, so
      // its correlation comes from the pair's own variances.
      if (pairwise_ && i != j && !isNA(c)) {
        // Leaving out rows changes the ranks: 10, 20, 30 rank 1, 2, 3, but without the first row
        // 20 and 30 rank 1 and 2, and the variances on the diagonal no longer fit the pair.
        const std::vector<int32_t> rows = pairIndex(i, j);
        double ti = 0, tj = 0;
        const std::vector<double> ri = averageRanks(columns_[static_cast<size_t>(i)], rows, w, ti);
        const std::vector<double> rj = averageRanks(columns_[static_cast<size_t>(j)], rows, w, tj);
        corr = correlationOf(c, rankCovariance(ri, ri, rows, w, n, ti, ti, true),
                             rankCovariance(rj, rj, rows, w, n, tj, tj, true));
      }
      setIf(r, covarcode::kRankCorr, i, j, corr);
      const double t = correlationTStatistic(corr, n, 2);
      setIf(r, covarcode::kRankStat, i, j, t);
      setIf(r, covarcode::kRankProb, i, j, correlationTProbability(t, n, 2));
    }
  }
}

void CovarData::kendall(uint32_t flags, CovarResults& r) const {
  (void)flags;
  const int32_t k = variableCount();
  const std::span<const double> w = weightMethod_ == 1 ? weights_ : std::span<const double>();
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const std::vector<int32_t> rows = pairIndex(i, j);
      if (obsCount(rows) == 0) continue;
      const KendallCounts c = countConcordances(columns_[static_cast<size_t>(i)], columns_[static_cast<size_t>(j)], rows, w);
      setIf(r, covarcode::kTauA, i, j, kendallTau(c, false));
      setIf(r, covarcode::kTauB, i, j, kendallTau(c, true));
      setIf(r, covarcode::kScore, i, j, c.concordances - c.discordances);
      setIf(r, covarcode::kScoreSE, i, j, kendallScoreSE(c));
      setIf(r, covarcode::kScoreProb, i, j, kendallScoreProb(c));
      setIf(r, covarcode::kConcordances, i, j, c.concordances);
      setIf(r, covarcode::kDiscordances, i, j, c.discordances);
    }
  }
}

void CovarData::counts(CovarResults& r) const {
  const int32_t k = variableCount();
  if (!pairwise_) {
    r.caseCount = static_cast<int32_t>(index_.size());
    r.observationCount = obsCount(index_);
    r.weightSum = weightSum(index_);
    return;
  }
  // Values are written through elementAddress and not copied back, so these matrices must refer to
  // storage held by r.
  SymmMatrix cases = r.caseCounts();
  SymmMatrix obs = r.observationCounts();
  SymmMatrix wsum = r.weightSums();
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const std::vector<int32_t> rows = pairIndex(i, j);
      *cases.elementAddress(i, j) = static_cast<double>(rows.size());
      *obs.elementAddress(i, j) = obsCount(rows);
      *wsum.elementAddress(i, j) = weightSum(rows);
    }
  }
}

bool CovarData::compute(uint32_t flags, bool pairwise, CovarResults& results) {
  if (threadErrorPending()) return false;
  // A second compute would start from an index already narrowed by the first, so it is refused
  // with an internal error.
  if (!usable_ || used_) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  used_ = true;
  applyMissingRule(pairwise);
  if (index_.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const int32_t k = variableCount();
  // The results are built after applyMissingRule, which can turn a pairwise request into a
  // balanced one. The zero counts of the balanced form are placeholders until counts runs, and
  // prepare must come before the statistics, which look up their positions.
  results = pairwise_ ? CovarResults::pairwise(k, weightMethod_) : CovarResults::balanced(0, 0, 0);
  results.prepare(flags, k, 0);
  results.countWeightMethod = weightMethod_;
  results.rowsInSample = rowsInSample_;
  results.rowsDroppedNA = rowsDroppedNA_;
  results.rowsDroppedWeight = rowsDroppedWeight_;
  results.rowsDroppedCond = rowsDroppedCond_;
  results.rowsIncluded = static_cast<int32_t>(index_.size());
  if (hasAny(flags, covarcode::kPearsonCodes)) pearson(flags, results);
  if (hasAny(flags, covarcode::kSpearmanCodes)) spearman(flags, results);
  if (hasAny(flags, covarcode::kKendallCodes)) kendall(flags, results);
  counts(results);
  results.countsFilled = true;
  return !threadErrorPending();
}

bool CovarData::computePartial(uint32_t flags, bool pairwise, CovarResults& results) {
  if (condColumns_.empty()) return compute(flags, pairwise, results);
  if (threadErrorPending()) return false;
  const int32_t m = static_cast<int32_t>(condColumns_.size());
  const int32_t k = variableCount();
  // Conditioning columns go first because sweepLeading takes the leading pivots; indices from m on
  // are the analysis variables, in the results as well.
  std::vector<std::span<const double>> all = condColumns_;
  all.insert(all.end(), columns_.begin(), columns_.end());
  // index_ has already been through the weight and conditioning filters, so bits 2 and 4 skip them
  // here. The drop counts for those two therefore come from this object below, and the NA count
  // from full.
  CovarData full(std::move(all), {}, index_, weights_, weightMethod_, dataFlags_ | 2 | 4);
  if (!full.usable()) return false;
  uint32_t fullFlags = (flags & (covarcode::kUncentered | covarcode::kTauA | covarcode::kTauB | covarcode::kCountCodes));
  // Cross products and taus are enough as input, since partial covariances and correlations are
  // worked out after the sweep.
  if (hasAny(flags, covarcode::kPearsonCodes)) fullFlags |= covarcode::kSscp;
  if (hasAny(flags, covarcode::kSpearmanCodes)) fullFlags |= covarcode::kRankSscp;
  CovarResults fullResults;
  // A pairwise request is not passed on: elements from differing sets of rows need not form a
  // consistent matrix, and a sweep could then leave a negative residual variance.
  if (!full.compute(fullFlags, false, fullResults)) return false;
  used_ = true;
  index_ = full.index_;
  pairwise_ = false;
  results = CovarResults::balanced(fullResults.caseCount, fullResults.observationCount, fullResults.weightSum);
  results.prepare(flags & 0x800E0FFFu, k, m);
  results.countWeightMethod = weightMethod_;
  results.rowsInSample = rowsInSample_;
  results.rowsDroppedNA = full.rowsDroppedNA_;
  results.rowsDroppedWeight = rowsDroppedWeight_;
  results.rowsDroppedCond = rowsDroppedCond_;
  results.rowsIncluded = static_cast<int32_t>(index_.size());
  results.countsFilled = true;
  const int32_t n = k + m;
  const int32_t u = (flags & covarcode::kUncentered) != 0 ? 1 : 0;
  const double obs = results.observationCount;
  // The moments of the analysis variables with the conditioning ones swept
  // out; the trailing block is the residual cross product.
  auto partialMoments = [&](uint32_t sscpCode, uint32_t codes, uint32_t covCode, uint32_t corrCode,
                            uint32_t statCode, uint32_t probCode, int32_t lossBase, double dBase,
                            std::vector<double>* variances) {
    const int32_t source = fullResults.positionOf(sscpCode);
    if (source < 0) return;
    std::vector<double> s = fullResults.statisticAt(source, 0);
    // r counts the pivots kept, so a conditioning variable explained by the others costs no degree
    // of freedom. With 30 observations, one pivot and centred data, the t statistic has 30 - 1 - 2
    // = 27.
    const int32_t r = sweepLeading(s, n, m);
    setLoss(results, codes, r + lossBase);
    const int32_t pSscp = results.positionOf(sscpCode);
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) {
        if (pSscp >= 0) results.at(pSscp, i, j) = s[packed(n, i, j)];
      }
    }
    // The cross block between conditioning and analysed variables holds the
    // analysed variables' regression coefficients on the conditioning ones
    // (what the sweep leaves there); scores of a partial analysis read them.
    for (int32_t a = m; a < n; ++a) {
      for (int32_t b = 0; b < m; ++b) {
        setIf(results, covCode, a, b, s[packed(n, a, b)]);
        setIf(results, corrCode, a, b, s[packed(n, a, b)]);
      }
    }
    for (int32_t a = m; a < n; ++a) {
      for (int32_t b = m; b <= a; ++b) {
        // The swept block holds residual cross products, so a covariance still needs the division
        // by total weight; in the correlation below that divisor would cancel.
        const double c = s[packed(n, a, b)] / results.weightSum;
        setIf(results, covCode, a, b, c);
        if (a == b && variances != nullptr && !variances->empty()) (*variances)[static_cast<size_t>(a)] = c;
        const double corr = correlationOf(s[packed(n, a, b)], s[packed(n, a, a)], s[packed(n, b, b)]);
        setIf(results, corrCode, a, b, corr);
        const double t = correlationTStatistic(corr, obs, r + dBase);
        setIf(results, statCode, a, b, t);
        setIf(results, probCode, a, b, correlationTProbability(t, obs, r + dBase));
      }
    }
  };
  if (hasAny(flags, covarcode::kPearsonCodes)) {
    partialMoments(covarcode::kSscp, covarcode::kPearsonCodes, covarcode::kCov, covarcode::kCorr, covarcode::kStat,
                   covarcode::kProb, 1 - u, 2.0 - u, &results.variances);
    results.means = fullResults.means;
  }
  if (hasAny(flags, covarcode::kSpearmanCodes)) {
    partialMoments(covarcode::kRankSscp, covarcode::kSpearmanCodes, covarcode::kRankCov, covarcode::kRankCorr,
                   covarcode::kRankStat, covarcode::kRankProb, 1, 2.0, &results.rankVariances);
    results.rankMeans = fullResults.rankMeans;
  }
  // Partial taus come from sweeping the tau matrix as if it held correlations. With a tau of 0.5
  // between two variables, 0.4 and 0.3 with the conditioning one and 1 on the diagonal, the result
  // is (0.5 - 0.12) / sqrt(0.84 * 0.91) = 0.43. The loss is the pivots kept, with nothing added
  // for a mean.
  for (const uint32_t code : {covarcode::kTauA, covarcode::kTauB}) {
    const int32_t target = results.positionOf(code);
    const int32_t source = fullResults.positionOf(code);
    if (target < 0 || source < 0) continue;
    std::vector<double> s = fullResults.statisticAt(source, 0);
    const int32_t r = sweepLeading(s, n, m);
    results.dfLoss[static_cast<size_t>(target)] = static_cast<int16_t>(r);
    for (int32_t a = m; a < n; ++a) {
      for (int32_t b = m; b <= a; ++b) {
        results.at(target, a, b) = correlationOf(s[packed(n, a, b)], s[packed(n, a, a)], s[packed(n, b, b)]);
      }
    }
  }
  return !threadErrorPending();
}

}  // namespace tamrix
