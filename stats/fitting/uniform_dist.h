#pragma once
// The uniform distribution on [a, b] of the fitting family. Its endpoints are
// estimated by the sample's smallest and largest values (maximum
// likelihood) or by moments (the start of the iterative fits elsewhere);
// they follow the location-scale conventions for estimated parameters, a in
// place of the location and b in place of the scale.

#include <cstdint>
#include <span>

#include "stats/fitting/basic_dist.h"

namespace tamrix {

// The uniform distribution of the fitting family.
class uniform_dist : public basic_dist {
 public:
  double lower = 0.0;
  double upper = 0.0;
  int32_t lowerEstimated = 0;
  int32_t upperEstimated = 0;

  uniform_dist(double a, double b);

  vstring& displayName() const override;
  vstring& parameterSummary() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double parameterValue(int32_t index) const override;
  vstring& invalidParameterText() const override;
  int32_t estimatedMask() const override;
  int32_t parameterCount() const override;
  int32_t estimatedCount() const override;
  // 1 exactly when neither end is NA and b > a.
  int32_t parametersValid() const override;
  int32_t hasEstimatedParameters() const override;
  double mean() const override;
  double variance() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  void setEstimates(std::span<const double> coefficients) override;
  // NA: the likelihood has no gradient in the endpoints.
  double logDensityGradient(int32_t i, double x) const override;
  // An estimated end is the extreme observation: the observations equal to
  // it are dropped and the rest, mapped onto [0, 1], are tested against the
  // fully specified uniform there.
  void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) override;

  // Estimated positions of a and b, -1 for a given end.
  [[nodiscard]] int32_t locationIndex() const;
  [[nodiscard]] int32_t scaleIndex() const;
  [[nodiscard]] double lowerLimit() const { return lower; }
  [[nodiscard]] double upperLimit() const { return upper; }
};

}  // namespace tamrix
