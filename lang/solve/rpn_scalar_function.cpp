/*
 * Evaluates an equation's residual form at one observation as a function of x, for a scalar root
 * search. The constructor picks the residual form and, where allowed, a derivative form; evaluate
 * then stores x in the target, and derivative reads the data as that call left them, so it belongs
 * after evaluate at the same x. Both methods return true for failure.
 */
#include "lang/solve/rpn_scalar_function.h"

#include <memory>
#include <string>

#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_equation_list.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

RPNScalarFunction::RPNScalarFunction(RPNequation& equation, double* target, RPNequation* derivativeEquation,
                                     int32_t observation, bool bind)
    : observation_(observation) {
  residual_ = ensureResidualForm(equation, nullptr);
  if (residual_ == nullptr) return;
  if (derivativeEquation != nullptr && residual_->aliasList().isEmpty()) {
    derivative_ = derivativeEquation->residualForm() != nullptr ? derivativeEquation->residualForm()
                                                                : derivativeEquation;
  }
  if (bind) {
    equation.bindData(false);
    if (residual_ != &equation) residual_->bindData(false);
    if (derivative_ != nullptr) derivative_->bindData(false);
    residual_->setEvaluationMode(true);
    if (derivative_ != nullptr) derivative_->setEvaluationMode(true);
  }
  target_ = target != nullptr ? target : equation.targetData();
  residual_->setRandomMode(1);
}

bool RPNScalarFunction::evaluate(double& value, double x) {
  threadErrorClear();
  if (residual_ == nullptr || target_ == nullptr) {
    value = NA;
    return true;
  }
  // x stays in the target after the call; a caller that needs the old value has to put it back.
  target_[observation_] = x;
  lastX_ = x;
  value = residual_->evaluateAt(observation_);
  residual_->setRandomMode(0);
  return threadErrorPending();
}

bool RPNScalarFunction::derivative(double& value) {
  if (derivative_ == nullptr) return true;
  value = derivative_->evaluateAt(observation_);
  return isNA(value);
}

}  // namespace tamrix
