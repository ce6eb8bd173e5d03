/*
 * Evaluates regressions whose outcome is censored or truncated at row-specific limits, under
 * normal, logistic or extreme value errors. The distribution class supplies densities, tails and
 * partial moments of the standardized error; the model class applies them at z = (y - u) / sigma,
 * with the scale sigma kept as the last coefficient. The likelihood and derivatives run over row
 * blocks in parallel and merge the block results in order. Fitted means build on the index stored
 * by the likelihood, and standardized residuals in turn read what expectedValues stored, so that
 * order of calls must be kept.
 */
#include "estimation/discrete/censored_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/beta_derivatives.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

// Stands for an absent limit throughout the model: a lower limit of -kLargest or an upper one of
// kLargest is tested for and never put into a distribution function.
constexpr double kLargest = std::numeric_limits<double>::max();
// The exponential of 709 still fits in a double, while that of 710 overflows.
constexpr double kExpLimit = 709.0;
// The extreme value moments M_k(z), the integrals of t^k e^(t - e^t) up
// to z: with s = e^t they are the shape derivatives of the incomplete gamma
// at shape 1 and x = e^z. Past the exponent's range e^z is infinite and the
// moments are the full ones.
double extremeValuePartialMoment(double z, int32_t power) {
  // At shape 1 the gamma function is 1, its first derivative is digamma(1), about -0.577, and its
  // second is trigamma(1) + digamma(1)^2, about 1.978. These are also the full moments.
  const double psi = digamma(1.0);
  const double second = trigamma(1.0) + psi * psi;
  if (z > kExpLimit) return power == 1 ? psi : second;
  const double x = std::exp(z);
  const double p = incompleteGammaRatio(1.0, x);
  const double g2 = incompleteGammaDerivative(1.0, x, 2);
  // The product rule applied to the gamma function times its incomplete ratio: the first
  // derivative is psi p plus the ratio's shape derivative, and the second adds the cross term with
  // factor 2. As z grows the ratio's derivatives fade and the full moments remain.
  if (power == 1) return psi * p + g2;
  return incompleteGammaDerivative(1.0, x, 5) + 2.0 * psi * g2 + second * p;
}

}  // namespace

double CensoredDistribution::cdf(double z) const {
  switch (variant_) {
    case method::kCensoredLogistic: return invLogit(z);
    case method::kCensoredExtreme: return extremeValueCdf(z);
    default: return normalCdf(z, 0);
  }
}

// Computed directly for each distribution and not as 1 - cdf(z), which would round to 0 in the far
// right tail and make a right-censored row inadmissible.
double CensoredDistribution::survival(double z) const {
  switch (variant_) {
    case method::kCensoredLogistic: return invLogit(-z);
    case method::kCensoredExtreme: return extremeValueSurvival(z);
    default: return normalUpperTail(z);
  }
}

double CensoredDistribution::density(double z) const {
  switch (variant_) {
    case method::kCensoredLogistic: return logisticDensity(z);
    case method::kCensoredExtreme: return extremeValueDensity(z);
    default: return normalDensity(z);
  }
}

double CensoredDistribution::densityDerivative(double z) const {
  switch (variant_) {
    case method::kCensoredLogistic: return logisticDensityDerivative(z);
    case method::kCensoredExtreme: return extremeValueDensityDerivative(z);
    default: return normalDensityDerivative(z);
  }
}

// Enters only the curvature of uncensored rows, as censored rows need no more than the first
// derivative of the density.
double CensoredDistribution::densitySecondDerivative(double z) const {
  if (isNA(z)) return NA;
  switch (variant_) {
    case method::kCensoredLogistic: return logisticDensitySecondDerivative(z);
    case method::kCensoredExtreme: {
      // Beyond this range the exponential would overflow or the density is negligible; returning 0
      // avoids multiplying an infinity by zero.
      if (std::fabs(z) > kExpLimit) return 0.0;
      const double e = std::exp(z);
      // The density f has slope f(1 - e^z), and differentiating that once more gives f'(1 - e^z) -
      // e^z f.
      return extremeValueDensityDerivative(z) * (1.0 - e) - e * extremeValueDensity(z);
    }
    default: return (z * z - 1.0) * normalDensity(z);
  }
}

