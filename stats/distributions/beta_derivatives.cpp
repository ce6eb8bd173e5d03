/*
 * Computes derivatives of log B, of B and of the incomplete beta ratio, each picked by an integer
 * kind. The log derivatives come from digamma and trigamma differences; the other two functions
 * build on them, the ratio's also using its density or finite differences. A pending thread error
 * yields NA on entry, and computed results pass through one last error check.
 */
#include "stats/distributions/beta_derivatives.h"

#include <algorithm>
#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {


double badKind() {
  threadErrorSetWithTexts(errorcode::kInvalidParameter, vstring(), "derivative type");
  return NA;
}

// Catches an error raised by a nested call during the computation, so a number built from a failed
// term never gets out.
double settled(double r) { return threadErrorPending() || isNA(r) ? NA : r; }

}  // namespace

double betaLogDerivative(double a, double b, int32_t kind) {
  if (threadErrorPending()) return NA;
  double r = NA;
  switch (kind) {
    case 1: r = digamma(a) - digamma(a + b); break;
    case 2: r = digamma(b) - digamma(a + b); break;
    case 3: r = trigamma(a) - trigamma(a + b); break;
    // Only the log Gamma(a + b) term depends on both arguments.
    case 4: r = -trigamma(a + b); break;
    case 5: r = trigamma(b) - trigamma(a + b); break;
    default: return badKind();
  }
  return settled(r);
}

double betaFunctionDerivative(double a, double b, int32_t kind) {
  if (threadErrorPending()) return NA;
  const double beta = betaFunction(a, b);
  const auto l = [&](int32_t k) { return betaLogDerivative(a, b, k); };
  double r = NA;
  switch (kind) {
    case 1: r = beta * l(1); break;
    case 2: r = beta * l(2); break;
    case 3: {
      const double l1 = l(1);
      // From B = e^L, B'' = B (L'' + L'^2). At a = b = 1: 1 * (1 + 1) = 2.
      r = beta * (l(3) + l1 * l1);
      break;
    }
    case 4: r = beta * (l(4) + l(2) * l(1)); break;
    case 5: {
      const double l2 = l(2);
      r = beta * (l(5) + l2 * l2);
      break;
    }
    default: return badKind();
  }
  return settled(r);
}

double betaDerivative(double x, double p, double q, int32_t kind) {
  if (threadErrorPending()) return NA;
  if (checkArgPositive(p) != 0 || checkArgPositive(q) != 0 || checkArgProbability(x) != 0) return NA;
  // Must precede the divisions by x and 1 - x and the logs below; an unknown kind also gives 0
  // here, without an error.
  if (x == 0.0 || x == 1.0) return 0.0;
  const auto I = [&](double pp, double qq) { return incompleteBetaRatio(x, pp, qq, 0); };
  double d = NA;
  if (kind == 1 || kind == 4 || kind == 5 || kind == 6) {
    d = std::pow(1.0 - x, q - 1.0) * std::pow(x, p - 1.0) / betaFunction(p, q);
  }
  // For p = 2 the step is 2e-8; the floor keeps it at least 1e-16.
  const double hp = std::max(p, 1e-8) * 1e-8;
  const double hq = std::max(q, 1e-8) * 1e-8;
  double r = NA;
  switch (kind) {
    case 1: r = d; break;
    case 2: r = (I(p + hp, q) - I(p - hp, q)) / (2.0 * hp); break;
    case 3: r = (I(p, q + hq) - I(p, q - hq)) / (2.0 * hq); break;
    case 4: r = d * ((p - 1.0) / x - (q - 1.0) / (1.0 - x)); break;
    // The density times the x-derivative of its logarithm; kinds 5 and 6 do likewise for p and q.
    case 5: r = (std::log(x) - betaLogDerivative(p, q, 1)) * d; break;
    case 6: r = (std::log(1.0 - x) - betaLogDerivative(p, q, 2)) * d; break;
    case 7: {
      // Dividing by h squared magnifies rounding, hence the wider step: p = 1 gives 2e-4.
      const double h = 2.0 * std::sqrt(hp);
      const double mid = I(p, q);
      r = ((I(p + h, q) - mid) / h - (mid - I(p - h, q)) / h) / h;
      break;
    }
    case 8: {
      const double sp = std::sqrt(hp);
      const double sq = std::sqrt(hq);
      // Central differences in q at p + sp and p - sp, then differenced in p.
      r = ((I(p + sp, q + sq) - I(p + sp, q - sq)) / (2.0 * sq) -
           (I(p - sp, q + sq) - I(p - sp, q - sq)) / (2.0 * sq)) /
          (2.0 * sp);
      break;
    }
    case 9: {
      const double h = 2.0 * std::sqrt(hq);
      const double mid = I(p, q);
      r = ((I(p, q + h) - mid) / h - (mid - I(p, q - h)) / h) / h;
      break;
    }
    default: return badKind();
  }
  return settled(r);
}

}  // namespace tamrix
