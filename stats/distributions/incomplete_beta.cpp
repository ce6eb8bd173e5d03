#include "stats/distributions/incomplete_beta.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/log_gamma_rational.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/special_internal.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

constexpr int kMaxTerms = 1000000;

// The continued fraction 1/(1 + d1/(1 + d2/(1 + ...))) evaluated from its
// term 2n upwards.
double backwardFraction(double x, double a, double b, int n) {
  double t = 1.0;
  for (int m = n; m >= 1; --m) {
    const double even = m * (b - m) * x / ((a + 2.0 * m - 1.0) * (a + 2.0 * m));
    t = 1.0 + even / t;
    const double k = m - 1.0;
    const double odd = -(a + k) * (a + b + k) * x / ((a + 2.0 * k) * (a + 2.0 * k + 1.0));
    t = 1.0 + odd / t;
  }
  return 1.0 / t;
}

// The continued fraction (DLMF 8.17.22) by the modified Lentz method.
special::PairStatus continuedFraction(double x, double a, double b, double& value) {
  constexpr double tiny = 1e-300;
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 - qab * x / qap;
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m < kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::isnan(delta)) break;
    if (std::fabs(delta - 1.0) <= 2.5e-16) {
      // A long fraction is summed again from its tail: the forward products
      // gather rounding errors that the backward recurrence does not.
      value = m < 20 ? h : backwardFraction(x, a, b, m + 10);
      return special::PairStatus::Ok;
    }
  }
  return special::PairStatus::NotConverged;
}

