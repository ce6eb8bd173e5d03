#include "stats/distributions/studentized_range.h"

#include <array>
#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/log_gamma_rational.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr double kRangeInvSqrt2Pi = 0.3989422804014327;
constexpr double kLog2 = 0.69314718055994530942;
constexpr double kSqrt2 = 1.4142135623730951;

// The 16-point Gauss-Legendre rule on [-1, 1]: its positive nodes from the
// largest down, and their weights.
constexpr std::array<double, 8> kNodes = {0.9894009349916499, 0.9445750230732326, 0.8656312023878318,
                                          0.755404408355003,  0.6178762444026438, 0.45801677765722737,
                                          0.2816035507792589, 0.09501250983763744};
constexpr std::array<double, 8> kWeights = {0.027152459411754096, 0.062253523938647894, 0.09515851168249279,
                                            0.12462897125553388,  0.14959598881657674,  0.16915651939500254,
                                            0.18260341504492358,  0.1894506104550685};

// Node i (0 to 15) in ascending order and its weight.
double node(int32_t i) {
  return i < 8 ? -kNodes[static_cast<size_t>(i)] : kNodes[static_cast<size_t>(15 - i)];
}
double weight(int32_t i) { return kWeights[static_cast<size_t>(i < 8 ? i : 15 - i)]; }

bool anyNA(double a, double b, double c) { return isNA(a) || isNA(b) || isNA(c); }

// The upper normal tail, with its relative accuracy far out.
double upperNormal(double x) { return 0.5 * std::erfc(x / kSqrt2); }

// The normal probability between lo and hi (hi > 0): from the upper tails when
// both ends are above zero, so that only the width itself can cancel.
double massBetween(double lo, double hi) {
  if (lo >= 0.0) return upperNormal(lo) - upperNormal(hi);
  return 0.5 * (std::erf(hi / kSqrt2) + std::erf(-lo / kSqrt2));
}

// 16-point Gauss-Legendre sum of f over [lo, hi].
template <typename F>
double panel(const F& f, double lo, double hi) {
  const double mid = 0.5 * (lo + hi);
  const double half = 0.5 * (hi - lo);
  double sum = 0.0;
  for (int32_t i = 0; i < 16; ++i) sum += weight(i) * f(mid + half * node(i));
  return sum * half;
}

// P(range of cc standard normals >= w), integrated as it stands rather than
// as 1 minus the probability below: with the smallest mean at x and
// Q the upper normal tail, cc phi(x) [Q(x)^(cc-1) - (Q(x) - Q(x+w))^(cc-1)].
// For large w the integrand is a bell of width 1/sqrt(2) about -w/2, and
// beyond 8.5 of it the rest is below e^-72 of its top.
double rangeAbove(double w, double cc) {
  const double n = cc - 1.0;
  const auto integrand = [&](double x) {
    const double qx = upperNormal(x);
    if (qx <= 0.0) return 0.0;
    const double ratio = upperNormal(x + w) / qx;
    return std::exp(-0.5 * x * x) * std::pow(qx, n) * -std::expm1(n * std::log1p(-ratio));
  };
  const double lo = -0.5 * w - 8.5;
  const double hi = 8.5;
  const auto pieces = static_cast<int32_t>(std::ceil(hi - lo));
  const double width = (hi - lo) / pieces;
  double sum = 0.0;
  for (int32_t k = 0; k < pieces; ++k) sum += panel(integrand, lo + k * width, lo + (k + 1) * width);
  return std::fmin(1.0, cc * kRangeInvSqrt2Pi * sum);
}

// P(largest of rr ranges >= w) = 1 - (1 - rangeAbove)^rr.
double largestRangeAbove(double w, double rr, double cc) {
  const double u = rangeAbove(w, cc);
  return rr == 1.0 ? u : -std::expm1(rr * std::log1p(-u));
}

