#pragma once
// The bases of the distributions with a location and a scale: the two
// parameters with their estimated flags and the estimated numbering over
// them; the location-scale families built on a standard density f0, whose
// gradients, information terms and iterative fit they share. The families
// that add a shape parameter are in shape_families.h.

#include <cstdint>
#include <span>

#include "stats/fitting/basic_dist.h"

namespace tamrix {

// The base of the fitting distributions with a location and a scale.
class location_scale_base_dist : public basic_dist {
 public:
  double location = 0.0;
  double scale = 0.0;
  int32_t locationEstimated = 0;
  int32_t scaleEstimated = 0;

  // NA marks a parameter to be estimated. The covariance becomes 2 x 2 zeros
  // and the validity flag is refreshed by the location-scale rule.
  location_scale_base_dist(double location, double scale);

  double parameterValue(int32_t index) const override;
  int32_t estimatedMask() const override;
  int32_t parameterCount() const override;
  int32_t estimatedCount() const override;
  // 0 for an NA location, an NA or negative scale; a scale of 0 is valid.
  int32_t parametersValid() const override;
  int32_t hasEstimatedParameters() const override;
  void setEstimates(std::span<const double> coefficients) override;
  int32_t widenStart(std::span<double> coefficients) const override;

  // Positions of the location and the scale in the estimated numbering, -1
  // for a fixed one.
  virtual int32_t locationIndex() const;
  virtual int32_t scaleIndex() const;

  // Mark a given parameter as estimated after the fact, for a distribution
  // built from another's fitted values and tested in its place: the flag is
  // set, the object counts as fitted (a test run does not fit it again) and
  // the validity flag is refreshed.
  void markLocationEstimated();
  void markScaleEstimated();

  // dz/dscale = -(x - location)/scale^2; NA for an NA or negative scale.
  [[nodiscard]] double standardizedScaleDerivative(double x) const;

 protected:
  // (x - location)/scale, NA for an NA or negative scale (no error is left).
  [[nodiscard]] double standardize(double x) const;
  [[nodiscard]] bool hasUsableScale() const;
  // The summary "(location, scale)" and the invalid-parameter text with the
  // class's labels.
  vstring& locationScaleSummary() const;
  vstring& locationScaleInvalidText(const char* locationLabel, const char* scaleLabel) const;
  vstring& locationScaleName(int32_t index, int32_t markFixed, const char* locationName,
                             const char* scaleName) const;
};

// Families with density f0((x - location)/scale)/scale.
class location_scale_dist : public location_scale_base_dist {
 public:
  using location_scale_base_dist::location_scale_base_dist;

  // "m" and "s" unless the class names them otherwise.
  vstring& parameterName(int32_t index, int32_t markFixed) const override;
  vstring& parameterSummary() const override;
  double logDensityGradient(int32_t i, double x) const override;

  // g(z) = d ln f0(z)/dz at z = (x - location)/scale.
  virtual double logDensitySlope(double x) const = 0;

  // parameterCovariance from the covariance of the estimated parameters.
  void copyCovariance(const SymmMatrix& estimated);

  // The upper-tail probability of modified statistic x (row 5 W2, 6 U2, 7
  // A2) by the class's probability formula (edfProbabilityTable): 1 below
  // 0.00001, 0 above 1 (W2, U2) or 10 (A2); NA without a table.
  [[nodiscard]] double edfFormulaProbability(double x, int32_t statistic) const;

 protected:
  // The exact information terms of the location-scale form from g and g'
  // at z; NA for a pair outside the estimated parameters.
  [[nodiscard]] double informationFromSlope(int32_t i, int32_t j, double z, double g, double gPrime) const;
  // The plotting range of the symmetric families: centred on the mean and
  // wide enough for the data, at least the 0.5% and 99.5% quantiles.
  [[nodiscard]] double symmetricPlotLowerBound(double low, double high) const;
  [[nodiscard]] double symmetricPlotUpperBound(double high, double low) const;
  // Steps 3 to 7 of the iterative fit, from the moment estimates in the
  // fields: the start vector (500 for a mask outside 1 to 3), the fit
  // driver, fitStatus and the covariance.
  void fitByLikelihood(const DblVector& data, const IntVector& index);
};

// The estimated number of the parameter at `bit` of the mask (bits in full
// numbering order), -1 when that parameter is fixed.
[[nodiscard]] int32_t estimatedPosition(int32_t mask, int32_t bit);

// Mean, sample standard deviation (divisor n - 1), smallest and largest of
// data[index[i]]; NA observations are not skipped.
struct SampleMoments {
  double mean = 0.0;
  double sd = 0.0;
  double min = 0.0;
  double max = 0.0;
  int32_t n = 0;
};
[[nodiscard]] SampleMoments sampleMoments(const DblVector& data, const IntVector& index);

}  // namespace tamrix
