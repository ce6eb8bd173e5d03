#pragma once
// Present value, payment, future value, number of periods and rate of an
// annuity: r the rate per period, n the number of periods, p the payment per
// period, v the present value, f the future value, timing non-zero for
// payments at the start of each period. Every failure gives NA.

#include <cstdint>

#include "stats/optimization/scalar_root.h"

namespace tamrix {

double annuityPresentValue(double r, double n, double p, double f = 0.0, double timing = 0.0);
double annuityPayment(double r, double n, double v, double f = 0.0, double timing = 0.0);
double annuityFutureValue(double r, double n, double p, double v = 0.0, double timing = 0.0);
double annuityPeriods(double r, double p, double v, double f = 0.0, double timing = 0.0);
double annuityRate(double n, double p, double v, double f = 0.0, double timing = 0.0);

// The present value of the payments and of f at rate x, less v: its root is
// the rate. It refuses x = 0 and the side of zero opposite to the sign flag.
class annuityFunction : public ScalarFunction {
 public:
  annuityFunction(double n, double p, double v, double f, double timing, bool positive)
      : n_(n), p_(p), v_(v), f_(f), timing_(timing), positive_(positive) {}
  bool evaluate(double& value, double x) override;

 private:
  double n_, p_, v_, f_, timing_;
  bool positive_;
};

// The value of an annuity instruction (PV to NPER in their three arities)
// over its stack arguments; false for any other opcode.
bool annuityInstruction(int32_t opcode, const double* args, double& result);

}  // namespace tamrix