// P(Q > q) as the integral over v, the standard error in units of sigma
// (v^2 df chi-square on df), of its density times largestRangeAbove(q v):
// no difference from 1 is taken, so far tails keep their digits. The
// integrand is a single hump; its top and width are found first and panels
// of that width laid out from the top until they add nothing. Returns NA
// when the panels do not settle.
double upperTail(double q, double rr, double cc, double df) {
  const double f2 = df / 2.0;
  const double logNorm = kLog2 + f2 * std::log(f2) - logGammaRational(f2);
  const auto logIntegrand = [&](double v) {
    const double tail = largestRangeAbove(q * v, rr, cc);
    return (df - 1.0) * std::log(v) - f2 * v * v + std::log(tail);
  };
  const auto integrand = [&](double v) { return v > 0.0 ? std::exp(logNorm + logIntegrand(v)) : 0.0; };

  // The top by golden-section search: the density of v peaks below 1 and the
  // tail only moves the hump down.
  constexpr double kGolden = 0.6180339887498949;
  double a = 0.0;
  double b = 1.5;
  double c = b - kGolden * (b - a);
  double d = a + kGolden * (b - a);
  double fc = logIntegrand(c);
  double fd = logIntegrand(d);
  for (int32_t i = 0; i < 80 && b - a > 1e-7; ++i) {
    if (fc >= fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = logIntegrand(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = logIntegrand(d);
    }
  }
  const double top = 0.5 * (a + b);
  // The width from the curvature of the log at the top.
  const double h = 1e-3 * std::fmax(top, 1e-3);
  double width = NA;
  if (top > h) {
    const double curvature =
        (logIntegrand(top + h) - 2.0 * logIntegrand(top) + logIntegrand(top - h)) / (h * h);
    if (curvature < 0.0 && std::isfinite(curvature)) width = 1.0 / std::sqrt(-curvature);
  }
  if (isNA(width) || !(width > 0.0)) width = std::fmax(top, 0.05);
  width = std::fmin(width, 0.25);

  constexpr int32_t kMaxPanels = 400;
  double total = 0.0;
  double right = top;
  int32_t used = 0;
  bool settledRight = false;
  for (int32_t k = 0; k < kMaxPanels; ++k, ++used) {
    const double part = panel(integrand, right, right + width);
    right += width;
    total += part;
    if (k >= 3 && part <= 1e-17 * total) {
      settledRight = true;
      break;
    }
  }
  double left = top;
  for (int32_t k = 0; left > 0.0 && used < 2 * kMaxPanels; ++k, ++used) {
    const double next = std::fmax(0.0, left - width);
    const double part = panel(integrand, next, left);
    left = next;
    total += part;
    if (k >= 3 && part <= 1e-17 * total) break;
  }
  if (!settledRight || used >= 2 * kMaxPanels) return NA;
  return std::fmin(1.0, total);
}

}  // namespace

double studentizedRangeInner(double w, double rr, double cc) {
  if (threadErrorPending() || anyNA(w, rr, cc)) return NA;
  const double h = w / 2.0;
  if (h > 8.0) return 1.0;
  // The range is below w whenever all cc means lie within h of zero. No term
  // is dropped for being small: far in the lower tail the small terms are
  // all there is, and powers too small to hold go to zero by themselves.
  double pr = std::pow(std::erf(h / kSqrt2), cc);

  // The rest: the smallest mean at ac beyond h, the others within w above it.
  const int32_t pieces = w > 3.0 ? 2 : 3;
  const double width = (8.0 - h) / pieces;
  double lo = h;
  for (int32_t piece = 0; piece < pieces; ++piece, lo += width) {
    const double a = lo + width / 2.0;
    const double b = width / 2.0;
    double sum = 0.0;
    for (int32_t i = 0; i < 16; ++i) {
      const double ac = a + b * node(i);
      if (ac * ac > 60.0) break;
      sum += weight(i) * std::exp(-ac * ac / 2.0) * std::pow(massBetween(ac - w, ac), cc - 1.0);
    }
    pr += sum * 2.0 * b * cc * kRangeInvSqrt2Pi;
  }
  if (threadErrorPending()) return NA;
  pr = std::pow(pr, rr);
  return pr >= 1.0 ? 1.0 : pr;
}