// The power series of I_x(a, b) for a < 1 and small b x: with
// U = x^a / (a B(a, b)) and S = sum (1-b)_n / n! x^n / (a + n), I = U (1 + a S)
// and 1 - I = -expm1(log U) - U a S, so that neither side loses digits when
// I is close to 1.
void smallShapeSeries(double a, double b, double x, double& w, double& w1) {
  double c = 1.0;
  double sum = 0.0;
  for (int n = 1; n < 2000; ++n) {
    c *= (n - b) * x / n;
    const double term = c / (a + n);
    sum += term;
    if (std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
  }
  const double ratio = special::logGammaRatio(b, a);
  const double logU = a * std::log(x) - (special::logGammaOnePlus(a) - ratio);
  const double u = special::smallShapePower(a, x, -ratio, logU);
  w = u * (1.0 + a * sum);
  w1 = -std::expm1(logU) - u * a * sum;
}

// zeta(2k) for the coefficients of the large-shape expansion.
double zetaEven(int k) {
  static constexpr double table[] = {1.6449340668482264, 1.0823232337111381, 1.0173430619844492,
                                     1.0040773561979444, 1.000994575127818,  1.000246086553308,
                                     1.0000612481350588, 1.0000152822594086, 1.000003817293265,
                                     1.0000009539620338, 1.0000002384505027, 1.000000059608189};
  if (k <= 12) return table[k - 1];
  return 1.0 + std::pow(2.0, -2.0 * k);
}

// s + e = u + v exactly.
void twoSum(double u, double v, double& s, double& e) {
  s = u + v;
  const double vv = s - u;
  e = (u - (s - vv)) + (v - vv);
}

// The small tail of the large-shape expansion is carried by e^-z with
// z = T t some hundreds, and the rounding of T, t and z alone moves it by
// 1e-13. The ratios are all computed at the rounded z; this factor carries
// them to the exact one, e^-z being taken as x^T by pow (rounded once) on
// x = 1 - y and T, each split into a double and its rest. It is 1 where the
// exponent is too small to matter or where the pieces leave the doubles.
double exponentCorrection(double a, double b, double y, double logX, double z) {
  constexpr double kSmallExponent = 30.0;
  constexpr double kSmallPrefactor = 1e-12;
  if (z <= kSmallExponent) return 1.0;
  double bm1 = 0.0;
  double bm1Low = 0.0;
  twoSum(b, -1.0, bm1, bm1Low);
  double tHigh = 0.0;
  double tLow = 0.0;
  twoSum(a, 0.5 * bm1, tHigh, tLow);
  tLow += 0.5 * bm1Low;
  // 1 - xHigh is exact for xHigh >= 1/2, and so is its difference from y.
  const double xHigh = 1.0 - y;
  const double xLow = (1.0 - xHigh) - y;
  const double exact = std::pow(xHigh, tHigh) * std::exp(tHigh * std::log1p(xLow / xHigh) + tLow * logX);
  if (!(exact > 1e-305)) return 1.0;
  // The prefactor z^b e^-z / Gamma(b + 1) as the ratios took it, against the
  // same with e^-z exact; z^b / Gamma(b + 1) must keep its digits on its own.
  const double power = b * std::log(z) - logGammaRational(b + 1.0);
  if (std::fabs(power) > 100.0) return 1.0;
  // Only a small prefactor carries the whole sum: near the mean the ratio
  // Q(b, z) is of order 1 and owes nothing to e^-z.
  const double taken = special::gammaPrefactor(b, z);
  if (!(taken > 1e-305) || taken > kSmallPrefactor) return 1.0;
  return exact * std::exp(power) / taken;
}

// I_x(a, b) for a much larger than b and x near 1. With t = -log x,
// (1 - e^-t)^(b-1) = e^(-(b-1)t/2) t^(b-1) (sinh(t/2)/(t/2))^(b-1), and the
// last factor's power series sum c_n t^2n turns the integral into
// I = Gamma(a+b)/(Gamma(a) T^b) sum c_n (b)_2n Q(b + 2n, T t) / T^2n with
// T = a + (b-1)/2, an asymptotic series in 1/T (the expansion behind
// DiDonato and Morris's BGRAT). The series is summed until its terms, the
// coefficients times the incomplete gamma ratios, fall below the rounding
// of the sum: the ratios Q(b + 2n, T t) grow with n by far more than the
// coefficients fall when I is small, so the coefficients alone do not say
// when to stop. This keeps I to some 1e-14 relative where the coefficients
// alone left 5 to 8 digits.
special::PairStatus largeShapeExpansion(double a, double b, double y, double& w, double& w1) {
  constexpr int kMaxN = 120;
  constexpr double kNegligible = 1e-17;
  const double t = a + 0.5 * (b - 1.0);
  const double logX = std::log1p(-y);
  const double z = -t * logX;
  const double logFactor = (a - 0.5) * std::log1p(b / a) - b + b * std::log1p(0.5 * (b + 1.0) / t) +
                           special::stirlingError(a + b) - special::stirlingError(a);
  const double factor = std::exp(logFactor);

  // h[n] = c_n (b)_2n / T^2n, the coefficients of the incomplete gamma
  // ratios, made one at a time; g[n] are the coefficients of the log of the
  // sinh factor.
  double g[kMaxN + 1];
  double c[kMaxN + 1];
  c[0] = 1.0;
  double pochhammer = 1.0;
  const double twoPiSquared = 4.0 * M_PI * M_PI;
  double power = 1.0;
  const auto coefficient = [&](int n) {
    power /= twoPiSquared;
    g[n] = (n % 2 == 1 ? 1.0 : -1.0) * zetaEven(n) * power / n;
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) sum += k * g[k] * c[n - k];
    c[n] = (b - 1.0) * sum / n;
    pochhammer *= (b + 2.0 * n - 2.0) * (b + 2.0 * n - 1.0) / (t * t);
    return c[n] * pochhammer;
  };

  double p0 = 0.0;
  double q0 = 1.0;
  if (special::incompleteGammaPair(b, z, p0, q0) != special::PairStatus::Ok)
    return special::PairStatus::NotConverged;
  // D_k = z^(b+k) e^-z / Gamma(b + k + 1), the steps between neighbouring
  // ratios: Q(b + k + 1, z) = Q(b + k, z) + D_k.
  double dk = special::gammaPrefactor(b, z);
  int k = 0;
  const auto nextStep = [&]() {
    const double step = dk;
    ++k;
    dk *= z / (b + k);
    return step;
  };

  if (q0 <= p0) {
    // Q(b + 2n, z) grows with n: summed upwards.
    double q = q0;
    double sum = q0;
    for (int n = 1; n <= kMaxN; ++n) {
      const double h = coefficient(n);
      q += nextStep();
      q += nextStep();
      const double term = h * q;
      sum += term;
      if (std::fabs(term) <= kNegligible * std::fabs(sum)) {
        w = factor * sum * exponentCorrection(a, b, y, logX, z);
        w1 = 1.0 - w;
        return special::PairStatus::Ok;
      }
    }
    return special::PairStatus::NotConverged;
  }

  // P(b + 2n, z) falls with n, and so do the coefficients: they are taken
  // until they no longer matter, P is taken directly at the top and the
  // series summed downwards.
  double h[kMaxN + 1];
  h[0] = 1.0;
  int count = 0;
  for (int n = 1; n <= kMaxN && count == 0; ++n) {
    h[n] = coefficient(n);
    if (std::fabs(h[n]) <= kNegligible) count = n + 1;
  }
  if (count == 0) return special::PairStatus::NotConverged;
  double d[2 * kMaxN + 2];
  for (int j = 0; j < 2 * count; ++j) d[j] = nextStep();
  double p = 0.0;
  double unused = 0.0;
  if (special::incompleteGammaPair(b + 2.0 * (count - 1), z, p, unused) != special::PairStatus::Ok) {
    return special::PairStatus::NotConverged;
  }
  double sum = h[count - 1] * p;
  for (int n = count - 2; n >= 0; --n) {
    p += d[2 * n] + d[2 * n + 1];
    sum += h[n] * p;
  }
  w1 = factor * sum;
  w = 1.0 - w1;
  return special::PairStatus::Ok;
}

