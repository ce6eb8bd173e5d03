#pragma once
// The Pareto distribution of the fitting family: lower bound k and shape a,
// with P(X > x) = (k/x)^a for x >= k. The fit is exact: k is the smallest
// observation and a the reciprocal of the mean of ln(x/k). Its EDF test is
// that of the exponential distribution of ln x, with threshold ln k and
// scale 1/a.

#include <cstdint>
#include <span>

#include "stats/fitting/basic_dist.h"

namespace tamrix {

// The Pareto distribution of the fitting family.
class pareto_dist : public basic_dist {
 public:
  double k = 0.0;
  double a = 0.0;
  int32_t kEstimated = 0;
  int32_t aEstimated = 0;
  // The owner's tag, kept unchanged.
  int32_t tag = 0;

  // NA marks a parameter to be estimated.
  pareto_dist(double k, double a, int32_t tag = 0);

  vstring& displayName() const override;
  // An estimated value with 9 significant digits and "*", a given one in
  // display format "g.12".
  vstring& parameterSummary() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double parameterValue(int32_t index) const override;
  // "k = " or "a = " for an NA or non-positive value.
  vstring& invalidParameterText() const override;
  // Bit 0 k, bit 1 a.
  int32_t estimatedMask() const override;
  int32_t parameterCount() const override;
  int32_t estimatedCount() const override;
  int32_t parametersValid() const override;
  int32_t hasEstimatedParameters() const override;
  // a k/(a - 1) for a > 1, else NA.
  double mean() const override;
  // k^2 a/((a - 1)^2 (a - 2)) for a > 2, else NA.
  double variance() const override;
  // k 2^(1/a).
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Mode 0 exact maximum likelihood with the exact variances; mode 1 the
  // moment estimates.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  void setEstimates(std::span<const double> coefficients) override;
  // NA: the fit never iterates.
  double logDensityGradient(int32_t i, double x) const override;
  void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) override;

  // Positions of k and a in the estimated numbering, -1 for a given one.
  [[nodiscard]] int32_t locationIndex() const;
  [[nodiscard]] int32_t scaleIndex() const;
};

}  // namespace tamrix
