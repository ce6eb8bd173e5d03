#include "stats/distributions/closed_form_distributions.h"

#include <cmath>
#include <cstdint>

#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorEmptyInterval = 632;
// Beyond this exp overflows; the functions return their limits instead.
constexpr double kExpLimit = 709.0;
constexpr double kClosedFormInvSqrt2Pi = 0.3989422804014327;
constexpr double kLogDblMax = 709.782712893384;  // log of the largest double

double closedFormUniformDraw() { return currentRandomGenerator().nextUniform(); }

double raiseClosedForm(int32_t code) {
  threadErrorSet(code);
  return NA;
}

// log Gamma(3/r) and log Gamma(1/r), on which every GED function rests.
struct GedConstants {
  double g3;
  double g1;
};

GedConstants gedConstants(double r) { return {logGamma(3.0 / r), logGamma(1.0 / r)}; }

// |x / lambda|^r, lambda the scale that gives unit variance, kept below the
// logarithm of the largest double.
double gedKernel(double x, double r, const GedConstants& g) {
  if (x == 0.0) return 0.0;
  const double k = r * ((g.g3 - g.g1) / 2.0 + std::log(std::fabs(x)));
  return k > kLogDblMax ? kLogDblMax : std::exp(k);
}

}  // namespace

// Logistic.

double invLogit(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (x > kExpLimit) return 1.0;
  const double e = std::exp(x);
  return e / (e + 1.0);
}

double invLogitOfNegative(double x) { return invLogit(-x); }

double logisticDensity(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  // The density is even; from the left a - a^2 keeps its digits, from the
  // right it would be a difference of two numbers near 1.
  const double a = invLogit(-std::fabs(x));
  return a - a * a;
}

double logit(double p) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0) return NA;
  if (p == 0.0 || p == 1.0) return NA;
  // About the centre log(p / (1 - p)) is a small difference of two logs:
  // log1p of (2p - 1) / (1 - p), both of whose parts are exact there, keeps
  // its digits.
  if (p > 0.25 && p < 0.75) return std::log1p((2.0 * p - 1.0) / (1.0 - p));
  return std::log(p / (1.0 - p));
}

double logisticRandom() {
  if (threadErrorPending()) return NA;
  return logit(closedFormUniformDraw());
}

// With a = invLogit(x): f' = f (1 - 2a) and f'' = f ((1 - 2a)^2 - 2f), the
// forms f (1 - 2 (e^x + 1) f) and f (-2 (f' (e^x + 1) + e^x f)) + f'^2 / f
// rewritten so that no e^x overflows and no f = 0 is divided by.
double logisticDensityDerivative(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  const double f = logisticDensity(x);
  return f * (1.0 - 2.0 * invLogit(x));
}

double logisticDensitySecondDerivative(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  const double f = logisticDensity(x);
  const double d = 1.0 - 2.0 * invLogit(x);
  return f * (d * d - 2.0 * f);
}

// Extreme value.

double extremeValueSurvival(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (x > kExpLimit) return 0.0;
  return std::exp(-std::exp(x));
}

double extremeValueCdf(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (x > kExpLimit) return 1.0;
  // 1 - exp(-e^x) without the cancellation that loses the left tail.
  return -std::expm1(-std::exp(x));
}

double extremeValueDensity(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (std::fabs(x) > kExpLimit) return 0.0;
  return std::exp(x - std::exp(x));
}

double cloglog(double p) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0) return NA;
  // Both ends of the extreme-value distribution are infinite.
  if (p == 0.0 || p == 1.0) return NA;
  return std::log(-log1p(-p));
}

double extremeValueRandom() {
  if (threadErrorPending()) return NA;
  return cloglog(closedFormUniformDraw());
}

double extremeValueDensityDerivative(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  const double f = extremeValueDensity(x);
  if (f == 0.0) return 0.0;  // also where e^x has overflowed
  return f * (1.0 - std::exp(x));
}

double extremeValueDensitySecondDerivative(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  const double f = extremeValueDensity(x);
  if (f == 0.0) return 0.0;
  const double e = std::exp(x);
  return f * (1.0 - e) * (1.0 - e) - e * f;
}

// Laplace.

double laplaceDensity(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  return 0.5 * std::exp(-std::fabs(x));
}

double laplaceCdf(double x) {
  if (threadErrorPending() || isNA(x)) return NA;
  return x <= 0.0 ? 0.5 * std::exp(x) : 1.0 - 0.5 * std::exp(-x);
}

