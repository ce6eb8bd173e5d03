#include "runtime/global_constants.h"
#include "stats/distributions/sampling_distributions.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/special_internal.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

// The point r/(1 + r) of (0, 1) and its complement 1/(1 + r), both without
// cancellation, for a ratio r >= 0 that may be huge.
void splitRatio(double r, double& x, double& y) {
  if (r <= 1.0) {
    y = 1.0 / (1.0 + r);
    x = r * y;
  } else {
    const double inverse = 1.0 / r;
    x = 1.0 / (1.0 + inverse);
    y = inverse * x;
  }
}

// I_x(a, b) and its complement, raising error 63 when they do not converge.
bool betaPair(double a, double b, double x, double y, double& w, double& w1) {
  if (special::incompleteBetaPair(a, b, x, y, w, w1) == special::PairStatus::Ok) return true;
  threadErrorSet(errorcode::kLossOfPrecision);
  return false;
}

// P(T > t) for t >= 0 (through I_x(nu/2, 1/2) with x = nu/(nu + t^2)) and
// its complement.
bool tUpperPair(double t, double nu, double& upper, double& lower) {
  double x = 0.0;
  double y = 0.0;
  const double scaled = t / std::sqrt(nu);
  if (scaled > 1e100) {
    // Far beyond the doubles' squares: I_x(a, 1/2) = x^a / (a B(a, 1/2)) to
    // within a relative x, with log x = log nu - 2 log t.
    const double a = 0.5 * nu;
    const double w =
        std::exp(a * (std::log(nu) - 2.0 * std::log(t)) - std::log(a) - special::logBetaAccurate(a, 0.5));
    upper = 0.5 * w;
    lower = 1.0 - upper;
    return true;
  }
  splitRatio(1.0 / (scaled * scaled), x, y);
  if (t == 0.0) {
    x = 1.0;
    y = 0.0;
  }
  double w = 0.0;
  double w1 = 1.0;
  if (!betaPair(0.5 * nu, 0.5, x, y, w, w1)) return false;
  upper = 0.5 * w;
  lower = 0.5 + 0.5 * w1;
  return true;
}

// F's variable as the beta variable w = nu1 x/(nu1 x + nu2) and 1 - w.
void fToBeta(double x, double nu1, double nu2, double& w, double& v) { splitRatio(nu1 / nu2 * x, w, v); }

double fLogDensityTimesX(double x, double nu1, double nu2) {
  double w = 0.0;
  double v = 0.0;
  fToBeta(x, nu1, nu2, w, v);
  return special::logBetaPrefactor(0.5 * nu1, 0.5 * nu2, w, v);
}

// The quantile of a positive variable from its two tails: Newton steps in
// log x on the smaller tail. `tails` gives (lower, upper, x f(x)).
template <class Tails>
double positiveQuantile(double p, double start, Tails tails) {
  const bool upper = p > 0.5;
  const double target = upper ? 1.0 - p : p;
  bool failed = false;
  const auto atX = [&](double x) {
    double lower = 0.0;
    double complement = 1.0;
    double slope = 0.0;
    if (!tails(x, lower, complement, slope)) {
      failed = true;
      return special::TailPoint{NA, NA};
    }
    return upper ? special::TailPoint{complement, -slope} : special::TailPoint{lower, slope};
  };
  const auto evaluate = [&](double u) { return atX(std::exp(u)); };
  int beyond = 0;
  const double u = special::solveTail(evaluate, target, !upper, std::log(start), &beyond);
  if (failed) return NA;
  // A quantile below the least double is 0, as the distribution function is.
  if (isNA(u)) return beyond < 0 ? 0.0 : NA;
  const double x = std::exp(u);
  if (isNA(x)) return NA;
  const double refined = special::refineInX(x, target, atX(x), x);
  return failed ? NA : refined;
}

// The log of the t density, for nu > 0.
double tLogDensity(double x, double nu) {
  // log of Gamma((nu+1)/2) / (Gamma(nu/2) sqrt(nu pi)), in the form that
  // stays exact as nu grows.
  const double a = 0.5 * nu;
  const double constant = -a * special::xMinusLog1p(0.5 / a) - kHalfExactLogTwoPi +
                          special::stirlingError(a + 0.5) - special::stirlingError(a);
  const double scaled = std::fabs(x / std::sqrt(nu));
  // Past 1e150 the square leaves the doubles while 1 adds nothing to it.
  const double logTerm = scaled > 1e150 ? 2.0 * std::log(scaled) : std::log1p(scaled * scaled);
  return constant - (a + 0.5) * logTerm;
}

}  // namespace