// The integral of t f(t) from minus infinity to z, not divided by the probability, so the
// difference of two calls gives the part between two limits. For the normal it is -f(z), about
// -0.399 at z = 0.
double CensoredDistribution::partialMean(double z) const {
  if (isNA(z)) return NA;
  switch (variant_) {
    case method::kCensoredLogistic: {
      const double p = invLogit(z);
      if (isNA(p) || p < 0.0 || p >= 1.0) return NA;
      // Both forms equal z p + ln(1 - p). For large z the first would cancel, at z = 20 nearly 20
      // against -20, whereas the second adds two tiny terms of the same sign. At z = 0 both give
      // ln 0.5, about -0.693.
      return p < 0.5 ? std::log(invLogit(-z)) + z * p : std::log(p) - z * invLogit(-z);
    }
    case method::kCensoredExtreme: return extremeValuePartialMoment(z, 1);
    default: return -normalDensity(z);
  }
}

// The integral of t^2 f(t) up to z, again undivided. It is a raw moment about zero, so callers
// must subtract the squared mean themselves to get a variance.
double CensoredDistribution::partialSecondMoment(double z) const {
  if (isNA(z)) return NA;
  switch (variant_) {
    case method::kCensoredLogistic: {
      const double p = invLogit(z);
      // With p = F(z), t equals ln p - ln(1 - p), and its square expands into three terms, each a
      // second shape derivative of the incomplete beta function at shapes 1 and 1. The first-order
      // terms cancel because the shapes are equal.
      return 2.0 * trigamma(1.0) * p + betaDerivative(p, 1.0, 1.0, 7) - 2.0 * betaDerivative(p, 1.0, 1.0, 8) +
             betaDerivative(p, 1.0, 1.0, 9);
    }
    case method::kCensoredExtreme: return extremeValuePartialMoment(z, 2);
    default: return normalCdf(z, 0) - z * normalDensity(z);
  }
}

// The limit of partialMean for an absent upper limit. Only the extreme value error is off centre,
// with mean about -0.577.
double CensoredDistribution::fullMean() const {
  return variant_ == method::kCensoredExtreme ? digamma(1.0) : 0.0;
}

// The limit of partialSecondMoment: about 3.290 for the logistic, 1.978 for the extreme value and
// 1 for the normal. The extreme value figure includes the squared mean.
double CensoredDistribution::fullSecondMoment() const {
  switch (variant_) {
    case method::kCensoredLogistic: return 2.0 * trigamma(1.0);
    case method::kCensoredExtreme: return trigamma(1.0) + digamma(1.0) * digamma(1.0);
    default: return 1.0;
  }
}

CensoredModel::CensoredModel(EqHandler& owner, DiscreteData& data, int32_t variant, int32_t regressors,
                             std::vector<double> left, std::vector<double> right, bool truncated)
    : LikelihoodModel(owner, data),
      f_(variant),
      regressors_(regressors),
      left_(std::move(left)),
      right_(std::move(right)),
      truncated_(truncated) {
  // One slot per regressor plus the scale at the end. The scale also begins at 0, which
  // logLikelihood treats as out of range, so a positive value must be set before estimation.
  coefficients.assign(static_cast<size_t>(regressors + 1), 0.0);
}

double CensoredModel::lower(int32_t i) const {
  if (left_.empty()) return -kLargest;
  const double v = left_[static_cast<size_t>(i)];
  // Written so that minus infinity and NaN both fail the comparison and become the marker for no
  // limit; upper mirrors this.
  return v > -kLargest ? v : -kLargest;
}

double CensoredModel::upper(int32_t i) const {
  if (right_.empty()) return kLargest;
  const double v = right_[static_cast<size_t>(i)];
  return v < kLargest ? v : kLargest;
}

