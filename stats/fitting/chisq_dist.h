#pragma once
// The chi-square distribution of the fitting family, with its degrees of
// freedom nu as the one parameter. The fit starts from the mean and
// iterates with the fit driver; its EDF test is that of the gamma
// distribution with scale 2 and shape nu/2.

#include <cstdint>
#include <span>

#include "stats/fitting/basic_dist.h"

namespace tamrix {

// The chi-square distribution of the fitting family.
class chisq_dist : public basic_dist {
 public:
  double nu = 0.0;
  int32_t nuEstimated = 0;
  // The owner's tag, kept unchanged.
  int32_t tag = 0;

  // NA marks nu to be estimated.
  explicit chisq_dist(double nu, int32_t tag = 0);

  vstring& displayName() const override;
  vstring& parameterSummary() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double parameterValue(int32_t index) const override;
  // "nu = " for an NA or non-positive nu.
  vstring& invalidParameterText() const override;
  // Both 1 when nu is estimated, else 0.
  int32_t estimatedMask() const override;
  int32_t parameterCount() const override;
  int32_t estimatedCount() const override;
  int32_t parametersValid() const override;
  int32_t hasEstimatedParameters() const override;
  double mean() const override;
  double variance() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Every observation must be positive (error 612). nu starts at the mean
  // (half the ML variance when the mean is not positive); mode 0 iterates.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  void setEstimates(std::span<const double> coefficients) override;
  // Only estimated parameter 0; x and nu must be positive.
  double logDensityGradient(int32_t i, double x) const override;
  double informationTerm(int32_t i, int32_t j, double x) const override;
  void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) override;

  // min(x, the 0.1% quantile) and min(x + |0.1 x|, the 95% quantile); the
  // quantiles themselves for an NA x.
  [[nodiscard]] double lowerRange(double x) const;
  [[nodiscard]] double upperRange(double x) const;
};

}  // namespace tamrix