double laplaceQuantile(double p) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0) return NA;
  if (p == 0.0 || p == 1.0) return NA;
  return p < 0.5 ? std::log(2.0 * p) : -std::log(2.0 * (1.0 - p));
}

double laplaceRandom() {
  if (threadErrorPending()) return NA;
  return laplaceQuantile(closedFormUniformDraw());
}

// Exponential.

double exponentialDensity(double x, double mu) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(mu) != 0) return NA;
  if (x < 0.0) return 0.0;
  return std::exp(-std::log(mu) - x / mu);
}

double exponentialSurvival(double x, double mu) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(mu) != 0) return NA;
  if (x <= 0.0) return 1.0;
  if (x / mu > kExpLimit) return 0.0;
  return std::exp(-x / mu);
}

double exponentialCdf(double x, double mu) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(mu) != 0) return NA;
  if (x <= 0.0) return 0.0;
  return -std::expm1(-x / mu);
}

double exponentialQuantile(double p, double mu) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(mu) != 0) return NA;
  if (p == 1.0) return NA;
  if (p == 0.0) return 0.0;
  return -mu * log1p(-p);
}

double exponentialRandom(double mu) {
  if (threadErrorPending()) return NA;
  return exponentialQuantile(closedFormUniformDraw(), mu);
}

// Weibull.

double weibullDensity(double x, double b, double c) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(c) != 0 || checkArgPositive(b) != 0) return NA;
  if (isNA(x)) return NA;
  if (x <= 0.0) return 0.0;
  return std::exp((c - 1.0) * std::log(x) + std::log(c) - c * std::log(b) - std::pow(x / b, c));
}

double weibullCdf(double x, double b, double c) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(b) != 0 || checkArgPositive(c) != 0) return NA;
  if (isNA(x)) return NA;
  if (x <= 0.0) return 0.0;
  return -std::expm1(-std::pow(x / b, c));
}

double weibullQuantile(double p, double b, double c) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(c) != 0 || checkArgPositive(b) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 1.0) return NA;
  if (p == 0.0) return 0.0;
  return std::exp((c * std::log(b) + std::log(-log1p(-p))) / c);
}

double weibullRandom(double b, double c) {
  if (threadErrorPending()) return NA;
  return weibullQuantile(closedFormUniformDraw(), b, c);
}

// Lognormal.

double lognormalDensity(double x, double mu, double sigma) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(sigma) != 0) return NA;
  if (x <= 0.0) return 0.0;
  const double z = (std::log(x) - mu) / sigma;
  const double r = std::exp(-z * z / 2.0) * kClosedFormInvSqrt2Pi / (sigma * x);
  return isNA(r) ? NA : r;
}

double lognormalCdf(double x, double mu, double sigma) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(sigma) != 0) return NA;
  if (x <= 0.0) return 0.0;
  return normalCdf((std::log(x) - mu) / sigma, 0);
}

double lognormalQuantile(double p, double mu, double sigma) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(sigma) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return 0.0;
  const double z = normalQuantile(p);
  if (isNA(z)) return NA;
  return std::exp(sigma * z + mu);
}

double lognormalRandom(double mu, double sigma) {
  if (threadErrorPending()) return NA;
  return std::exp(currentRandomGenerator().nextNormal() * sigma + mu);
}

// Cauchy.

double cauchyQuantile(double p, double m, double s) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(s) != 0) return NA;
  return s * std::tan(kPi * (p - 0.5)) + m;
}

double cauchyRandom(double m, double s) {
  if (threadErrorPending()) return NA;
  return cauchyQuantile(closedFormUniformDraw(), m, s);
}

// Pareto.

double paretoDensity(double x, double k, double alpha) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(k) != 0 || checkArgPositive(alpha) != 0) return NA;
  if (isNA(x)) return NA;
  if (x < k) return 0.0;
  // alpha k^alpha / x^(alpha + 1), without the two powers overflowing.
  return alpha / x * std::pow(k / x, alpha);
}

double paretoCdf(double x, double k, double alpha) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(k) != 0 || checkArgPositive(alpha) != 0) return NA;
  if (isNA(x)) return NA;
  if (x < k) return 0.0;
  // 1 - (k/x)^alpha, keeping its digits just above k.
  return -std::expm1(-alpha * std::log1p((x - k) / k));
}