// Returns 0 for a row at or below its lower limit, 2 at or above its upper limit and 1 between.
// With limits 0 and 10, the outcomes 0, 4 and 10 fall into 0, 1 and 2; a value equal to a limit
// counts as censored.
int32_t CensoredModel::categoryOf(int32_t i) const {
  const double y = data_.y[static_cast<size_t>(i)];
  return y <= lower(i) ? 0 : y >= upper(i) ? 2 : 1;
}

double CensoredModel::logLikelihood() {
  if (threadErrorPending()) return NA;
  const double sigma = coefficients.back();
  // A scale out of range is a very poor point, not an error.
  if (isNA(sigma) || !(sigma > 0.0)) return -kLargest;
  const int32_t n = data_.rowCount();
  index.resize(static_cast<size_t>(n));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> sums(blocks, 0.0);
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    data_.indexes(coefficients, regressors_, first, last, index.data() + first);
    double sum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double u = index[r];
      const double lo = lower(i);
      const double hi = upper(i);
      // The lower tail probability is 0 without a lower limit; likewise pr and sr keep the value 1
      // without an upper one.
      const double pl = lo > -kLargest ? f_.cdf((lo - u) / sigma) : 0.0;
      double pr = 1.0;
      double sr = 1.0;
      if (hi < kLargest) {
        const double zr = (hi - u) / sigma;
        pr = f_.cdf(zr);
        sr = f_.survival(zr);
      }
      const double y = data_.y[r];
      // A censored row contributes the probability of its tail, an interior row the density
      // divided by sigma. For the normal with u = 0, sigma = 2 and lower limit 0, y = 0 gives ln
      // 0.5 = -0.693 and y = 2 gives ln(0.242 / 2) = -2.112.
      const double e = y <= lo ? pl : y < hi ? f_.density((y - u) / sigma) / sigma : sr;
      const double w = data_.w[r];
      if (isNA(e) || !(e > 0.0) || (truncated_ && !(pl < pr))) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      sum += w * std::log(e);
      // Under truncation the row is conditional on lying between the limits, so the log of that
      // probability is taken off. The test above guarantees it is positive. In the example, y = 2
      // becomes -2.112 + 0.693 = -1.419.
      if (truncated_) sum -= w * std::log(pr - pl);
    }
    sums[static_cast<size_t>(block)] = sum;
  });
  const int32_t bad = firstMarkedRow(failed);
  if (bad >= 0) {
    // Blocks after the failing row may have stored their indexes already; clearing those makes the
    // outcome independent of scheduling.
    clearRowsAfter(bad, {&index});
    raiseInadmissibleAt(bad);
    return NA;
  }
  return threadErrorPending() ? NA : sumInBlockOrder(sums);
}