double tDensity(double x, double nu) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(nu) != 0 || isNA(x)) return NA;
  const double g = tLogDensity(x, nu);
  if (g < -745.0) return 0.0;
  return std::exp(g);
}

double tCdf(double t, double nu, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (isNA(t)) return NA;
  if (checkArgPositive(nu) != 0) return NA;
  if (t == 0.0) return 0.5;
  double tail = 0.0;
  double rest = 1.0;
  if (!tUpperPair(std::fabs(t), nu, tail, rest)) return NA;
  // tail = P(T > |t|), rest = P(T <= |t|).
  if (t > 0) return upper != 0 ? tail : rest;
  return upper != 0 ? rest : tail;
}

double studentTTwoSidedProb(double t, double nu) {
  const double r = tCdf(std::fabs(t), nu, 1);
  return isNA(r) ? NA : 2.0 * r;
}

double studentTQuantile(double p, double nu) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(nu) != 0) return NA;
  if (p == 0.5) return 0.0;
  if (p == 0.0 || p == 1.0) return NA;
  const double q = p < 0.5 ? p : 1.0 - p;
  // About the centre a tail is about a half and holds the quantile only to
  // its absolute rounding; there the probability between 0 and t, |p - 1/2|
  // (exact), is I_w(1/2, nu/2) / 2 with w = t^2 / (nu + t^2).
  if (q > 0.25) {
    const double w = inverseIncompleteBeta(2.0 * std::fabs(p - 0.5), 0.5, 0.5 * nu);
    if (isNA(w)) return NA;
    const double t = std::sqrt(nu * w / (1.0 - w));
    return p < 0.5 ? -t : t;
  }
  // Start from the closed forms for one and two degrees of freedom, else from
  // the normal quantile's expansion in 1/nu (Abramowitz and Stegun 26.7.5).
  double start;
  if (nu == 1.0) {
    start = 1.0 / std::tan(M_PI * q);
  } else if (nu == 2.0) {
    start = (1.0 - 2.0 * q) / std::sqrt(2.0 * q * (1.0 - q));
  } else {
    const double z = -normalQuantile(q);
    const double z2 = z * z;
    const double g1 = (z2 + 1.0) * z / 4.0;
    const double g2 = ((5.0 * z2 + 16.0) * z2 + 3.0) * z / 96.0;
    const double g3 = (((3.0 * z2 + 19.0) * z2 + 17.0) * z2 - 15.0) * z / 384.0;
    const double g4 = ((((79.0 * z2 + 776.0) * z2 + 1482.0) * z2 - 1920.0) * z2 - 945.0) * z / 92160.0;
    start = z + (g1 + (g2 + (g3 + g4 / nu) / nu) / nu) / nu;
    if (!(start > 0)) start = z;
  }
  bool failed = false;
  const auto atT = [&](double t, double u) {
    double tail = 0.0;
    double rest = 1.0;
    if (!tUpperPair(t, nu, tail, rest)) {
      failed = true;
      return special::TailPoint{NA, NA};
    }
    // t f(t) in its log form: far out f(t) alone falls below the doubles.
    return special::TailPoint{tail, -std::exp(u + tLogDensity(t, nu))};
  };
  const auto evaluate = [&](double u) { return atT(std::exp(u), u); };
  // NA, as at p = 0 and 1, when the quantile lies beyond the doubles.
  const double u = special::solveTail(evaluate, q, false, std::log(start));
  if (failed || isNA(u)) return NA;
  const double t = std::exp(u);
  if (isNA(t)) return NA;
  const double refined = special::refineInX(t, q, atT(t, std::log(t)), t);
  if (failed) return NA;
  return p < 0.5 ? -refined : refined;
}

double chiSquareCdf(double x, double k, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(k) != 0 || checkArgNonNegative(x, 0) != 0) return NA;
  return upper != 0 ? incompleteGammaComplement(0.5 * k, 0.5 * x) : incompleteGammaRatio(0.5 * k, 0.5 * x);
}

double chiSquareUpperTail(double x, double k) { return chiSquareCdf(x, k, 1); }

double chiSquareQuantile(double p, double k) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(k) != 0) return NA;
  if (p == 1.0) return NA;
  if (p == 0.0) return 0.0;
  const double x = inverseIncompleteGamma(0.5 * k, p);
  return isNA(x) ? NA : 2.0 * x;
}

