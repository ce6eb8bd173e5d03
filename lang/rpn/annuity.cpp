/*
 * Solves the annuity equation v = p * (q^n - 1) / (r * q^(n - t)) + f / q^n, with q = 1 + r and t
 * = 0 or 1, for one of its quantities. Four have closed forms; annuityRate iterates on
 * annuityFunction instead. annuityInstruction is the way in by opcode and fills arguments not
 * given with zero.
 */
#include "lang/rpn/annuity.h"

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// The instructions of the three arities: PV, PMT, FV, RATE, NPER in a row.
constexpr int32_t kThreeArguments = 25348;
// Five opcodes in a row per arity: 25358 + 5 stays below 25364, so the ranges do not overlap.
// Opcode 25360 is offset 2, a future value from four arguments.
constexpr int32_t kFourArguments = 25358;
constexpr int32_t kFiveArguments = 25364;

double timingOf(double timing) { return timing != 0.0 ? 1.0 : 0.0; }

}  // namespace

double annuityPresentValue(double r, double n, double p, double f, double timing) {
  if (isNA(n) || n <= 0) return NA;
  // Without interest the formula would divide by zero, so the plain sum replaces it. With r = 0.1,
  // n = 2, p = 100 the result is 173.55, or 190.91 when timing is set.
  if (r == 0) return f + n * p;
  const double q = 1.0 + r;
  const double qn = std::pow(q, n);
  return p * (qn - 1.0) / (r * std::pow(q, n - timingOf(timing))) + f / qn;
}

double annuityPayment(double r, double n, double v, double f, double timing) {
  if (isNA(n) || n <= 0) return NA;
  if (r == 0) return (v - f) / n;
  const double q = 1.0 + r;
  const double qn = std::pow(q, n);
  return r * std::pow(q, n - timingOf(timing)) / (qn - 1.0) * (v - f / qn);
}

double annuityFutureValue(double r, double n, double p, double v, double timing) {
  if (isNA(n) || n <= 0) return NA;
  if (r == 0) return v - n * p;
  const double q = 1.0 + r;
  const double qn = std::pow(q, n);
  return qn * (v - p * (qn - 1.0) / (r * std::pow(q, n - timingOf(timing))));
}

double annuityPeriods(double r, double p, double v, double f, double timing) {
  if (isNA(p) || isNA(r) || p == 0 || r < -1) return NA;
  if (r == 0) return (v - f) / p;
  // Solving for q^n gives (k - f) / (k - v). For r = 0.1, p = 100, v = 173.55, f = 0, k is 1000,
  // the ratio 1.21 and the result 2.
  const double k = p * (r * timingOf(timing) + 1.0) / r;
  const double ratio = (k - f) / (k - v);
  if (!(ratio > 0) || r == -1) return NA;
  return std::log(ratio) / std::log1p(r);
}

bool annuityFunction::evaluate(double& value, double x) {
  if (x == 0 || (x < 0 && positive_) || (x > 0 && !positive_)) return true;
  const double q = 1.0 + x;
  const double qn = std::pow(q, n_);
  value = v_ - (qn - 1.0) * p_ / (x * std::pow(q, n_ - timingOf(timing_))) - f_ / qn;
  return isNA(value);
}

double annuityRate(double n, double p, double v, double f, double timing) {
  if (isNA(n) || isNA(p) || isNA(v) || isNA(f) || isNA(timing) || n <= 0) return NA;
  const double undiscounted = n * p + f;
  if (v == undiscounted) return 0.0;
  // A value above the undiscounted sum needs a negative rate. The sign of the start also fixes the
  // side of zero that evaluate accepts.
  const double start = v > undiscounted ? -0.1 : 0.1;
  annuityFunction function(n, p, v, f, timing, start > 0);
  ScalarNewtonSolver solver;
  solver.attach(&function);
  return solver.solve(start) ? solver.root() : NA;
}

bool annuityInstruction(int32_t opcode, const double* args, double& result) {
  int32_t which = -1;
  int32_t count = 0;
  if (opcode >= kThreeArguments && opcode < kThreeArguments + 5) {
    which = opcode - kThreeArguments;
    count = 3;
  } else if (opcode >= kFourArguments && opcode < kFourArguments + 5) {
    which = opcode - kFourArguments;
    count = 4;
  } else if (opcode >= kFiveArguments && opcode < kFiveArguments + 5) {
    which = opcode - kFiveArguments;
    count = 5;
  } else {
    return false;
  }
  double a[5] = {0, 0, 0, 0, 0};
  for (int32_t i = 0; i < count; ++i) a[i] = args[i];
  switch (which) {
    case 0: result = annuityPresentValue(a[0], a[1], a[2], a[3], a[4]); break;
    case 1: result = annuityPayment(a[0], a[1], a[2], a[3], a[4]); break;
    case 2: result = annuityFutureValue(a[0], a[1], a[2], a[3], a[4]); break;
    case 3: result = annuityRate(a[0], a[1], a[2], a[3], a[4]); break;
    default: result = annuityPeriods(a[0], a[1], a[2], a[3], a[4]); break;
  }
  return true;
}

}  // namespace tamrix
