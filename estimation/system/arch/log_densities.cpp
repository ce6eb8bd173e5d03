/*
 * Evaluates normal and Student t log densities, with closed forms for one and two equations and a
 * Cholesky factorisation for more. The general entry points choose by the order of the covariance,
 * and the local helpers supply the determinant test, the factor and solve step, the t constant and
 * the derivative matrix. The t forms and the general normal form sum minus twice the log density
 * and multiply by -0.5 on return. Derivatives are written after the value is complete, because
 * they replace the inputs it is computed from.
 */
#include "estimation/system/arch/log_densities.h"

#include <cmath>
#include <numbers>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "stats/distributions/digamma_rational.h"
#include "stats/distributions/log_gamma_rational.h"

namespace tamrix {
namespace {

const double kLogPi = std::log(std::numbers::pi);
const double kLog2 = std::log(2.0);

// log(1 + u), with the two-term series where it is exact to rounding.
double logOnePlus(double u) { return std::fabs(u) < 1e-5 ? u - 0.5 * u * u : std::log1p(u); }

// The constant of the t density per n equations, switching to its limit once
// the gamma-function difference carries no digits.
double studentConstant(double n, double nu, double limit) {
  // For large nu the two log-gammas differ by about -(n/2) log(nu/2), so n log nu cancels and n
  // log(2 pi) is left, the normal constant on the same minus-twice-log scale. The callers pass a
  // limit of 1e7 per equation.
  if (nu > limit) return n * kLog2 + n * kLogPi;
  return n * std::log(nu) + 2.0 * (logGammaRational(0.5 * nu) - logGammaRational(0.5 * (nu + n))) +
         n * kLogPi;
}

// The derivative of studentConstant by nu, still on the minus-twice-log scale; the callers apply
// the -0.5 together with the rest of dnu.
double studentDofConstantDerivative(double n, double nu) {
  return digammaRational(0.5 * nu) + n / nu - digammaRational(0.5 * (nu + n));
}

// The shared checks of the bivariate forms: the determinant d, or false.
bool bivariateDeterminant(double s11, double s21, double s22, double tolerance, double& d) {
  // Negated comparisons refuse a NaN along with zero and negative values.
  if (!(s11 > 0.0)) return false;
  const double p = s11 * s22;
  if (!(p > 0.0)) return false;
  d = p - s21 * s21;
  // The test is relative: d / p is 1 - rho^2, so rescaling either series does not change the
  // answer. With s11 = 4, s22 = 9 and s21 = 5, p is 36, d is 11 and the ratio is about 0.31.
  return d > tolerance * p;
}

// Factors s in place and gives z = L^-1 e in e, q = z'z and log det S; false
// when a pivot fails.
bool factorAndSolve(DblVector& e, SymmMatrix& s, double tolerance, double& q, double& logDet) {
  if (s.choleskyFactor(0, false, tolerance) != 0) return false;
  logDet = s.logDeterminantFromCholesky(-1);
  solveLowerPackedTriangular(e, s);
  q = e.sumOfSquares();
  return true;
}

// From L and z = L^-1 e: e := -w S^-1 e, S := w S^-1 e e' S^-1 - S^-1 with
// its diagonal halved.
void writeGeneralDerivatives(DblVector& e, SymmMatrix& s, double w) {
  // This solve still reads L, which the inversion after it replaces, so the two cannot be swapped.
  // It turns z into S^-1 e.
  solveLowerPackedTransposed(e, s);
  s.invertFromCholesky();
  // Needs e before its own scaling by -w. Only the diagonal is halved afterwards, because an
  // off-diagonal element stands for two equal positions.
  s.rankOneUpdate(e, -w);
  s.scale(-1.0);
  s.scaleDiagonal(0, 0.5);
  e.scale(-w);
}

}  // namespace

double normalLogDensityUni(double& e, double& h, bool wantDerivatives, bool withConstants) {
  if (isNA(h) || h < 0.0) return NA;
  // A zero h gets this far and gives a result that is not finite, so a caller that can produce one
  // has to test the value.
  const double ratio = e / h;
  double value = -0.5 * (std::log(h) + e * ratio);
  if (withConstants) value -= 0.5 * kLogTwoPi;
  if (wantDerivatives) {
    // With e = 1 and h = 4 the ratio is 0.25: e becomes -0.25 and h becomes -0.5 (0.25 - 0.0625) =
    // -0.09375. The derivative by h vanishes where e^2 = h.
    e = -ratio;
    h = -0.5 * (1.0 / h - ratio * ratio);
  }
  return value;
}

double normalLogDensityBi(double& e1, double& e2, double& s11, double& s21, double& s22, bool wantDerivatives,
                          bool withConstants, double tolerance) {
  double d = 0.0;
  if (!bivariateDeterminant(s11, s21, s22, tolerance, d)) return NA;
  const double q = (e1 * e1 * s22 - 2.0 * e1 * s21 * e2 + e2 * e2 * s11) / d;
  double value = -0.5 * (std::log(d) + q);
  if (withConstants) value -= kLogTwoPi;
  if (wantDerivatives) {
    const double g = 1.0 / d;
    const double i11 = s22 * g;
    const double i22 = s11 * g;
    const double i21 = -s21 * g;
    // The inverse and z = -S^-1 e are finished in locals before any argument is overwritten. For S
    // = [[2, 1], [1, 2]] and e = (1, 0), d is 3 and z is (-2/3, 1/3), so s11, s22 and s21 become
    // -1/9, -5/18 and 1/9.
    const double z1 = -(i11 * e1 + i21 * e2);
    const double z2 = -(i21 * e1 + i22 * e2);
    e1 = z1;
    e2 = z2;
    s11 = 0.5 * (z1 * z1 - i11);
    s22 = 0.5 * (z2 * z2 - i22);
    s21 = z1 * z2 - i21;
  }
  return value;
}

double normalLogDensity(DblVector& e, SymmMatrix& s, bool wantDerivatives, bool withConstants,
                        double tolerance) {
  const int32_t n = s.order;
  if (n == 1) return normalLogDensityUni(e[0], s.data[0], wantDerivatives, withConstants);
  if (n == 2) {
    return normalLogDensityBi(e[0], e[1], s.data[0], s.data[1], s.data[2], wantDerivatives, withConstants,
                              tolerance);
  }
  double q = 0.0;
  double logDet = 0.0;
  if (!factorAndSolve(e, s, tolerance, q, logDet)) return NA;
  double value = logDet + q;
  if (withConstants) value += n * kLogTwoPi;
  if (wantDerivatives) writeGeneralDerivatives(e, s, 1.0);
  return -0.5 * value;
}

double studentLogDensityUni(double& e, double& h, double& dof, double& scale, bool wantDerivatives,
                            bool withConstants) {
  const double nu = dof;
  const double r = scale;
  if (!(nu > 0.0) || !(r > 0.0) || !(h >= 0.0)) return NA;
  const double u = e * e / (h * nu * r);
  const double lu = logOnePlus(u);
  double value = std::log(h * r) + (nu + 1.0) * lu;
  if (withConstants) value += studentConstant(1.0, nu, 1e7);
  if (wantDerivatives) {
    // The weight that stands where the normal density has 1. It falls as e^2 / h grows, which
    // limits the pull of an outlier on the derivatives.
    const double w = (nu + 1.0) / (nu * r + e * e / h);
    const double eh = e / h;
    // The derivative by nu with r held fixed; a caller whose scale depends on dof adds dl/dr times
    // dr/dnu itself.
    double dnu = lu - r * w * u;
    if (withConstants) dnu += studentDofConstantDerivative(1.0, nu);
    e = -w * eh;
    h = -0.5 * (1.0 / h - w * eh * eh);
    scale = -0.5 * (1.0 / r - w * u * nu);
    dof = -0.5 * dnu;
  }
  return -0.5 * value;
}

double studentLogDensityBi(double& e1, double& e2, double& s11, double& s21, double& s22, double& dof,
                           double& scale, bool wantDerivatives, bool withConstants, double tolerance) {
  const double nu = dof;
  const double r = scale;
  if (!(nu > 0.0) || !(r > 0.0)) return NA;
  double d = 0.0;
  if (!bivariateDeterminant(s11, s21, s22, tolerance, d)) return NA;
  const double q = (e1 * e1 * s22 - 2.0 * e1 * s21 * e2 + e2 * e2 * s11) / d;
  const double u = q / (nu * r);
  const double lu = logOnePlus(u);
  double value = std::log(d) + (nu + 2.0) * lu;
  if (r != 1.0) value += 2.0 * std::log(r);
  if (withConstants) value += studentConstant(2.0, nu, 2e7);
  if (wantDerivatives) {
    const double w = (nu + 2.0) / (nu * r + q);
    const double g = 1.0 / d;
    const double i11 = s22 * g;
    const double i22 = s11 * g;
    const double i21 = -s21 * g;
    const double z1 = -(i11 * e1 + i21 * e2);
    const double z2 = -(i21 * e1 + i22 * e2);
    double dnu = lu - r * u * w;
    if (withConstants) dnu += studentDofConstantDerivative(2.0, nu);
    // z is still unweighted here, since the products need one factor w and not two; e1 and e2 take
    // theirs afterwards.
    s11 = 0.5 * (w * z1 * z1 - i11);
    s22 = 0.5 * (w * z2 * z2 - i22);
    s21 = w * z1 * z2 - i21;
    e1 = w * z1;
    e2 = w * z2;
    scale = -0.5 * (2.0 / r - u * w * nu);
    dof = -0.5 * dnu;
  }
  return -0.5 * value;
}

double studentLogDensity(DblVector& e, SymmMatrix& s, double& dof, double& scale, bool wantDerivatives,
                         bool withConstants, double tolerance) {
  const int32_t n = s.order;
  if (n == 1) return studentLogDensityUni(e[0], s.data[0], dof, scale, wantDerivatives, withConstants);
  if (n == 2) {
    return studentLogDensityBi(e[0], e[1], s.data[0], s.data[1], s.data[2], dof, scale, wantDerivatives,
                               withConstants, tolerance);
  }
  const double nu = dof;
  const double r = scale;
  if (!(nu > 0.0) || !(r > 0.0)) return NA;
  double q = 0.0;
  double logDet = 0.0;
  if (!factorAndSolve(e, s, tolerance, q, logDet)) return NA;
  const double u = q / (nu * r);
  const double lu = logOnePlus(u);
  double value = logDet + (n + nu) * lu;
  if (r != 1.0) value += n * std::log(r);
  if (withConstants) value += studentConstant(n, nu, 1e7 * n);
  if (wantDerivatives) {
    const double w = (n + nu) / (nu * r + q);
    double dnu = lu - r * w * u;
    if (withConstants) dnu += studentDofConstantDerivative(n, nu);
    // From here e and s hold derivatives, but q, u and w are already in locals, so the scale and
    // dof lines can still use them.
    writeGeneralDerivatives(e, s, w);
    scale = -0.5 * (n / r - w * u * nu);
    dof = -0.5 * dnu;
  }
  return -0.5 * value;
}

}  // namespace tamrix
