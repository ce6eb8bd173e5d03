#pragma once
// Per-category counts, means and sums of squared deviations, and the tests
// of equal means, medians and variances computed from them: one-way
// analysis of variance, t, Welch, Bartlett, the variance-ratio F,
// Wilcoxon/Mann-Whitney, Kruskal-Wallis and van der Waerden.
//
// A record is filled once for k categories (each fill starts with reset)
// and then read. The equality tests fill one record per quantity: the
// values, absolute deviations from a centre, ranks or normal scores. The
// fills from a classification map and from ranks sit above this floor
// (analysis/equality/category_fills.h) and hand their per-observation
// cells here.
//
// Fills report to the thread's error record and do nothing while an error
// is pending. Statistics never raise errors: every degenerate case (too few
// categories, a variance from one observation, a zero or NA variance, zero
// degrees of freedom) gives NA.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

// What a column fill accumulates of each column.
enum CategoryColumnKind : int32_t {
  kColumnValues = 0,           // the values
  kColumnDevFromMean = 1,      // |x - mean of the column|
  kColumnDevFromMedian = 2,    // |x - median of the column|
};

struct BartlettResult {
  int32_t df = 0;
  double statistic;
  double probability;
};

struct WelchResult {
  double df;  // denominator degrees of freedom
  double f;
  double probability;
};

struct VarianceFResult {
  std::string dfText;  // "(num, den)"; empty when a variance is NA
  double f;
  double probability;
};

struct RankTestResult {
  double statistic;
  double probability;
  int32_t df = 0;
};

class CategoryMoments {
 public:
  explicit CategoryMoments(int32_t k);

  // Counts 0, means and sums of squares NA, labels emptied, the totals 0;
  // tieSum is kept, since rank fillers set it before the fill.
  void reset();

  // One category per cell: values and cells hold one element per
  // observation (cell -1 leaves it out), weights none (empty) or one per
  // observation; an NA value or weight leaves the observation out. labels
  // has k texts or none.
  void accumulateByCategory(std::span<const double> values, std::span<const int32_t> cells, int32_t k,
                            std::span<const std::string> labels, std::span<const double> weights);

  // One category per column, each over the listed rows (all rows when
  // `rows` is empty) where the column is not NA and the weight (when given)
  // is not NA. kind is a CategoryColumnKind; any other is error 500.
  void accumulateColumns(std::span<const std::vector<double>> columns, std::span<const int32_t> rows,
                         std::span<const double> weights, int32_t kind);

  void setLabels(std::span<const std::string> labels);
  void setTieSum(double t) { tieSum_ = t; }

  // Fields.
  int32_t k() const { return k_; }
  int32_t kUsed() const { return kUsed_; }
  double total() const { return total_; }
  double withinSS() const { return withinSS_; }
  double betweenSS() const { return betweenSS_; }
  double totalSS() const { return totalSS_; }
  double overallMean() const { return overallMean_; }
  double tieSum() const { return tieSum_; }
  double count(int32_t i) const { return counts_[static_cast<size_t>(i)]; }
  double mean(int32_t i) const { return means_[static_cast<size_t>(i)]; }
  double sumSqDev(int32_t i) const { return sumSqDev_[static_cast<size_t>(i)]; }
  const std::string& label(int32_t i) const;

  // Statistics.
  double anovaF() const;
  double anovaProbability() const;
  // sqrt(F), negative when the overall mean is above the first category's.
  double signedT() const;
  double overallStdError() const;
  double categoryStdDev(int32_t i) const;
  double pooledVariance() const;
  BartlettResult bartlett() const;
  WelchResult welch() const;
  // Categories 0 and 1: the larger variance over the smaller, two-sided.
  VarianceFResult varianceF() const;
  // Categories 0 and 1 of a record filled with ranks. means, when not null
  // and the counts allow, receives the k category means and the overall mean.
  double wilcoxonMannWhitney(bool continuity, bool tieAdjusted, double& z, std::vector<double>* means) const;
  RankTestResult kruskalWallis(bool tieAdjusted) const;
  // A record filled with normal scores.
  RankTestResult vanDerWaerden() const;
  // "(k'-1, N-k')".
  std::string anovaDfText() const;

 private:
  void resize(int32_t k);
  // The totals after the per-category moments are in place.
  void finishTotals(double weightedSum);

  std::vector<double> counts_;
  std::vector<double> means_;
  std::vector<double> sumSqDev_;
  std::vector<std::string> labels_;
  int32_t k_ = 0;
  int32_t kUsed_ = 0;
  double total_ = 0;
  double withinSS_ = 0;
  double betweenSS_ = 0;
  double totalSS_ = 0;
  double overallMean_ = 0;
  double tieSum_ = 0;
};

}  // namespace tamrix
