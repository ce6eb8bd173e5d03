/*
 * Evaluates and fits three distributions that have a location, a scale and a shape: Weibull, gamma
 * and the shifted and scaled t. Each fit() first writes starting values into the fields location,
 * scale and shape, unless option "S" is present, and then calls fitWithDriver(). That packs the
 * estimated fields into a start vector, runs the shared driver and spreads the returned covariance
 * over the full three-parameter matrix. The gradient and information methods take positions among
 * the estimated parameters, which parameterOfEstimated() turns into 0 location, 1 scale, 2 shape,
 * and they read the current fields.
 */
#include "stats/fitting/shape_families.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Raised by the gamma fit when the sample mean is not above the location.
constexpr int32_t kErrorNoLikelihood = 634;

// Masks the iterative fits accept, as bits of a set.
constexpr uint32_t kScaleAndShapeMasks = (1u << 1) | (1u << 2) | (1u << 3);
// Bits 1 to 7, one for each non-empty mask. Bit 0, nothing estimated, is left out.
constexpr uint32_t kEveryMask = 0xFEu;

vstring& shapeTemp(const char* text) { return nextTempString().assignChars(text); }

// True when a fit has nothing to do: an error is pending, the parameters are already flagged
// valid, or none is to be estimated.
bool skipsShapeFit(const basic_dist& d) {
  return threadErrorPending() || d.parametersValidFlag == 1 || d.hasEstimatedParameters() == 0;
}

void raiseShapeInternal() {
  if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
}

// Error 612 naming the observation (its number in the data, counted from 1).
void reportObservation(int32_t position, const char* what) {
  const std::string detail = std::to_string(position + 1) + what;
  threadErrorSetWithTexts(errorcode::kNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
}

// 612 for the first observation that is NA or not above `bound`.
bool allAbove(const DblVector& data, const IntVector& index, double bound, const char* what) {
  for (int32_t i = 0; i < index.length; ++i) {
    const double x = data[index[i]];
    // The negated comparison also rejects a NaN, for which x > bound is false. An observation
    // equal to the bound fails too, because the fits take ln(x - location).
    if (isNA(x) || !(x > bound)) {
      reportObservation(index[i], what);
      return false;
    }
  }
  return true;
}

// The sample excess kurtosis about the centre c with the variance `var`:
// n(n+1) S4 / ((n-1)(n-2)(n-3) var^2) - 3(n-1)^2/((n-2)(n-3)), NA below four
// observations.
double excessKurtosis(const std::vector<double>& x, double c, double var) {
  const double n = static_cast<double>(x.size());
  // Below four observations n - 3 is not positive, and a zero variance would divide by zero.
  if (n < 4.0 || isNA(var) || !(var > 0.0)) return NA;
  double s4 = 0.0;
  for (const double v : x) {
    const double d = v - c;
    s4 += d * d * d * d;
  }
  // For -1, 1, -1, 1 about 0 with variance 4/3, S4 is 4 and the result is 80/(6 * 16/9) - 27/2 =
  // 7.5 - 13.5 = -6.
  return n * (n + 1.0) * s4 / ((n - 1.0) * (n - 2.0) * (n - 3.0) * var * var) -
         3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
}

// The degrees of freedom whose t has excess kurtosis g2: 6/g2 + 4, NA when
// g2 is NA or 0.
double degreesFromKurtosis(double g2) {
  if (isNA(g2) || g2 == 0.0) return NA;
  // This inverts the t's excess kurtosis 6/(v - 4): a kurtosis of 1.5 gives 8 degrees of freedom.
  // A negative kurtosis gives a value below 4, such as 3 for -6, which degreesStart() turns down.
  return 6.0 / g2 + 4.0;
}

// The t start of the degrees of freedom from the kurtosis about the mean.
// Data without excess kurtosis give none; then centres from the median out
// to the mid-range are tried, with the sample and then the ML variance, and
// the first value above 4 is taken; 4 when none is.
double degreesStart(std::vector<double> x, double mean, double var) {
  const double v = degreesFromKurtosis(excessKurtosis(x, mean, var));
  if (!isNA(v) && v >= 4.0) return v;
  // Sorting lets positions h and n - h - 1 pair the observations symmetrically about the middle. x
  // is a copy, so the caller's order is kept.
  std::sort(x.begin(), x.end());
  const int32_t n = static_cast<int32_t>(x.size());
  const double mlVar = var * (n - 1.0) / n;
  // For n = 5 the pairs are (2, 2), (1, 3) and (0, 4): the median first, the mid-range last.
  for (int32_t h = n / 2; h >= 0; --h) {
    const double c = (x[static_cast<size_t>(h)] + x[static_cast<size_t>(n - h - 1)]) / 2.0;
    double trial = degreesFromKurtosis(excessKurtosis(x, c, var));
    // The ML variance is smaller than the sample variance, which raises the fourth-moment term and
    // may bring a positive kurtosis where the first try had none.
    if (isNA(trial) || !(trial > 4.0)) trial = degreesFromKurtosis(excessKurtosis(x, c, mlVar));
    if (!isNA(trial) && trial > 4.0) return trial;
  }
  return 4.0;
}

std::vector<double> gathered(const DblVector& data, const IntVector& index) {
  // A negative length counts as empty, so the conversion to size_t cannot wrap round.
  std::vector<double> x(static_cast<size_t>(std::max(index.length, 0)));
  for (int32_t i = 0; i < index.length; ++i) x[static_cast<size_t>(i)] = data[index[i]];
  return x;
}

// Only elements with row >= column are addressed, so the indices are exchanged for the upper half.
// Positions outside the matrix give NA.
double covarianceElement(const SymmMatrix& c, int32_t i, int32_t j) {
  if (i < 0 || j < 0 || i >= c.order || j >= c.order) return NA;
  return i >= j ? *c.elementAddress(i, j) : *c.elementAddress(j, i);
}

}  // namespace

