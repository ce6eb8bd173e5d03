#include "runtime/global_constants.h"
#include "stats/distributions/gamma_family.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/log_gamma_rational.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/special_internal.h"

namespace tamrix {
namespace {


constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kLogGammaOverflow = 2.5599833278516387e305;
constexpr double kGammaFamilyEulerGamma = 0.57721566490153286061;

// Both asymptotic series are summed from here on, after the recurrences
// have shifted the argument; their first omitted terms are below 1e-16.
constexpr double kAsymptoticStart = 10.0;

// Up to here log Gamma is taken from the rational approximations.
constexpr double kRationalTo = 3.0;

}  // namespace

double logGamma(double x) {
  if (threadErrorPending()) return NA;
  // The coefficients are stored divided by 1000; log(1000) is added back.
  static constexpr double c[9] = {0.0009999999999995182,  0.6765203681218835,    -1.259139216722289,
                                  0.7713234287757674,     -0.1766150291498386,   0.01250734324009056,
                                  -0.0001385710331296526, 9.934937113930748e-09, 1.659470187408462e-10};
  if (checkArgPositive(x) != 0) return NA;
  if (x < kSmallestNormal) return -std::log(x);
  if (x >= kLogGammaOverflow) return NA;
  if (x == 1.0 || x == 2.0) return 0.0;
  // Next to the roots at 1 and 2 the Lanczos sum keeps its absolute error but
  // not its relative one; the rational forms below 3 are written as (x - 1)
  // or (x - 2) times a factor and keep every digit.
  if (x <= kRationalTo) return logGammaRational(x);
  double sum = 0.0;
  for (int i = 8; i >= 1; --i) sum += c[i] / (x + (i - 1));
  sum += c[0];
  const double t = x + 6.5;
  return (x - 0.5) * std::log(t) + (std::log(1000.0) + kHalfExactLogTwoPi + std::log(sum) - t);
}

double gammaFunction(double x) {
  if (threadErrorPending()) return NA;
  const double l = logGamma(x);
  if (isNA(l)) return NA;
  return std::exp(l);
}

double gammaDerivative(double x) {
  if (threadErrorPending()) return NA;
  const double g = gammaFunction(x);
  const double psi = digamma(x);
  if (isEitherNA(g, psi) != 0) return NA;
  return g * psi;
}

// Bernardo's AS 103 scheme: the recurrence psi(x) = psi(x + 1) - 1/x up to
// the asymptotic range, then the Stirling series, here carried to seven
// Bernoulli terms for full double precision.
double digamma(double x) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(x) != 0) return NA;
  if (x <= 1e-8) return -kGammaFamilyEulerGamma - 1.0 / x + 1.6449340668482264 * x;
  double s = 0.0;
  while (x < kAsymptoticStart) {
    s -= 1.0 / x;
    x += 1.0;
  }
  const double r2 = 1.0 / (x * x);
  const double series =
      r2 * (1.0 / 12 -
            r2 * (1.0 / 120 -
                  r2 * (1.0 / 252 - r2 * (1.0 / 240 - r2 * (1.0 / 132 - r2 * (691.0 / 32760 - r2 / 12))))));
  return s + std::log(x) - 0.5 / x - series;
}

// Schneider's AS 121 scheme with the series carried further, as for digamma.
double trigamma(double x) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(x) != 0) return NA;
  if (x <= 1e-8) return 1.0 / (x * x) + 1.6449340668482264;
  double s = 0.0;
  while (x < kAsymptoticStart) {
    s += 1.0 / (x * x);
    x += 1.0;
  }
  const double t = 1.0 / x;
  const double z = t * t;
  const double tail =
      1.0 / 6 -
      z * (1.0 / 30 - z * (1.0 / 42 - z * (1.0 / 30 - z * (5.0 / 66 - z * (691.0 / 2730 - z * 7.0 / 6)))));
  return s + t + 0.5 * z + t * z * tail;
}

double logFactorial(double x) {
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(x, 1) != 0) return NA;
  if (x == 0.0 || x == 1.0) return 0.0;
  return logGamma(x + 1.0);
}

double factorial(double x) {
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(x, 1) != 0) return NA;
  if (x == 0.0 || x == 1.0) return 1.0;
  if (x > 30.0) {
    const double l = logGamma(x + 1.0);
    if (isNA(l)) return NA;
    const double r = std::floor(std::exp(l));
    return isNA(r) ? NA : r;
  }
  double product = 1.0;
  for (double f = x; f > 0; f -= 1.0) product *= f;
  return product;
}

double logBinomialCoefficient(double n, double k) {
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(n, 1) != 0 || checkArgNonNegative(k, 1) != 0) return NA;
  if (n < k) {
    threadErrorSet(errorcode::kIllegalFunctionCall);
    return NA;
  }
  if (k == 0.0 || k == n) return 0.0;
  if (k == 1.0 || k == n - 1.0) return std::log(n);
  const double ln = logFactorial(n);
  const double lk = logFactorial(k);
  const double lnk = logFactorial(n - k);
  if (threadErrorPending() || isNA(ln) || isNA(lk) || isNA(lnk)) return NA;
  return ln - lk - lnk;
}

double binomialCoefficient(double n, double k) {
  const double l = logBinomialCoefficient(n, k);
  if (isNA(l)) return NA;
  const double r = std::floor(std::exp(l) + 0.5);
  return isNA(r) ? NA : r;
}

// Stirling's formula with its error term, rather than the difference of
// three log-gamma values, which loses digits when a or b is large.
double logBeta(double a, double b) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(a) != 0 || checkArgPositive(b) != 0) return NA;
  const double r = special::logBetaAccurate(a, b);
  return isNA(r) ? NA : r;
}

double betaFunction(double a, double b) {
  if (threadErrorPending()) return NA;
  const double c = logBeta(a, b);
  if (isNA(c) || threadErrorPending()) return NA;
  if (c < -708.0) return 0.0;
  if (c > 709.0) {
    threadErrorSet(errorcode::kOverflow);
    return NA;
  }
  return std::exp(c);
}

}  // namespace tamrix
