#include "lang/solve/line_searcher.h"

#include <algorithm>
#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

bool opposite(double a, double b) { return (a <= 0.0 && b >= 0.0) || (a >= 0.0 && b <= 0.0); }

}  // namespace

bool LineSearcher::bracket(double& low, double& high, double& x, int32_t t) {
  const double start = x;
  const double f0 = objective(t);
  if (isNA(f0)) {
    x = start;
    return false;
  }
  if (f0 == 0.0) {
    low = high = start;
    return true;
  }
  // The nearest point on each side that kept the sign of f0.
  double below = start;
  double above = start;
  bool belowOpen = true;
  bool aboveOpen = true;
  double step = std::max(std::fabs(start) * 0.01, 0.01);
  for (int32_t k = 0; k < maxExpansions && (belowOpen || aboveOpen); ++k) {
    if (aboveOpen) {
      x = start + step;
      const double f = objective(t);
      if (isNA(f) || !std::isfinite(x)) {
        aboveOpen = false;
      } else if (opposite(f0, f)) {
        low = above;
        high = x;
        x = start;
        return true;
      } else {
        above = x;
      }
    }
    if (belowOpen) {
      x = start - step;
      const double f = objective(t);
      if (isNA(f) || !std::isfinite(x)) {
        belowOpen = false;
      } else if (opposite(f0, f)) {
        low = x;
        high = below;
        x = start;
        return true;
      } else {
        below = x;
      }
    }
    step *= 2.0;
  }
  x = start;
  return false;
}

bool LineSearcher::findRoot(double low, double high, double& x, int32_t t) {
  double a = low;
  double b = high;
  x = a;
  double fa = objective(t);
  if (isNA(fa)) return false;
  if (a == b || fa == 0.0) return true;
  x = b;
  double fb = objective(t);
  if (isNA(fb)) return false;
  if (fb == 0.0) return true;
  if (!opposite(fa, fb)) return false;
  double c = a;
  double fc = fa;
  double d = b - a;
  double e = d;
  for (int32_t i = 0; i < maxIterations; ++i) {
    if (!opposite(fb, fc) || fb * fc > 0.0) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol = 2.0 * 2.2e-16 * std::fabs(b) + 0.5 * tolerance * std::max(std::fabs(b), 1.0);
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0.0) break;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      // Inverse quadratic interpolation, or the secant when two points agree.
      const double s = fb / fa;
      double p;
      double q;
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        const double qa = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
        q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m;
        e = m;
      }
    } else {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0.0 ? tol : -tol);
    x = b;
    fb = objective(t);
    if (isNA(fb)) return false;
  }
  // The objective's last evaluation is at the root.
  if (x != b) {
    x = b;
    if (isNA(objective(t))) return false;
  }
  return std::fabs(0.5 * (c - b)) <= 2.0 * 2.2e-16 * std::fabs(b) + 0.5 * tolerance * std::max(std::fabs(b), 1.0) ||
         fb == 0.0;
}

}  // namespace tamrix