// location_shape_base_dist

location_shape_base_dist::location_shape_base_dist(double location, double scale, double shape, int32_t tag)
    : location_scale_base_dist(location, scale), shape(shape), shapeEstimated(isNA(shape) ? 1 : 0), tag(tag) {
  initCovariance(3);
  refreshValidFlag();
}

vstring& location_shape_base_dist::parameterSummary() const {
  vstring& text = nextTempString().assignChars("(");
  text.append(summaryEntry(location, locationEstimated != 0));
  text.appendChars(", ");
  text.append(summaryEntry(scale, scaleEstimated != 0));
  text.appendChars(", ");
  text.append(summaryEntry(shape, shapeEstimated != 0));
  text.appendChar(')');
  return text;
}

// The three distributions below override this with their own names for the same three positions.
vstring& location_shape_base_dist::parameterName(int32_t index, int32_t markFixed) const {
  return shapeFamilyName(index, markFixed, "alpha", "beta", "shape");
}

double location_shape_base_dist::parameterValue(int32_t index) const {
  if (threadErrorPending()) return NA;
  if (index == 2) return shape;
  return location_scale_base_dist::parameterValue(index);
}

vstring& location_shape_base_dist::invalidParameterText() const {
  if (isNA(location)) return invalidEntry("alpha = ", location);
  if (!hasUsableScale()) return invalidEntry("beta = ", scale);
  if (isNA(shape) || !(shape > 0.0)) return invalidEntry("shape = ", shape);
  return shapeTemp("()");
}

// The bit order (scale, shape, location) differs from the parameter order (location, scale,
// shape). Scale and shape estimated with the location given is mask 3.
int32_t location_shape_base_dist::estimatedMask() const {
  return (scaleEstimated != 0 ? 1 : 0) | (shapeEstimated != 0 ? 2 : 0) | (locationEstimated != 0 ? 4 : 0);
}

int32_t location_shape_base_dist::parameterCount() const { return 3; }