bool isLargeShapeCase(double a, double b, double y) {
  return a >= 1000.0 && y <= 0.5 && b * b * b <= 1e-3 * a * a;
}

}  // namespace

namespace special {

PairStatus incompleteBetaPair(double a, double b, double x, double y, double& w, double& w1) {
  if (x <= 0.0) {
    w = 0.0;
    w1 = 1.0;
    return PairStatus::Ok;
  }
  if (y <= 0.0) {
    w = 1.0;
    w1 = 0.0;
    return PairStatus::Ok;
  }
  if (isLargeShapeCase(a, b, y)) return largeShapeExpansion(a, b, y, w, w1);
  if (isLargeShapeCase(b, a, x)) return largeShapeExpansion(b, a, x, w1, w);
  if (a < 1.0 && x <= 0.5 && b * x <= 1.0) {
    smallShapeSeries(a, b, x, w, w1);
    return PairStatus::Ok;
  }
  if (b < 1.0 && y <= 0.5 && a * y <= 1.0) {
    smallShapeSeries(b, a, y, w1, w);
    return PairStatus::Ok;
  }
  const double prefactor = betaPrefactor(a, b, x, y);
  double fraction = 0.0;
  if (x * (a + b + 2.0) < a + 1.0) {
    const PairStatus status = continuedFraction(x, a, b, fraction);
    if (status != PairStatus::Ok) return status;
    w = prefactor * fraction / a;
    w1 = 1.0 - w;
    return PairStatus::Ok;
  }
  const PairStatus status = continuedFraction(y, b, a, fraction);
  if (status != PairStatus::Ok) return status;
  w1 = prefactor * fraction / b;
  w = 1.0 - w1;
  return PairStatus::Ok;
}

}  // namespace special

double betaContinuedFraction(double x, double a, double b) {
  if (isNA(x) || isNA(a) || isNA(b) || threadErrorPending()) return NA;
  double value = 0.0;
  if (continuedFraction(x, a, b, value) != special::PairStatus::Ok) {
    threadErrorSet(errorcode::kLossOfPrecision);
    return NA;
  }
  return value;
}

double incompleteBetaRatio(double x, double a, double b, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(a) != 0 || checkArgPositive(b) != 0 || checkArgProbability(x) != 0) return NA;
  double w = 0.0;
  double w1 = 1.0;
  if (special::incompleteBetaPair(a, b, x, 1.0 - x, w, w1) != special::PairStatus::Ok) {
    threadErrorSet(errorcode::kLossOfPrecision);
    return NA;
  }
  return upper != 0 ? w1 : w;
}

