/*
 * Fits a Pareto distribution in closed form and evaluates it. The constructor turns NA arguments
 * into the flags kEstimated and aEstimated; the mask, the count, the parameter names and the index
 * methods read those flags and not the values, so they stay the same after fit() has replaced an
 * NA by an estimate. fit() writes k and a in place: mode 1 stops at moment estimates, while mode 0
 * goes on to the maximum likelihood values, their variances and the status. Mean, variance, median
 * and the probability functions then work from whatever k and a hold.
 */
#include "stats/fitting/pareto_dist.h"

#include <cmath>
#include <string>

#include "kernels/reduction_kernels.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/normal.h"
#include "stats/fitting/location_scale_dist.h"

namespace tamrix {
namespace {


}  // namespace

// In the initializers k and a are the arguments, not the members, so the flags record what the
// caller passed. Nothing in this class changes them later.
pareto_dist::pareto_dist(double k, double a, int32_t tag)
    : k(k), a(a), kEstimated(isNA(k) ? 1 : 0), aEstimated(isNA(a) ? 1 : 0), tag(tag) {
  initCovariance(2);
  refreshValidFlag();
}

vstring& pareto_dist::displayName() const { return nextTempString().assignChars("Pareto"); }

vstring& pareto_dist::parameterSummary() const {
  // An estimated value in the summary form with "*", a given one in "g.12".
  const auto entry = [](double value, bool estimated) -> vstring& {
    if (estimated) return summaryEntry(value, true);
    return formatWithDisplayFormat(value, "g.12");
  };
  vstring& text = nextTempString().assignChars("(");
  text.append(entry(k, kEstimated != 0));
  text.appendChars(", ");
  text.append(entry(a, aEstimated != 0));
  text.appendChar(')');
  return text;
}

// The star marks a given parameter here, the reverse of parameterSummary(), where it marks an
// estimated one.
vstring& pareto_dist::parameterName(int32_t index, int32_t markFixed) const {
  if (index != 0 && index != 1) return nextTempString().assignChars("<bad param>");
  vstring& name = nextTempString().assignChars(index == 0 ? "k" : "a");
  const int32_t estimated = index == 0 ? kEstimated : aEstimated;
  if (markFixed == 1 && estimated == 0) name.appendChar('*');
  return name;
}

double pareto_dist::parameterValue(int32_t index) const {
  if (threadErrorPending()) return NA;
  if (index == 0) return k;
  if (index == 1) return a;
  return NA;
}

vstring& pareto_dist::invalidParameterText() const {
  if (isNA(k) || !(k > 0.0)) return invalidEntry("k = ", k);
  if (isNA(a) || !(a > 0.0)) return invalidEntry("a = ", a);
  return nextTempString().assignChars("()");
}

int32_t pareto_dist::estimatedMask() const { return (kEstimated != 0 ? 1 : 0) | (aEstimated != 0 ? 2 : 0); }

int32_t pareto_dist::parameterCount() const { return 2; }

int32_t pareto_dist::estimatedCount() const { return (kEstimated != 0 ? 1 : 0) + (aEstimated != 0 ? 1 : 0); }

int32_t pareto_dist::parametersValid() const { return !isNA(k) && k > 0.0 && !isNA(a) && a > 0.0 ? 1 : 0; }

int32_t pareto_dist::hasEstimatedParameters() const { return estimatedMask() != 0 ? 1 : 0; }

double pareto_dist::mean() const {
  if (threadErrorPending() || checkArgPositive(k) != 0) return NA;
  // At a = 1 or below the integral for the mean diverges, hence NA. With k = 1 and a = 3 the
  // result is 3/2 = 1.5.
  return !isNA(a) && a > 1.0 ? a * k / (a - 1.0) : NA;
}

double pareto_dist::variance() const {
  if (threadErrorPending() || checkArgPositive(k) != 0) return NA;
  if (isNA(a) || !(a > 2.0)) return NA;
  // With k = 1 and a = 3 this is 3/(2 * 2 * 1) = 0.75. The guard above keeps a - 2 positive.
  return k * k * a / ((a - 1.0) * (a - 1.0) * (a - 2.0));
}

double pareto_dist::median() const { return threadErrorPending() ? NA : k * std::pow(2.0, 1.0 / a); }

double pareto_dist::cdf(double x) const { return paretoCdf(x, k, a); }

double pareto_dist::density(double x) const { return paretoDensity(x, k, a); }

double pareto_dist::quantile(double p) const { return paretoQuantile(p, k, a); }

double pareto_dist::randomDraw() const { return paretoRandom(k, a); }

void pareto_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  // Nothing is done when an error is pending, when the parameters are already flagged valid, or
  // when both were given.
  if (threadErrorPending() || parametersValidFlag == 1 || hasEstimatedParameters() == 0) return;
  const int32_t n = index.length;
  const double sum = sumDoublesIndexedSkipNA(n, data.data, data.stride, index.data, index.stride, 1, nullptr);
  // Starts as NA so that the first usable observation is taken whatever its size; it stays NA when
  // there is none.
  double smallest = NA;
  for (int32_t i = 0; i < n; ++i) {
    const double x = data[index[i]];
    if (!isNA(x) && (isNA(smallest) || x < smallest)) smallest = x;
  }
  // Solving the two equations for a leaves no k in it, so a comes first. Observations 1, 2 and 3
  // give a = (6 - 1)/(6 - 3) = 5/3 and k = 1 * (5 - 1)/5 = 0.8, whose mean a k/(a - 1) is again 2.
  if (mode != 0) {
    // Moments: the mean is a k/(a - 1) and the smallest of n observations
    // has mean k n a/(n a - 1).
    if (aEstimated != 0) a = (sum - smallest) / (sum - n * smallest);
    if (kEstimated != 0) k = smallest * (n * a - 1.0) / (n * a);
    return;
  }
  // k must be settled before the loop below, which takes ln(x/k).
  if (kEstimated != 0) k = smallest;
  if (aEstimated != 0) {
    double logSum = 0.0;
    int32_t used = 0;
    for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
      const double x = data[index[i]];
      // With k estimated no observation lies below it, so x < k can only hold for a given k. The
      // error raised here ends the loop through its condition, so just the first bad observation
      // is named.
      if (isNA(x) || x < k || isNA(k) || !(k > 0.0)) {
        const std::string detail = std::to_string(index[i] + 1) +
                                   ": possible domain error for data or parameters from assumed "
                                   "distribution";
        threadErrorSetWithTexts(errorcode::kNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
        continue;
      }
      logSum += std::log(x / k);
      ++used;
    }
    // Observations 1, 2 and 4 with k = 1 give the log sum ln 8 = 2.079 and a = 3/2.079 = 1.443.
    a = used / logSum;
  }
  // Exact variances: the smallest observation is Pareto with shape n a, so
  // its mean is k n a/(n a - 1) and its second moment k^2 n a/(n a - 2).
  // The sum of ln(x/k) is gamma distributed with n - 1 degrees of freedom
  // when k is the smallest observation and with n when k is given, so the
  // shape estimate n/sum has the variance below from four (three)
  // observations on.
  const double dn = n;
  double varianceK = NA;
  // The second moment of the smallest observation exists only for n a > 2; otherwise varianceK
  // stays NA.
  if (kEstimated != 0 && !isNA(a) && dn * a > 2.0) {
    // The gamma function ratios reduce to n a/(n a - 1) here and to n a/(n a - 2) in the second
    // moment. For n a = 4 the variance is k^2 (2 - 16/9) = 2 k^2/9.
    const double m1 = k * std::exp(logGamma(dn - 1.0 / a) + logGamma(dn + 1.0) -
                                   logGamma(dn + 1.0 - 1.0 / a) - logGamma(dn));
    varianceK = k * k *
                    std::exp(logGamma(dn - 2.0 / a) + logGamma(dn + 1.0) - logGamma(dn) -
                             logGamma(dn + 1.0 - 2.0 / a)) -
                m1 * m1;
  }
  double varianceA = NA;
  // Four observations are the fewest that keep n - 3 positive; n = 4 gives 16 a^2/(4 * 1) = 4 a^2.
  if (aEstimated != 0 && kEstimated != 0 && n > 3) {
    varianceA = dn * dn * a * a / ((dn - 2.0) * (dn - 2.0) * (dn - 3.0));
  } else if (aEstimated != 0 && kEstimated == 0 && n > 2) {
    varianceA = dn * dn * a * a / ((dn - 1.0) * (dn - 1.0) * (dn - 2.0));
  }
  *parameterCovariance.elementAddress(1, 0) = 0.0;
  *parameterCovariance.elementAddress(0, 0) = varianceK;
  *parameterCovariance.elementAddress(1, 1) = varianceA;
  addOutputLine(vstring("Method: Maximum Likelihood (Exact Solution)"));
  // An error in the loop above does not return early, so the status is set to 0 only when none is
  // pending.
  if (!threadErrorPending()) fitStatus = 0;
}

void pareto_dist::setEstimates(std::span<const double> coefficients) {
  // The coefficients hold the estimated parameters only, k before a. With k given, a is at
  // position 0 and k is left alone.
  const int32_t ki = locationIndex();
  const int32_t ai = scaleIndex();
  const int32_t size = static_cast<int32_t>(coefficients.size());
  if (ki >= 0 && ki < size) k = coefficients[static_cast<size_t>(ki)];
  if (ai >= 0 && ai < size) a = coefficients[static_cast<size_t>(ai)];
}

double pareto_dist::logDensityGradient(int32_t /*i*/, double /*x*/) const { return NA; }

int32_t pareto_dist::locationIndex() const { return estimatedPosition(estimatedMask(), 0); }

int32_t pareto_dist::scaleIndex() const { return estimatedPosition(estimatedMask(), 1); }

}  // namespace tamrix
