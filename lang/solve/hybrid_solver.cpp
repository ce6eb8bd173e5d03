/*
 * Solves F(x) = 0 step by step. start evaluates F, differences the Jacobian into j_, sets the
 * scaling and the trust radius, and calls factorise, which leaves R in r_, Q^T f in qtf_ and Q
 * itself in j_. Each iterate call then tries dogleg steps until one is accepted or status_ leaves
 * kRunning, shrinking or growing delta_ by how well the linear model foretold the residual. After
 * a trial the model is recomputed, corrected by a rank-one update or left alone. start has to
 * succeed first, since iterate does nothing unless status_ is kRunning.
 */
#include "lang/solve/hybrid_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "matrix/decompositions/dogleg_step.h"
#include "matrix/decompositions/rotation_updates.h"
#include "matrix/factorisations/qr_factorisation.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kEps = 2.220446049250313e-16;

// Divides by the largest magnitude so far, so that squaring huge or tiny entries neither overflows
// nor vanishes. For {3, 4}: scale 3 with sum 1, then scale 4 with sum 1 + 9/16 = 1.5625, giving 4
// * 1.25 = 5. An empty or all-zero vector gives 0; the first NaN or infinity is returned at once,
// so callers can test the norm alone.
double euclidean(const std::vector<double>& v) {
  double scale = 0.0;
  double sum = 1.0;
  for (double x : v) {
    const double a = std::fabs(x);
    if (a == 0.0) continue;
    if (!std::isfinite(a)) return a;
    if (a > scale) {
      sum = 1.0 + sum * (scale / a) * (scale / a);
      scale = a;
    } else {
      sum += (a / scale) * (a / scale);
    }
  }
  return scale * std::sqrt(sum);
}

double columnNorm(const DblMatrix& j, int32_t c) {
  std::vector<double> column(static_cast<size_t>(j.rows));
  for (int32_t i = 0; i < j.rows; ++i) column[static_cast<size_t>(i)] = j.at(i, c);
  return euclidean(column);
}

// Infinities count here as well as NaN.
bool hasNA(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return !std::isfinite(x); });
}

}  // namespace

double VectorFunction::precision() const { return kEps; }

int32_t VectorFunction::jacobian(const double*, const double*, DblMatrix& j, int32_t* filled) {
  // Clearing every flag makes numericJacobian difference all columns.
  std::fill(filled, filled + j.cols, 0);
  return 0;
}

int32_t VectorFunction::numericJacobian(double* x, double* f, DblMatrix& j, int32_t* filled, double* work,
                                        int32_t type) {
  if (const int32_t rc = jacobian(x, f, j, filled); rc != 0) return rc;
  const int32_t n = j.rows;
  const double eps = std::max(precision(), kEps);
  // The base step grows with the order of the formula, because a smaller truncation error allows a
  // larger step and so less rounding error. For eps = 2.2e-16 it is about 1.5e-8, 6.1e-6 and
  // 7.4e-4.
  const double s = type == 1 ? std::sqrt(eps) : type == 2 ? std::cbrt(eps) : std::pow(eps, 0.2);
  double* plus = work;
  double* minus = work + n;
  for (int32_t c = 0; c < j.cols; ++c) {
    if (filled[c] != 0) continue;
    const double xc = x[c];
    // At x = 0 the step is the base step itself: a relative step of 0
    // would difference at the rounding level.
    const double t = xc == 0.0 ? 1.0 : std::fabs(xc);
    const double h = s * t;
    // Puts the saved xc back even when evaluate fails, so x is exact again for the next column and
    // for the caller; subtracting the step could leave a rounding error.
    const auto at = [&](double step, double* out) {
      x[c] = xc + step;
      const int32_t rc = evaluate(x, out);
      x[c] = xc;
      return rc;
    };
    if (type == 1) {
      if (const int32_t rc = at(h, plus); rc != 0) return rc;
      for (int32_t i = 0; i < n; ++i) j.at(i, c) = (plus[i] - f[i]) / h;
    } else if (type == 2) {
      if (const int32_t rc = at(h, plus); rc != 0) return rc;
      if (const int32_t rc = at(-h, minus); rc != 0) return rc;
      for (int32_t i = 0; i < n; ++i) j.at(i, c) = (plus[i] - minus[i]) / (2.0 * h);
    } else {
      if (const int32_t rc = at(2.0 * h, plus); rc != 0) return rc;
      if (const int32_t rc = at(-2.0 * h, minus); rc != 0) return rc;
      // The wide difference is parked in the result column because work has room for just two
      // vectors, and both are needed again below.
      for (int32_t i = 0; i < n; ++i) j.at(i, c) = (plus[i] - minus[i]) / (4.0 * h);
      if (const int32_t rc = at(h, plus); rc != 0) return rc;
      if (const int32_t rc = at(-h, minus); rc != 0) return rc;
      for (int32_t i = 0; i < n; ++i) {
        const double dh = (plus[i] - minus[i]) / (2.0 * h);
        // Cancels the h^2 error term. For x^3 at 1 the narrow difference is 3 + h^2 and the wide
        // one 3 + 4h^2, so (4 * narrow - wide) / 3 gives exactly 3.
        j.at(i, c) = (4.0 * dh - j.at(i, c)) / 3.0;
      }
    }
  }
  // f is only read above; the function's own state is left at x.
  return 0;
}

