/*
 * Reduces observations to a weight, mean and sum of squared deviations per category, then derives
 * test statistics from those summaries alone, since the observations themselves are not kept. Both
 * fills clear the record, size its arrays, run each category through the same two-pass moment
 * routine and end by deriving the overall mean and the between and total sums of squares. The
 * statistics are const readers of that shared state, so they mean something only after a fill.
 * Which test a result stands for depends on what was filled in: plain values, absolute deviations,
 * ranks or scores. The rank tests also read a tie sum that is set separately and survives
 * refilling.
 */
#include "stats/equality/category_moments.h"

#include <algorithm>
#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Weighted moments of one category in two passes: the mean, then the
// deviations from it, with the mean corrected by their weighted mean.
struct Moments {
  double weight = 0;
  // The mean and ssd stay NA unless the total weight is positive, so callers test weight before
  // using them.
  double mean = NA;
  double ssd = NA;
};

// forEach is run twice and must hand over the same (value, weight) pairs each time, because the
// second pass measures deviations from the first pass's mean. Values 1, 2, 6 with unit weights
// give mean 3 and ssd 4 + 1 + 9 = 14.
template <class ForEach>
Moments momentsOf(ForEach forEach) {
  Moments m;
  double sum = 0;
  forEach([&](double x, double w) {
    m.weight += w;
    sum += w * x;
  });
  if (m.weight <= 0) {
    // A negative weight sum is reported as 0, so callers see the same result as for an empty
    // category.
    m.weight = std::max(m.weight, 0.0);
    return m;
  }
  const double first = sum / m.weight;
  double d1 = 0;
  double d2 = 0;
  forEach([&](double x, double w) {
    const double d = x - first;
    d1 += w * d;
    d2 += w * d * d;
  });
  // In exact arithmetic d1 is zero; what is left of it is the rounding error of the first mean,
  // and these two lines take it out of both the mean and the ssd.
  m.mean = first + d1 / m.weight;
  m.ssd = d2 - d1 * d1 / m.weight;
  return m;
}

// An empty span means unit weights; otherwise i must be inside the span, which both fills check
// before calling.
double weightAt(std::span<const double> weights, size_t i) { return weights.empty() ? 1.0 : weights[i]; }

// The weighted median: the value at cumulative weight (W + 1) / 2,
// interpolated between neighbours; the plain middle without weights.
double medianOf(std::vector<std::pair<double, double>> items, bool weighted) {
  if (items.empty()) return NA;
  std::sort(items.begin(), items.end());
  const size_t n = items.size();
  if (!weighted) return n % 2 == 1 ? items[n / 2].first : 0.5 * (items[n / 2 - 1].first + items[n / 2].first);
  double total = 0;
  for (const auto& it : items) total += it.second;
  if (isNA(total) || total <= 0) return NA;
  // With unit weights this reproduces the plain median: for 10 and 20, W = 2 and the target is
  // 1.5, which falls between them and gives 10 + 0.5 * 10 = 15. For 10 with weight 2 and 20 with
  // weight 1, the target is 2 and the result is 10.
  const double target = 0.5 * (total + 1);
  double cumulative = 0;
  for (size_t i = 0; i < n; ++i) {
    const double next = cumulative + items[i].second;
    if (next >= target) {
      // Between the last unit of the previous value and the first of this one.
      if (i > 0 && target < cumulative + 1) {
        return items[i - 1].first + (target - cumulative) * (items[i].first - items[i - 1].first);
      }
      return items[i].first;
    }
    cumulative = next;
  }
  return items[n - 1].first;
}

}  // namespace

CategoryMoments::CategoryMoments(int32_t k) {
  resize(k);
  reset();
}

// Overwrites every slot, so nothing from an earlier fill survives in the arrays. The totals and
// kUsed_ are untouched, which is why the fills call reset as well. A negative k becomes 0.
void CategoryMoments::resize(int32_t k) {
  k_ = std::max(k, 0);
  counts_.assign(static_cast<size_t>(k_), 0.0);
  means_.assign(static_cast<size_t>(k_), NA);
  sumSqDev_.assign(static_cast<size_t>(k_), NA);
  labels_.assign(static_cast<size_t>(k_), std::string());
}

void CategoryMoments::reset() {
  std::fill(counts_.begin(), counts_.end(), 0.0);
  std::fill(means_.begin(), means_.end(), NA);
  std::fill(sumSqDev_.begin(), sumSqDev_.end(), NA);
  for (std::string& l : labels_) l.clear();
  kUsed_ = 0;
  total_ = withinSS_ = betweenSS_ = totalSS_ = overallMean_ = 0;
}

