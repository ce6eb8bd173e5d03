#pragma once
// The data of one covariance analysis and the computation of its
// statistics: Pearson moments (centered or uncentered), Spearman rank
// moments, Kendall's tau-a and tau-b with the score, its standard error and
// probability, concordances and discordances, and the counts; weighted or
// not, over a balanced (listwise) or a pairwise sample, and partial
// analyses that control for conditioning variables by sweeping them out.
//
// Columns are read by observation number (a page-length series or a matrix
// column); the index lists the observations of the sample.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "stats/covariance/covariance_results.h"

namespace tamrix {

// The statistic codes of a covariance analysis, one result matrix each.
namespace covarcode {
inline constexpr uint32_t kSscp = 0x1;
inline constexpr uint32_t kCov = 0x2;
inline constexpr uint32_t kCorr = 0x4;
inline constexpr uint32_t kStat = 0x8;
inline constexpr uint32_t kProb = 0x10;
inline constexpr uint32_t kRankSscp = 0x20;
inline constexpr uint32_t kRankCov = 0x40;
inline constexpr uint32_t kRankCorr = 0x80;
inline constexpr uint32_t kRankStat = 0x100;
inline constexpr uint32_t kRankProb = 0x200;
inline constexpr uint32_t kTauA = 0x400;
inline constexpr uint32_t kTauB = 0x800;
inline constexpr uint32_t kScore = 0x1000;
inline constexpr uint32_t kScoreSE = 0x2000;
inline constexpr uint32_t kScoreProb = 0x4000;
inline constexpr uint32_t kConcordances = 0x8000;
inline constexpr uint32_t kDiscordances = 0x10000;
inline constexpr uint32_t kObs = 0x20000;
inline constexpr uint32_t kWeights = 0x40000;
inline constexpr uint32_t kCases = 0x80000;
inline constexpr uint32_t kUncentered = 0x80000000u;
inline constexpr uint32_t kPearsonCodes = 0x1F;
inline constexpr uint32_t kSpearmanCodes = 0x3E0;
inline constexpr uint32_t kKendallCodes = 0x1FC00;
inline constexpr uint32_t kCountCodes = 0xE0000;
inline constexpr uint32_t kAllCodes = 0xFFFFF;
// Adjustment flags.
inline constexpr uint32_t kBonferroni = 1;
inline constexpr uint32_t kDunnSidak = 2;
inline constexpr uint32_t kDfCorrected = 4;
}  // namespace covarcode

// The t-statistic of a correlation r over n observations with d degrees of
// freedom lost, and its two-sided probability; NA where undefined.
double correlationTStatistic(double r, double n, double d);
double correlationTProbability(double t, double n, double d);

// The concordance counts of two variables over the same observations.
struct KendallCounts {
  double n = 0;                   // observations (summed frequency weights)
  double concordances = 0;        // C
  double discordances = 0;        // D
  double xTiePairs = 0, yTiePairs = 0;    // sum t(t-1)/2 over runs
  double xTieV = 0, yTieV = 0;            // sum t(t-1)(2t+5)
  double xTieW = 0, yTieW = 0;            // sum t(t-1)(t-2)
};
// Counts C and D of x and y over the rows (observation numbers), each row
// weighted by its floored weight when weights are given; pairs tied in
// either variable count in neither.
KendallCounts countConcordances(std::span<const double> x, std::span<const double> y,
                                std::span<const int32_t> rows, std::span<const double> weights);
double kendallTau(const KendallCounts& c, bool tauB);
double kendallScoreSE(const KendallCounts& c);
double kendallScoreProb(const KendallCounts& c);

// A search tree over positions 0..N-1 of inserted weights, answering the
// total at or above a position in logarithmic time.
class RankCountTree {
 public:
  explicit RankCountTree(int32_t positions);
  void clear();
  void insert(int32_t position, double weight);
  [[nodiscard]] double countAtOrAbove(int32_t position) const;
  [[nodiscard]] double countAtOrAboveThenInsert(int32_t position, double weight);

 private:
  int32_t n_;
  std::vector<double> tree_;  // prefix sums, 1-based
  double total_ = 0;
};

// Average ranks of ties of a column over the rows, with floored frequency
// weights when given (element i belongs to rows[i]); the tie correction
// sum of t^3 - t is stored in tieSum.
std::vector<double> averageRanks(std::span<const double> column, std::span<const int32_t> rows,
                                 std::span<const double> weights, double& tieSum);

class CovarData {
 public:
  // Over the analysis and conditioning columns, the observations of the
  // sample, the weights by observation (empty: none) and the weight method.
  // dataFlags: 1 analysis rows complete, 2 weights valid, 4 conditioning
  // rows complete. The sample is prepared at once; a failure leaves the
  // error pending and the holder unusable.
  CovarData(std::vector<std::span<const double>> columns, std::vector<std::span<const double>> condColumns,
            std::vector<int32_t> index, std::span<const double> weights, int32_t weightMethod,
            int32_t dataFlags = 0);

  [[nodiscard]] bool usable() const { return usable_; }
  // The non-partial analysis; a second call on one holder is error 500.
  [[nodiscard]] bool compute(uint32_t flags, bool pairwise, CovarResults& results);
  // The partial analysis (the conditioning sample is always balanced);
  // without conditioning columns it is `compute`.
  [[nodiscard]] bool computePartial(uint32_t flags, bool pairwise, CovarResults& results);

  [[nodiscard]] const std::vector<int32_t>& index() const { return index_; }
  [[nodiscard]] int32_t weightMethod() const { return weightMethod_; }
  [[nodiscard]] bool isPairwise() const { return pairwise_; }
  [[nodiscard]] int32_t variableCount() const { return static_cast<int32_t>(columns_.size()); }
  [[nodiscard]] std::span<const double> column(int32_t i) const { return columns_[static_cast<size_t>(i)]; }
  [[nodiscard]] std::span<const double> weights() const { return weights_; }

  // Rows of the common sample where columns i and j (or i) have values.
  [[nodiscard]] std::vector<int32_t> pairIndex(int32_t i, int32_t j) const;
  [[nodiscard]] double obsCount(std::span<const int32_t> rows) const;
  [[nodiscard]] double weightSum(std::span<const int32_t> rows) const;
  [[nodiscard]] int32_t weightPower() const;
  [[nodiscard]] bool scaledWeights() const { return weightMethod_ == 4 || weightMethod_ == 5; }

 private:
  void prepareSample(int32_t dataFlags);
  void applyMissingRule(bool pairwise);
  void pearson(uint32_t flags, CovarResults& r) const;
  void spearman(uint32_t flags, CovarResults& r) const;
  void kendall(uint32_t flags, CovarResults& r) const;
  void counts(CovarResults& r) const;
  [[nodiscard]] double weightAt(int32_t row) const { return weights_.empty() ? 1.0 : weights_[static_cast<size_t>(row)]; }

  std::vector<std::span<const double>> columns_;
  std::vector<std::span<const double>> condColumns_;
  std::vector<int32_t> index_;
  std::span<const double> weights_;
  int32_t weightMethod_ = 0;
  int32_t dataFlags_ = 0;
  int32_t rowsInSample_ = 0;
  int32_t rowsDroppedNA_ = 0;
  int32_t rowsDroppedWeight_ = 0;
  int32_t rowsDroppedCond_ = 0;
  bool pairwise_ = false;
  bool usable_ = false;
  bool used_ = false;
};

}  // namespace tamrix
