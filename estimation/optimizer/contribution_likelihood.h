#pragma once
// A likelihood that is the sum of the observations' contributions, as the
// shared optimizer maximises it: the method supplies the contributions at
// any coefficients (and, where it has them, analytic derivatives of some
// coefficients); this class supplies the numeric derivatives, the
// gradient, the curvature the estimation chose (the outer product of the
// observations' gradients, or minus the Hessian) and the optimizer's two
// callbacks. The likelihood object and the state-space object are such
// handlers.
//
// Numeric derivatives of the contributions are central differences with
// the step sqrt(eps) max(|theta|, 1) (forward ones on request). The Hessian
// is second differences of the log likelihood, or central differences of
// the summed analytic gradients when every coefficient has one, as
// numeric_hessian.h forms them.

#include <cstdint>
#include <vector>

#include "estimation/handlers/eq_handler.h"

namespace tamrix {

class SymmMatrix;

class ContributionLikelihood : public BaseHandler {
 public:
  // The relative base of the numeric derivatives' steps: the square root
  // of the machine epsilon.
  static const double kStepBase;

  enum class Curvature { kOuterProduct, kHessian };

  // The contributions at theta (k values), one per observation; false with
  // the error pending where they cannot be had.
  [[nodiscard]] virtual bool contributions(const std::vector<double>& theta, std::vector<double>& out) = 0;
  // The analytic derivatives of the contributions the method has, right
  // after contributions() at the same theta: column j of `out` (n rows of
  // k, row after row, already sized) for each j it sets in `given`. The
  // default has none.
  virtual void analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) {
    (void)out;
    (void)given;
  }

  // Whether the point of the last contributions() is one the maximiser may
  // move to; a point that is not (variances that are not variances) is
  // refused like one where the likelihood cannot be evaluated. Every point
  // by default.
  virtual bool admissible() const { return true; }

  // The log likelihood at theta; NA (the error cleared) where it cannot be
  // evaluated, as the optimizer's objective wants it.
  double logLikelihoodAt(const std::vector<double>& theta);
  // The derivatives of the contributions, n rows of k (row after row): the
  // analytic ones where given (unless numericOnly), else differences. The
  // method's state is left at theta. False with the error pending.
  [[nodiscard]] bool gradients(const std::vector<double>& theta, std::vector<double>& out, bool numericOnly);
  // The Hessian of the log likelihood (k x k, row after row).
  [[nodiscard]] bool hessian(const std::vector<double>& theta, std::vector<double>& out);

  // Runs the shared optimizer from `coefficients`: Marquardt's iterations,
  // or with stepSearch the iterations with the step search. The closing
  // lines go to `messages`, the final coefficients and covariance (the
  // inverse of the final curvature) stay in the handler. Answers the
  // optresult code.
  int32_t maximize(bool stepSearch);

  Curvature curvature = Curvature::kOuterProduct;
  // Forward differences instead of central ones.
  bool forwardDifferences = false;

  // The optimizer's callbacks.
  static double objectiveCallback(BaseHandler& handler, double* value);
  static int32_t matrixCallback(BaseHandler& handler, SymmMatrix& matrix);
  // The matrix callback's layout with minus the Hessian, whichever curvature
  // the estimation chose: the optimizer's closing check.
  static int32_t hessianCallback(BaseHandler& handler, SymmMatrix& matrix);

 private:
  double stepFor(double value) const;
};

}  // namespace tamrix