const std::string& CategoryMoments::label(int32_t i) const { return labels_[static_cast<size_t>(i)]; }

// Surplus labels are ignored and categories beyond the list keep their text. Both fills blank the
// labels, so after a column fill this has to be called again.
void CategoryMoments::setLabels(std::span<const std::string> labels) {
  for (size_t i = 0; i < labels.size() && i < labels_.size(); ++i) labels_[i] = labels[i];
}

// Expects counts_, means_, total_ and withinSS_ to be complete, with weightedSum the sum of weight
// times mean. Two categories of 2 and 3 observations with means 1 and 6 give 20 / 5 = 4 overall
// and a between sum of 2 * 9 + 3 * 4 = 30. With no weight at all, the totals stay at the zeros
// left by reset.
void CategoryMoments::finishTotals(double weightedSum) {
  if (total_ == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  overallMean_ = weightedSum / total_;
  betweenSS_ = 0;
  for (int32_t i = 0; i < k_; ++i) {
    const double d = means_[static_cast<size_t>(i)] - overallMean_;
    if (counts_[static_cast<size_t>(i)] > 0 && !isNA(d)) betweenSS_ += counts_[static_cast<size_t>(i)] * d * d;
  }
  totalSS_ = betweenSS_ + withinSS_;
}

// With an error already pending the record keeps its previous contents, because the return comes
// before reset.
void CategoryMoments::accumulateByCategory(std::span<const double> values, std::span<const int32_t> cells,
                                           int32_t k, std::span<const std::string> labels,
                                           std::span<const double> weights) {
  if (threadErrorPending()) return;
  reset();
  resize(k);
  const size_t n = std::min(values.size(), cells.size());
  // One pass gathers the observations of each cell so that every category's
  // moments come from its own two passes.
  std::vector<std::vector<size_t>> members(static_cast<size_t>(k_));
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = cells[i];
    if (c < 0 || c >= k_) continue;
    // Observations past the end of a non-empty weight list are dropped; this has to precede
    // weightAt, which indexes without a check.
    if (i >= weights.size() && !weights.empty()) continue;
    if (isNA(values[i]) || isNA(weightAt(weights, i))) continue;
    members[static_cast<size_t>(c)].push_back(i);
  }
  double weightedSum = 0;
  for (int32_t c = 0; c < k_; ++c) {
    const auto& list = members[static_cast<size_t>(c)];
    const Moments m = momentsOf([&](auto&& take) {
      for (size_t i : list) take(values[i], weightAt(weights, i));
    });
    if (c < static_cast<int32_t>(labels.size())) labels_[static_cast<size_t>(c)] = labels[static_cast<size_t>(c)];
    counts_[static_cast<size_t>(c)] = m.weight;
    total_ += m.weight;
    // A category without weight keeps its NA mean and ssd and is left out of kUsed_, so it does
    // not add to the degrees of freedom.
    if (m.weight > 0) {
      means_[static_cast<size_t>(c)] = m.mean;
      sumSqDev_[static_cast<size_t>(c)] = m.ssd;
      ++kUsed_;
      weightedSum += m.weight * m.mean;
      withinSS_ += m.ssd;
    }
  }
  finishTotals(weightedSum);
}

