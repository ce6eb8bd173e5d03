/*
 * Finds a zero of a function of one variable, by two routes. ScalarNewtonSolver starts from one
 * point with bounded Newton steps, records a sign change when it meets one, and can then hand the
 * bracket to Brent's method through endNewtonPhase; the phases share the point, its value and the
 * slow-step count. It needs attach() first, then solve(), or start() and repeated iterate(). The
 * free functions split the work: bracketRoot widens an interval around a guess until the signs
 * differ, and brentRoot narrows it. They pass the trial point through the caller's x, so the
 * function must read that same variable.
 */
#include "stats/optimization/scalar_root.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kIntervalNotFound = 1007;
constexpr int32_t kNoSolution = 1031;
constexpr int32_t kBracketRounds = 500;
constexpr int32_t kBrentIterations = 5000;

// Raises `code` with "\r\n" and the message of the error pending before, if
// any, as its second text.
void raiseWithPendingMessage(int32_t code) {
  vstring detail;
  if (threadErrorPending()) {
    vstring message(formatThreadErrorMessage(false));
    detail.assign("\r\n").append(message);
  }
  threadErrorSetWithTexts(code, vstring(), detail);
}

}  // namespace

// Resets the tolerances and the iteration limit too, so a caller's own settings must come after
// this call. A null function is accepted here, but start() needs a real one.
void ScalarNewtonSolver::attach(ScalarFunction* function) {
  function_ = function;
  hasDerivative_ = function != nullptr && function->hasDerivative();
  xTolerance = 1e-12;
  fTolerance = 0.0;
  iterationLimit = 100;
}

// evaluate() returns true on failure. An NA result counts as a failure as well, while an infinite
// one passes as a value.
bool ScalarNewtonSolver::value(double x, double& out) {
  ++functionCount_;
  out = NA;
  if (function_->evaluate(out, x)) return false;
  return !isNA(out);
}

// derivative() is given no point, so value() at the same x must be the call just before; start()
// and newtonIteration() keep that order.
bool ScalarNewtonSolver::slope(double x, double fx, double& out) {
  if (hasDerivative_) {
    ++derivativeCount_;
    double dx = NA;
    if (function_->derivative(dx) || isNA(dx)) return false;
    out = dx;
    return true;
  }
  // The difference step is relative to x, except at zero, where a relative step would vanish. It
  // takes the sign of x, which the quotient allows for. If the point ahead has no value, as at the
  // edge of a domain, the one behind is tried.
  const double root = 8.0 * std::sqrt(kScalarEpsilon);
  const double h = x == 0.0 ? root : root * x;
  double fh = NA;
  if (value(x + h, fh)) {
    out = (fh - fx) / h;
  } else if (value(x - h, fh)) {
    out = (fh - fx) / -h;
  } else {
    return false;
  }
  return !isNA(out) && std::isfinite(out);
}

void ScalarNewtonSolver::start(double x0, double boundFactor) {
  iterations_ = functionCount_ = derivativeCount_ = 0;
  status_ = kRunning;
  x_ = x0;
  f_ = NA;
  d_ = NA;
  if (isNA(x0)) {
    status_ = kNAStart;
    return;
  }
  if (!value(x0, f_)) {
    status_ = kFunctionFailedAtStart;
    return;
  }
  if (!slope(x0, f_, d_)) {
    status_ = kDerivativeFailedAtStart;
    return;
  }
  newtonPhase_ = true;
  bracketFound_ = false;
  slow_ = 0;
  xa_ = xb_ = x0;
  fa_ = fb_ = f_;
  // The first bound on a step's length: with a factor of 1.5, x0 = 4 gives 6, and x0 = 0 gives
  // 1.5.
  bound_ = x0 == 0.0 ? boundFactor : boundFactor * std::fabs(x0);
  lastRatio_ = 1.0;
}

// Running out of iterations leaves the status at kRunning and returns false.
bool ScalarNewtonSolver::solve(double x0) {
  start(x0, 1.5);
  while (iterations_ < iterationLimit && status_ == kRunning) iterate();
  return status_ == kConvergedOnStep || status_ == kConvergedOnValue;
}

void ScalarNewtonSolver::iterate() {
  if (status_ != kRunning) return;
  if (newtonPhase_) {
    newtonIteration();
  } else {
    bracketIteration();
  }
  ++iterations_;
}

