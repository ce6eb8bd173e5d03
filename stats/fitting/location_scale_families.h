#pragma once
// The location-scale distributions of the fitting family: normal, logistic,
// exponential (location = threshold a, scale = mean excess mu), and the
// extreme value distributions of the minimum (distribution function
// 1 - exp(-e^z)) and of the maximum (exp(-e^-z)). The normal and exponential
// fits are exact maximum likelihood with closed-form covariances; the
// logistic and extreme value fits start from moment estimates and iterate
// with the fit driver.

#include <cstdint>

#include "stats/fitting/location_scale_dist.h"

namespace tamrix {

// The normal distribution of the fitting family.
class normal_dist : public location_scale_dist {
 public:
  normal_dist(double mu, double sigma) : location_scale_dist(mu, sigma) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  vstring& invalidParameterText() const override;
  double mean() const override;
  double variance() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  double plotLowerBound(double low, double high) const override;
  double plotUpperBound(double high, double low) const override;
  // Exact, the same for both modes.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  // -z; the exact fit never asks for it.
  double logDensitySlope(double x) const override;
  // With both parameters estimated: the modified D, V, W2, U2 and A2 and D
  // as the Lilliefors statistic; nothing with one estimated.
  void adjustEdfStatistics(EdfResult& result) override;
  // Bounds from the critical values with one parameter estimated; the
  // probability formulas and the Lilliefors probability with both.
  void edfProbabilities(EdfResult& result) override;
  const double* edfProbabilityTable(int32_t statistic) const override;

  // The bounds of row `statistic` from the critical values of the case,
  // for the statistic itself (column 0).
  void edfTableBounds(int32_t statistic, EdfResult& result) const;
  // Row 3: the Lilliefors probability of D, or the bounds 1 and 0.1 when it
  // is above 0.1.
  void lillieforsBounds(EdfResult& result) const;
};

// The logistic distribution of the fitting family.
class logistic_dist : public location_scale_dist {
 public:
  logistic_dist(double mu, double s) : location_scale_dist(mu, s) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  vstring& invalidParameterText() const override;
  double mean() const override;
  double variance() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  double plotLowerBound(double low, double high) const override;
  double plotUpperBound(double high, double low) const override;
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  double informationTerm(int32_t i, int32_t j, double x) const override;
  double logDensitySlope(double x) const override;
  // The modified W2, U2 and A2 of each case.
  void adjustEdfStatistics(EdfResult& result) override;
  // Bounds from the critical values of the case.
  void edfProbabilities(EdfResult& result) override;

  // The bounds of row `statistic` from the critical values of the case, for
  // the modified statistic (column 1).
  void edfTableBounds(int32_t statistic, EdfResult& result) const;
};

// The exponential distribution of the fitting family.
class exponential_dist : public location_scale_dist {
 public:
  exponential_dist(double a, double mu) : location_scale_dist(a, mu) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  vstring& invalidParameterText() const override;
  double mean() const override;
  double variance() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Exact in mode 0; mode 1 is error 500.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  // -1; the exact fit never asks for it.
  double logDensitySlope(double x) const override;
  // The modified statistics, D as the Lilliefors statistic besides.
  void adjustEdfStatistics(EdfResult& result) override;
  // The probability formulas when the scale is estimated.
  void edfProbabilities(EdfResult& result) override;
  const double* edfProbabilityTable(int32_t statistic) const override;
  // With the threshold estimated, the excesses of the observations above it
  // are tested against the exponential from 0, with the scale estimated
  // from them when it was estimated; otherwise the statistics of the fitted
  // distribution.
  void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) override;

  // The smaller of x and the threshold; the threshold for NA.
  [[nodiscard]] double thresholdBelow(double x) const;
};

// The base of the two extreme value distributions of the fitting family.
class extreme_dist : public location_scale_dist {
 public:
  using location_scale_dist::location_scale_dist;

  vstring& invalidParameterText() const override;
  double variance() const override;
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  double informationTerm(int32_t i, int32_t j, double x) const override;
  // The modified W2, U2 and A2 of each case.
  void adjustEdfStatistics(EdfResult& result) override;
  // The exponential's probability formulas with the location estimated;
  // bounds from the critical values otherwise.
  void edfProbabilities(EdfResult& result) override;
  // The exponential's formulas: with the scale given, exp(-+(x - m)/s) is
  // exponential.
  const double* edfProbabilityTable(int32_t statistic) const override;

  // The bounds of row `statistic` from the critical values of the case, for
  // the modified statistic (column 1).
  void edfTableBounds(int32_t statistic, EdfResult& result) const;

  // The moment starts from the sample mean and standard deviation: the scale
  // sigma0 = sqrt(6) sd / pi when it is estimated, then the location from
  // sigma0 (also when the scale is given) when it is estimated.
  virtual void setMomentStart(double mean, double sd) = 0;

 protected:
  // g'(z), beside logDensitySlope's g(z).
  [[nodiscard]] virtual double logDensitySlopeDerivative(double z) const = 0;
};

// The extreme value distribution of the minimum.
class extreme_min_dist : public extreme_dist {
 public:
  extreme_min_dist(double m, double s) : extreme_dist(m, s) {}

  vstring& displayName() const override;
  double mean() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  double logDensitySlope(double x) const override;
  void setMomentStart(double mean, double sd) override;

 protected:
  double logDensitySlopeDerivative(double z) const override;
};

// The extreme value distribution of the maximum.
class extreme_max_dist : public extreme_dist {
 public:
  extreme_max_dist(double m, double s) : extreme_dist(m, s) {}

  vstring& displayName() const override;
  double mean() const override;
  double median() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  double logDensitySlope(double x) const override;
  void setMomentStart(double mean, double sd) override;

 protected:
  double logDensitySlopeDerivative(double z) const override;
};

}  // namespace tamrix
