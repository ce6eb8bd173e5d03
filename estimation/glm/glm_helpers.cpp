/*
 * Scales a family's variance, likelihood and deviance by the dispersion phi and the prior weight
 * w, forms residuals, checks data columns and resolves option codes. Missing or out-of-range input
 * to the numeric wrappers comes back as NA, and just a few of them also raise a thread error. The
 * data checks share one scan that stops at the first refused value. The option functions build on
 * each other: the information code is resolved first, then combined with the covariance method
 * into the covariance code that the final matching test takes.
 */
#include "estimation/glm/glm_helpers.h"

#include <cmath>

#include "estimation/glm/glm_family.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Leaves a pending error in place, so the first failure is the one reported.
void raisePositive() {
  if (!threadErrorPending()) threadErrorSet(errorcode::kPositiveArgument);
}

// Visits the listed rows, or the whole span when rows is null, and stops at the first value
// refused. An empty selection passes with 1. A pending error gives 0 before any value is looked
// at, and an errorCode of 0 makes the test silent.
template <typename Admitted>
int32_t scanValues(std::span<const double> values, const std::vector<int32_t>* rows, Admitted admitted,
                   int32_t errorCode, const char* text1, const char* text2) {
  if (threadErrorPending()) return 0;
  const size_t count = rows != nullptr ? rows->size() : values.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t at = rows != nullptr ? static_cast<size_t>((*rows)[i]) : i;
    // A row number beyond the data reads as NA and is refused; a negative one becomes a huge
    // size_t and ends the same way.
    const double v = at < values.size() ? values[at] : NA;
    if (!isNA(v) && admitted(v)) continue;
    if (errorCode != 0) threadErrorSetWithTexts(errorCode, vstring(text1), vstring(text2));
    return 0;
  }
  return 1;
}

}  // namespace

double scaledVariance(const glm_family& family, double mu, double phi, double w, double theta) {
  // A phi of 0 is accepted and gives a variance of 0. With phi = 2, V = 3 and w = 4 the result is
  // 1.5.
  if (isNA(phi) || isNA(w) || phi < 0.0 || !(w > 0.0)) return NA;
  const double v = family.variance(mu, theta);
  return isNA(v) ? NA : phi * v / w;
}

double scaledVarianceDerivative(const glm_family& family, double mu, double phi, double w, double theta) {
  if (isNA(phi) || isNA(w) || phi < 0.0 || !(w > 0.0)) return NA;
  const double v = family.varianceDerivative(mu, theta);
  return isNA(v) ? NA : phi * v / w;
}

double weightedQuasiLogLikelihood(const glm_family& family, double y, double mu, double phi, double w, double c,
                                  double theta) {
  if (isNA(w) || isNA(phi) || !(w > 0.0)) return NA;
  const double q = family.quasiLogLikelihood(y, mu, c, theta);
  // The likelihood scales by w / phi, the reciprocal of the factor phi / w on the variance.
  return isNA(q) ? NA : q * w / phi;
}

double weightedUnitDeviance(const glm_family& family, double y, double mu, double w, double c, double theta) {
  if (isNA(w) || !(w > 0.0)) return NA;
  const double d = family.unitDeviance(y, mu, c, theta);
  return isNA(d) ? NA : w * d;
}

double weightedQuasiDeviance(const glm_family& family, double y, double mu, double w, double c, double theta) {
  if (isNA(w) || !(w > 0.0)) return NA;
  const double d = family.quasiDeviance(y, mu, c, theta);
  return isNA(d) ? NA : w * d;
}

double pearsonResidual(const glm_family& family, double y, double mu, double w, double theta) {
  if (isNA(y) || isNA(mu) || isNA(w)) return NA;
  const double v = family.variance(mu, theta);
  if (isNA(v)) return NA;
  const double s = v / w;
  // There is no earlier test of w: a zero weight makes s infinite or NaN, and this line turns both
  // into NA.
  if (!(s > 0.0) || !std::isfinite(s)) return NA;
  return (y - mu) / std::sqrt(s);
}