// Fills the matrix with negative second derivatives, or with products of the scores when hessian
// is false. Unlike logLikelihood, it raises an error for a negative or missing scale, since no
// derivative can stand in for a poor point.
bool CensoredModel::derivatives(SymmMatrix& matrix, bool hessian) {
  if (threadErrorPending()) return false;
  const double sigma = coefficients.back();
  if (isNA(sigma) || sigma < 0.0) {
    threadErrorSet(kScaleError);
    return false;
  }
  const int32_t k = parameterCount();
  const int32_t n = data_.rowCount();
  const double s2 = sigma * sigma;
  // Each row's weighted factors: of the regressors' gradient and block, and
  // for the scale its cross factor with the regressors, its gradient and
  // its own curvature.
  std::vector<double> wb(static_cast<size_t>(n)), wc(static_cast<size_t>(n));
  // One cross column, because the scale is the only parameter outside the index.
  std::vector<std::vector<double>> cross(1, std::vector<double>(static_cast<size_t>(n)));
  const auto blocks = static_cast<size_t>(rowBlockCount(n));
  std::vector<double> weights(blocks, 0.0), scaleGradient(blocks, 0.0), scaleCurvature(blocks, 0.0);
  std::vector<int32_t> failed(blocks, -1);
  forEachRowBlock(n, [&](int32_t first, int32_t last, int32_t block) {
    // The index goes through wb, which each row then overwrites.
    data_.indexes(coefficients, regressors_, first, last, wb.data() + first);
    std::vector<double> score(scores_ != nullptr ? static_cast<size_t>(k) : 0U);
    double weightSum = 0.0, gradientSum = 0.0, curvatureSum = 0.0;
    for (int32_t i = first; i < last; ++i) {
      const auto r = static_cast<size_t>(i);
      const double u = wb[r];
      const double y = data_.y[r];
      const double lo = lower(i);
      const double hi = upper(i);
      double z = 0.0;
      double e = 0.0;
      double l = 0.0;
      double delta = 0.0;
      if (y <= lo || y >= hi) {
        const double sign = y <= lo ? 1.0 : -1.0;
        z = ((y <= lo ? lo : hi) - u) / sigma;
        double q = sign * f_.cdf(z);
        if (q < 0.0) q += 1.0;
        // The right tail directly, so that it keeps its digits.
        if (sign < 0.0) q = f_.survival(z);
        // For a censored row e is the derivative in z of the log tail probability and l is minus
        // its second derivative. A left-censored normal row at z = 0 has e = 0.399 / 0.5 = 0.798
        // and l = 0.637.
        e = sign * f_.density(z) / q;
        l = e * e - sign * f_.densityDerivative(z) / q;
      } else {
        z = (y - u) / sigma;
        const double f = f_.density(z);
        e = f_.densityDerivative(z) / f;
        l = e * e - f_.densitySecondDerivative(z) / f;
        // Marks the rows whose likelihood carries the factor 1 / sigma. Its logarithm adds -1 /
        // sigma to the scale gradient; a tail probability has no such factor.
        delta = 1.0;
      }
      // The chain rule with dz/du = -1 / sigma and dz/dsigma = -z / sigma. The h values are minus
      // the second derivatives, so they are added where the gradients of a subtracted term are
      // taken away.
      double gu = -e / sigma;
      double gs = -e * z / sigma - delta / sigma;
      double huu = l / s2;
      double hus = z * l / s2 - e / s2;
      double hss = z * z * l / s2 + 2.0 * gs / sigma + delta / s2;
      if (truncated_) {
        const bool left = lo > -kLargest;
        const bool right = hi < kLargest;
        // Without a limit its z, density and slope are set to 0, the value that the products z f
        // and z^2 f' approach at infinity.
        const double zl = left ? (lo - u) / sigma : 0.0;
        const double zr = right ? (hi - u) / sigma : 0.0;
        const double fl = left ? f_.density(zl) : 0.0;
        const double fr = right ? f_.density(zr) : 0.0;
        const double dl = left ? f_.densityDerivative(zl) : 0.0;
        const double dr = right ? f_.densityDerivative(zr) : 0.0;
        const double big = (right ? f_.cdf(zr) : 1.0) - (left ? f_.cdf(zl) : 0.0);
        // Here a and b are the derivatives of the log of the interval probability in u and in
        // sigma. That log is subtracted from the likelihood, so a and b are subtracted from the
        // gradient while its second derivatives are added to the h terms.
        const double a = -(fr - fl) / (sigma * big);
        const double b = (-zr * fr + zl * fl) / (sigma * big);
        gu -= a;
        gs -= b;
        huu += (dr - dl) / (s2 * big) - a * a;
        hss += (zr * zr * dr + 2.0 * zr * fr - zl * zl * dl - 2.0 * zl * fl) / (s2 * big) - b * b;
        hus += (zr * dr + fr - zl * dl - fl) / (s2 * big) - a * b;
      }
      const double w = data_.w[r];
      // Catches a vanished tail, density or interval probability, which shows up here as a
      // division by zero.
      if (isNA(gu) || isNA(gs) || !std::isfinite(gu) || !std::isfinite(gs)) {
        failed[static_cast<size_t>(block)] = i;
        break;
      }
      if (scores_ != nullptr) {
        for (int32_t j = 0; j < regressors_; ++j) score[static_cast<size_t>(j)] = gu * data_.x[static_cast<size_t>(j)][r];
        score[static_cast<size_t>(regressors_)] = gs;
        keepScores(i, score.data(), w);
      }
      weightSum += w;
      gradientSum += w * gs;
      curvatureSum += w * (hessian ? hss : gs * gs);
      // The slot held the row's index until now; u was read at the top of the loop, so it can be
      // overwritten.
      wb[r] = w * gu;
      wc[r] = w * (hessian ? huu : gu * gu);
      cross[0][r] = w * (hessian ? hus : gu * gs);
    }
    weights[static_cast<size_t>(block)] = weightSum;
    scaleGradient[static_cast<size_t>(block)] = gradientSum;
    scaleCurvature[static_cast<size_t>(block)] = curvatureSum;
  });
  // Leaves the matrix untouched and reports failure by the return value alone; no error is raised
  // for the row here.
  if (firstMarkedRow(failed) >= 0) return false;
  // The call receives the regressor block, the cross column and the scale gradient, but not the
  // scale's own curvature, which is therefore stored afterwards in the last diagonal element.
  indexModelDerivatives(matrix, data_, regressors_, sumInBlockOrder(weights), wb, wc, cross,
                        {sumInBlockOrder(scaleGradient)});
  *matrix.elementAddress(k, k) = sumInBlockOrder(scaleCurvature);
  return !threadErrorPending();
}

