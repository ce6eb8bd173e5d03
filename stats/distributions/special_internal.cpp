#include "runtime/global_constants.h"
#include "stats/distributions/special_internal.h"

#include <cmath>
#include <limits>

namespace tamrix::special {
namespace {

constexpr double kEulerGamma = 0.57721566490153286061;
constexpr double kStirlingSeriesStart = 10.0;

// zeta(2) .. zeta(27) for the power series of log Gamma(1 + a).
constexpr double kZeta[] = {1.6449340668482264, 1.2020569031595942, 1.0823232337111381, 1.03692775514337,
                            1.0173430619844492, 1.008349277381923,  1.0040773561979444, 1.0020083928260821,
                            1.000994575127818,  1.0004941886041194, 1.000246086553308,  1.0001227133475785,
                            1.0000612481350588, 1.000030588236307,  1.0000152822594086, 1.0000076371976379,
                            1.000003817293265,  1.0000019082127165, 1.0000009539620338, 1.0000004769329869,
                            1.0000002384505027, 1.000000119219926,  1.000000059608189,  1.0000000298035034,
                            1.0000000149015549, 1.0000000074507118};

// (u + 1/2) log(1 + 1/u) - 1, the step of the Stirling error from u to u + 1,
// as the series in s = 1/(2u + 1) that avoids the cancellation for u >= 1.
double stirlingStep(double u) {
  const double s = 1.0 / (2.0 * u + 1.0);
  const double s2 = s * s;
  double power = s2;
  double sum = 0.0;
  for (int k = 3; k < 200; k += 2) {
    const double term = power / k;
    sum += term;
    if (term <= 1e-17 * sum) break;
    power *= s2;
  }
  return sum;
}

// a * ((r - 1) - log r) for the ratio r and d = a * (r - 1).
double scaledXMinusLog(double a, double r, double d) {
  if (std::fabs(r - 1.0) <= 0.5) return a * xMinusLog1p(d / a);
  return d - a * std::log(r);
}

// b x - a (1 - x) = (a + b) x - a with error-free products and sums, so that
// the result keeps its digits however much the terms cancel.
double exactLinear(double a, double b, double x) {
  const double ax = a * x;
  const double axError = std::fma(a, x, -ax);
  const double bx = b * x;
  const double bxError = std::fma(b, x, -bx);
  const double s1 = ax - a;
  const double v1 = s1 - ax;
  const double e1 = (ax - (s1 - v1)) + (-a - v1);
  const double s2 = s1 + bx;
  const double v2 = s2 - s1;
  const double e2 = (s1 - (s2 - v2)) + (bx - v2);
  return s2 + (e1 + e2 + axError + bxError);
}

}  // namespace

double logGammaRatio(double a, double b) {
  return (a - 0.5) * std::log1p(b / a) + b * std::log(a + b) - b + stirlingError(a + b) - stirlingError(a);
}

double logBetaAccurate(double a, double b) {
  const double sum = a + b;
  // a log(a/(a+b)) + b log(b/(a+b)), each through log1p of the smaller ratio.
  const double la = a <= b ? std::log(a / sum) : -std::log1p(b / a);
  const double lb = b <= a ? std::log(b / sum) : -std::log1p(a / b);
  const double constant = 0.5 * (std::log(a) + std::log(b) - std::log(sum)) - kHalfExactLogTwoPi;
  return a * la + b * lb - (constant + stirlingError(sum) - stirlingError(a) - stirlingError(b));
}

double xMinusLog1p(double t) {
  if (std::fabs(t) > 0.5) return t - std::log1p(t);
  // log(1 + t) = 2 atanh(s) with s = t/(2 + t), and t - 2s = t s.
  const double s = t / (2.0 + t);
  const double s2 = s * s;
  double power = s2 * s;
  double series = 0.0;
  for (int k = 3; k < 200; k += 2) {
    const double term = power / k;
    series += term;
    if (std::fabs(term) <= 1e-17 * std::fabs(series)) break;
    power *= s2;
  }
  return t * s - 2.0 * series;
}

double stirlingError(double a) {
  // Whole and half-whole arguments, the degrees of freedom of nearly every
  // test statistic, come from a table (values from 40-digit log-gamma).
  static constexpr double kHalves[20] = {
      0.15342640972002736,  0.08106146679532726,  0.05481412105191765,  0.0413406959554093,
      0.03316287351993629,  0.02767792568499834,  0.023746163656297496, 0.020790672103765093,
      0.018488450532673187, 0.016644691189821193, 0.015134973221917378, 0.013876128823070748,
      0.012810465242920227, 0.01189670994589177,  0.011104559758206917, 0.010411265261972096,
      0.009799416126158804, 0.009255462182712733, 0.008768700134139386, 0.00833056343336287};
  if (a <= 10.0) {
    const double twice = 2.0 * a;
    if (twice == std::floor(twice) && twice >= 1.0) return kHalves[static_cast<int>(twice) - 1];
  }
  if (a >= kStirlingSeriesStart) {
    const double r = 1.0 / a;
    const double r2 = r * r;
    return r * (1.0 / 12 -
                r2 * (1.0 / 360 -
                      r2 * (1.0 / 1260 -
                            r2 * (1.0 / 1680 -
                                  r2 * (1.0 / 1188 -
                                        r2 * (691.0 / 360360 - r2 * (1.0 / 156 - r2 * 3617.0 / 122400)))))));
  }
  if (a >= 1.0) {
    double sum = 0.0;
    while (a < kStirlingSeriesStart) {
      sum += stirlingStep(a);
      a += 1.0;
    }
    return sum + stirlingError(a);
  }
  const double step = (a + 0.5) * (std::log1p(a) - std::log(a)) - 1.0;
  return step + stirlingError(a + 1.0);
}

double logGammaOnePlus(double a) {
  if (std::fabs(a) < 0.2) {
    double sum = 0.0;
    double power = a * a;
    for (int k = 2; k < 28; ++k) {
      const double term = kZeta[k - 2] * power / k;
      sum += (k % 2 == 0) ? term : -term;
      power *= a;
    }
    return -kEulerGamma * a + sum;
  }
  const double z = 1.0 + a;
  return (z - 0.5) * std::log(z) - z + kHalfExactLogTwoPi + stirlingError(z);
}

double logBetaPrefactor(double a, double b, double x, double y) {
  const double sum = a + b;
  // lambda = b x - a y, the distance of x from a/(a + b), formed exactly from
  // whichever of x and y is the smaller (the one that carries every digit).
  const double lambda = x <= 0.5 ? exactLinear(a, b, x) : -exactLinear(b, a, y);
  const double terms = scaledXMinusLog(a, x * sum / a, lambda) + scaledXMinusLog(b, y * sum / b, -lambda);
  const double constant = 0.5 * (std::log(a) + std::log(b) - std::log(sum)) - kHalfExactLogTwoPi;
  return constant - terms + stirlingError(sum) - stirlingError(a) - stirlingError(b);
}

namespace {

// A double of the normal range, which holds all its digits.
bool isDirect(double v) { return v >= std::numeric_limits<double>::min() && std::isfinite(v); }

// The logarithm of a prefactor beyond which its exponential carries more
// rounding than the product of its powers; the 2 stands for the roundings
// of the product.
bool prefersPowers(double logPrefactor, double logConstant) {
  return std::fabs(logConstant) + 2.0 < std::fabs(logPrefactor);
}

}  // namespace

double betaPrefactor(double a, double b, double x, double y) {
  const double logPrefactor = logBetaPrefactor(a, b, x, y);
  const double logBeta = logBetaAccurate(a, b);
  // The smaller of x and y carries every digit (the other may be 1 minus it,
  // rounded, which a large power magnifies): its own power by pow, the
  // other's through log1p of it.
  const bool xSmaller = x <= y;
  const double logLarger = xSmaller ? b * std::log1p(-x) : a * std::log1p(-y);
  if (prefersPowers(logPrefactor, std::fabs(logBeta) + std::fabs(logLarger))) {
    const double smaller = xSmaller ? std::pow(x, a) : std::pow(y, b);
    const double powers = smaller * std::exp(logLarger);
    const double direct = powers * std::exp(-logBeta);
    if (isDirect(smaller) && isDirect(powers) && isDirect(direct)) return direct;
  }
  return std::exp(logPrefactor);
}

double gammaPrefactor(double a, double x) {
  const double logGamma = logGammaOnePlus(a);
  if (a < 1.0) return smallShapePower(a, x, x, a * std::log(x) - x - logGamma);
  const double exponent = scaledXMinusLog(a, x / a, x - a);
  const double stirling = stirlingError(a);
  const double logPrefactor = -exponent - stirling - 0.5 * std::log(2.0 * M_PI * a);
  if (prefersPowers(logPrefactor, logGamma + x)) {
    const double xa = std::pow(x, a);
    const double direct = xa * std::exp(-x - logGamma);
    if (isDirect(xa) && isDirect(direct)) return direct;
  }
  return std::exp(-exponent - stirling) / std::sqrt(2.0 * M_PI * a);
}

double smallShapePower(double a, double x, double c, double e) {
  const double rest = logGammaOnePlus(a) + c;
  if (prefersPowers(e, rest)) {
    const double xa = std::pow(x, a);
    const double direct = xa * std::exp(-rest);
    if (isDirect(xa) && isDirect(direct)) return direct;
  }
  return std::exp(e);
}

}  // namespace tamrix::special