void ScalarNewtonSolver::endNewtonPhase() {
  newtonPhase_ = false;
  // The current point is the bracket end with the smaller |f|; the other end
  // is the contrapoint.
  if (std::fabs(fa_) < std::fabs(fb_)) {
    x_ = xa_;
    f_ = fa_;
    xc_ = xb_;
    fc_ = fb_;
  } else {
    x_ = xb_;
    f_ = fb_;
    xc_ = xa_;
    fc_ = fa_;
  }
  xp_ = xc_;
  fp_ = fc_;
  // The whole bracket counts as the last two steps, so Brent's step-length test has a start. With
  // the previous point equal to the contrapoint, the first interpolation is a secant.
  stepBeforeLast_ = lastStep_ = x_ - xc_;
}

void ScalarNewtonSolver::newtonIteration() {
  const double tinyStep = std::max(xTolerance, kScalarEpsilon);
  for (;;) {
    // 1. Converged on the value, or a useless derivative.
    if (std::fabs(f_) <= fTolerance) {
      status_ = kConvergedOnValue;
      return;
    }
    // The second test stops when the Newton step would exceed |x| / xTolerance, that is 1e12 times
    // |x| at the default. It is left out at x = 0, where it would hold for any nonzero f.
    if (d_ == 0.0 || (x_ != 0.0 && std::fabs(f_) * xTolerance > std::fabs(d_ * x_))) {
      if (bracketFound_) {
        endNewtonPhase();
      } else {
        status_ = kNoProgress;
      }
      return;
    }
    // 2. The Newton step, kept inside the bracket or cut to the bound.
    double u = -f_ / d_;
    double g = 1.0;
    if (bracketFound_) {
      const double target = x_ + u;
      const double lo = std::min(xa_, xb_);
      const double hi = std::max(xa_, xb_);
      // Both tests are negated so that a target that is not a number ends the phase as well.
      if (!(target > lo && target < hi) || !(lastRatio_ > 0.0001)) {
        endNewtonPhase();
        return;
      }
    } else if (std::fabs(f_) >= std::fabs(d_) * bound_) {
      // g is the share of the full Newton step that is kept: f = 10, d = 1 and a bound of 2 cut
      // the step from -10 to -2, and g = 0.2.
      u = u > 0 ? bound_ : -bound_;
      g = bound_ * std::fabs(d_ / f_);
    }
    // 3. Converged on the step.
    if (std::fabs(u) <= std::fabs(x_) * tinyStep) {
      status_ = kConvergedOnStep;
      return;
    }
    // 4. The trial point and the ratio of actual to predicted reduction.
    const double X = x_ + u;
    // The reduction of f squared that a straight line predicts, 1 - (1 - g)^2. With g = 0.2 this
    // is 0.36; if f falls from 10 to 8, r is also 0.36 and the ratio is 1.
    const double z = g * (2.0 - g);
    double FX = NA;
    const bool failed = !value(X, FX);
    double r = -1.0;
    if (!failed && 10.0 * std::fabs(f_) > std::fabs(FX)) r = 1.0 - (FX / f_) * (FX / f_);
    const double ratio = z > 0.0 ? r / z : 0.0;
    // 5. Accept or reject; the step bound follows the ratio.
    bool accepted = !(failed || ratio < 0.0001);
    if (!accepted) {
      bound_ = std::min(std::fabs(u), bound_) / 2.0;
    } else if (ratio < 0.1) {
      bound_ = std::min(std::fabs(u), bound_) / 2.0;
    } else if (ratio >= 0.5) {
      // The maximum keeps a short step near the root from shrinking the bound. A ratio of almost 1
      // means f is nearly linear here, so the bound may grow tenfold.
      bound_ = std::fabs(ratio - 1.0) < 0.0001 ? std::max(bound_, 10.0 * std::fabs(u))
                                               : std::max(bound_, 2.0 * std::fabs(u));
    }
    lastRatio_ = ratio;
    // 6. The bracket.
    bool phaseEnds = false;
    if (!failed) {
      // A rejected trial still narrows the bracket, since its sign is known. Until there is a
      // bracket, both ends sit on the point with the smallest |f| so far.
      if (bracketFound_) {
        if ((fa_ < 0) == (FX < 0)) {
          xa_ = X;
          fa_ = FX;
        } else {
          xb_ = X;
          fb_ = FX;
        }
      } else if ((FX < 0) != (fa_ < 0) && FX != 0.0) {
        bracketFound_ = true;
        if (X > xa_) {
          xb_ = X;
          fb_ = FX;
        } else {
          xb_ = xa_;
          fb_ = fa_;
          xa_ = X;
          fa_ = FX;
        }
        // Newton goes on inside a new bracket if f behaved almost linearly; otherwise Brent's
        // method takes over.
        if (ratio < 0.95 || ratio > 1.05) phaseEnds = true;
      } else if (std::fabs(FX) < std::fabs(fa_)) {
        xa_ = xb_ = X;
        fa_ = fb_ = FX;
      }
    }
    // 7. The derivative at an accepted point.
    double DX = NA;
    if (accepted && !slope(X, FX, DX)) {
      accepted = false;
      bound_ /= 2.0;
      ++slow_;
    }
    // 8. Slow progress.
    if (failed || r < 0.001) {
      ++slow_;
    } else {
      slow_ = 0;
    }
    if (bracketFound_ && slow_ >= 10) phaseEnds = true;
    if (r == 0.0 || bound_ <= std::fabs(x_) * tinyStep || slow_ >= 20) {
      if (bracketFound_) {
        phaseEnds = true;
      } else {
        status_ = kNoProgress;
        return;
      }
    }
    // 9. Move, retry or leave the phase.
    if (accepted) {
      x_ = X;
      f_ = FX;
      d_ = DX;
      if (phaseEnds) endNewtonPhase();
      return;
    }
    // Without a bracket the loop retries from the same point under the reduced bound, and these
    // retries count as one iteration.
    if (bracketFound_ || phaseEnds) {
      endNewtonPhase();
      return;
    }
  }
}