double paretoQuantile(double p, double k, double alpha) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(k) != 0 || checkArgPositive(alpha) != 0) return NA;
  if (p == 1.0) return NA;
  // k (1 - p)^(-1/alpha), keeping the digits of small p.
  return k * std::exp(-std::log1p(-p) / alpha);
}

double paretoRandom(double k, double alpha) {
  if (threadErrorPending()) return NA;
  return paretoQuantile(closedFormUniformDraw(), k, alpha);
}

// Uniform.

double uniformDensity(double x, double a, double b) {
  if (threadErrorPending() || isNA(x) || isNA(a) || isNA(b)) return NA;
  if (b <= a) return raiseClosedForm(kErrorEmptyInterval);
  if (x < a || x > b) return 0.0;
  return 1.0 / (b - a);
}

double uniformCdf(double x, double a, double b) {
  if (threadErrorPending() || isNA(x) || isNA(a) || isNA(b)) return NA;
  if (b <= a) return raiseClosedForm(kErrorEmptyInterval);
  if (x <= a) return 0.0;
  if (x >= b) return 1.0;
  return (x - a) / (b - a);
}

double uniformQuantile(double p, double a, double b) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0) return NA;
  if (isNA(a) || isNA(b)) return NA;
  if (b <= a) return raiseClosedForm(kErrorEmptyInterval);
  return a + p * (b - a);
}

double uniformRandom(double a, double b) {
  if (threadErrorPending()) return NA;
  return uniformQuantile(closedFormUniformDraw(), a, b);
}

// Generalised error distribution.

double gedDensity(double x, double r) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(r) != 0) return NA;
  const GedConstants g = gedConstants(r);
  const double y = gedKernel(x, r, g);
  const double d = 0.5 * std::exp(std::log(r) + (g.g3 / 2.0 - 1.5 * g.g1 - y));
  return isNA(d) ? NA : d;
}

double gedLogDensity(double x, double r) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(r) != 0) return NA;
  const GedConstants g = gedConstants(r);
  const double y = gedKernel(x, r, g);
  const double d = std::log(0.5) + std::log(r) + (g.g3 / 2.0 - 1.5 * g.g1 - y);
  return isNA(d) ? NA : d;
}

double gedUpperTail(double x, double r) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(r) != 0) return NA;
  if (x < 0.0) return NA;
  if (x != 0.0) {
    const GedConstants g = gedConstants(r);
    const double k = std::fmin(r * (std::log(x) + (g.g3 - g.g1) / 2.0), kLogDblMax / 2.0);
    const double l = std::exp(k);
    // The complement directly: 1 - P would lose the far tail.
    if (l != 0.0) return incompleteGammaComplement(1.0 / r, l) / 2.0;
  }
  return 0.5 - x * gedDensity(x, r);
}

double gedCdf(double x, double r) {
  if (threadErrorPending() || isNA(x)) return NA;
  if (checkArgPositive(r) != 0) return NA;
  if (x < 0.0) return gedUpperTail(-x, r);
  const double t = gedUpperTail(x, r);
  return isNA(t) ? NA : 1.0 - t;
}

double gedQuantile(double p, double r) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(r) != 0) return NA;
  if (p == 0.5) return 0.0;
  // The quantiles of 0 and 1 lie beyond the doubles; as the Newton steps
  // that no longer settle there, no error.
  if (p == 0.0 || p == 1.0) return NA;
  // |X / lambda|^r is gamma(1/r): the quantile is lambda y^(1/r), y the
  // inverse of the incomplete gamma ratio at the probability of |X| beyond
  // x (both tails' 2 min(p, 1 - p), exact) or, about the centre, within it
  // (2 |p - 1/2|, exact), whichever is the smaller, so that both tails and
  // the centre keep their digits.
  const GedConstants g = gedConstants(r);
  const double tail = 2.0 * (p < 0.5 ? p : 1.0 - p);
  const double centre = 2.0 * std::fabs(p - 0.5);
  const double y = centre < tail ? inverseIncompleteGamma(1.0 / r, centre)
                                 : inverseIncompleteGammaComplement(1.0 / r, tail);
  if (isNA(y)) return NA;
  const double x = std::exp((g.g1 - g.g3) / 2.0 + std::log(y) / r);
  return p < 0.5 ? -x : x;
}

double gedRandom(double r) {
  if (threadErrorPending()) return NA;
  return gedQuantile(closedFormUniformDraw(), r);
}

}  // namespace tamrix
