/*
 * Computes psi by moving an argument below 0.5 to 1 - x, with the cotangent term this costs held
 * in aug, and then picking a formula by the size of the new argument: a polynomial ratio up to 3,
 * a corrected logarithm above it, the bare logarithm for huge values. Poles come back as infinity,
 * and no thread error is set.
 */
#include "stats/distributions/digamma_rational.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMostNegative = 4.5e15;
constexpr double kTiny = 2.23e-308;
constexpr double kSmall = 5.8e-9;
constexpr double kLarge = 2.71e14;
// The positive zero of psi, split so that x - x0 loses no digits.
constexpr double kZeroHigh = 187.0 / 128.0;
constexpr double kZeroLow = 6.9464496836234126266e-04;

// psi(x) / (x - x0) on [0.5, 3].
constexpr double kP1[9] = {4.5104681245762934160e-03, 5.4932855833000385356e+00, 3.7646693175929276856e+02,
                           7.9525490849151998065e+03, 7.1451595818951933210e+04, 3.0655976301987365674e+05,
                           6.3606997788964458797e+05, 5.8041312783537569993e+05, 1.6585695029761022321e+05};
constexpr double kQ1[8] = {9.6141654774222358525e+01, 2.6287715790581193330e+03, 2.9862497022250277920e+04,
                           1.6206566091533671639e+05, 4.3487880712768329037e+05, 5.4256384537269993733e+05,
                           2.4242185002017985252e+05, 6.4155223783576225996e-08};
// psi(x) - log x + 1/(2x) above 3, in 1/x^2.
constexpr double kP2[7] = {-2.7103228277757834192e+00, -1.5166271776896121383e+01, -1.9784554148719218667e+01,
                           -8.8100958828312219821e+00, -1.4479614616899842986e+00, -7.3689600332394549911e-02,
                           -6.5135387732718171306e-21};
constexpr double kQ2[6] = {4.4992760373789365846e+01, 2.0240955312679931159e+02, 2.4736979003315290057e+02,
                           1.0742543875702278326e+02, 1.7463965060678569906e+01, 8.8427520398873480342e-01};

double quarterPi() {
  static const double value = std::atan(1.0);
  return value;
}

// -pi cot(pi x) for x < 0.5 by one tangent of the argument reduced to the
// first octant; false at a pole.
bool reflectionTerm(double x, double& term) {
  double w = -x;
  double sign = quarterPi();
  if (w <= 0.0) {
    w = -w;
    sign = -sign;
  }
  // Whole periods of the cotangent drop out here; the cast fits because the caller has already
  // turned away x <= -4.5e15.
  auto nq = static_cast<long long>(w);
  w -= static_cast<double>(nq);
  nq = static_cast<long long>(w * 4.0);
  w = 4.0 * (w - static_cast<double>(nq) * 0.25);
  long long n = nq / 2;
  // Odd eighths are measured back from their far end, so z stays within 0 to pi/4. For x = -0.25,
  // nq is 1, w goes from 0 to 1 and the term is 4 (pi/4) tan(pi/4) = pi.
  if (n + n != nq) w = 1.0 - w;
  const double z = quarterPi() * w;
  long long m = n / 2;
  if (m + m != n) sign = -sign;
  n = (nq + 1) / 2;
  m = n / 2;
  m += m;
  if (m == n) {
    if (z == 0.0) return false;
    term = sign * (4.0 / std::tan(z));
  } else {
    term = sign * (4.0 * std::tan(z));
  }
  return true;
}

}  // namespace

double digammaRational(double x) {
  if (x != x) return NA;
  if (x <= -kMostNegative) return kInfinity;
  const double w = std::fabs(x);
  if (w < kTiny) return x > 0.0 ? -kInfinity : kInfinity;
  double aug = 0.0;
  if (x < 0.5) {
    if (w <= kSmall) {
      // The next term of the cotangent series, about pi^2 x / 3, is below rounding here.
      aug = -1.0 / x;
    } else if (!reflectionTerm(x, aug)) {
      return kInfinity;
    }
    // Must follow the reflection, which needs the old x: 0.25 gives aug = -pi and continues at
    // 0.75.
    x = 1.0 - x;
  }
  if (x <= 3.0) {
    // The denominator's leading coefficient is an implied 1, so kQ1 holds one entry fewer than
    // kP1.
    double den = x;
    double upper = kP1[0] * x;
    for (int i = 0; i < 7; ++i) {
      den = (den + kQ1[i]) * x;
      upper = (upper + kP1[i + 1]) * x;
    }
    den = (upper + kP1[8]) / (den + kQ1[7]);
    return den * ((x - kZeroHigh) - kZeroLow) + aug;
  }
  // From kLarge on, 0.5 / x is under half a unit in the last place of log x.
  if (x < kLarge) {
    const double z = 1.0 / (x * x);
    double den = z;
    double upper = kP2[0] * z;
    for (int i = 0; i < 5; ++i) {
      den = (den + kQ2[i]) * z;
      upper = (upper + kP2[i + 1]) * z;
    }
    aug += (upper + kP2[6]) / (den + kQ2[5]) - 0.5 / x;
  }
  return aug + std::log(x);
}

}  // namespace tamrix
