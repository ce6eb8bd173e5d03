#pragma once
// The step of the trust-region solver of nonlinear equations, which
// minimises |f(x)|^2 with the QR factorisation J = Q*R of the Jacobian, the
// rotated residual Q'f and positive scales d (D = diag(d)). For a radius in
// the scaled norm |D*p| the step is the Gauss-Newton step when it fits, else
// Powell's dogleg between the scaled steepest-descent (Cauchy) point and the
// Gauss-Newton point. The quantities that depend only on the factor, Q'f and
// d are kept between steps of different radii until reset.

#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

// y = L*x and y = L'*x for a packed lower triangle L (SymmMatrix storage).
void lowerPackedTimes(DblVector& y, const SymmMatrix& l, const DblVector& x);
void lowerPackedTransposedTimes(DblVector& y, const SymmMatrix& l, const DblVector& x);

class DoglegStep {
 public:
  // Over the solver's factor L (R = L'), qtf = Q'f and scales d, all of
  // order n, and its rank of R: R's leading rank x rank block is
  // nonsingular. The solver keeps them; this object refers to them.
  DoglegStep(const SymmMatrix& factor, const DblVector& qtf, const DblVector& d, const int32_t& rank);

  // Forgets the cached quantities; the solver calls it whenever the factor,
  // qtf or d changed.
  void reset();

  // Writes the step for radius delta into p (n entries) and answers true
  // exactly when the whole Gauss-Newton step was taken. length = |D*p|,
  // slope = 2f'J*p, predicted = |f|^2 - |f + J*p|^2; residual, when given,
  // receives the linearised residual Q'f + R*p.
  bool step(DblVector& p, double& length, double& slope, double& predicted, double delta,
            DblVector* residual);

  int32_t n = 0;
  SymmMatrix factor;
  DblVector qtf;
  DblVector d;
  const int32_t& rank;

 private:
  void ensureResidualNorm();
  void ensureGradient();
  void ensureGaussNewton();
  void ensureCauchy();
  // residual = a*qtf + b*(R*p_C), plus c times the part of qtf that the
  // Gauss-Newton step leaves (its entries from rank on).
  void writeResidual(DblVector& residual, double a, double b, double c) const;

  // -1 while not computed.
  double rho_ = -1.0;    // |qtf[0..rank-1]|, the Gauss-Newton reduction's root
  double gamma_ = -1.0;  // |D^-1 g|
  double nu_ = -1.0;     // |D p_GN|
  double kappa_ = -1.0;  // |D p_C|
  DblVector gradient_;
  DblVector gaussNewton_;
  DblVector cauchy_;
  DblVector cauchyImage_;  // R*p_C
};

}  // namespace tamrix