HybridSolver::HybridSolver(VectorFunction& function) : function_(function) {
  int32_t m = 0;
  function_.dimensions(n_, m);
  const int32_t n = std::max(n_, 0);
  x_.assign(static_cast<size_t>(n), 0.0);
  f_.assign(static_cast<size_t>(n), 0.0);
  savedX_ = x_;
  savedF_ = f_;
  j_.allocate(n, n);
  r_.allocate(n);
  qtf_.allocate(n);
  norms_.allocate(n);
  diag_.allocate(n);
  p_.allocate(n);
  predictedResidual_.allocate(n);
  tau_.allocate(n);
  // Two vectors of n, the plus and minus halves that numericJacobian splits it into.
  work_.assign(static_cast<size_t>(2 * n), 0.0);
  filled_.assign(static_cast<size_t>(n), 0);
  dogleg_ = std::make_unique<DoglegStep>(r_, qtf_, diag_, rank_);
}

// Defined here because the header only forward-declares DoglegStep, and unique_ptr needs the
// complete type to delete it.
HybridSolver::~HybridSolver() = default;

// iterate treats a negative residual tolerance as 0 and raises a step tolerance below kEps to
// kEps.
void HybridSolver::setTolerances(double residualTolerance, double stepTolerance, int32_t limit) {
  residualTolerance_ = residualTolerance;
  stepTolerance_ = stepTolerance;
  limit_ = limit;
}

// Failed evaluations are counted too, but those made inside numericJacobian are not.
bool HybridSolver::evaluateAt(std::vector<double>& x, std::vector<double>& f, double& norm) {
  ++evaluations_;
  if (function_.evaluate(x.data(), f.data()) != 0) return false;
  norm = euclidean(f);
  return std::isfinite(norm);
}

double HybridSolver::scaledXNorm() const {
  std::vector<double> dx(static_cast<size_t>(n_));
  for (int32_t i = 0; i < n_; ++i) dx[static_cast<size_t>(i)] = diag_[i] * x_[static_cast<size_t>(i)];
  return euclidean(dx);
}

int32_t HybridSolver::factorise(bool checkZero) {
  double largest = 0.0;
  for (int32_t c = 0; c < n_; ++c) {
    const double norm = columnNorm(j_, c);
    if (!std::isfinite(norm)) return kJacobianFailed;
    norms_[c] = norm;
    largest = std::max(largest, norm);
  }
  if (checkZero && (n_ < 1 || largest == 0.0)) return kZeroJacobian;
  factorQrInPlace(j_, tau_, nullptr);
  // Checked before r_ and qtf_ are written, so a failed factorisation leaves the previous model's
  // R and Q^T f intact; iterate relies on this when it falls back to the old point.
  for (int32_t i = 0; i < n_; ++i) {
    if (!std::isfinite(j_.at(i, i)) || j_.at(i, i) == 0.0) return kSingular;
  }
  for (int32_t i = 0; i < n_; ++i) qtf_[i] = f_[static_cast<size_t>(i)];
  // Needs the reflectors that the QR left in j_, as the copy of R needs its upper triangle; both
  // must come before formQFromQr overwrites them.
  applyQrToVector(qtf_, j_, tau_, 'T');
  // R(i, k) for k >= i is the packed element (k, i).
  for (int32_t i = 0; i < n_; ++i) {
    for (int32_t k = i; k < n_; ++k) *r_.elementAddress(k, i) = j_.at(i, k);
  }
  formQFromQr(j_, tau_);
  fresh_ = true;
  dogleg_->reset();
  return 0;
}