void ScalarNewtonSolver::bracketIteration() {
  // Brent's method: x_ is the best point, xc_ the contrapoint (f of the
  // other sign), xp_ the previous best point.
  if ((f_ > 0 && fc_ > 0) || (f_ < 0 && fc_ < 0)) {
    // The root now lies between the last two points, so the previous one becomes the contrapoint.
    xc_ = xp_;
    fc_ = fp_;
    stepBeforeLast_ = lastStep_ = x_ - xp_;
  }
  if (std::fabs(fc_) < std::fabs(f_)) {
    xp_ = x_;
    fp_ = f_;
    std::swap(x_, xc_);
    std::swap(f_, fc_);
    xc_ = xp_;
    fc_ = fp_;
  }
  const double tol = 2.0 * kScalarEpsilon * std::fabs(x_) + xTolerance / 2.0;
  const double m = (xc_ - x_) / 2.0;
  if (std::fabs(f_) <= fTolerance || std::fabs(m) <= tol) {
    status_ = kConvergedOnStep;
    return;
  }
  double step = m;
  if (std::fabs(stepBeforeLast_) >= tol && std::fabs(fp_) > std::fabs(f_) && xp_ != x_) {
    const double s = f_ / fp_;
    double p = 0;
    double q = 0;
    // Two distinct points give a secant, three an inverse quadratic. For x = 2, f = 1 and xp = xc
    // = 0, fp = -3: m = -1, p = 2/3 and q = 4/3, negated below, so the step is -0.5 and lands on
    // 1.5, where the line crosses zero.
    if (xp_ == xc_) {
      p = 2.0 * m * s;
      q = 1.0 - s;
    } else {
      const double qa = fp_ / fc_;
      const double rb = f_ / fc_;
      p = s * (2.0 * m * qa * (qa - rb) - (x_ - xp_) * (rb - 1.0));
      q = (qa - 1.0) * (rb - 1.0) * (s - 1.0);
    }
    if (p > 0) {
      q = -q;
    } else {
      p = -p;
    }
    // With p not negative and the sign held in q, the tests need no division. The step must stay
    // within three quarters of the way to the contrapoint and below half the step before last;
    // otherwise the interval is halved.
    if (2.0 * p < 3.0 * m * q - std::fabs(tol * q) && 2.0 * p < std::fabs(stepBeforeLast_ * q)) {
      stepBeforeLast_ = lastStep_;
      step = p / q;
    } else {
      stepBeforeLast_ = m;
    }
  } else {
    stepBeforeLast_ = m;
  }
  // A step below the tolerance is lengthened to it, towards the contrapoint, so that the trial can
  // close the bracket from the other side.
  if (std::fabs(step) < tol) step = m > 0 ? tol : -tol;
  lastStep_ = step;
  const double X = x_ + step;
  double FX = NA;
  const bool ok = value(X, FX);
  const bool slowStep = !ok || 10.0 * std::fabs(f_) <= std::fabs(FX) || 1.0 - (FX / f_) * (FX / f_) < 0.001;
  // The count carries over from the Newton phase until a step makes real progress.
  slow_ = slowStep ? slow_ + 1 : 0;
  if (ok) {
    xp_ = x_;
    fp_ = f_;
    x_ = X;
    f_ = FX;
  } else {
    // Without a value the interval cannot shrink around X: bisect next.
    stepBeforeLast_ = lastStep_ = m;
  }
  if (slow_ >= 20) status_ = kNoProgress;
}