// The number of columns sets k. An unknown kind is rejected after the clearing, so the record is
// then empty rather than stale.
void CategoryMoments::accumulateColumns(std::span<const std::vector<double>> columns, std::span<const int32_t> rows,
                                        std::span<const double> weights, int32_t kind) {
  if (threadErrorPending()) return;
  reset();
  resize(static_cast<int32_t>(columns.size()));
  if (kind != kColumnValues && kind != kColumnDevFromMean && kind != kColumnDevFromMedian) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  double weightedSum = 0;
  for (int32_t c = 0; c < k_; ++c) {
    if (threadErrorPending()) return;
    const std::vector<double>& column = columns[static_cast<size_t>(c)];
    // The rows of this column that hold a value and a weight.
    std::vector<size_t> used;
    // Filters one row index against the column and the weights. A row listed twice in rows is
    // counted twice.
    auto consider = [&](size_t r) {
      if (r >= column.size() || isNA(column[r])) return;
      if (!weights.empty() && (r >= weights.size() || isNA(weights[r]))) return;
      used.push_back(r);
    };
    if (rows.empty()) {
      for (size_t r = 0; r < column.size(); ++r) consider(r);
    } else {
      for (int32_t r : rows) {
        if (r >= 0) consider(static_cast<size_t>(r));
      }
    }
    if (used.empty()) continue;
    ++kUsed_;
    double centre = 0;
    if (kind == kColumnDevFromMean) {
      centre = momentsOf([&](auto&& take) {
                 for (size_t r : used) take(column[r], weightAt(weights, r));
               }).mean;
    } else if (kind == kColumnDevFromMedian) {
      std::vector<std::pair<double, double>> items;
      for (size_t r : used) items.emplace_back(column[r], weightAt(weights, r));
      centre = medianOf(std::move(items), !weights.empty());
    }
    // Taking moments of the absolute deviations makes anovaF a test of equal spread: Levene's with
    // the mean as centre, Brown-Forsythe's with the median. A column 1, 2, 6 centred on its mean 3
    // becomes 2, 1, 3, with mean 2 and ssd 2.
    const Moments m = momentsOf([&](auto&& take) {
      for (size_t r : used) take(kind == kColumnValues ? column[r] : std::fabs(column[r] - centre), weightAt(weights, r));
    });
    counts_[static_cast<size_t>(c)] = m.weight;
    if (m.weight > 0) {
      means_[static_cast<size_t>(c)] = m.mean;
      sumSqDev_[static_cast<size_t>(c)] = m.ssd;
      total_ += m.weight;
      weightedSum += m.weight * m.mean;
      withinSS_ += m.ssd;
    }
  }
  finishTotals(weightedSum);
}

// Between mean square over within mean square. With betweenSS_ 30, withinSS_ 6, N = 5 and two
// categories, this is (30 / 1) / (6 / 3) = 15. No variation within the categories gives NA instead
// of a division by zero.
double CategoryMoments::anovaF() const {
  const double k = kUsed_;
  const double msw = total_ - k > 0 ? withinSS_ / (total_ - k) : NA;
  if (isNA(msw) || !(msw > 0)) return NA;
  if (kUsed_ < 2) return NA;
  return betweenSS_ / (k - 1) / msw;
}

double CategoryMoments::anovaProbability() const {
  if (kUsed_ < 2 || !(total_ - kUsed_ > 0)) return NA;
  const double f = anovaF();
  if (isNA(f)) return NA;
  return fDistUpperTail(f, kUsed_ - 1, total_ - kUsed_);
}

// F equals t squared only for two categories; the sign then is negative when the first mean is the
// lower one. Means 1 and 6 with F = 15 give about -3.87.
double CategoryMoments::signedT() const {
  const double f = anovaF();
  if (isNA(f) || k_ < 1) return NA;
  const double t = std::sqrt(f);
  return overallMean_ > means_[0] ? -t : t;
}

// Treats all observations as one sample, ignoring the categories: totalSS_ 36 with N = 5 gives
// sqrt(36 / 4) / sqrt(5), about 1.34.
double CategoryMoments::overallStdError() const {
  if (total_ <= 0 || total_ - 1 <= 0) return NA;
  return std::sqrt(totalSS_ / (total_ - 1)) / std::sqrt(total_);
}

double CategoryMoments::categoryStdDev(int32_t i) const {
  const double f = counts_[static_cast<size_t>(i)] - 1;
  if (!(f > 0)) return NA;
  return std::sqrt(sumSqDev_[static_cast<size_t>(i)] / f);
}

// Categories with a weight of 1 or less are skipped, but a single category with zero variance
// makes the whole result NA, unlike in anovaF.
double CategoryMoments::pooledVariance() const {
  if (k_ <= 0) return NA;
  double ss = 0;
  double df = 0;
  for (int32_t i = 0; i < k_; ++i) {
    const double f = counts_[static_cast<size_t>(i)] - 1;
    if (!(f > 0)) continue;
    const double s2 = sumSqDev_[static_cast<size_t>(i)] / f;
    if (isNA(s2) || !(s2 > 0)) return NA;
    ss += sumSqDev_[static_cast<size_t>(i)];
    df += f;
  }
  return df == 0 ? NA : ss / df;
}