double fDensity(double x, double nu1, double nu2) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (checkArgPositive(nu1) != 0 || checkArgPositive(nu2) != 0) return NA;
  if (x <= 0.0) return 0.0;
  const double logDensity = fLogDensityTimesX(x, nu1, nu2) - std::log(x);
  if (logDensity < -745.0) return 0.0;
  if (logDensity > 709.0) {
    threadErrorSet(errorcode::kOverflow);
    return NA;
  }
  // The prefactor's value keeps the digits its logarithm loses far out in
  // the range; where it leaves the normal doubles, the logarithm serves.
  double w = 0.0;
  double v = 0.0;
  fToBeta(x, nu1, nu2, w, v);
  const double direct = special::betaPrefactor(0.5 * nu1, 0.5 * nu2, w, v) / x;
  return direct >= 1e-300 && std::isfinite(direct) ? direct : std::exp(logDensity);
}

double fDistCdf(double x, double nu1, double nu2, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (checkArgPositive(nu1) != 0 || checkArgPositive(nu2) != 0) return NA;
  if (x <= 0.0) return upper != 0 ? 1.0 : 0.0;
  double w = 0.0;
  double v = 0.0;
  fToBeta(x, nu1, nu2, w, v);
  double lower = 0.0;
  double complement = 1.0;
  if (!betaPair(0.5 * nu1, 0.5 * nu2, w, v, lower, complement)) return NA;
  return upper != 0 ? complement : lower;
}

double fDistUpperTail(double x, double nu1, double nu2) { return fDistCdf(x, nu1, nu2, 1); }

double fQuantile(double p, double nu1, double nu2) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || checkArgPositive(nu1) != 0 || checkArgPositive(nu2) != 0) return NA;
  if (p == 1.0) return NA;
  if (p == 0.0) return 0.0;
  // log F is roughly normal with variance 2 (1/nu1 + 1/nu2).
  const double start = std::exp(normalQuantile(p) * std::sqrt(2.0 / nu1 + 2.0 / nu2));
  return positiveQuantile(p, start, [&](double x, double& lower, double& complement, double& slope) {
    double w = 0.0;
    double v = 0.0;
    fToBeta(x, nu1, nu2, w, v);
    if (!betaPair(0.5 * nu1, 0.5 * nu2, w, v, lower, complement)) return false;
    slope = special::betaPrefactor(0.5 * nu1, 0.5 * nu2, w, v);
    return true;
  });
}

double gammaDensity(double x, double b, double c) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (checkArgPositive(b) != 0 || checkArgPositive(c) != 0) return NA;
  if (x <= 0.0) return 0.0;
  const double z = x / b;
  const double r = c * special::gammaPrefactor(c, z) / x;
  return isNA(r) ? NA : r;
}

double gammaCdf(double x, double b, double c) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (x <= 0.0) return 0.0;
  if (checkArgPositive(b) != 0) return NA;
  return incompleteGammaRatio(c, x / b);
}

double gammaQuantile(double p, double b, double c) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(b) != 0 || checkArgPositive(c) != 0 || checkArgProbability(p) != 0) return NA;
  if (p == 1.0) return NA;
  if (p == 0.0) return 0.0;
  const double x = inverseIncompleteGamma(c, p);
  return isNA(x) ? NA : b * x;
}

double chiSquareDensity(double x, double k) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  if (checkArgPositive(k) != 0) return NA;
  if (x <= 0.0) return 0.0;
  return gammaDensity(x, 2.0, 0.5 * k);
}

double studentTTestProbability(double a, double s, double df, double& z, int32_t kind) {
  z = NA;
  if (threadErrorPending()) return NA;
  if (isNA(a)) return NA;
  if (checkArgNonNegative(s, 0) != 0) return NA;
  if (!(s > 0.0)) return a == 0.0 ? 1.0 : 0.0;
  z = a / s;
  switch (kind) {
    case 0: return studentTTwoSidedProb(z, df);
    case 1: return tCdf(z, df, 1);
    case 2: return tCdf(z, df, 0);
    default: return NA;
  }
}

namespace {

double samplingUniformDraw() { return currentRandomGenerator().nextUniform(); }

}  // namespace

double tRandom(double nu) {
  if (threadErrorPending()) return NA;
  return studentTQuantile(samplingUniformDraw(), nu);
}

double chiSquareRandom(double k) {
  if (threadErrorPending()) return NA;
  return chiSquareQuantile(samplingUniformDraw(), k);
}

double fRandom(double nu1, double nu2) {
  if (threadErrorPending()) return NA;
  return fQuantile(samplingUniformDraw(), nu1, nu2);
}

double gammaRandom(double b, double c) {
  if (threadErrorPending()) return NA;
  return gammaQuantile(samplingUniformDraw(), b, c);
}

}  // namespace tamrix