int32_t location_shape_base_dist::estimatedCount() const {
  return (locationEstimated != 0 ? 1 : 0) + (scaleEstimated != 0 ? 1 : 0) + (shapeEstimated != 0 ? 1 : 0);
}

int32_t location_shape_base_dist::parametersValid() const {
  if (isNA(location) || !hasUsableScale()) return 0;
  return !isNA(shape) && shape > 0.0 ? 1 : 0;
}

int32_t location_shape_base_dist::hasEstimatedParameters() const { return estimatedMask() != 0 ? 1 : 0; }

void location_shape_base_dist::setEstimates(std::span<const double> coefficients) {
  double* fields[3] = {&location, &scale, &shape};
  for (int32_t i = 0; i < static_cast<int32_t>(coefficients.size()); ++i) {
    // With the location given, coefficient 0 goes to the scale and coefficient 1 to the shape.
    // Coefficients beyond the last estimated parameter are ignored.
    const int32_t p = parameterOfEstimated(i);
    if (p < 0) break;
    *fields[p] = coefficients[static_cast<size_t>(i)];
  }
}

// Multiplies the scale's start by ten and returns 1, or returns 0 with the start unchanged when
// the scale is given or has no place in the span.
int32_t location_shape_base_dist::widenStart(std::span<double> coefficients) const {
  if (scaleEstimated == 0) return 0;
  // The location, when estimated, comes before the scale.
  const size_t s = locationEstimated != 0 ? 1 : 0;
  if (s >= coefficients.size()) return 0;
  coefficients[s] *= 10.0;
  return 1;
}

int32_t location_shape_base_dist::locationIndex() const { return locationEstimated != 0 ? 0 : -1; }

// The scale's position among the estimated parameters: 0, or 1 after an estimated location. When
// other parameters are estimated but the scale is not (masks 2, 4 and 6), asking is an internal
// error; with none estimated it is just -1.
int32_t location_shape_base_dist::scaleIndex() const {
  switch (estimatedMask()) {
    case 0: return -1;
    case 1:
    case 3: return 0;
    case 5:
    case 7: return 1;
    default: raiseShapeInternal(); return -1;
  }
}

// The shape comes last, so its position is the number of other estimated parameters. Masks 1, 4
// and 5 leave the shape out and raise the internal error.
int32_t location_shape_base_dist::shapeIndex() const {
  switch (estimatedMask()) {
    case 0: return -1;
    case 2: return 0;
    case 3:
    case 6: return 1;
    case 7: return 2;
    default: raiseShapeInternal(); return -1;
  }
}

// Counts the shape as estimated even if the constructor was given a value. Being last in the
// numbering, it does not move the positions of the location and scale. The shape's value is not
// touched.
void location_shape_base_dist::markShapeEstimated() {
  shapeEstimated = 1;
  fitted = 1;
  refreshValidFlag();
}

vstring& location_shape_base_dist::shapeFamilyName(int32_t index, int32_t markFixed, const char* locationName,
                                                   const char* scaleName, const char* shapeName) const {
  const char* names[3] = {locationName, scaleName, shapeName};
  const int32_t estimated[3] = {locationEstimated, scaleEstimated, shapeEstimated};
  if (index < 0 || index > 2) return shapeTemp("<bad param>");
  vstring& name = shapeTemp(names[index]);
  if (markFixed == 1 && estimated[index] == 0) name.appendChar('*');
  return name;
}

// Walks the parameters in the order location, scale, shape and counts the estimated ones. With the
// location given, 0 maps to 1 (scale), 1 to 2 (shape) and 2 to -1.
int32_t location_shape_base_dist::parameterOfEstimated(int32_t i) const {
  const int32_t estimated[3] = {locationEstimated, scaleEstimated, shapeEstimated};
  int32_t position = 0;
  for (int32_t p = 0; p < 3; ++p) {
    if (estimated[p] == 0) continue;
    if (position == i) return p;
    ++position;
  }
  return -1;
}

