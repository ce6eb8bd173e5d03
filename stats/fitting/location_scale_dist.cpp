/*
 * Keeps the bookkeeping and calculus shared by distributions that have a location and a scale. An
 * NA constructor argument sets that parameter's estimated flag, and the flag stays set once a
 * fitted value replaces the NA, so the numbering of the coefficients holds still during a fit.
 * Values, names and the covariance use the full numbering (0 location, 1 scale), while start
 * vectors, gradients and information terms use the estimated numbering, which leaves out fixed
 * parameters. A derived class supplies the slope of its standard log density, and the gradient
 * here is built from it by the chain rule. The likelihood fit reads its start from the fields, so
 * these must hold moment estimates beforehand.
 */
#include "stats/fitting/location_scale_dist.h"

#include <algorithm>
#include <cmath>

#include "kernels/reduction_kernels.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

// Counts the set bits below the wanted one. With mask 2 (scale only) bit 1 gives 0, with mask 3 it
// gives 1, and with mask 1 it gives -1.
int32_t estimatedPosition(int32_t mask, int32_t bit) {
  if ((mask & (1 << bit)) == 0) return -1;
  int32_t position = 0;
  for (int32_t b = 0; b < bit; ++b) {
    if ((mask & (1 << b)) != 0) ++position;
  }
  return position;
}

SampleMoments sampleMoments(const DblVector& data, const IntVector& index) {
  SampleMoments m;
  m.n = index.length;
  if (m.n <= 0) {
    // No observations leave all four figures NA, which also avoids the division by n below.
    m.mean = m.sd = m.min = m.max = NA;
    return m;
  }
  m.mean = sumDoublesIndexedSkipNA(m.n, data.data, data.stride, index.data, index.stride, 0, nullptr) / m.n;
  // The n - 1 divisor has no meaning for a single observation, so its deviation is NA.
  m.sd = m.n > 1 ? std::sqrt(varianceStridedDoubles(m.n, data.data, data.stride, index.data, index.stride, 0,
                                                    nullptr, nullptr, nullptr))
                 : NA;
  m.min = m.max = data[index[0]];
  for (int32_t i = 1; i < m.n; ++i) {
    const double x = data[index[i]];
    if (isNA(x)) {
      m.min = m.max = NA;
      break;
    }
    m.min = std::min(m.min, x);
    m.max = std::max(m.max, x);
  }
  // The loop tests elements from position 1 on; an NA in the seed element is caught here.
  if (isNA(data[index[0]])) m.min = m.max = NA;
  return m;
}

// location_scale_base_dist

location_scale_base_dist::location_scale_base_dist(double location, double scale)
    : location(location),
      scale(scale),
      locationEstimated(isNA(location) ? 1 : 0),
      scaleEstimated(isNA(scale) ? 1 : 0) {
  // The initializers above test the constructor arguments, which hide the fields of the same
  // names.
  initCovariance(2);
  refreshValidFlag();
}

double location_scale_base_dist::parameterValue(int32_t index) const {
  if (threadErrorPending()) return NA;
  if (index == 0) return location;
  if (index == 1) return scale;
  return NA;
}

// Bit 0 stands for the location and bit 1 for the scale, so the result runs from 0 (both fixed) to
// 3 (both estimated).
int32_t location_scale_base_dist::estimatedMask() const {
  return (locationEstimated != 0 ? 1 : 0) | (scaleEstimated != 0 ? 2 : 0);
}

int32_t location_scale_base_dist::parameterCount() const { return 2; }

int32_t location_scale_base_dist::estimatedCount() const {
  return (locationEstimated != 0 ? 1 : 0) + (scaleEstimated != 0 ? 1 : 0);
}

int32_t location_scale_base_dist::parametersValid() const {
  if (isNA(location)) return 0;
  return hasUsableScale() ? 1 : 0;
}

int32_t location_scale_base_dist::hasEstimatedParameters() const {
  return locationEstimated != 0 || scaleEstimated != 0 ? 1 : 0;
}