// The mean of the outcome given the index. Censored, it adds the limits times their tail
// probabilities to the interior part; truncated, it is the mean within the limits. For the normal
// with u = 0, sigma = 1 and lower limit 0, these are 0.399 and 0.399 / 0.5 = 0.798.
double CensoredModel::expectedValue(double u, double lo, double hi) const {
  const double sigma = coefficients.back();
  double pr = 1.0;
  double mr = f_.fullMean();
  double tailR = 0.0;
  if (hi < kLargest) {
    const double zr = (hi - u) / sigma;
    pr = f_.cdf(zr);
    mr = f_.partialMean(zr);
    tailR = truncated_ ? 0.0 : hi * f_.survival(zr);
  }
  double pl = 0.0;
  double ml = 0.0;
  double tailL = 0.0;
  if (lo > -kLargest) {
    const double zl = (lo - u) / sigma;
    pl = f_.cdf(zl);
    ml = f_.partialMean(zl);
    tailL = truncated_ ? 0.0 : lo * pl;
  }
  const double delta = pr - pl;
  if (truncated_) return delta > 0.0 ? u + sigma * (mr - ml) / delta : NA;
  // If no probability is left between the limits, a censored outcome still has its limit terms,
  // whereas a truncated one has no mean and gives NA.
  return delta > 0.0 ? u * delta + sigma * (mr - ml) + tailL + tailR : tailL + tailR;
}

double CensoredModel::expectedValues() {
  const int32_t n = data_.rowCount();
  residual.assign(static_cast<size_t>(n), NA);
  expected.assign(static_cast<size_t>(n), NA);
  conditionalMean.assign(static_cast<size_t>(n), NA);
  (void)logLikelihood();
  // The scale is checked after the likelihood call because a bad scale makes that call return
  // without an error and without refreshing index.
  const double sigma = coefficients.back();
  if (isNA(sigma) || !(sigma > 0.0)) {
    threadErrorSet(kScaleError);
    return NA;
  }
  if (threadErrorPending()) return NA;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const auto r = static_cast<size_t>(i);
    const double u = index[r];
    const double lo = lower(i);
    const double hi = upper(i);
    const double pr = hi < kLargest ? f_.cdf((hi - u) / sigma) : 1.0;
    const double pl = lo > -kLargest ? f_.cdf((lo - u) / sigma) : 0.0;
    const double mr = hi < kLargest ? f_.partialMean((hi - u) / sigma) : f_.fullMean();
    const double ml = lo > -kLargest ? f_.partialMean((lo - u) / sigma) : 0.0;
    const double delta = pr - pl;
    // The mean of sigma times the error within the limits, without u. standardizedValues relies on
    // this form when it rebuilds the second moment.
    conditionalMean[r] = delta > 0.0 ? sigma * (mr - ml) / delta : NA;
    expected[r] = expectedValue(u, lo, hi);
    residual[r] = isNA(expected[r]) ? NA : data_.y[r] - expected[r];
    if (!isNA(residual[r])) sum += data_.w[r] * residual[r] * residual[r];
  }
  return sum;
}

