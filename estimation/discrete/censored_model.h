#pragma once
// Censored and truncated regression: y* = x'b + s e with e standard
// normal (variant 27), logistic (28) or extreme value (29), observed at the
// limits when censored, or only between them when truncated. The scale s
// is the last coefficient.

#include <cstdint>
#include <vector>

#include "estimation/discrete/discrete_model.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

inline constexpr int32_t kLimitOutsideError = 607;
inline constexpr int32_t kBothIndicatorsError = 609;
inline constexpr int32_t kIndicatorValueError = 610;
inline constexpr int32_t kLimitOrderError = 611;
inline constexpr int32_t kScaleError = 613;
inline constexpr int32_t kDistributionError = 614;
inline constexpr int32_t kIndicatorTruncationError = 615;

// The distribution of the errors: F, its complement, the density and its
// first two derivatives, and the partial moments M1(z) = int t f(t) and
// M2(z) = int t^2 f(t) up to z with their full values.
class CensoredDistribution {
 public:
  explicit CensoredDistribution(int32_t variant) : variant_(variant) {}
  double cdf(double z) const;
  double survival(double z) const;
  double density(double z) const;
  double densityDerivative(double z) const;
  double densitySecondDerivative(double z) const;
  double partialMean(double z) const;
  double partialSecondMoment(double z) const;
  double fullMean() const;
  double fullSecondMoment() const;

 private:
  int32_t variant_;
};

class CensoredModel final : public LikelihoodModel {
 public:
  // left and right by row (empty when the model has no such limit),
  // already limit values (indicators turned into limits).
  CensoredModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors,
                std::vector<double> left, std::vector<double> right, bool truncated);

  double logLikelihood() override;
  bool derivatives(SymmMatrix& matrix, bool hessian) override;

  // The expected value of y at each row and the ordinary residuals; answers
  // the weighted sum of their squares. False (error 613) for a bad scale.
  double expectedValues();
  // The variance of y and the standardized residuals (after
  // expectedValues); answers the weighted sum of squares.
  double standardizedValues(std::vector<double>& out);
  // -d log L / d index, per row; answers the weighted sum of squares.
  double generalizedValues(std::vector<double>& out);
  // The expected value of y for the index u and the limits given (the
  // largest doubles when absent).
  double expectedValue(double u, double lo, double hi) const;
  // 0 left-censored, 1 between the limits, 2 right-censored.
  int32_t categoryOf(int32_t i) const;

  const CensoredDistribution& distribution() const { return f_; }
  bool truncated() const { return truncated_; }
  bool hasLeft() const { return !left_.empty(); }
  bool hasRight() const { return !right_.empty(); }

  std::vector<double> index;
  std::vector<double> expected;
  std::vector<double> residual;
  std::vector<double> conditionalMean;
  std::vector<double> variance;

 private:
  double lower(int32_t i) const;
  double upper(int32_t i) const;

  CensoredDistribution f_;
  int32_t regressors_;
  std::vector<double> left_;
  std::vector<double> right_;
  bool truncated_;
};

}  // namespace tamrix