double devianceResidual(const glm_family& family, double y, double mu, double w, double c, double theta) {
  const double d = weightedUnitDeviance(family, y, mu, w, c, theta);
  if (isNA(d) || d < 0.0) return NA;
  const double r = std::sqrt(d);
  return y - mu >= 0.0 ? r : -r;
}

double scaledAnscombeResidual(const glm_family& family, double y, double mu, double s, double theta) {
  if (isNA(s)) return NA;
  if (!(s > 0.0)) {
    // Unlike the residuals above, a scale that is not positive raises an error as well as giving
    // NA.
    raisePositive();
    return NA;
  }
  const double a = family.anscombeResidual(y, mu, theta);
  return isNA(a) ? NA : a / std::sqrt(s);
}

double workingResidual(double y, double mu, double dmu) {
  if (isNA(y) || isNA(mu) || isNA(dmu) || dmu == 0.0) return NA;
  return (y - mu) / dmu;
}

double informationWeight(double d, double v) {
  if (isNA(d) || isNA(v)) return NA;
  if (!(v > 0.0)) {
    raisePositive();
    return NA;
  }
  return d * d / v;
}

int32_t checkNonNegativeData(std::span<const double> values, const std::vector<int32_t>* rows, bool zeroAllowed,
                             bool integersOnly, int32_t errorCode, const char* text1, const char* text2) {
  return scanValues(
      values, rows,
      [&](double v) {
        if (v < 0.0 || (!zeroAllowed && v == 0.0)) return false;
        return !integersOnly || std::floor(v) == v;
      },
      errorCode, text1, text2);
}

int32_t checkProportionData(std::span<const double> values, const std::vector<int32_t>* rows, int32_t errorCode,
                            const char* text1, const char* text2) {
  return scanValues(values, rows, [](double v) { return v >= 0.0 && v <= 1.0; }, errorCode, text1, text2);
}

int32_t defaultDispersionMethod(int32_t code, const glm_family& family) {
  return code != 0 ? code : family.defaultDispersionMethod();
}

int32_t defaultInformationMatrix(int32_t code, int32_t covarianceMethod, int32_t estimationMethod) {
  if (code != 0) return code;
  // Ordinary covariance defaults to the matrix the optimizer itself works with: observed for
  // methods 0 and 1, expected for 2, outer product for 3. Huber/White takes the observed Hessian
  // for method 3, because covarianceDescriptionIndex has no code for it with the outer product.
  if (covarianceMethod == 0 || covarianceMethod == 1) {
    switch (estimationMethod) {
      case 0:
      case 1: return 2;
      case 2: return 1;
      case 3: return covarianceMethod == 0 ? 3 : 2;
      default: break;
    }
  }
  threadErrorSet(errorcode::kInternal);
  return 0;
}

int32_t covarianceDescriptionIndex(int32_t covarianceMethod, int32_t informationCode, int32_t estimationMethod) {
  // A default must be resolved before the lookup. Ordinary covariance, code 0 and method 2 resolve
  // to information 1, hence covariance code 2.
  const int32_t information = defaultInformationMatrix(informationCode, covarianceMethod, estimationMethod);
  if (covarianceMethod == 0) {
    if (information == 1) return 2;
    if (information == 2) return 1;
    if (information == 3) return 3;
  } else if (covarianceMethod == 1) {
    if (information == 2) return 4;
    if (information == 1) return 5;
  }
  threadErrorSet(errorcode::kInternal);
  return 0;
}

// By the header, type 1 is observed and 2 expected, the reverse of the information-matrix codes,
// so the two numberings must not be mixed.
int32_t derivativeFlagsForInformation(int32_t type) {
  if (type == 2) return 64;
  if (type == 3) return 32;
  return 16;
}

// Takes the result of covarianceDescriptionIndex. The Huber/White codes 4 and 5 fall to the
// default and give 0 for every method.
int32_t informationMatchesEstimation(int32_t covarianceCode, int32_t estimationMethod) {
  switch (covarianceCode) {
    case 0: return 1;
    case 1: return estimationMethod == 0 || estimationMethod == 1 ? 1 : 0;
    case 2: return estimationMethod == 2 ? 1 : 0;
    case 3: return estimationMethod == 3 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace tamrix