// The fields must hold the starting values before this is called, since the start vector is read
// from them.
void location_shape_base_dist::fitWithDriver(const DblVector& data, const IntVector& index,
                                             uint32_t allowedMasks) {
  const int32_t mask = estimatedMask();
  // The mask itself is the bit number: scale and shape estimated, mask 3, tests bit 3 of the set.
  if ((allowedMasks & (1u << mask)) == 0) {
    raiseShapeInternal();
    return;
  }
  const double values[3] = {location, scale, shape};
  std::vector<double> start;
  int32_t full[3] = {-1, -1, -1};
  for (int32_t i = 0; i < estimatedCount(); ++i) {
    full[i] = parameterOfEstimated(i);
    start.push_back(values[full[i]]);
  }
  SymmMatrix covariance;
  // On failure parameterCovariance is left as it was.
  if (!runFitDriver(data, index, start, covariance)) return;
  const int32_t k = static_cast<int32_t>(start.size());
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      // Moves element (i, j) of the compact matrix to the full positions, larger index first for
      // the lower triangle. With the location given, compact (1, 0) becomes full (2, 1). Rows of
      // given parameters are not written.
      const int32_t p = std::max(full[i], full[j]);
      const int32_t q = std::min(full[i], full[j]);
      *parameterCovariance.elementAddress(p, q) = covarianceElement(covariance, i, j);
    }
  }
}

// weibull_dist: ln f = ln a - ln s + (a - 1) ln z - z^a with z = (x - m)/s.

vstring& weibull_dist::displayName() const { return shapeTemp("Weibull"); }

vstring& weibull_dist::parameterName(int32_t index, int32_t markFixed) const {
  return shapeFamilyName(index, markFixed, "m", "s", "a");
}

double weibull_dist::mean() const {
  if (threadErrorPending()) return NA;
  // With shape 1 the gamma function is taken at 2 and equals 1, so the mean is m + s, as for an
  // exponential from m.
  return location + scale * gammaFunction(1.0 + 1.0 / shape);
}

double weibull_dist::variance() const {
  if (threadErrorPending()) return NA;
  const double g1 = gammaFunction(1.0 + 1.0 / shape);
  // The location only shifts the distribution and does not enter. Shape 1 gives s^2 (2 - 1) = s^2.
  return scale * scale * (gammaFunction(1.0 + 2.0 / shape) - g1 * g1);
}

// The two-parameter function starts at 0, so the location is taken off the argument; quantile()
// and randomDraw() add it back.
double weibull_dist::cdf(double x) const { return weibullCdf(x - location, scale, shape); }

double weibull_dist::density(double x) const { return weibullDensity(x - location, scale, shape); }

double weibull_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + weibullQuantile(p, scale, shape);
}

double weibull_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + weibullRandom(scale, shape);
}

void weibull_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsShapeFit(*this)) return;
  // Only the scale and shape can be estimated, and only in mode 0.
  if (mode != 0 || locationEstimated != 0) {
    raiseShapeInternal();
    return;
  }
  // This check has to come before the plot below, which takes the logarithm of every x - m.
  if (!allAbove(data, index, location,
                ": data must be greater than location parameter for Weibull distribution")) {
    return;
  }
  // With option "S" the values already in the fields serve as the start.
  if (!optionPresent("S")) {
    // The Weibull plot: ln(-ln(1 - F)) against ln(x - m) is a line of slope
    // a through -a ln s, with F at the i-th smallest taken as i/(n + 1).
    std::vector<double> x = gathered(data, index);
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    std::vector<double> lx(x.size());
    std::vector<double> ly(x.size());
    double xBar = 0.0;
    double yBar = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      lx[i] = std::log(x[i] - location);
      // Dividing by n + 1 keeps F below 1 at the largest observation, where 1/(1 - F) would
      // otherwise be infinite. For n = 3 the F are 0.25, 0.5 and 0.75, and the ordinates -1.246,
      // -0.367 and 0.327.
      ly[i] = std::log(std::log(1.0 / (1.0 - (static_cast<double>(i) + 1.0) / (n + 1.0))));
      xBar += lx[i] / n;
      yBar += ly[i] / n;
    }
    double sxy = 0.0;
    double sxx = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      sxy += (ly[i] - yBar) * (lx[i] - xBar);
      sxx += (lx[i] - xBar) * (lx[i] - xBar);
    }
    const double b = sxy / sxx;
    // A single observation makes the slope 0/0, which fails b > 0, and the starts fall back to
    // 0.1.
    const bool usable = !isNA(xBar) && !isNA(yBar) && !isNA(b) && b > 0.0;
    if (shapeEstimated != 0) shape = usable ? b : 0.1;
    // The line crosses zero at ln s, so ln s = xBar - yBar/b. The slope here is the plot's b, also
    // when the shape is given.
    if (scaleEstimated != 0) scale = usable ? std::exp(xBar - yBar / b) : 0.1;
  }
  fitWithDriver(data, index, kScaleAndShapeMasks);
}