// A fixed parameter has position -1 and keeps its value, as does one whose position lies beyond a
// short span. When only the scale is estimated, coefficients[0] goes into scale.
void location_scale_base_dist::setEstimates(std::span<const double> coefficients) {
  const int32_t l = locationIndex();
  const int32_t s = scaleIndex();
  const int32_t size = static_cast<int32_t>(coefficients.size());
  if (l >= 0 && l < size) location = coefficients[static_cast<size_t>(l)];
  if (s >= 0 && s < size) scale = coefficients[static_cast<size_t>(s)];
}

// Enlarges only the scale's entry in the caller's vector; the scale field is untouched. A result
// of 0 means nothing was changed, because the scale is fixed or its position is outside the span.
int32_t location_scale_base_dist::widenStart(std::span<double> coefficients) const {
  const int32_t s = scaleIndex();
  if (s < 0 || s >= static_cast<int32_t>(coefficients.size())) return 0;
  coefficients[static_cast<size_t>(s)] *= 10.0;
  return 1;
}

int32_t location_scale_base_dist::locationIndex() const { return estimatedPosition(estimatedMask(), 0); }

int32_t location_scale_base_dist::scaleIndex() const { return estimatedPosition(estimatedMask(), 1); }

void location_scale_base_dist::markLocationEstimated() {
  locationEstimated = 1;
  fitted = 1;
  refreshValidFlag();
}

void location_scale_base_dist::markScaleEstimated() {
  scaleEstimated = 1;
  fitted = 1;
  refreshValidFlag();
}

double location_scale_base_dist::standardizedScaleDerivative(double x) const {
  if (threadErrorPending() || !hasUsableScale() || isNA(x)) return NA;
  return -(x - location) / (scale * scale);
}

double location_scale_base_dist::standardize(double x) const {
  if (threadErrorPending() || !hasUsableScale() || isNA(x) || isNA(location)) return NA;
  return (x - location) / scale;
}

bool location_scale_base_dist::hasUsableScale() const { return !isNA(scale) && scale >= 0.0; }

// The text is built in a string taken from nextTempString, so the caller gets a reference to a
// temporary, not to a member.
vstring& location_scale_base_dist::locationScaleSummary() const {
  vstring& text = nextTempString().assignChars("(");
  text.append(summaryEntry(location, locationEstimated != 0));
  text.appendChars(", ");
  text.append(summaryEntry(scale, scaleEstimated != 0));
  text.appendChar(')');
  return text;
}

vstring& location_scale_base_dist::locationScaleInvalidText(const char* locationLabel,
                                                            const char* scaleLabel) const {
  // The location is tested first, so it alone is reported when both parameters are bad.
  if (isNA(location)) return invalidEntry(locationLabel, location);
  if (!hasUsableScale()) return invalidEntry(scaleLabel, scale);
  return nextTempString().assignChars("()");
}

vstring& location_scale_base_dist::locationScaleName(int32_t index, int32_t markFixed,
                                                     const char* locationName, const char* scaleName) const {
  if (index != 0 && index != 1) return nextTempString().assignChars("<bad param>");
  vstring& name = nextTempString().assignChars(index == 0 ? locationName : scaleName);
  const int32_t estimated = index == 0 ? locationEstimated : scaleEstimated;
  // The star marks a fixed parameter, and only when markFixed is exactly 1.
  if (markFixed == 1 && estimated == 0) name.appendChar('*');
  return name;
}

// location_scale_dist

vstring& location_scale_dist::parameterName(int32_t index, int32_t markFixed) const {
  return locationScaleName(index, markFixed, "m", "s");
}

vstring& location_scale_dist::parameterSummary() const { return locationScaleSummary(); }

// The log density is ln f0(z) - ln(scale), so the location derivative is g times dz/dlocation, and
// the scale derivative has an extra -1/scale from the second term. Since dz/dlocation is also
// -1/scale, e serves both purposes. For a normal with location 3, scale 2 and x = 7: g = -2, e =
// -0.5, s = -1, giving 1 for the location and 1.5 for the scale.
double location_scale_dist::logDensityGradient(int32_t i, double x) const {
  if (threadErrorPending()) return NA;
  const double e = hasUsableScale() ? -1.0 / scale : NA;
  const double g = logDensitySlope(x);
  const double s = standardizedScaleDerivative(x);
  switch (estimatedMask()) {
    case 1: return i == 0 ? e * g : NA;
    // With the location fixed, the scale is estimated parameter 0.
    case 2: return i == 0 ? s * g + e : NA;
    case 3:
      if (i == 0) return e * g;
      return i == 1 ? s * g + e : NA;
    default: return NA;
  }
}

