#pragma once
// One compiled equation at one observation as a function of one variable:
// x is written into the equation's target and the value is the equation's
// residual there.

#include <cstdint>
#include <memory>

#include "stats/optimization/scalar_root.h"

namespace tamrix {

class RPNequation;

// One compiled equation at one observation as a function of one variable.
class RPNScalarFunction : public ScalarFunction {
 public:
  // The residual form of the equation is compiled when it has none. The
  // target is the given location, else the equation's target storage; a
  // derivative equation counts only when the residual form has no aliases.
  // With bind both forms are bound to the data. The first evaluation draws
  // random numbers and records them; later ones replay them.
  RPNScalarFunction(RPNequation& equation, double* target, RPNequation* derivativeEquation,
                    int32_t observation, bool bind);

  bool evaluate(double& value, double x) override;
  bool hasDerivative() const override { return derivative_ != nullptr; }
  bool derivative(double& value) override;

  // False when the residual form could not be had (an error is pending).
  bool valid() const { return residual_ != nullptr; }
  double lastX() const { return lastX_; }

 private:
  double* target_ = nullptr;
  RPNequation* residual_ = nullptr;
  RPNequation* derivative_ = nullptr;
  int32_t observation_ = 0;
  double lastX_ = 0;
};

}  // namespace tamrix