bool HybridSolver::start(const double* x0, int32_t options) {
  options_ = options;
  status_ = kRunning;
  iterations_ = evaluations_ = jacobians_ = 0;
  for (int32_t i = 0; i < n_; ++i) x_[static_cast<size_t>(i)] = x0[i];
  if (hasNA(x_)) {
    status_ = kNAStart;
    return false;
  }
  if (!evaluateAt(x_, f_, fnorm_)) {
    status_ = kFunctionFailed;
    return false;
  }
  ++jacobians_;
  if (n_ < 1) {
    status_ = kZeroJacobian;
    return false;
  }
  if (function_.numericJacobian(x_.data(), f_.data(), j_, filled_.data(), work_.data(), 1) != 0) {
    status_ = kJacobianFailed;
    return false;
  }
  // The column norms decide the scaling before the factorisation overwrites J.
  double largest = 0.0;
  for (int32_t c = 0; c < n_; ++c) {
    const double norm = columnNorm(j_, c);
    if (!std::isfinite(norm)) {
      status_ = kJacobianFailed;
      return false;
    }
    norms_[c] = norm;
    largest = std::max(largest, norm);
  }
  if (largest == 0.0) {
    status_ = kZeroJacobian;
    return false;
  }
  // A zero column gets scale 1, since a zero scale would drop its variable from the scaled norms.
  // Norms {4, 0} give {4, 1}.
  for (int32_t i = 0; i < n_; ++i) diag_[i] = (options_ & kColumnScaling) != 0 && norms_[i] > 0.0 ? norms_[i] : 1.0;
  xnorm_ = scaledXNorm();
  // The first radius is the scaled length of x; at x = 0 that would allow no step at all, hence 1.
  delta_ = xnorm_ == 0.0 ? 1.0 : xnorm_;
  if (const int32_t s = factorise(false); s != 0) {
    status_ = s;
    return false;
  }
  successes_ = failures_ = slow_ = 0;
  recomputeFailed_ = false;
  return true;
}

