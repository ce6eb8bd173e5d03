/*
 * Implements the normal, logistic, exponential and two extreme-value distributions, mostly by
 * evaluating a standard form at z = (x - location)/scale and converting back. Densities formed
 * from z are divided by the scale, while quantiles and draws are scaled and then shifted. The fits
 * share one guard and start from the sample moments. The normal and the exponential then finish
 * with closed formulas and write their own covariance; the others store moment estimates in the
 * fields and, for mode 0, pass on to the iterative likelihood fit. The maximum extreme-value form
 * is the mirror image of the minimum form, so it reuses the same standard functions with z
 * negated.
 */
#include "stats/fitting/location_scale_families.h"

#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/normal.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr double kLocationScaleSqrt3 = 1.7320508075688772;
constexpr double kLocationScaleSqrt6 = 2.449489742783178;
constexpr double kLocationScaleLn2 = 0.6931471805599453;

// Euler's constant as -Gamma'(1).
double eulerGamma() { return -gammaDerivative(1.0); }

// ln(ln 2), the standardized median of the extreme value minimum.
double logLog2() { return std::log(kLocationScaleLn2); }

vstring& locationScaleTemp(const char* text) { return nextTempString().assignChars(text); }

// A valid flag of 1 means the parameters already have usable values, so a parameter marked as
// estimated after the fact is not fitted again. The fit is also skipped when an error is pending
// or nothing is to be estimated.
bool skipsLocationScaleFit(const basic_dist& d) {
  return threadErrorPending() || d.parametersValidFlag == 1 || d.hasEstimatedParameters() == 0;
}

// Positions beyond the order of the matrix are dropped silently. The callers here pass diagonal
// positions only.
void setCovariance(SymmMatrix& c, int32_t i, int32_t j, double v) {
  if (i < c.order && j < c.order) *c.elementAddress(i, j) = v;
}

// The method line is added even when an error is pending, but fitStatus becomes 0 only without
// one.
void finishExactFit(basic_dist& d, const char* method) {
  d.addOutputLine(vstring(method));
  if (!threadErrorPending()) d.fitStatus = 0;
}

}  // namespace

// normal_dist

vstring& normal_dist::displayName() const { return locationScaleTemp("Normal"); }

vstring& normal_dist::parameterName(int32_t index, int32_t markFixed) const {
  return locationScaleName(index, markFixed, "mu", "sigma");
}

vstring& normal_dist::invalidParameterText() const { return locationScaleInvalidText("mu = ", "sigma = "); }

double normal_dist::mean() const { return threadErrorPending() ? NA : location; }

double normal_dist::variance() const { return threadErrorPending() ? NA : scale * scale; }

double normal_dist::median() const { return mean(); }

double normal_dist::cdf(double x) const { return normalCdf(standardize(x), 0); }

double normal_dist::density(double x) const {
  const double z = standardize(x);
  // Dividing by the scale accounts for the change of variable from x to z, so the density still
  // integrates to 1 over x.
  return isNA(z) ? NA : normalDensity(z) / scale;
}

double normal_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + scale * normalQuantile(p);
}

double normal_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + scale * currentRandomGenerator().nextNormal();
}

double normal_dist::plotLowerBound(double low, double high) const {
  return symmetricPlotLowerBound(low, high);
}

double normal_dist::plotUpperBound(double high, double low) const {
  return symmetricPlotUpperBound(high, low);
}

// The solution is closed, so the mode plays no part and no start values are needed.
void normal_dist::fit(const DblVector& data, const IntVector& index, int32_t /*mode*/) {
  if (skipsLocationScaleFit(*this)) return;
  const SampleMoments m = sampleMoments(data, index);
  const double n = m.n;
  const double v = m.sd * m.sd;
  const bool both = locationEstimated != 0 && scaleEstimated != 0;
  if (locationEstimated != 0) location = m.mean;
  if (scaleEstimated != 0) {
    // With a fixed location the scale is the root mean square distance from that location, rebuilt
    // from the sample variance and the shift of the mean. For data 1 and 3 with location 0: v = 2,
    // n = 2, shift = 2, so 2 * 1/2 + 4 = 5, the same as (1 + 9)/2. With both estimated, the n - 1
    // variance is used unchanged.
    const double shift = m.mean - location;
    scale = both ? std::sqrt(v) : std::sqrt(v * (n - 1.0) / n + shift * shift);
  }
  // variance() reads the scale field, so this has to follow the update of the scale.
  const double s2 = variance();
  parameterCovariance.fill(0.0);
  if (locationEstimated != 0) setCovariance(parameterCovariance, 0, 0, s2 / n);
  if (scaleEstimated != 0) {
    // The divisor matches the variance estimate used: for s2 = 4 and n = 9 the entry is 4/16 when
    // both are estimated and 4/18 when only the scale is. The covariance of the two stays at the 0
    // filled in above.
    setCovariance(parameterCovariance, 1, 1, both ? s2 / (2.0 * n - 2.0) : s2 / (2.0 * n));
  }
  finishExactFit(*this, both ? "Method: Maximum Likelihood - d.f. corrected (Exact Solution)"
                             : "Method: Maximum Likelihood (Exact Solution)");
}