double studentizedRangeCdf(double q, double rr, double cc, double df, int32_t upper) {
  if (threadErrorPending() || anyNA(q, rr, cc) || isNA(df)) return NA;
  if (q <= 0.0) return upper != 0 ? 1.0 : 0.0;
  if (rr < 1.0 || cc < 2.0 || df < 2.0) return NA;
  if (cc == 2.0 && rr == 1.0) {
    // The range of two means is |t| times the square root of 2.
    const double t = studentTTwoSidedProb(q / kSqrt2, df);
    if (isNA(t)) return NA;
    return upper != 0 ? t : 1.0 - t;
  }
  if (upper != 0) {
    // The upper tail directly, never as 1 minus the lower one.
    const double tail = df > 25000.0 ? largestRangeAbove(q, rr, cc) : upperTail(q, rr, cc, df);
    if (isNA(tail)) {
      threadErrorSet(errorcode::kLossOfPrecision);
      return NA;
    }
    return tail;
  }
  if (df > 25000.0) return studentizedRangeInner(q, rr, cc);

  // The outer integral over the distribution of s, on intervals of length
  // 2u from 0 until an interval adds nothing.
  const double f2 = df / 2.0;
  const double unit = df <= 100.0 ? 1.0 : df <= 800.0 ? 0.5 : df <= 5000.0 ? 0.25 : 0.125;
  const double c = f2 * std::log(df) - df * kLog2 - logGammaRational(f2) + std::log(unit);
  // A node is skipped only when even an inner value of 1 could not change
  // the sum so far, so tiny lower tails keep their digits.
  double total = 0.0;
  bool settled = false;
  for (int32_t interval = 1; interval <= 50; ++interval) {
    const double t = (2.0 * interval - 1.0) * unit;
    double sum = 0.0;
    for (int32_t i = 0; i < 16; ++i) {
      const double s = t + node(i) * unit;
      const double density = std::exp(c + (f2 - 1.0) * std::log(s) - s * df / 4.0);
      if (density <= 1e-17 * (total + sum)) continue;
      sum += weight(i) * density * studentizedRangeInner(q * std::sqrt(s / 2.0), rr, cc);
    }
    if (interval * unit >= 1.0 && sum <= 1e-14 * total) {
      settled = true;
      break;
    }
    total += sum;
  }
  if (isNA(total)) return NA;
  if (!settled) threadErrorSet(errorcode::kLossOfPrecision);
  if (total > 1.0) total = 1.0;
  return total;
}

double studentizedRangeStart(double p, double cc, double df) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || isNA(cc) || isNA(df)) return NA;
  if (cc <= 1.0 || df <= 1.0) return NA;
  const double ps = 0.5 - 0.5 * p;
  const double y = std::sqrt(std::log(1.0 / (ps * ps)));
  double t =
      y +
      ((((-0.0000453642210148 * y - 0.204231210125) * y - 0.342242088547) * y - 1.0) * y + 0.322232421088) /
          ((((0.0038560700634 * y + 0.10353775285) * y + 0.531103462366) * y + 0.588581570495) * y +
           0.099348462606);
  if (df < 120.0) t += (t * t * t + t) / df / 4.0;
  double s = 0.8832 - 0.2368 * t;
  if (df < 120.0) s += -1.214 / df + 1.208 * t / df;
  return t * (s * std::log(cc - 1.0) + 1.4142);
}

double studentizedRangeQuantile(double p, double rr, double cc, double df, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (checkArgProbability(p) != 0 || anyNA(rr, cc, df)) return NA;
  if (rr < 1.0 || cc < 2.0 || df < 2.0) return NA;
  const double o = upper != 0 ? 1.0 - p : p;
  if (o == 0.0) return 0.0;
  if (o == 1.0) return NA;
  if (cc == 2.0 && rr == 1.0) {
    const double t = studentTQuantile(o / 2.0 + 0.5, df);
    return isNA(t) ? NA : std::fabs(t) * kSqrt2;
  }
  const auto cdf = [&](double x) { return studentizedRangeCdf(x, rr, cc, df, 0); };
  double x0 = studentizedRangeStart(o, cc, df);
  double y0 = cdf(x0);
  if (isNA(y0) || y0 < 0.1) {
    x0 += 2.0;
    y0 = cdf(x0);
    if (isNA(y0)) return NA;
  }
  double x1 = y0 > o ? std::fmax(x0 - 1.0, 0.0) : x0 + 1.0;
  double y1 = cdf(x1);
  if (isNA(y1)) return NA;
  y1 -= o;
  y0 -= o;
  double x = x1;
  for (int32_t step = 0; step < 50; ++step) {
    x = x1 - y1 * (x1 - x0) / (y1 - y0);
    if (x < 0.0) x = 0.0;
    const double v = cdf(x);
    if (isNA(v) || isNA(x)) return NA;
    if (std::fabs(x - x1) < 0.0001) return x;
    x0 = x1;
    y0 = y1;
    x1 = x;
    y1 = v - o;
  }
  threadErrorSet(errorcode::kLossOfPrecision);
  return x;
}

}  // namespace tamrix