bool HybridSolver::iterate() {
  if (status_ != kRunning) return false;
  int32_t recomputeFailures = 0;
  for (;;) {
    rank_ = n_;
    dogleg_->reset();
    double pnorm = 0.0;
    double slope = 0.0;
    double predicted = 0.0;
    dogleg_->step(p_, pnorm, slope, predicted, delta_, &predictedResidual_);
    const double pr = fnorm_ > 0.0 ? predicted / (fnorm_ * fnorm_) : 0.0;
    // iterations_ stays 0 through the retries of the first call, so each of them is capped this
    // way.
    if (iterations_ == 0) delta_ = std::min(delta_, pnorm);

    savedX_ = x_;
    savedF_ = f_;
    const double oldNorm = fnorm_;
    for (int32_t i = 0; i < n_; ++i) x_[static_cast<size_t>(i)] += p_[i];
    bool failed = hasNA(x_);
    double newNorm = 0.0;
    if (!failed) failed = !evaluateAt(x_, f_, newNorm);
    double ar = -1.0;
    if (!failed) {
      fnorm_ = newNorm;
      // ar is the relative drop of the squared norm: from 2 to 1 it is 1 - 0.25 = 0.75. A tenfold
      // or larger rise keeps -1, and so does oldNorm = 0, which also avoids the division by zero.
      if (10.0 * oldNorm > newNorm) ar = 1.0 - (newNorm / oldNorm) * (newNorm / oldNorm);
    }
    const double ratio = pr > 0.0 ? ar / pr : 0.0;

    bool accepted;
    // A ratio from 0.0001 up to 0.1 still accepts the point but halves the radius. A failed trial
    // has ar = -1, so it lands here as well.
    if (failed || ratio < 0.1) {
      ++failures_;
      successes_ = 0;
      delta_ /= 2.0;
      accepted = !failed && ratio >= 0.0001;
    } else {
      ++successes_;
      failures_ = 0;
      accepted = true;
      // Growth needs two good steps in a row and a step longer than half the radius: with delta_
      // 4, a pnorm of 4 gives 8, a pnorm of 1 leaves 4.
      if (ratio >= 0.5 && successes_ >= 2) delta_ = std::max(delta_, 2.0 * pnorm);
    }
    if (failed || ar < 0.001) {
      ++slow_;
    } else {
      slow_ = 0;
    }
    const auto restore = [&] {
      x_ = savedX_;
      f_ = savedF_;
      fnorm_ = oldNorm;
    };

    // A fresh Jacobian is not recomputed however many trials fail; the radius just keeps
    // shrinking. After a failed recomputation every pass comes here, because j_ may no longer hold
    // the Q that the update branch needs.
    if (recomputeFailed_ || (!fresh_ && failures_ >= 4)) {
      // Must come first, so that the Jacobian is taken at the point that is kept.
      if (!accepted) restore();
      ++jacobians_;
      bool ok = function_.numericJacobian(x_.data(), f_.data(), j_, filled_.data(), work_.data(), 3) == 0;
      if (ok) ok = factorise(false) == 0;
      if (!ok) {
        recomputeFailed_ = true;
        fresh_ = false;
        // Even a good step is given up here, because r_ and qtf_ still describe the old point.
        if (accepted) restore();
        accepted = false;
        ++recomputeFailures;
      } else {
        recomputeFailed_ = false;
      }
    } else {
      // A rejected trial still corrects an already updated model if F could be computed there. A
      // fresh Jacobian is kept as it is after a rejection.
      if (!(!accepted && (failed || fresh_))) {
        // w = (Q'f_new - (Q'f + R p)) / |Dp|, v = D^2 p / |Dp|.
        DblVector w;
        w.allocate(n_);
        for (int32_t i = 0; i < n_; ++i) w[i] = f_[static_cast<size_t>(i)];
        DblVector rotated;
        rotated.allocate(n_);
        DblMatrix::transposeMultiplyVector(rotated, j_, w, 1.0, 0.0);
        if (accepted) qtf_.assign(rotated);
        DblVector v;
        v.allocate(n_);
        for (int32_t i = 0; i < n_; ++i) {
          // Since v'p = |Dp|, adding w v' to R makes the new model map p exactly to f_new - f. f_
          // must still be the trial's value here, which is why restore waits until after the
          // update.
          w[i] = (rotated[i] - predictedResidual_[i]) / pnorm;
          v[i] = diag_[i] * diag_[i] * p_[i] / pnorm;
        }
        rankOneUpdateQr(r_, w, v, &qtf_, &j_);
        for (int32_t i = 0; i < n_; ++i) norms_[i] = *r_.elementAddress(i, i);
        fresh_ = false;
      }
      if (!accepted) restore();
    }
    // Taken before diag_ grows below, so xnorm_ and pnorm are compared on the same scale.
    if (accepted) xnorm_ = scaledXNorm();
    if ((options_ & kColumnScaling) != 0) {
      // Scales never shrink. The absolute value matters after an update, when norms_ holds
      // diagonal elements of R, which may be negative.
      for (int32_t i = 0; i < n_; ++i) diag_[i] = std::max(diag_[i], std::fabs(norms_[i]));
    }

    // Rejected passes are tested too, so a stop can come without a new point. The residual test
    // goes first and wins when several hold.
    if (fnorm_ <= std::max(residualTolerance_, 0.0)) {
      status_ = kConvergedResidual;
    } else if (std::max(stepTolerance_, kEps) * xnorm_ >= pnorm) {
      status_ = kConvergedStep;
    } else if (ar == 0.0 || slow_ >= 10 || recomputeFailures >= kRecomputeRetries) {
      status_ = kNoProgress;
    }
    if (status_ == kRunning && !accepted) continue;
    break;
  }
  ++iterations_;
  return status_ == kRunning;
}

}  // namespace tamrix
