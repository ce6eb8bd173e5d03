#pragma once
// Log densities of a residual vector given its conditional covariance, for
// the multivariate ARCH likelihood: normal and Student t, each for one, two
// and any number of equations, with their derivatives on request. Every
// refused input returns NA and writes nothing; no error is raised, so the
// caller decides what a refused observation means.
//
// With derivatives the inputs are overwritten: a residual by dl/de, a
// variance by dl/dh, an off-diagonal covariance element by the derivative
// with respect to the symmetric pair (both positions counted), dof and scale
// by dl/dnu and dl/dr. The general forms factor the covariance in place, so
// callers pass a scratch copy.

namespace tamrix {

class DblVector;
class SymmMatrix;

// N(0, h). NA for h < 0 or NA; h = 0 is admitted.
double normalLogDensityUni(double& e, double& h, bool wantDerivatives, bool withConstants);
// The bivariate normal of (e1, e2) with covariance [[s11, s21], [s21, s22]];
// NA unless s11 > 0, s11 s22 > 0 and s11 s22 - s21^2 > tolerance s11 s22.
double normalLogDensityBi(double& e1, double& e2, double& s11, double& s21, double& s22, bool wantDerivatives,
                          bool withConstants, double tolerance);
// The n-variate normal; n = 1 and n = 2 go to the forms above. A Cholesky
// pivot must be above tolerance times its own diagonal element.
double normalLogDensity(DblVector& e, SymmMatrix& s, bool wantDerivatives, bool withConstants,
                        double tolerance);

// Student t with dof degrees of freedom and scale matrix scale*h; callers
// that model unit variance pass scale = (dof - 2) / dof.
double studentLogDensityUni(double& e, double& h, double& dof, double& scale, bool wantDerivatives,
                            bool withConstants);
double studentLogDensityBi(double& e1, double& e2, double& s11, double& s21, double& s22, double& dof,
                           double& scale, bool wantDerivatives, bool withConstants, double tolerance);
double studentLogDensity(DblVector& e, SymmMatrix& s, double& dof, double& scale, bool wantDerivatives,
                         bool withConstants, double tolerance);

}  // namespace tamrix
