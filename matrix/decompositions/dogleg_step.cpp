#include "matrix/decompositions/dogleg_step.h"

#include <algorithm>
#include <cmath>

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "matrix/factorisations/triangular_solves.h"

namespace tamrix {

void lowerPackedTimes(DblVector& y, const SymmMatrix& l, const DblVector& x) {
  blas::dcopy(l.order, x.data, x.stride, y.data, y.stride);
  blas::dtpmv('L', 'N', 'N', l.order, l.data, y.data, y.stride);
}

void lowerPackedTransposedTimes(DblVector& y, const SymmMatrix& l, const DblVector& x) {
  blas::dcopy(l.order, x.data, x.stride, y.data, y.stride);
  blas::dtpmv('L', 'T', 'N', l.order, l.data, y.data, y.stride);
}

DoglegStep::DoglegStep(const SymmMatrix& factorIn, const DblVector& qtfIn, const DblVector& dIn,
                       const int32_t& rankIn)
    : n(factorIn.order), factor(factorIn), qtf(qtfIn), d(dIn), rank(rankIn) {
  gradient_.allocate(n);
  gaussNewton_.allocate(n);
  cauchy_.allocate(n);
  cauchyImage_.allocate(n);
}

void DoglegStep::reset() {
  rho_ = -1.0;
  gamma_ = -1.0;
  nu_ = -1.0;
  kappa_ = -1.0;
}

void DoglegStep::ensureResidualNorm() {
  if (rho_ >= 0.0) return;
  rho_ = blas::dnrm2(rank, qtf.data, qtf.stride);
}

void DoglegStep::ensureGradient() {
  if (gamma_ >= 0.0) return;
  // g = L*qtf = R'Q'f = J'f.
  lowerPackedTimes(gradient_, factor, qtf);
  gamma_ = gradient_.scaledNorm(d, -1.0);
}

void DoglegStep::ensureGaussNewton() {
  if (nu_ >= 0.0) return;
  DblVector& x = gaussNewton_;
  x.assign(qtf);
  if (rank >= n) {
    blas::dtpsv('L', 'T', 'N', n, factor.data, x.data, x.stride);
  } else {
    // Only R's leading block is trusted; the remaining variables stay put.
    solveLowerTransposedPackedLeading(x, factor, rank);
    for (int32_t i = std::max(rank, 0); i < n; ++i) x[i] = 0.0;
  }
  x.scale(-1.0);
  nu_ = x.scaledNorm(d, 1.0);
}

void DoglegStep::ensureCauchy() {
  if (kappa_ >= 0.0) return;
  ensureGradient();
  // v = D^-2 g, w = R*v; the Cauchy point is -alpha*v with
  // alpha = (gamma/|w|)^2, where the model falls fastest along -v.
  DblVector& v = cauchy_;
  v.assign(gradient_);
  const double power = -2.0;
  multiplyByPowerStrided(&n, &power, d.data, &d.stride, v.data, &v.stride);
  lowerPackedTransposedTimes(cauchyImage_, factor, v);
  const double ratio = gamma_ / blas::dnrm2(n, cauchyImage_.data, cauchyImage_.stride);
  const double alpha = ratio * ratio;
  v.scale(-alpha);
  cauchyImage_.scale(-alpha);
  kappa_ = alpha * gamma_;
}

void DoglegStep::writeResidual(DblVector& residual, double a, double b, double c) const {
  for (int32_t i = 0; i < n; ++i) {
    double value = a * qtf[i];
    if (b != 0.0) value += b * cauchyImage_[i];
    // R*p_GN = -qtf on the leading rank entries and 0 after them, so the
    // Gauss-Newton point leaves qtf's trailing entries as its residual.
    if (i >= rank) value += c * qtf[i];
    residual[i] = value;
  }
}

bool DoglegStep::step(DblVector& p, double& length, double& slope, double& predicted, double delta,
                      DblVector* residual) {
  ensureGaussNewton();
  ensureResidualNorm();
  const double rho2 = rho_ * rho_;
  if (delta >= nu_) {
    p.assign(gaussNewton_);
    length = nu_;
    slope = -2.0 * rho2;
    predicted = rho2;
    if (residual != nullptr) writeResidual(*residual, 0.0, 0.0, 1.0);
    return true;
  }
  // The fraction f of the step `whole` that reaches the radius. The model is
  // quadratic along the step, so its slope and predicted reduction there
  // follow from f and the whole step's predicted reduction `full`.
  const auto cutStep = [&](const DblVector& whole, double f, double full) {
    p.assign(whole);
    p.scale(f);
    length = delta;
    slope = -2.0 * f * full;
    predicted = f * (2.0 - f) * full;
  };
  ensureGradient();
  if (gamma_ == 0.0) {
    // No descent direction: the Gauss-Newton step cut to the radius.
    const double a = delta / nu_;
    cutStep(gaussNewton_, a, rho2);
    if (residual != nullptr) writeResidual(*residual, 1.0 - a, 0.0, a);
    return false;
  }
  ensureCauchy();
  const double cauchyReduction = kappa_ * gamma_;
  if (delta <= kappa_) {
    const double f = delta / kappa_;
    cutStep(cauchy_, f, cauchyReduction);
    if (residual != nullptr) writeResidual(*residual, 1.0, f, 0.0);
    return false;
  }
  // The dogleg: p = p_C + tau*s with s = p_GN - p_C and |D*p| = delta.
  p.setDifference(gaussNewton_, cauchy_);
  const double l = p.scaledNorm(d, 1.0);
  double tau = 0.0;
  if (l > 0.0) {
    double inner = 0.0;
    for (int32_t i = 0; i < n; ++i) inner += d[i] * d[i] * cauchy_[i] * p[i];
    const double c = inner / (kappa_ * l);
    const double o = kappa_ / delta;
    // The positive root of |D(p_C + tau*s)|^2 = delta^2 without cancellation.
    tau = (1.0 - o * o) / (std::sqrt(1.0 - o * o + (o * c) * (o * c)) + o * c) * (delta / l);
  }
  p.scale(tau);
  p.add(cauchy_);
  length = delta;
  slope = -2.0 * ((1.0 - tau) * cauchyReduction + tau * rho2);
  predicted = tau * (2.0 - tau) * rho2 + (1.0 - tau) * (1.0 - tau) * cauchyReduction;
  if (residual != nullptr) writeResidual(*residual, 1.0 - tau, 1.0 - tau, tau);
  return false;
}

}  // namespace tamrix