void location_scale_dist::copyCovariance(const SymmMatrix& estimated) {
  const int32_t l = locationIndex();
  const int32_t s = scaleIndex();
  // Reads the estimated matrix through its lower triangle, swapping the indices when the column is
  // larger; positions outside the matrix give NA.
  const auto at = [&estimated](int32_t i, int32_t j) {
    if (i < 0 || j < 0 || i >= estimated.order || j >= estimated.order) return NA;
    return i >= j ? *estimated.elementAddress(i, j) : *estimated.elementAddress(j, i);
  };
  if (parameterCovariance.order < 2) return;
  // Moves entries from estimated to full numbering. Entries that involve a fixed parameter are
  // left as they were.
  if (l >= 0) *parameterCovariance.elementAddress(0, 0) = at(l, l);
  if (l >= 0 && s >= 0) *parameterCovariance.elementAddress(1, 0) = at(l, s);
  if (s >= 0) *parameterCovariance.elementAddress(1, 1) = at(s, s);
}

// Returns minus the second derivative of the log density for one observation. For a normal with z
// = 2, g = -2, gPrime = -1 and scale 2, the location term is 0.25, the cross term 1 and the scale
// term 2.75.
double location_scale_dist::informationFromSlope(int32_t i, int32_t j, double z, double g,
                                                 double gPrime) const {
  if (threadErrorPending() || !hasUsableScale()) return NA;
  const int32_t l = locationIndex();
  const int32_t s = scaleIndex();
  const double s2 = scale * scale;
  // The test for l >= 0 keeps an index of -1 from matching the -1 position of a fixed parameter.
  const bool iLocation = l >= 0 && i == l;
  const bool jLocation = l >= 0 && j == l;
  const bool iScale = s >= 0 && i == s;
  const bool jScale = s >= 0 && j == s;
  if (iLocation && jLocation) return -gPrime / s2;
  if ((iLocation && jScale) || (iScale && jLocation)) return -(g + z * gPrime) / s2;
  if (iScale && jScale) return -(1.0 + 2.0 * z * g + z * z * gPrime) / s2;
  return NA;
}

// Takes the larger distance from the mean to either data end and adds a tenth of it. With mean 10
// and data from 4 to 12 the distance is 6 and the bound 3.4, unless the quantile lies lower.
double location_scale_dist::symmetricPlotLowerBound(double low, double high) const {
  if (threadErrorPending()) return NA;
  const double q = quantile(0.005);
  if (isNA(low) || isNA(high)) return q;
  const double m = mean();
  const double d = std::max(high - m, m - low);
  const double r = m - d - std::fabs(0.1 * d);
  return q > r ? r : q;
}

// Mirrors the lower bound, but takes high before low. The same data give 16.6 unless the quantile
// lies higher.
double location_scale_dist::symmetricPlotUpperBound(double high, double low) const {
  if (threadErrorPending()) return NA;
  const double q = quantile(0.995);
  if (isNA(low) || isNA(high)) return q;
  const double m = mean();
  const double d = std::max(high - m, m - low);
  const double r = m + d + std::fabs(0.1 * d);
  return q < r ? r : q;
}

void location_scale_dist::fitByLikelihood(const DblVector& data, const IntVector& index) {
  const int32_t mask = estimatedMask();
  if (mask < 1 || mask > 3) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  double start[2] = {0.0, 0.0};
  // Packs the start values in estimated numbering: a lone scale goes into start[0], and the span
  // passed on covers just the estimated entries.
  if (locationEstimated != 0) start[locationIndex()] = location;
  if (scaleEstimated != 0) start[scaleIndex()] = scale;
  SymmMatrix covariance;
  if (runFitDriver(data, index, std::span<const double>(start, static_cast<size_t>(estimatedCount())),
                   covariance)) {
    // The covariance is taken over only when the driver returns true.
    copyCovariance(covariance);
  }
}

}  // namespace tamrix