// Derivative of ln f for the i-th estimated parameter. The location has none here, in line with
// fit(), and gives NA.
double weibull_dist::logDensityGradient(int32_t i, double x) const {
  if (threadErrorPending()) return NA;
  const int32_t p = parameterOfEstimated(i);
  const double z = standardize(x);
  if (isNA(z)) return NA;
  const double u = std::pow(z, shape);
  const double e = 1.0 - u;
  // Since dz/ds = -z/s, the terms collect to -(a/s)(1 - z^a), which is zero at z = 1, that is x =
  // m + s.
  if (p == 1) return -e * shape / scale;
  if (p == 2) return z > 0.0 ? std::log(z) * e + 1.0 / shape : NA;
  return NA;
}

// Minus the second derivative of ln f at one observation, symmetric in i and j.
double weibull_dist::informationTerm(int32_t i, int32_t j, double x) const {
  if (threadErrorPending()) return NA;
  // z^a and ln z below need an observation above the location.
  if (checkArgPositive(x - location) != 0) return NA;
  const int32_t p = parameterOfEstimated(i);
  const int32_t q = parameterOfEstimated(j);
  const double z = standardize(x);
  if (isNA(z) || !(z > 0.0)) return NA;
  const double a = shape;
  const double s = scale;
  const double u = std::pow(z, a);
  const double e = 1.0 - u;
  const double l = std::log(z);
  // At z = 1, where u = 1 and e = l = 0, the three terms are a^2/s^2, 0 and 1/a^2.
  if (p == 1 && q == 1) return u * a * a / (s * s) - e * a / (s * s);
  if ((p == 1 && q == 2) || (p == 2 && q == 1)) return e / s - a * u * l / s;
  if (p == 2 && q == 2) return 1.0 / (a * a) + l * l * u;
  return NA;
}

// gamma_dist: ln f = -r ln s - ln Gamma(r) + (r - 1) ln(x - m) - (x - m)/s.

vstring& gamma_dist::displayName() const { return shapeTemp("Gamma"); }

vstring& gamma_dist::parameterName(int32_t index, int32_t markFixed) const {
  return shapeFamilyName(index, markFixed, "m", "s", "r");
}

double gamma_dist::mean() const { return threadErrorPending() ? NA : location + scale * shape; }

double gamma_dist::variance() const { return threadErrorPending() ? NA : scale * scale * shape; }

double gamma_dist::cdf(double x) const { return gammaCdf(x - location, scale, shape); }

double gamma_dist::density(double x) const { return gammaDensity(x - location, scale, shape); }

double gamma_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + gammaQuantile(p, scale, shape);
}

double gamma_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + gammaRandom(scale, shape);
}

