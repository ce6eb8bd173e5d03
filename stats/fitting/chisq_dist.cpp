/*
 * Implements the chi-square member of the family, whose single parameter nu is either given or
 * estimated from positive data. fit sets nu to a moment estimate and, for maximum likelihood,
 * passes it as the start to the inherited runFitDriver. setEstimates takes nu from a coefficient
 * list, and the gradient and information term are derivatives in nu. A fit changes nu without
 * touching the validity flag, which fitData refreshes afterwards.
 */
#include "stats/fitting/chisq_dist.h"

#include <cmath>
#include <string>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/fitting/location_scale_dist.h"

namespace tamrix {
namespace {

constexpr double kLn2 = 0.6931471805599453;

}  // namespace

// An NA nu marks the parameter as estimated. nuEstimated keeps that fact, because nu itself holds
// a number once a fit has set it.
chisq_dist::chisq_dist(double nu, int32_t tag) : nu(nu), nuEstimated(isNA(nu) ? 1 : 0), tag(tag) {
  initCovariance(1);
  refreshValidFlag();
}

vstring& chisq_dist::displayName() const { return nextTempString().assignChars("Chi-square"); }

vstring& chisq_dist::parameterSummary() const {
  vstring& text = nextTempString().assignChars("(");
  text.append(summaryEntry(nu, nuEstimated != 0));
  text.appendChar(')');
  return text;
}

vstring& chisq_dist::parameterName(int32_t index, int32_t markFixed) const {
  if (index != 0) return nextTempString().assignChars("<bad param>");
  vstring& name = nextTempString().assignChars("nu");
  // The star marks a fixed parameter here, while in parameterSummary it marks an estimated value.
  if (markFixed == 1 && nuEstimated == 0) name.appendChar('*');
  return name;
}

double chisq_dist::parameterValue(int32_t index) const {
  if (threadErrorPending() || index != 0) return NA;
  return nu;
}

vstring& chisq_dist::invalidParameterText() const {
  if (isNA(nu) || !(nu > 0.0)) return invalidEntry("nu = ", nu);
  return nextTempString().assignChars("()");
}

int32_t chisq_dist::estimatedMask() const { return nuEstimated != 0 ? 1 : 0; }

int32_t chisq_dist::parameterCount() const { return 1; }

int32_t chisq_dist::estimatedCount() const { return nuEstimated != 0 ? 1 : 0; }

int32_t chisq_dist::parametersValid() const { return !isNA(nu) && nu > 0.0 ? 1 : 0; }

int32_t chisq_dist::hasEstimatedParameters() const { return nuEstimated != 0 ? 1 : 0; }

double chisq_dist::mean() const { return threadErrorPending() ? NA : nu; }

double chisq_dist::variance() const { return threadErrorPending() ? NA : 2.0 * nu; }

double chisq_dist::cdf(double x) const { return chiSquareCdf(x, nu, 0); }

double chisq_dist::density(double x) const { return chiSquareDensity(x, nu); }

double chisq_dist::quantile(double p) const { return chiSquareQuantile(p, nu); }

double chisq_dist::randomDraw() const { return chiSquareRandom(nu); }

void chisq_dist::fit(const DblVector& data, const IntVector& index, int32_t mode) {
  if (threadErrorPending() || parametersValidFlag == 1 || hasEstimatedParameters() == 0) return;
  for (int32_t i = 0; i < index.length; ++i) {
    const double x = data[index[i]];
    if (isNA(x) || !(x > 0.0)) {
      const std::string detail =
          std::to_string(index[i] + 1) + ": data must be positive for Chi-Square distribution";
      threadErrorSetWithTexts(errorcode::kNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
      return;
    }
  }
  // The mean of a chi-square is nu, its variance 2 nu.
  const SampleMoments m = sampleMoments(data, index);
  nu = m.mean;
  // Half the variance, scaled by (n - 1) / n, serves when the mean is unusable: sd 2 with n = 5
  // gives 4 * 4 / 5 / 2 = 1.6.
  if (isNA(nu) || !(nu > 0.0)) nu = m.sd * m.sd * (m.n - 1.0) / m.n / 2.0;
  // A nonzero mode ends with the moment estimate in nu and leaves the covariance as it was.
  if (mode != 0) return;
  const double start[1] = {nu};
  SymmMatrix covariance;
  if (!runFitDriver(data, index, start, covariance)) return;
  if (covariance.order >= 1) *parameterCovariance.elementAddress(0, 0) = *covariance.elementAddress(0, 0);
}

void chisq_dist::setEstimates(std::span<const double> coefficients) {
  if (nuEstimated != 0 && !coefficients.empty()) nu = coefficients[0];
}

double chisq_dist::logDensityGradient(int32_t i, double x) const {
  if (threadErrorPending() || i != 0) return NA;
  if (checkArgPositive(x) != 0 || checkArgPositive(nu) != 0) return NA;
  // The derivative in nu of (nu/2 - 1) ln x - x/2 - (nu/2) ln 2 - ln Gamma(nu/2).
  return 0.5 * std::log(x) - 0.5 * kLn2 - 0.5 * digamma(nu / 2.0);
}

double chisq_dist::informationTerm(int32_t i, int32_t j, double x) const {
  if (threadErrorPending() || i != 0 || j != 0) return NA;
  if (checkArgPositive(x) != 0 || checkArgPositive(nu) != 0) return NA;
  // The negated second derivative has no x in it, so each valid observation contributes the same
  // amount.
  return trigamma(nu / 2.0) / 4.0;
}

double chisq_dist::lowerRange(double x) const {
  const double q = quantile(0.001);
  if (isNA(x)) return q;
  return x < q ? x : q;
}

double chisq_dist::upperRange(double x) const {
  const double q = quantile(0.95);
  if (isNA(x)) return q;
  const double r = x + std::fabs(0.1 * x);
  // The smaller value wins, so the 0.95 quantile caps the range: for nu = 5 it is about 11.07, so
  // x = 10 gives 11 and x = 20 gives 11.07.
  return r < q ? r : q;
}

}  // namespace tamrix