// Compares the log of the pooled variance with the weighted logs of the separate ones, then
// divides by a small-sample correction. Two categories of 3 with ssd 2 and 8 have variances 1 and
// 4, pooled 2.5: (4 ln 2.5 - 2 ln 4) / 1.25 is about 0.71.
BartlettResult CategoryMoments::bartlett() const {
  BartlettResult r;
  r.df = kUsed_ - 1;
  r.statistic = r.probability = NA;
  double fSum = 0, s = 0, a = 0, l = 0;
  for (int32_t i = 0; i < k_; ++i) {
    if (threadErrorPending()) return r;
    const double f = counts_[static_cast<size_t>(i)] - 1;
    if (!(f > 0)) continue;
    const double s2 = sumSqDev_[static_cast<size_t>(i)] / f;
    // The logarithm below needs a positive variance, so one constant category ends the test with
    // NA.
    if (isNA(s2) || !(s2 > 0)) return r;
    fSum += f;
    s += sumSqDev_[static_cast<size_t>(i)];
    a += 1 / f;
    l += f * std::log(s2);
  }
  if (fSum == 0 || kUsed_ < 2) return r;
  double b = (fSum * std::log(s / fSum) - l) / (1 + (a - 1 / fSum) / (3.0 * (kUsed_ - 1)));
  // The numerator cannot be negative in exact arithmetic; rounding can push it just below zero
  // when the variances are equal.
  if (b < 0) b = 0;
  r.statistic = b;
  const double cdf = chiSquareCdf(b, kUsed_ - 1, 0);
  r.probability = isNA(cdf) ? NA : 1 - cdf;
  return r;
}

WelchResult CategoryMoments::welch() const {
  WelchResult r{NA, NA, NA};
  if (kUsed_ < 2) return r;
  std::vector<double> w(static_cast<size_t>(k_), 0.0);
  double wSum = 0;
  for (int32_t i = 0; i < k_; ++i) {
    const double n = counts_[static_cast<size_t>(i)];
    // One observation has no variance and hence no weight here, so the whole test is given up;
    // empty categories just keep weight 0.
    if (n == 1) return r;
    if (n > 1) w[static_cast<size_t>(i)] = n / (sumSqDev_[static_cast<size_t>(i)] / (n - 1));
    wSum += w[static_cast<size_t>(i)];
  }
  if (isNA(wSum)) return r;
  // The centre is the mean weighted by n / variance, not overallMean_, so noisy categories pull on
  // it less.
  double mw = 0;
  for (int32_t i = 0; i < k_; ++i) {
    if (counts_[static_cast<size_t>(i)] > 0) mw += w[static_cast<size_t>(i)] * means_[static_cast<size_t>(i)];
  }
  mw /= wSum;
  double q = 0, lambda = 0;
  for (int32_t i = 0; i < k_; ++i) {
    const double n = counts_[static_cast<size_t>(i)];
    if (n > 0) q += w[static_cast<size_t>(i)] * std::pow(means_[static_cast<size_t>(i)] - mw, 2);
    if (n > 1) lambda += std::pow(1 - w[static_cast<size_t>(i)] / wSum, 2) / (n - 1);
  }
  const double k = kUsed_;
  // For two categories the correction term vanishes and f is the square of Welch's t, with 1 /
  // lambda degrees of freedom. Two categories of 5 with equal variances give lambda = 2 * 0.25 / 4
  // = 0.125 and so 8 degrees.
  double f = (q / (k - 1)) / (1 + 2 * (k - 2) * lambda / (k * k - 1));
  double v = (k * k - 1) / (3 * lambda);
  // A category with zero variance has infinite weight, which turns f and v into non-finite values;
  // they become NA here.
  if (!std::isfinite(f)) f = NA;
  if (!std::isfinite(v)) v = NA;
  r.f = f;
  r.df = v;
  if (!isNA(f) && !isNA(v)) r.probability = fDistUpperTail(f, k - 1, v);
  return r;
}

VarianceFResult CategoryMoments::varianceF() const {
  VarianceFResult r{std::string(), NA, NA};
  if (k_ < 2) return r;
  const double d0 = counts_[0] - 1;
  const double d1 = counts_[1] - 1;
  const double s0 = d0 > 0 ? sumSqDev_[0] / d0 : NA;
  const double s1 = d1 > 0 ? sumSqDev_[1] / d1 : NA;
  if (isNA(s0) || isNA(s1)) return r;
  // Putting the larger variance on top keeps f at 1 or above; the degrees of freedom must swap
  // along with the variances.
  const bool firstLarger = s0 >= s1;
  const double num = firstLarger ? s0 : s1;
  const double den = firstLarger ? s1 : s0;
  const double dNum = firstLarger ? d0 : d1;
  const double dDen = firstLarger ? d1 : d0;
  r.dfText = "(" + std::string(formatNumber(dNum, 0, 0)) + ", " + std::string(formatNumber(dDen, 0, 0)) + ")";
  if (den > 0) {
    r.f = num / den;
    double p = 2 * fDistUpperTail(r.f, dNum, dDen);
    // With unequal degrees of freedom the upper tail can exceed one half even for f of 1 or more;
    // the smaller tail is then the one to double. A tail of 0.53 gives 1.06, then 0.94.
    if (p > 1) p = 2 - p;
    r.probability = p;
  }
  return r;
}