void gamma_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsShapeFit(*this)) return;
  const SampleMoments m = sampleMoments(data, index);
  const double mlVariance = m.sd * m.sd * (m.n - 1.0) / m.n;
  // The mean excess over the location, r s.
  const double d = m.mean - location;
  if (!optionPresent("S")) {
    // A gamma variable lies above its location, so a mean excess of zero or less leaves no start
    // to compute.
    if (isNA(d) || !(d > 0.0)) {
      threadErrorSet(kErrorNoLikelihood);
      return;
    }
    if (shapeEstimated != 0) shape = std::sqrt(mlVariance / d);
    // Makes shape times scale equal to the mean excess d, whether the shape was given or just set.
    // It must follow the shape's line, because it divides by it.
    if (scaleEstimated != 0) scale = d / shape;
  }
  // The driver fit covers mode 0 with a given location. The starts above are already stored when
  // this raises the error.
  if (mode != 0 || locationEstimated != 0) {
    raiseShapeInternal();
    return;
  }
  if (!allAbove(data, index, location,
                ": data must be greater than location parameter for Gamma distribution")) {
    return;
  }
  fitWithDriver(data, index, kScaleAndShapeMasks);
}

double gamma_dist::logDensityGradient(int32_t i, double x) const {
  if (threadErrorPending()) return NA;
  const int32_t p = parameterOfEstimated(i);
  if (p == 1) {
    const double z = standardize(x);
    // From -r/s + (x - m)/s^2; it is zero when x - m = r s, the mean excess.
    return isNA(z) ? NA : (z - shape) / scale;
  }
  if (p == 2) {
    const double excess = x - location;
    // Both logarithms below need positive arguments.
    if (isNA(excess) || !(excess > 0.0) || isNA(scale) || !(scale > 0.0)) return NA;
    return std::log(excess) - std::log(scale) - digamma(shape);
  }
  return NA;
}

// Minus the second derivatives of ln f. Only the scale term depends on x; the mixed term is 1/s
// and the shape term trigamma(r) for each observation.
double gamma_dist::informationTerm(int32_t i, int32_t j, double x) const {
  if (threadErrorPending()) return NA;
  const int32_t p = parameterOfEstimated(i);
  const int32_t q = parameterOfEstimated(j);
  if (p == 1 && q == 1) {
    const double z = standardize(x);
    return isNA(z) ? NA : (2.0 * z - shape) / (scale * scale);
  }
  if ((p == 1 && q == 2) || (p == 2 && q == 1)) return 1.0 / scale;
  if (p == 2 && q == 2) return trigamma(shape);
  return NA;
}

// shiftedt_dist: ln f = ln Gamma(w/2) - ln Gamma(v/2) - ln(v pi)/2 - ln sigma
// - (w/2) ln(1 + y^2/(v sigma^2)), y = x - mu, w = v + 1.

vstring& shiftedt_dist::displayName() const { return shapeTemp("scaled-shifted T"); }

vstring& shiftedt_dist::parameterName(int32_t index, int32_t markFixed) const {
  return shapeFamilyName(index, markFixed, "mu", "sigma", "v");
}

double shiftedt_dist::mean() const { return threadErrorPending() ? NA : location; }

double shiftedt_dist::variance() const {
  if (threadErrorPending()) return NA;
  // The t has a finite variance only above two degrees of freedom.
  if (isNA(shape) || !(shape > 2.0)) return NA;
  return shape * scale * scale / (shape - 2.0);
}

double shiftedt_dist::cdf(double x) const { return tCdf(standardize(x), shape, 0); }

double shiftedt_dist::density(double x) const {
  const double z = standardize(x);
  // Dividing by the scale turns the density of z into that of x = mu + sigma z.
  return isNA(z) ? NA : tDensity(z, shape) / scale;
}

double shiftedt_dist::quantile(double p) const {
  if (threadErrorPending()) return NA;
  return location + scale * studentTQuantile(p, shape);
}

double shiftedt_dist::randomDraw() const {
  if (threadErrorPending()) return NA;
  return location + scale * tRandom(shape);
}

