#pragma once
// The distributions of the fitting family with a shape parameter besides a
// location and a scale: Weibull (scale s, shape a), gamma (scale s, shape
// r) and the scaled-shifted t (location mu, scale sigma, degrees of freedom
// v). Their fits are iterative maximum likelihood with the fit driver, from
// starting values of their own; the Weibull and gamma locations are given
// (their owners pass 0) and never estimated.
//
// Their estimated mask has its own bits: 1 scale, 2 shape, 4 location. The
// estimated numbering stays location, scale, shape.

#include <cstdint>
#include <span>

#include "stats/fitting/location_scale_dist.h"

namespace tamrix {

// The base of the fitting distributions with a shape besides a location and a
// scale.
class location_shape_base_dist : public location_scale_base_dist {
 public:
  double shape = 0.0;
  int32_t shapeEstimated = 0;
  // The owner's tag, kept unchanged.
  int32_t tag = 0;

  // NA marks a parameter to be estimated. The covariance becomes 3 x 3
  // zeros and the validity flag is refreshed.
  location_shape_base_dist(double location, double scale, double shape, int32_t tag = 0);

  // "(location, scale, shape)", estimated values marked.
  vstring& parameterSummary() const override;
  // "alpha", "beta", "shape" unless the class names them otherwise.
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double parameterValue(int32_t index) const override;
  // "alpha = " (NA location), "beta = " (NA or negative scale), "shape = "
  // (NA or non-positive shape).
  vstring& invalidParameterText() const override;
  int32_t estimatedMask() const override;
  int32_t parameterCount() const override;
  int32_t estimatedCount() const override;
  // Location not NA, scale not NA and >= 0, shape not NA and > 0.
  int32_t parametersValid() const override;
  int32_t hasEstimatedParameters() const override;
  void setEstimates(std::span<const double> coefficients) override;
  int32_t widenStart(std::span<double> coefficients) const override;

  // Positions in the estimated numbering: the location's 0 when it is
  // estimated, else -1. The scale's and the shape's are -1 when nothing is
  // estimated; asked for under a mask that leaves them fixed, they raise
  // error 500 and give -1.
  int32_t locationIndex() const override;
  int32_t scaleIndex() const override;
  virtual int32_t shapeIndex() const;

  // Marks the shape estimated after the fact, as markScaleEstimated does
  // the scale.
  void markShapeEstimated();

  // (x - location)/scale; NA for an NA or negative scale.
  using location_scale_base_dist::standardize;

 protected:
  // The class's parameter names with "*" behind a fixed one when asked.
  vstring& shapeFamilyName(int32_t index, int32_t markFixed, const char* locationName, const char* scaleName,
                           const char* shapeName) const;
  // The full number (0 location, 1 scale, 2 shape) of estimated parameter
  // i; -1 when there is none.
  [[nodiscard]] int32_t parameterOfEstimated(int32_t i) const;
  // The driver run from the starting values in the fields: the start
  // vector by the estimated numbering (500 for a mask outside `allowed`),
  // then fitStatus and the covariance of every pair of estimated parameters.
  void fitWithDriver(const DblVector& data, const IntVector& index, uint32_t allowedMasks);
};

// The Weibull distribution of the fitting family.
class weibull_dist : public location_shape_base_dist {
 public:
  weibull_dist(double m, double s, double a, int32_t tag = 0) : location_shape_base_dist(m, s, a, tag) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double mean() const override;
  double variance() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Maximum likelihood from the Weibull-plot starts; mode 1 and an
  // estimated location are error 500; an observation not above the
  // location is error 612.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  double logDensityGradient(int32_t i, double x) const override;
  // The exact negative second derivatives; x must lie above the location
  // (error 603 otherwise).
  double informationTerm(int32_t i, int32_t j, double x) const override;
  // Tests -ln x against an extreme value maximum with both parameters
  // estimated.
  void edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) override;
};

// The gamma distribution of the fitting family.
class gamma_dist : public location_shape_base_dist {
 public:
  gamma_dist(double m, double s, double r, int32_t tag = 0) : location_shape_base_dist(m, s, r, tag) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double mean() const override;
  double variance() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Maximum likelihood from moment starts (error 634 when the data's mean
  // does not lie above the location); mode 1 stores the starts and raises
  // 500, as does an estimated location.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  double logDensityGradient(int32_t i, double x) const override;
  double informationTerm(int32_t i, int32_t j, double x) const override;
  // Modified statistics and their bounds from the critical values by shape.
  void adjustEdfStatistics(EdfResult& result) override;
  void edfProbabilities(EdfResult& result) override;
};

// The scaled and shifted Student t distribution of the fitting family.
class shiftedt_dist : public location_shape_base_dist {
 public:
  shiftedt_dist(double mu, double sigma, double v, int32_t tag = 0)
      : location_shape_base_dist(mu, sigma, v, tag) {}

  vstring& displayName() const override;
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  double mean() const override;
  // v sigma^2/(v - 2) for v > 2, else NA.
  double variance() const override;
  double cdf(double x) const override;
  double density(double x) const override;
  double quantile(double p) const override;
  double randomDraw() const override;
  // Maximum likelihood from the moment starts: the mean, the degrees of
  // freedom from the variance or the excess kurtosis, the scale from both.
  void fit(const DblVector& data, const IntVector& index, int32_t mode) override;
  double logDensityGradient(int32_t i, double x) const override;
  double informationTerm(int32_t i, int32_t j, double x) const override;
};

}  // namespace tamrix