double inverseIncompleteBeta(double p, double a, double b, int32_t* mirrored) {
  if (mirrored != nullptr) *mirrored = 0;
  if (threadErrorPending()) return NA;
  if (checkArgPositive(a) != 0 || checkArgPositive(b) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  const bool swap = p > 0.5;
  const double target = swap ? 1.0 - p : p;
  const double pp = swap ? b : a;
  const double qq = swap ? a : b;
  const double beta = logBeta(pp, qq);
  if (isNA(beta) || threadErrorPending()) return NA;

  // Starting value of AS 109 (Cran, Martin and Thomas).
  double r = std::sqrt(-2.0 * std::log(target));
  double y = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r);
  double x;
  if (pp > 1.0 && qq > 1.0) {
    r = (y * y - 3.0) / 6.0;
    const double s = 1.0 / (2.0 * pp - 1.0);
    const double t = 1.0 / (2.0 * qq - 1.0);
    const double h = 2.0 / (s + t);
    const double w = y * std::sqrt(h + r) / h - (t - s) * (r + 0.8333333333333334 - 2.0 / (3.0 * h));
    x = pp / (pp + qq * std::exp(2.0 * w));
  } else {
    r = 2.0 * qq;
    double t = 1.0 / (9.0 * qq);
    t = r * std::pow(1.0 - t + y * std::sqrt(t), 3);
    if (t <= 0.0) {
      x = 1.0 - std::exp((std::log((1.0 - target) * qq) + beta) / qq);
    } else {
      t = (4.0 * pp + r - 2.0) / t;
      x = t <= 1.0 ? std::exp((std::log(target * pp) + beta) / pp) : 1.0 - 2.0 / (t + 1.0);
    }
  }
  if (!(x > 1e-300)) x = 1e-300;
  if (!(x < 1.0 - 1e-16)) x = 1.0 - 1e-16;

  // Newton steps in u = log(x / (1 - x)), where both ends keep their digits.
  bool failed = false;
  const auto atXY = [&](double xu, double yu) {
    double lower = 0.0;
    double complement = 1.0;
    if (special::incompleteBetaPair(pp, qq, xu, yu, lower, complement) != special::PairStatus::Ok) {
      failed = true;
      return special::TailPoint{NA, NA};
    }
    // dI/du = x (1 - x) times the density.
    return special::TailPoint{lower, special::betaPrefactor(pp, qq, xu, yu)};
  };
  const auto evaluate = [&](double u) { return atXY(1.0 / (1.0 + std::exp(-u)), 1.0 / (1.0 + std::exp(u))); };
  int beyond = 0;
  const double u = special::solveTail(evaluate, target, true, std::log(x) - std::log1p(-x), &beyond);
  if (failed) {
    threadErrorSet(errorcode::kLossOfPrecision);
    return NA;
  }
  if (isNA(u)) {
    if (beyond >= 0) return NA;
    // The solution of the solved problem lies below the doubles: x = 0, or
    // x = 1 when mirrored, whose mirrored form is 0.
    if (!swap) return 0.0;
    if (mirrored == nullptr) return 1.0;
    *mirrored = 1;
    return 0.0;
  }
  // The smaller of x and 1 - x holds the digits: it is refined, the other
  // follows from it.
  double solution = 1.0 / (1.0 + std::exp(-u));
  double complement = 1.0 / (1.0 + std::exp(u));
  if (solution <= 0.5) {
    solution = special::refineInX(solution, target, atXY(solution, 1.0 - solution), solution * (1.0 - solution));
    complement = 1.0 - solution;
  } else {
    complement = special::refineInX(complement, target, atXY(1.0 - complement, complement),
                                    -complement * (1.0 - complement));
    solution = 1.0 - complement;
  }
  if (failed) {
    threadErrorSet(errorcode::kLossOfPrecision);
    return NA;
  }
  if (!swap) return solution;
  if (mirrored != nullptr) {
    *mirrored = 1;
    return solution;
  }
  return complement;
}

double betaDensity(double x, double a, double b) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (x <= 0.0 || x >= 1.0) return 0.0;
  if (checkArgPositive(a) != 0 || checkArgPositive(b) != 0) return NA;
  const double y = 1.0 - x;
  const double r = special::betaPrefactor(a, b, x, y) / (x * y);
  return isNA(r) ? NA : r;
}

double betaCdf(double x, double a, double b) { return incompleteBetaRatio(x, a, b, 0); }

double betaQuantile(double p, double a, double b) { return inverseIncompleteBeta(p, a, b); }

double betaRandom(double a, double b) {
  if (threadErrorPending()) return NA;
  return betaQuantile(currentRandomGenerator().nextUniform(), a, b);
}

}  // namespace tamrix