// The standard normal log density is -z*z/2 plus a constant, whose derivative is -z.
double normal_dist::logDensitySlope(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : -z;
}

// logistic_dist

vstring& logistic_dist::displayName() const { return locationScaleTemp("Logistic"); }

vstring& logistic_dist::parameterName(int32_t index, int32_t markFixed) const {
  return locationScaleName(index, markFixed, "mu", "s");
}

vstring& logistic_dist::invalidParameterText() const {
  return locationScaleInvalidText("alpha = ", "beta = ");
}

double logistic_dist::mean() const { return threadErrorPending() ? NA : location; }

double logistic_dist::variance() const { return threadErrorPending() ? NA : scale * scale * kPi * kPi / 3.0; }

double logistic_dist::median() const { return mean(); }

double logistic_dist::cdf(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : invLogit(z);
}

double logistic_dist::density(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : logisticDensity(z) / scale;
}

double logistic_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  // The logit is the inverse of the invLogit used in cdf, so p = 0.5 gives the location.
  return location + scale * logit(p);
}

double logistic_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + scale * logisticRandom();
}

double logistic_dist::plotLowerBound(double low, double high) const {
  return symmetricPlotLowerBound(low, high);
}

double logistic_dist::plotUpperBound(double high, double low) const {
  return symmetricPlotUpperBound(high, low);
}

void logistic_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsLocationScaleFit(*this)) return;
  const SampleMoments m = sampleMoments(data, index);
  if (locationEstimated != 0) location = m.mean;
  // Solves variance = scale^2 * pi^2 / 3 for the scale, so a deviation of about 1.814 gives a
  // scale of 1.
  if (scaleEstimated != 0) scale = kLocationScaleSqrt3 * m.sd / kPi;
  // A nonzero mode stops here with the moment estimates in the fields. Otherwise they must be set
  // before the next call, which reads them as its start.
  if (mode != 0) return;
  fitByLikelihood(data, index);
}

// Uses g = 1 - 2 lambda and its derivative -2 lambda (1 - lambda). At z = 0 lambda is 0.5, so g is
// 0, g' is -0.5, and with scale 1 the location term is 0.5.
double logistic_dist::informationTerm(int32_t i, int32_t j, double x) const {
  const double z = standardize(x);
  if (isNA(z)) return NA;
  const double lambda = invLogit(z);
  return informationFromSlope(i, j, z, 1.0 - 2.0 * lambda, -2.0 * lambda * (1.0 - lambda));
}

double logistic_dist::logDensitySlope(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : 1.0 - 2.0 * invLogit(z);
}

// exponential_dist

vstring& exponential_dist::displayName() const { return locationScaleTemp("Exponential"); }

vstring& exponential_dist::parameterName(int32_t index, int32_t markFixed) const {
  return locationScaleName(index, markFixed, "a", "mu");
}

vstring& exponential_dist::invalidParameterText() const {
  return locationScaleInvalidText("alpha = ", "beta = ");
}

double exponential_dist::mean() const { return threadErrorPending() ? NA : location + scale; }

double exponential_dist::variance() const { return threadErrorPending() ? NA : scale * scale; }

double exponential_dist::median() const {
  return threadErrorPending() ? NA : location + scale * kLocationScaleLn2;
}

// Shifts x by the location and leaves the scaling to the exponential function, unlike the families
// that standardize first.
double exponential_dist::cdf(double x) const { return exponentialCdf(x - location, scale); }

double exponential_dist::density(double x) const { return exponentialDensity(x - location, scale); }

double exponential_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + exponentialQuantile(p, scale);
}

double exponential_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + exponentialRandom(scale);
}

void exponential_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsLocationScaleFit(*this)) return;
  // This fit has no separate start stage, so a nonzero mode is reported as an internal error and
  // the parameters stay as they were.
  if (mode != 0) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const SampleMoments m = sampleMoments(data, index);
  const double n = m.n;
  // The likelihood grows with the location up to the smallest observation, so that is the
  // estimate. It must be set before the scale, which is the mean excess over it: data 2, 3 and 7
  // give location 2 and scale 4 - 2 = 2.
  if (locationEstimated != 0) location = m.min;
  if (scaleEstimated != 0) scale = m.mean - location;
  const double mu2 = scale * scale;
  parameterCovariance.fill(0.0);
  if (locationEstimated != 0) setCovariance(parameterCovariance, 0, 0, mu2 / (n * n));
  if (scaleEstimated != 0) {
    // An estimated location adds higher-order terms to the 1/n share. For n = 3 the share is 1/3 +
    // 1/9 + 1/27 = 13/27, against 1/3 with a fixed location.
    const double share = locationEstimated != 0 ? 1.0 / n + 1.0 / (n * n) + 1.0 / (n * n * n) : 1.0 / n;
    setCovariance(parameterCovariance, 1, 1, mu2 * share);
  }
  finishExactFit(*this, "Method: Maximum Likelihood (Exact Solution)");
}