// Must follow expectedValues at the same coefficients, since it reads index, conditionalMean,
// expected and residual without recomputing them.
double CensoredModel::standardizedValues(std::vector<double>& out) {
  const int32_t n = data_.rowCount();
  out.assign(static_cast<size_t>(n), NA);
  variance.assign(static_cast<size_t>(n), NA);
  const double sigma = coefficients.back();
  if (isNA(sigma) || !(sigma > 0.0)) {
    threadErrorSet(kScaleError);
    return NA;
  }
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const auto r = static_cast<size_t>(i);
    const double u = index[r];
    const double lo = lower(i);
    const double hi = upper(i);
    double c = f_.fullSecondMoment();
    double pr = 1.0;
    double s = 0.0;
    if (hi < kLargest) {
      const double zr = (hi - u) / sigma;
      c = f_.partialSecondMoment(zr);
      pr = f_.cdf(zr);
      if (!truncated_) s = hi * hi * f_.survival(zr);
    }
    double d = 0.0;
    double pl = 0.0;
    if (lo > -kLargest) {
      const double zl = (lo - u) / sigma;
      d = f_.partialSecondMoment(zl);
      pl = f_.cdf(zl);
      if (!truncated_) s += lo * lo * pl;
    }
    const double delta = pr - pl;
    double ey2 = NA;
    if (delta > 0.0) {
      double v2 = (c - d) * sigma * sigma;
      if (truncated_) v2 /= delta;
      // Expands (u + sigma t)^2 within the limits: the t^2 part is in v2, and j holds the cross
      // term and u^2. For a censored row j is weighted by delta, and s adds the squared limits
      // times their tail probabilities.
      const double j = 2.0 * u * conditionalMean[r] + u * u;
      ey2 = truncated_ ? s + v2 + j : s + v2 + delta * j;
    } else if (!truncated_) {
      ey2 = s;
    }
    const double ey = expected[r];
    // With u = 0, sigma = 1 and a normal error censored at 0, the second moment is 0.5 and the
    // variance 0.5 - 0.399^2 = 0.341. Rows whose variance is not positive stay NA and out of the
    // sum.
    const double var = isNA(ey2) || isNA(ey) ? NA : ey2 - ey * ey;
    if (isNA(var) || !(var > 0.0) || isNA(residual[r])) continue;
    variance[r] = var;
    out[r] = residual[r] / std::sqrt(var);
    sum += data_.w[r] * out[r] * out[r];
  }
  return sum;
}

// Gives each row's derivative of the censored log likelihood in u, the same as gu in derivatives
// before the truncation terms. It calls logLikelihood itself, so it does not depend on
// expectedValues.
double CensoredModel::generalizedValues(std::vector<double>& out) {
  const int32_t n = data_.rowCount();
  out.assign(static_cast<size_t>(n), NA);
  (void)logLikelihood();
  const double sigma = coefficients.back();
  if (isNA(sigma) || !(sigma > 0.0)) {
    threadErrorSet(kScaleError);
    return NA;
  }
  if (threadErrorPending()) return NA;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const auto r = static_cast<size_t>(i);
    const double u = index[r];
    const double y = data_.y[r];
    const double lo = lower(i);
    const double hi = upper(i);
    double a = 0.0;
    if (y <= lo) {
      const double z = (lo - u) / sigma;
      a = f_.density(z) / f_.cdf(z);
    } else if (y >= hi) {
      const double z = (hi - u) / sigma;
      // The minus sign comes from the survival function falling in z; after the final division by
      // -sigma a right-censored row gets a positive residual and a left-censored one a negative
      // residual.
      a = -f_.density(z) / f_.survival(z);
    } else {
      const double z = (y - u) / sigma;
      a = f_.densityDerivative(z) / f_.density(z);
    }
    out[r] = -a / sigma;
    if (!isNA(out[r])) sum += data_.w[r] * out[r] * out[r];
  }
  return sum;
}

}  // namespace tamrix