// On success lo < hi, f has opposite signs there, and x holds the last point tried, not a root. On
// failure all three are NA and an error is raised.
void bracketRoot(SharedPointFunction& function, double& lo, double& hi, double& x, int32_t argument) {
  const double start = x;
  auto at = [&](double point) {
    // Clearing first keeps one failed point from affecting the next, while the error of the last
    // evaluation stays for raiseWithPendingMessage.
    threadErrorClear();
    x = point;
    return function.evaluate(argument);
  };
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    x = start;
    lo = 0.9999 * start;
    hi = 1.0001 * start;
    // A start of 100 gives 99.99 to 100.01. At zero both ends coincide and hi becomes 0.0001; a
    // negative start reverses the ends, hence the swap.
    if (lo == hi) hi += 0.0001;
    if (lo > hi) std::swap(lo, hi);
    double fLo = at(lo);
    double fHi = at(hi);
    for (int32_t round = 0; round < kBracketRounds && !isNA(fLo) && !isNA(fHi); ++round) {
      // An end exactly at zero gives a product of 0, so the search goes on.
      if (fLo * fHi < 0) return;
      // With both ends of one sign, the end whose value is nearer zero moves outward. The attempts
      // differ on ties: for equal negative values the first moves lo, the second hi.
      const bool moveHigh = attempt == 0 ? ((fHi <= fLo && fHi > 0) || (fHi > fLo && fHi <= 0))
                                         : !(std::fabs(fHi) > std::fabs(fLo));
      const double width = hi - lo;
      double factor = 1.6;
      double point = NA;
      double value = NA;
      for (;;) {
        point = moveHigh ? hi + factor * width : lo - factor * width;
        value = at(point);
        if (!isNA(value)) break;
        // The shares of the width tried are 1.6, 0.4, 0.1 and 0.025. If none gives a value, the NA
        // ends this attempt.
        factor *= 0.25;
        if (factor <= 0.01) break;
      }
      if (moveHigh) {
        hi = point;
        fHi = value;
      } else {
        lo = point;
        fLo = value;
      }
    }
  }
  x = start;
  lo = hi = x = NA;
  raiseWithPendingMessage(kIntervalNotFound);
}

// Expects values of opposite sign at a and b, as bracketRoot leaves them. On success x is set to
// the root, though the function may have been evaluated last at another point.
void brentRoot(SharedPointFunction& function, double a, double b, double& x, int32_t argument,
               double tolerance) {
  auto at = [&](double point) {
    x = point;
    const double v = function.evaluate(argument);
    return threadErrorPending() ? NA : v;
  };
  double fa = at(a);
  double fb = isNA(fa) ? NA : at(b);
  if (isNA(fa) || isNA(fb)) {
    x = NA;
    raiseWithPendingMessage(kNoSolution);
    return;
  }
  double c = a;
  double fc = fa;
  double d = b - a;
  double e = d;
  for (int32_t iteration = 0; iteration < kBrentIterations; ++iteration) {
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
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
    // The relative part keeps the tolerance above rounding when the caller passes zero.
    const double tol1 = 2e-15 * std::fabs(b) + tolerance / 2.0;
    const double m = (c - b) / 2.0;
    if (tol1 >= std::fabs(m) || fb == 0.0) {
      x = b;
      return;
    }
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p = 0;
      double q = 0;
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        const double qa = fa / fc;
        const double rb = fb / fc;
        p = s * (2.0 * m * qa * (qa - rb) - (b - a) * (rb - 1.0));
        q = (qa - 1.0) * (rb - 1.0) * (s - 1.0);
      }
      if (p > 0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2.0 * p < 3.0 * m * q - std::fabs(tol1 * q) && 2.0 * p < std::fabs(e * q)) {
        e = d;
        d = p / q;
      } else {
        d = e = m;
      }
    } else {
      d = e = m;
    }
    a = b;
    fa = fb;
    const double step = std::fabs(d) > tol1 ? d : (m > 0 ? tol1 : -tol1);
    b += step;
    fb = at(b);
    if (isNA(fb)) {
      threadErrorClear();
      // Goes back half the step and tries once more; a second failure ends in the same error as
      // running out of iterations.
      b -= step / 2.0;
      fb = at(b);
      if (isNA(fb)) break;
    }
  }
  x = NA;
  raiseWithPendingMessage(kNoSolution);
}

}  // namespace tamrix