// The standard log density is -z, so the slope is -1 for any x that is not NA, whatever the
// location and scale.
double exponential_dist::logDensitySlope(double x) const {
  return threadErrorPending() || isNA(x) ? NA : -1.0;
}

double exponential_dist::thresholdBelow(double x) const {
  if (isNA(x)) return location;
  return x < location ? x : location;
}

// extreme_dist

vstring& extreme_dist::invalidParameterText() const {
  return locationScaleInvalidText("alpha = ", "beta = ");
}

double extreme_dist::variance() const { return threadErrorPending() ? NA : kPi * kPi * scale * scale / 6.0; }

void extreme_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsLocationScaleFit(*this)) return;
  const SampleMoments m = sampleMoments(data, index);
  // The start is left to the derived class, because the mean lies below the location in the
  // minimum form and above it in the maximum form.
  setMomentStart(m.mean, m.sd);
  if (mode != 0) return;
  fitByLikelihood(data, index);
}

double extreme_dist::informationTerm(int32_t i, int32_t j, double x) const {
  const double z = standardize(x);
  if (isNA(z)) return NA;
  // The slope takes x and standardizes it itself, while its derivative takes the z already found;
  // swapping the arguments would compile but give wrong terms.
  return informationFromSlope(i, j, z, logDensitySlope(x), logDensitySlopeDerivative(z));
}

// extreme_min_dist: ln f0(z) = z - e^z.

vstring& extreme_min_dist::displayName() const { return locationScaleTemp("Extreme Value Min"); }

double extreme_min_dist::mean() const { return threadErrorPending() ? NA : location - eulerGamma() * scale; }

// logLog2() is about -0.367, so the median lies below the location. It agrees with quantile(0.5),
// as cloglog(0.5) is ln(ln 2).
double extreme_min_dist::median() const { return threadErrorPending() ? NA : location + scale * logLog2(); }

double extreme_min_dist::cdf(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : extremeValueCdf(z);
}

double extreme_min_dist::density(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : extremeValueDensity(z) / scale;
}

double extreme_min_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + scale * cloglog(p);
}

double extreme_min_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + scale * extremeValueRandom();
}

// The derivative of z - e^z. It is 0 at z = 0, so the density peaks at the location.
double extreme_min_dist::logDensitySlope(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : 1.0 - std::exp(z);
}

double extreme_min_dist::logDensitySlopeDerivative(double z) const { return -std::exp(z); }

void extreme_min_dist::setMomentStart(double mean, double sd) {
  // sigma0 solves variance = pi^2 * scale^2 / 6 for the scale. The location start uses it even
  // when the scale is fixed, so it rests on the sample moments alone. Mean 10 and deviation 2 give
  // sigma0 of about 1.56 and a location of about 10.90.
  const double sigma0 = kLocationScaleSqrt6 * sd / kPi;
  if (scaleEstimated != 0) scale = sigma0;
  if (locationEstimated != 0) location = mean + eulerGamma() * sigma0;
}

// extreme_max_dist: ln f0(-z) = -z - e^-z.

vstring& extreme_max_dist::displayName() const { return locationScaleTemp("Extreme Value Max"); }

double extreme_max_dist::mean() const { return threadErrorPending() ? NA : location + eulerGamma() * scale; }

double extreme_max_dist::median() const { return threadErrorPending() ? NA : location - scale * logLog2(); }

double extreme_max_dist::cdf(double x) const {
  const double z = standardize(x);
  if (isNA(z)) return NA;
  // exp(-e^-z) directly, not as 1 - (1 - exp(-e^-z)), which loses the upper tail.
  return extremeValueSurvival(-z);
}

double extreme_max_dist::density(double x) const {
  const double z = standardize(x);
  // The mirrored form has the minimum density at -z; the reflection leaves the divisor unchanged.
  return isNA(z) ? NA : extremeValueDensity(-z) / scale;
}

double extreme_max_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  // Reflection turns the lower tail p into 1 - p and reverses the sign of the offset. At p = 0.5
  // this equals median(), about 0.367 scales above the location.
  return location - scale * cloglog(1.0 - p);
}

double extreme_max_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  // Subtracting a minimum-type draw reflects it about the location, giving a maximum-type draw.
  return location - scale * extremeValueRandom();
}

// The derivative of -z - e^-z, again 0 at the location.
double extreme_max_dist::logDensitySlope(double x) const {
  const double z = standardize(x);
  return isNA(z) ? NA : std::exp(-z) - 1.0;
}

double extreme_max_dist::logDensitySlopeDerivative(double z) const { return -std::exp(-z); }

void extreme_max_dist::setMomentStart(double mean, double sd) {
  const double sigma0 = kLocationScaleSqrt6 * sd / kPi;
  if (scaleEstimated != 0) scale = sigma0;
  // The offset has the opposite sign to the minimum form: mean 10 and deviation 2 give a location
  // of about 9.10.
  if (locationEstimated != 0) location = mean - eulerGamma() * sigma0;
}

}  // namespace tamrix
