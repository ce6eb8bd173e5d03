#pragma once
// Helpers shared by the special functions and distributions of this folder:
// the pieces from which their prefactors are formed without cancellation, the
// incomplete gamma and beta ratios as complementary pairs, and the root finder
// behind the quantiles.

#include <cmath>
#include <limits>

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

// x^a e^-x / Gamma(a + 1).
double gammaPrefactor(double a, double x);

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

// Finds u with tail(u) = target by Newton steps on log(tail), kept inside a
// bracket that every evaluation narrows; `increasing` tells the direction of
// the tail in u. Starts at u0 within (lo, hi); either end may be infinite.
// Returns NA when an evaluation gives NA.
template <class Evaluate>
double solveTail(Evaluate evaluate, double target, bool increasing, double u0, double lo, double hi) {
  const double logTarget = std::log(target);
  double u = u0;
  if (!(u > lo && u < hi)) u = std::isfinite(lo) && std::isfinite(hi) ? 0.5 * (lo + hi) : (std::isfinite(lo) ? lo + 1 : hi - 1);
  double stride = 1.0;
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
    double next = NA;
    if (point.tail > 0 && point.slope != 0 && !isNA(point.slope)) {
      next = u - (std::log(point.tail) - logTarget) * point.tail / point.slope;
    }
    if (!(next > lo && next < hi)) {
      if (std::isfinite(lo) && std::isfinite(hi)) {
        next = 0.5 * (lo + hi);
      } else {
        stride *= 2.0;
        next = std::isfinite(lo) ? lo + stride : hi - stride;
      }
    }
    const double tolerance = 2e-15 * std::fmax(1.0, std::fabs(u));
    if (std::fabs(next - u) <= tolerance) return next;
    if (std::isfinite(lo) && std::isfinite(hi) && hi - lo <= tolerance) return 0.5 * (lo + hi);
    u = next;
  }
  return u;
}

}  // namespace tamrix::special