void shiftedt_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (skipsShapeFit(*this)) return;
  // The starts match the sample mean and variance; with option "S" the fields are used as they
  // stand.
  if (!optionPresent("S")) {
    const SampleMoments m = sampleMoments(data, index);
    const double var = m.sd * m.sd;
    double mu = location;
    double v = shape;
    double sigma = scale;
    if (locationEstimated != 0) mu = m.mean;
    if (shapeEstimated != 0 && scaleEstimated == 0) {
      // The variance of the t is v sigma^2/(v - 2).
      v = 2.0 * var / (var - scale * scale);
      // With variance 2 and sigma = 1 this gives v = 4/(2 - 1) = 4. A sample variance below
      // sigma^2 makes v negative, and no t with that sigma fits it.
      if (isNA(v) || !(v > 2.0)) {
        raiseShapeInternal();
        return;
      }
    } else if (shapeEstimated != 0) {
      v = degreesStart(gathered(data, index), m.mean, var);
    }
    if (scaleEstimated != 0) {
      // An estimated v is at least 4 from degreesStart(), so this can fail only for a given v,
      // where the variance is not finite.
      if (isNA(v) || v < 2.0) {
        raiseShapeInternal();
        return;
      }
      // Solves variance = v sigma^2/(v - 2) for sigma: v = 4 with variance 2 gives sigma = 1. v
      // therefore has to be settled first.
      sigma = std::sqrt((v - 2.0) * var / v);
    }
    location = mu;
    scale = sigma;
    shape = v;
  }
  // Any other mode keeps the starting values as the result and leaves the covariance alone.
  if (mode != 0) return;
  fitWithDriver(data, index, kEveryMask);
}

double shiftedt_dist::logDensityGradient(int32_t i, double x) const {
  if (threadErrorPending() || isNA(x)) return NA;
  const int32_t p = parameterOfEstimated(i);
  const double v = shape;
  const double sigma = scale;
  const double y = x - location;
  // With q the factor 1 + y^2/(v sigma^2) is q/(v sigma^2), which keeps the derivatives below free
  // of nested fractions.
  const double q = y * y + v * sigma * sigma;
  const double w = v + 1.0;
  switch (p) {
    // For large |y| this falls off like w/y, so a distant observation pulls little on the
    // location.
    case 0: return w * y / q;
    case 1: return (w * y * y / q - 1.0) / sigma;
    case 2:
      return 0.5 * (digamma(w / 2.0) - digamma(v / 2.0) - 1.0 / v - std::log(q / (v * sigma * sigma)) +
                    w * y * y / (v * q));
    default: return NA;
  }
}

// Minus the second derivatives of ln f, unlike the other two distributions with the location
// included.
double shiftedt_dist::informationTerm(int32_t i, int32_t j, double x) const {
  if (threadErrorPending() || isNA(x)) return NA;
  int32_t p = parameterOfEstimated(i);
  int32_t r = parameterOfEstimated(j);
  if (p < 0 || r < 0) return NA;
  // The terms are symmetric, so ordering the pair leaves six cases to tell apart.
  if (p > r) std::swap(p, r);
  const double v = shape;
  const double sigma = scale;
  const double s2 = sigma * sigma;
  const double y = x - location;
  const double y2 = y * y;
  const double q = y2 + v * s2;
  const double q2 = q * q;
  const double w = v + 1.0;
  // Positive near the centre, w/(v sigma^2) at y = 0, and negative once y^2 exceeds v sigma^2, so
  // a single observation's term can have either sign.
  if (p == 0 && r == 0) return -w * (y2 - v * s2) / q2;
  if (p == 1 && r == 1) return (w * y2 / q - 1.0) / s2 + 2.0 * v * w * y2 / q2;
  if (p == 2 && r == 2) {
    return trigamma(v / 2.0) / 4.0 - trigamma(w / 2.0) / 4.0 - ((v - 1.0) * y2 / q + 1.0) / (2.0 * v * v) +
           y2 * s2 * (w / 2.0) / (v * q2);
  }
  if (p == 0 && r == 1) return 2.0 * v * w * sigma * y / q2;
  if (p == 0 && r == 2) return (s2 - y2) * y / q2;
  // The remaining pair, scale with shape; like the location and shape term it changes sign at |y|
  // = sigma.
  return y2 * (s2 - y2) / (sigma * q2);
}

}  // namespace tamrix
