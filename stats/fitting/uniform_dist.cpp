/*
 * Evaluates and fits a uniform distribution whose ends may be given or left open. An end that is
 * NA at construction sets its estimated flag, and those flags then drive the names, the mask, the
 * positions and which ends a fit may overwrite. Fitting takes one of two paths: a nonzero mode
 * stores only moment-based ends, while mode 0 stores the sample extremes with their covariance and
 * the status. The density, probability, quantile and random draw functions pass the current ends
 * to the shared closed-form routines.
 */
#include "stats/fitting/uniform_dist.h"

#include <cmath>

#include "kernels/reduction_kernels.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/fitting/location_scale_dist.h"

namespace tamrix {
namespace {

// A uniform of width w has standard deviation w/sqrt(12), so each end lies sqrt(3) standard
// deviations from the mean: mean 10 and sd 2 give about 6.54 and 13.46.
constexpr double kSqrt3 = 1.7320508075688772;

}  // namespace

// The flags are taken from the arguments here, so an end still counts as estimated after a fit has
// replaced its NA with a number.
uniform_dist::uniform_dist(double a, double b)
    : lower(a), upper(b), lowerEstimated(isNA(a) ? 1 : 0), upperEstimated(isNA(b) ? 1 : 0) {
  initCovariance(2);
  refreshValidFlag();
}

vstring& uniform_dist::displayName() const { return nextTempString().assignChars("Uniform"); }

vstring& uniform_dist::parameterSummary() const {
  vstring& text = nextTempString().assignChars("(");
  text.append(summaryEntry(lower, lowerEstimated != 0));
  text.appendChars(", ");
  text.append(summaryEntry(upper, upperEstimated != 0));
  text.appendChar(')');
  return text;
}

vstring& uniform_dist::parameterName(int32_t index, int32_t markFixed) const {
  if (index != 0 && index != 1) return nextTempString().assignChars("<bad param>");
  vstring& name = nextTempString().assignChars(index == 0 ? "a" : "b");
  const int32_t estimated = index == 0 ? lowerEstimated : upperEstimated;
  if (markFixed == 1 && estimated == 0) name.appendChar('*');
  return name;
}

double uniform_dist::parameterValue(int32_t index) const {
  if (threadErrorPending()) return NA;
  if (index == 0) return lower;
  if (index == 1) return upper;
  return NA;
}

vstring& uniform_dist::invalidParameterText() const {
  if (isNA(lower)) return invalidEntry("a = ", lower);
  if (isNA(upper)) return invalidEntry("b = ", upper);
  // Reached only with both ends known; equal or reversed ends are reported under a.
  if (!(upper > lower)) return invalidEntry("a = ", lower);
  return nextTempString().assignChars("()");
}

int32_t uniform_dist::estimatedMask() const {
  return (lowerEstimated != 0 ? 1 : 0) | (upperEstimated != 0 ? 2 : 0);
}

int32_t uniform_dist::parameterCount() const { return 2; }

int32_t uniform_dist::estimatedCount() const {
  return (lowerEstimated != 0 ? 1 : 0) + (upperEstimated != 0 ? 1 : 0);
}

int32_t uniform_dist::parametersValid() const {
  return !isNA(lower) && !isNA(upper) && upper > lower ? 1 : 0;
}

int32_t uniform_dist::hasEstimatedParameters() const { return estimatedMask() != 0 ? 1 : 0; }

double uniform_dist::mean() const { return threadErrorPending() ? NA : (lower + upper) / 2.0; }

double uniform_dist::variance() const {
  if (threadErrorPending()) return NA;
  const double width = upper - lower;
  return width * width / 12.0;
}

double uniform_dist::median() const { return mean(); }

double uniform_dist::cdf(double x) const { return uniformCdf(x, lower, upper); }

double uniform_dist::density(double x) const { return uniformDensity(x, lower, upper); }

double uniform_dist::quantile(double p) const { return uniformQuantile(p, lower, upper); }

double uniform_dist::randomDraw() const { return uniformRandom(lower, upper); }

void uniform_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  // A distribution already flagged valid, or one with both ends given, keeps its values.
  if (threadErrorPending() || parametersValidFlag == 1 || hasEstimatedParameters() == 0) return;
  const SampleMoments m = sampleMoments(data, index);
  if (mode != 0) {
    int32_t used = 0;
    const double sum =
        sumDoublesIndexedSkipNA(index.length, data.data, data.stride, index.data, index.stride, 1, &used);
    const double mean = sum / used;
    if (lowerEstimated != 0 && upperEstimated != 0) {
      lower = mean - kSqrt3 * m.sd;
      upper = mean + kSqrt3 * m.sd;
    } else if (upperEstimated != 0) {
      // With one end given, the other is placed so that the midpoint equals the mean: lower 0 and
      // mean 3 give upper 6.
      upper = 2.0 * mean - lower;
    } else {
      lower = 2.0 * mean - upper;
    }
    return;
  }
  const double n = m.n;
  const double range = m.max - m.min;
  // For n uniform draws over a width w, the minimum and maximum each have variance n*c and their
  // covariance is c, with the sample range standing in for w. With n = 4 and range 10, c =
  // 100/(25*6) = 0.667 and each variance is 2.667.
  const double c = range * range / ((n + 1.0) * (n + 1.0) * (n + 2.0));
  if (lowerEstimated != 0) lower = m.min;
  if (upperEstimated != 0) upper = m.max;
  // Clearing first leaves zeros in the entries of an end that was given.
  parameterCovariance.fill(0.0);
  if (lowerEstimated != 0) *parameterCovariance.elementAddress(0, 0) = n * c;
  if (upperEstimated != 0) *parameterCovariance.elementAddress(1, 1) = n * c;
  if (lowerEstimated != 0 && upperEstimated != 0) *parameterCovariance.elementAddress(1, 0) = c;
  addOutputLine(vstring("Method: Maximum Likelihood (Exact Solution)"));
  if (!threadErrorPending()) fitStatus = 0;
}

// Coefficients follow the estimated numbering, so when only b is estimated it is read from
// position 0. A given end, or one beyond the span's size, keeps its value.
void uniform_dist::setEstimates(std::span<const double> coefficients) {
  const int32_t a = locationIndex();
  const int32_t b = scaleIndex();
  const int32_t size = static_cast<int32_t>(coefficients.size());
  if (a >= 0 && a < size) lower = coefficients[static_cast<size_t>(a)];
  if (b >= 0 && b < size) upper = coefficients[static_cast<size_t>(b)];
}

double uniform_dist::logDensityGradient(int32_t /*i*/, double /*x*/) const { return NA; }

int32_t uniform_dist::locationIndex() const { return estimatedPosition(estimatedMask(), 0); }

int32_t uniform_dist::scaleIndex() const { return estimatedPosition(estimatedMask(), 1); }

}  // namespace tamrix
