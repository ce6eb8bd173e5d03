#pragma once
// Helpers shared by the special functions and distributions of this folder:
// the pieces from which their prefactors are formed without cancellation, the
// incomplete gamma and beta ratios as complementary pairs, and the root finder
// behind the quantiles.

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix::special {

// t - log(1 + t), accurate for small t (t > -1).
double xMinusLog1p(double t);

// The error of Stirling's formula: log Gamma(a) - ((a - 1/2) log a - a + log(2 pi)/2).
double stirlingError(double a);

// log Gamma(1 + a) for a > -1/2, accurate relative to its value for small a.
double logGammaOnePlus(double a);

// log(Gamma(a + b) / Gamma(a)) through Stirling's formula, exact for large a.
double logGammaRatio(double a, double b);

// log B(a, b) from Stirling's formula and its error, without the cancellation
// of three log-gamma values.
double logBetaAccurate(double a, double b);

// log(x^a (1-x)^b / B(a, b)) with y = 1 - x given separately so that neither
// side loses digits near 0 or 1.
double logBetaPrefactor(double a, double b, double x, double y);

// x^a (1-x)^b / B(a, b) itself, y = 1 - x. Far out in the double's range
// exp of its logarithm L carries the rounding of L, |L| eps: where the powers
// and B(a, b) are doubles of the normal range and log B(a, b) is the
// smaller, their product instead (each rounded once).
double betaPrefactor(double a, double b, double x, double y);

// x^a e^-x / Gamma(a + 1), by the same rule: the powers' product where
// log Gamma(a + 1) is the smaller.
double gammaPrefactor(double a, double x);

// x^a / Gamma(a + 1) times exp(-c) for a small shape (log Gamma(1 + a) and c
// moderate): exp of its logarithm e = a log x - log Gamma(1 + a) - c, or the
// power's product where that holds more digits.
double smallShapePower(double a, double x, double c, double e);

// Status of the pair routines: the values are valid, or the iteration did not
// converge (the caller raises error 63).
enum class PairStatus { Ok, NotConverged };

// P(a, x) and Q(a, x) = 1 - P(a, x) for a > 0 and x >= 0, each to full
// relative accuracy.
[[nodiscard]] PairStatus incompleteGammaPair(double a, double x, double& p, double& q);

// I_x(a, b) and 1 - I_x(a, b) for a, b > 0 and x + y = 1, each to full
// relative accuracy.
[[nodiscard]] PairStatus incompleteBetaPair(double a, double b, double x, double y, double& w, double& w1);

// One evaluation of a tail probability and its derivative in the solver's
// variable u.
struct TailPoint {
  double tail;
  double slope;
};

// The solver's answer x = g(u) (exp(u), or the logistic of u) carries the
// rounding of u, |u| eps relative, which a quantile far out magnifies: one
// Newton step in x itself, from the tail at x and its slope d tail / du
// there (dx/du given), taken where it corrects that rounding alone.
inline double refineInX(double x, double target, const TailPoint& point, double dxdu) {
  if (isNA(point.tail) || isNA(point.slope) || !(point.slope != 0.0) || !std::isfinite(x)) return x;
  const double step = (point.tail - target) / point.slope * dxdu;
  return std::fabs(step) <= 1e-10 * std::fabs(x) ? x - step : x;
}

// Finds u with tail(u) = target by Newton steps on log(tail), kept inside a
// bracket that every evaluation narrows; `increasing` tells the direction of
// the tail in u. Starts at u0; either end of the search may be infinite.
// Returns NA when an evaluation gives NA, and also when the bracket closes
// without the tail reaching the target, which happens only where the answer
// lies beyond the range of doubles (`beyond` then tells which end: -1 below,
// +1 above).
template <class Evaluate>
double solveTail(Evaluate evaluate, double target, bool increasing, double u0, int* beyond = nullptr) {
  const double logTarget = std::log(target);
  double lo = -INFINITY;
  double hi = INFINITY;
  double u = u0;
  double stride = 1.0;
  if (beyond != nullptr) *beyond = 0;
  for (int iteration = 0; iteration < 400; ++iteration) {
    const TailPoint point = evaluate(u);
    if (isNA(point.tail)) return NA;
    if (point.tail == target) return u;
    const bool below = point.tail < target;
    if (below == increasing) {
      lo = u;
    } else {
      hi = u;
    }
    const double miss = point.tail > 0 ? std::log(point.tail) - logTarget : -INFINITY;
    double next = NA;
    if (point.tail > 0 && point.slope != 0 && !isNA(point.slope)) next = u - miss * point.tail / point.slope;
    const bool newton = next > lo && next < hi;
    if (!newton) {
      if (std::isfinite(lo) && std::isfinite(hi)) {
        next = 0.5 * (lo + hi);
      } else {
        stride *= 2.0;
        next = std::isfinite(lo) ? lo + stride : hi - stride;
      }
    }
    // Done when the step is at the rounding of u, or a little above it once
    // the tail matches the target to its own rounding. A Newton step from a
    // point whose log tail misses by under 1e-8 leaves a miss of the order of
    // its square, so it is the last.
    const double scale = std::fmax(1.0, std::fabs(u));
    const double step = std::fabs(next - u);
    if (newton && std::fabs(miss) <= 1e-8) return next;
    const bool closed = step <= 4e-16 * scale || (step <= 4e-15 * scale && std::fabs(miss) <= 4e-15) ||
                        (std::isfinite(lo) && std::isfinite(hi) && hi - lo <= 4e-16 * scale);
    if (closed) {
      if (std::fabs(miss) <= 1e-6) return next;
      if (beyond != nullptr) *beyond = (u < 0) ? -1 : 1;
      return NA;
    }
    u = next;
  }
  return u;
}

}  // namespace tamrix::special