double CategoryMoments::wilcoxonMannWhitney(bool continuity, bool tieAdjusted, double& z,
                                            std::vector<double>* means) const {
  z = NA;
  if (k_ < 2) return NA;
  const double n0 = counts_[0];
  const double n1 = counts_[1];
  // Mean times count restores the rank sum; an empty category has an NA mean and counts as 0.
  const double r0 = n0 > 0 ? means_[0] * n0 : 0;
  const double r1 = n1 > 0 ? means_[1] * n1 : 0;
  const double p = n0 * n1;
  if (p == 0 || total_ == 0) return NA;
  const double u0 = p + n0 * (n0 + 1) / 2 - r0;
  const double u1 = p + n1 * (n1 + 1) / 2 - r1;
  // For ranks 1 to N, u0 + u1 equals p, so the smaller one is at most p / 2 and d is not positive.
  // Ranks {1, 2} and {3, 4, 5} give u0 = 6, u1 = 0 and d = -3, with variance 6 * 6 / 12 = 3.
  double d = std::min(u0, u1) - p / 2;
  if (continuity) d = std::fabs(d) - 0.5;
  const double n = total_;
  double v = (n + 1) * p / 12;
  // tieSum_ has to be the sum of t^3 - t over groups of t tied values. One tied pair among 5
  // observations gives 6 and lowers a variance of 3 by 0.15. If all values are tied the variance
  // reaches 0 and the probability stays NA.
  if (tieAdjusted) v -= p * tieSum_ / (12 * n * (n - 1));
  double prob = NA;
  if (!isNA(v) && v > 0) prob = normalTestProbability(d, std::sqrt(v), z, 0);
  if (means != nullptr) {
    means->assign(means_.begin(), means_.end());
    means->push_back(overallMean_);
  }
  return prob;
}

RankTestResult CategoryMoments::kruskalWallis(bool tieAdjusted) const {
  RankTestResult r{NA, NA, kUsed_ - 1};
  const double n = total_;
  if (kUsed_ < 2 || n == 0) return r;
  // Same tie sum as in wilcoxonMannWhitney: one tied pair among 5 gives 1 - 6 / 120 = 0.95. When
  // everything is tied this is 0, and the test returns NA.
  const double c = tieAdjusted ? 1 - tieSum_ / (n * n * n - n) : 1.0;
  double sum = 0;
  for (int32_t i = 0; i < k_; ++i) {
    if (!isNA(means_[static_cast<size_t>(i)])) sum += counts_[static_cast<size_t>(i)] * std::pow(means_[static_cast<size_t>(i)], 2);
  }
  if (!(c > 0)) return r;
  // Ranks {1, 2} and {3, 4, 5} have mean ranks 1.5 and 4, so sum = 52.5 and the statistic is 21 -
  // 18 = 3 before the tie correction.
  r.statistic = (12 * sum / (n * (n + 1)) - 3 * (n + 1)) / c;
  const double cdf = chiSquareCdf(r.statistic, kUsed_ - 1, 0);
  r.probability = isNA(cdf) ? NA : 1 - cdf;
  return r;
}

RankTestResult CategoryMoments::vanDerWaerden() const {
  RankTestResult r{NA, NA, kUsed_ - 1};
  if (kUsed_ < 2) return r;
  double sum = 0;
  for (int32_t i = 0; i < k_; ++i) {
    const double n = counts_[static_cast<size_t>(i)];
    if (n > 0 && !isNA(means_[static_cast<size_t>(i)])) sum += n * std::pow(means_[static_cast<size_t>(i)], 2);
  }
  const double s2 = total_ - 1 > 0 ? totalSS_ / (total_ - 1) : NA;
  if (isNA(s2) || !(s2 > 0)) return r;
  // The overall mean is not subtracted, so the formula relies on the scores averaging zero, as
  // normal scores symmetric about zero do.
  r.statistic = sum / s2;
  const double cdf = chiSquareCdf(r.statistic, kUsed_ - 1, 0);
  r.probability = isNA(cdf) ? NA : 1 - cdf;
  return r;
}

// The same pair of degrees of freedom that anovaProbability uses: 1 and 3 for five observations in
// two categories.
std::string CategoryMoments::anovaDfText() const {
  return "(" + std::to_string(kUsed_ - 1) + ", " + std::string(formatNumber(total_ - kUsed_, 0, 0)) + ")";
}

}  // namespace tamrix
