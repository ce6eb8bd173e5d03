#pragma once
// The parts of a covariance analysis that its output and its partial
// analyses read: the per-pair sample counts of the results, the engine's
// weighting and the tie corrections of its preliminary sorting.
//
// Results keep their counts in one of two forms, fixed when they are
// prepared. With pairwise samples three packed symmetric matrices of the
// order of the analysis plus conditioning variables, element (i, j) for the
// sample of the pair (i, j): the case counts; the observation counts (the
// case counts, or with frequency weights the sums of the floored weights);
// the weight sums. Forms that are equal for a weight method are one matrix:
// without weights all three, with frequency weights the observation counts
// and weight sums, with the other methods the case and observation counts.
// In a balanced sample there are no matrices, and three scalars hold the
// counts instead.

#include <array>
#include <cstdint>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

// Weight methods in the order of the weight keywords "none", "freq", "var",
// "stdev", "svar", "sstdev".
inline constexpr int32_t kCovarWeightNone = 0;
inline constexpr int32_t kCovarWeightFrequency = 1;
inline constexpr int32_t kCovarWeightVariance = 2;
inline constexpr int32_t kCovarWeightStdDev = 3;
inline constexpr int32_t kCovarWeightScaledVariance = 4;
inline constexpr int32_t kCovarWeightScaledStdDev = 5;

class CovarResults {
 public:
  // Pairwise samples: the matrices of `order`, zero-filled, shared as the
  // weight method makes them equal (error 1 or 2 leaves them empty).
  static CovarResults pairwise(int32_t order, int32_t weightMethod);
  // A balanced sample: the three counts, no matrices.
  static CovarResults balanced(int32_t cases, double observations, double weightSum);

  [[nodiscard]] bool isPairwise() const { return pairwise_; }
  // Views that share the results' matrices (one more reference each);
  // writing through them changes the results. In a balanced sample, which
  // has no matrices, the empty view.
  [[nodiscard]] SymmMatrix caseCounts() const { return matrixView(kCases); }
  [[nodiscard]] SymmMatrix observationCounts() const { return matrixView(kObservations); }
  [[nodiscard]] SymmMatrix weightSums() const { return matrixView(kWeights); }

  // The balanced sample's counts (0 with pairwise samples).
  int32_t caseCount = 0;
  double observationCount = 0;
  double weightSum = 0;

  // The statistics: one packed symmetric matrix (lower triangle by
  // columns) of order k + m per requested code, conditioning variables
  // first. `prepare` sizes them, NA-filled, in the display order.
  void prepare(uint32_t flags, int32_t nVars, int32_t nCond);
  [[nodiscard]] int32_t positionOf(uint32_t code) const;
  [[nodiscard]] int32_t statisticCount() const { return static_cast<int32_t>(codes_.size()); }
  [[nodiscard]] uint32_t codeAt(int32_t position) const { return codes_[static_cast<size_t>(position)]; }
  [[nodiscard]] int32_t order() const { return nVars + nCond; }
  [[nodiscard]] double& at(int32_t position, int32_t i, int32_t j);
  [[nodiscard]] double at(int32_t position, int32_t i, int32_t j) const;
  // The statistic at a position with the adjustment flags (1 Bonferroni,
  // 2 Dunn-Sidak on probabilities, 4 d.f.-corrected covariances) applied to
  // the analysis block; the count statistics are filled from the counts.
  // Packed, of order k + m.
  [[nodiscard]] std::vector<double> statisticAt(int32_t position, uint32_t adjustments);
  // The trailing k x k block of the statistic of a code as a new matrix;
  // error 500 and the empty matrix when the code was not computed.
  [[nodiscard]] SymmMatrix analysisBlockByCode(uint32_t code, uint32_t adjustments);
  // The m x k rectangle between conditioning and analysis variables (for
  // partial covariances and correlations the regression coefficients of
  // the analysis variables on the conditioning ones),
  // row-major; empty without conditioning.
  [[nodiscard]] std::vector<double> conditioningCrossBlock(uint32_t code) const;
  // The number of observations behind element (i, j).
  [[nodiscard]] double observationsAt(int32_t i, int32_t j) const;
  [[nodiscard]] double weightSumAt(int32_t i, int32_t j) const;
  [[nodiscard]] double casesAt(int32_t i, int32_t j) const;
  // Pearson vectors when a Pearson code was computed, else the rank ones.
  [[nodiscard]] const std::vector<double>* meansFor(uint32_t flags) const;
  [[nodiscard]] const std::vector<double>* variancesFor(uint32_t flags) const;

  uint32_t flags = 0;
  int32_t nVars = 0;
  int32_t nCond = 0;
  std::vector<int16_t> dfLoss;        // per statistic
  std::vector<float> formats;         // per statistic, the number format code
  std::vector<uint8_t> showDiagonal;  // per statistic
  std::vector<double> means, variances, rankMeans, rankVariances;
  int32_t rowsInSample = 0;
  int32_t rowsIncluded = 0;
  int32_t rowsDroppedNA = 0;
  int32_t rowsDroppedWeight = 0;
  int32_t rowsDroppedCond = 0;
  int32_t countWeightMethod = 0;
  bool countsFilled = false;

 private:
  enum Form : int32_t { kCases = 0, kObservations = 1, kWeights = 2 };
  [[nodiscard]] SymmMatrix matrixView(Form form) const;

  bool pairwise_ = false;
  std::vector<uint32_t> codes_;
  std::vector<std::vector<double>> stats_;
  std::array<SymmMatrix, 3> matrices_;
  // The matrix that holds each form.
  std::array<int32_t, 3> holder_{kCases, kObservations, kWeights};
};

class CovarEngine {
 public:
  // The analysis variables (one value per observation of the page), the
  // observations of the sample, and optional weights by observation. Without
  // a weight vector the method is 0 whatever was asked.
  CovarEngine(std::vector<DblVector> variables, IntVector observations, const DblVector* weights,
              int32_t weightMethod);

  [[nodiscard]] int32_t variableCount() const { return static_cast<int32_t>(variables_.size()); }
  [[nodiscard]] const DblVector& variable(int32_t i) const { return variables_[static_cast<size_t>(i)]; }
  [[nodiscard]] const IntVector& observations() const { return observations_; }
  // Null without weights.
  [[nodiscard]] const DblVector* weights() const { return hasWeights_ ? &weights_ : nullptr; }
  [[nodiscard]] int32_t weightMethod() const { return weightMethod_; }

  // True for the scaled methods (4 and 5), whose weights are rescaled to sum
  // to the number of observations.
  [[nodiscard]] bool hasScaledWeights() const;
  // The tie correction of variable i: sum of t^3 - t over the runs of equal
  // values of its sorted observations. NA before the sorting or for i
  // outside 0..variables-1 (debug builds stop there: callers never ask so).
  [[nodiscard]] double variableTieCorrection(int32_t i) const;

  // The sorting's record of tie corrections: one zero per variable when it
  // starts, element i then set for variable i.
  void resetTieCorrections();
  void setTieCorrection(int32_t i, double value);

 private:
  std::vector<DblVector> variables_;
  IntVector observations_;
  DblVector weights_;
  bool hasWeights_ = false;
  int32_t weightMethod_ = kCovarWeightNone;
  DblVector tieCorrections_;  // empty until the sorting
};

}  // namespace tamrix
