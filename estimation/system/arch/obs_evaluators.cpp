/*
 * Computes the log density of one observation at a time, with its gradient on request, for
 * univariate GARCH, constant-correlation and diagonal VECH models. Each evaluator keeps recent
 * residuals, variances and variance derivatives in a ring. A restart fills the presample columns;
 * each evaluation then advances the ring, runs the recursions from the lag columns, calls the
 * density and applies the chain rule. Observations must therefore come in time order after a
 * restart. A failing observation returns NA and sets a flag, and later calls return 0 until the
 * next restart.
 */
#include "estimation/system/arch/obs_evaluators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "estimation/system/arch/log_densities.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// A relative tolerance: for two equations it refuses a pair with 1 - rho^2 at or below 1e-12,
// whatever the size of the variances.
constexpr double kDensityTolerance = 1e-12;

// The derivative of the unit-variance scale (nu - 2)/nu by nu.
double scaleByDof(double nu) { return 2.0 / (nu * nu); }

}  // namespace

// The matrix has room for the lags in addition to kCapacity observations. The cursor starts at -1
// so that the first advance lands on 0.
void ObservationRing::size(int32_t rows, int32_t lags) {
  lags_ = lags;
  ring_.allocate(rows, lags + kCapacity);
  ring_.fill(0.0);
  cursor_ = -1;
}

void ObservationRing::advance() {
  ++cursor_;
  if (cursor_ < kCapacity) return;
  // The last lags_ columns are the lags of the next observation, so they move to the front before
  // the cursor restarts. With two lags, columns kCapacity and kCapacity + 1 go to 0 and 1. This
  // way the copying happens once in kCapacity observations and not at each one.
  for (int32_t j = 0; j < lags_; ++j) ring_.column(j).assign(ring_.column(kCapacity + j));
  cursor_ = 0;
}

// ---------------------------------------------------------------------------
// Univariate. Rows: e, e^2, h, dh/d(omega, alpha_1..p, beta_1..q), dh/dmu.

GarchObsEvaluator::GarchObsEvaluator(int32_t p, int32_t q, bool studentT)
    : p_(p), q_(q), studentT_(studentT) {
  // Three rows for e, e^2 and h, then p + q + 1 derivatives and one mean derivative: p = q = 1
  // gives 7 rows, with the mean derivative in row 6.
  ring_.size(p + q + 5, std::max(p, q));
}

void GarchObsEvaluator::restart(double presampleVariance, const double* presampleResidual) {
  const double r = presampleResidual != nullptr ? *presampleResidual : 0.0;
  for (int32_t j = 0; j < ring_.lags(); ++j) {
    double* c = ring_.presampleColumn(j);
    std::fill(c, c + p_ + q_ + 5, 0.0);
    c[0] = r;
    // The lagged square starts at the presample variance and not at r^2; r itself enters only the
    // mean derivative.
    c[1] = presampleVariance;
    c[2] = presampleVariance;
  }
  ring_.restartCursor();
  failed_ = false;
}

void GarchObsEvaluator::restartFromBackcast(double backcast, double m) {
  restart(backcast, &m);
  const int32_t meanRow = p_ + q_ + 4;
  // Lets the presample variance and square move with the mean at the rate -2 m. With p = q = 1 the
  // first observation then has dMean = -2 m (alpha + beta).
  for (int32_t j = 0; j < ring_.lags(); ++j) ring_.presampleColumn(j)[meanRow] = -2.0 * m;
}

double GarchObsEvaluator::evaluate(double e, const DblVector& coefficients, DblVector* gradient,
                                   double* meanDerivative) {
  // After a failure the ring stands still and the outputs are left unwritten.
  if (failed_) return 0.0;
  ring_.advance();
  double* now = ring_.column(0);
  const int32_t first = 3;
  const int32_t meanRow = first + p_ + q_ + 1;
  now[0] = e;
  now[1] = e * e;
  double h = coefficients[0];
  for (int32_t k = 1; k <= p_; ++k) h += coefficients[k] * ring_.column(k)[1];
  for (int32_t k = 1; k <= q_; ++k) h += coefficients[p_ + k] * ring_.column(k)[2];
  now[2] = h;
  // Each derivative is the term's own regressor plus the beta-weighted lags of the same
  // derivative. With one GARCH lag of 0.8 and zero presample rows, dh/domega runs 1, 1.8, 2.44.
  for (int32_t j = 0; j <= p_ + q_; ++j) {
    double d = j == 0 ? 1.0 : (j <= p_ ? ring_.column(j)[1] : ring_.column(j - p_)[2]);
    for (int32_t k = 1; k <= q_; ++k) d += coefficients[p_ + k] * ring_.column(k)[first + j];
    now[first + j] = d;
  }
  double dMean = 0.0;
  for (int32_t k = 1; k <= p_; ++k) dMean -= 2.0 * coefficients[k] * ring_.column(k)[0];
  for (int32_t k = 1; k <= q_; ++k) dMean += coefficients[p_ + k] * ring_.column(k)[meanRow];
  now[meanRow] = dMean;
  // Recorded before the tests below, so after a failure they hold the residual and variance of the
  // failing observation.
  lastResidual_ = e;
  lastVariance_ = h;
  if (h < 0.0) {
    failed_ = true;
    return NA;
  }
  const bool want = gradient != nullptr || meanDerivative != nullptr;
  double de = e;
  double dh = h;
  double value = 0.0;
  double dnu = 0.0;
  double nu = 0.0;
  if (studentT_) {
    nu = coefficients[p_ + q_ + 1];
    // This scale gives the t unit variance, which keeps h the conditional variance. For nu <= 2 it
    // is not positive and the density refuses the observation.
    double r = (nu - 2.0) / nu;
    dnu = nu;
    value = studentLogDensityUni(de, dh, dnu, r, want, true);
    // r now holds dl/dr, so this adds the path through the scale to the derivative at fixed scale.
    // When no derivatives were asked for, the sum is not used.
    dnu += r * scaleByDof(nu);
  } else {
    value = normalLogDensityUni(de, dh, want, true);
  }
  // Catches an h that passed the sign test but gave no usable density, such as zero.
  if (!std::isfinite(value)) {
    failed_ = true;
    return NA;
  }
  if (gradient != nullptr) {
    for (int32_t j = 0; j <= p_ + q_; ++j) (*gradient)[j] = dh * now[first + j];
    if (studentT_) (*gradient)[p_ + q_ + 1] = dnu;
  }
  // The mean acts twice: through the current residual, where de/dmu = -1, and through h by way of
  // the lagged residuals.
  if (meanDerivative != nullptr) *meanDerivative = -de + dh * dMean;
  return value;
}

// ---------------------------------------------------------------------------
// Constant correlations. Rows of equation i's block: e, e^2, h, the p + q + 1
// derivatives of h, dh/dmu.

CccObsEvaluator::CccObsEvaluator(int32_t n, int32_t p, int32_t q, bool studentT)
    : CccObsEvaluator(n, std::vector<bool>(static_cast<size_t>(p), true),
                      std::vector<bool>(static_cast<size_t>(q), true), studentT) {}

// p_ and q_ are the highest lags, and the flags tell which lags up to them exist. Their sizes are
// read from vectors that the same list moves from, so p_ and q_ have to be declared before
// archLags_ and garchLags_.
CccObsEvaluator::CccObsEvaluator(int32_t n, std::vector<bool> archLags, std::vector<bool> garchLags,
                                 bool studentT)
    : n_(n),
      p_(static_cast<int32_t>(archLags.size())),
      q_(static_cast<int32_t>(garchLags.size())),
      archLags_(std::move(archLags)),
      garchLags_(std::move(garchLags)),
      studentT_(studentT) {
  ring_.size(n * blockRows(), std::max(p_, q_));
  covariance_.allocate(n);
  derivative_.allocate(n);
  deviations_.allocate(n);
  residual_.allocate(n);
}

void CccObsEvaluator::restart(const DblVector& presampleVariances, const DblVector* presampleResiduals) {
  for (int32_t j = 0; j < ring_.lags(); ++j) {
    double* c = ring_.presampleColumn(j);
    std::fill(c, c + n_ * blockRows(), 0.0);
    for (int32_t i = 0; i < n_; ++i) {
      double* b = c + i * blockRows();
      b[0] = presampleResiduals != nullptr ? (*presampleResiduals)[i] : 0.0;
      b[1] = presampleVariances[i];
      b[2] = presampleVariances[i];
    }
  }
  ring_.restartCursor();
  failed_ = false;
}

double CccObsEvaluator::logDensity(const DblVector& e, const DblVector& coefficients) {
  return evaluate(e, coefficients, nullptr, nullptr);
}

double CccObsEvaluator::logDensityWithDerivatives(const DblVector& e, const DblVector& coefficients,
                                                  DblVector& gradient, DblVector* meanGradient) {
  return evaluate(e, coefficients, &gradient, meanGradient);
}

double CccObsEvaluator::evaluate(const DblVector& e, const DblVector& coefficients, DblVector* gradient,
                                 DblVector* meanGradient) {
  if (failed_) return 0.0;
  ring_.advance();
  const int32_t rows = blockRows();
  const int32_t first = 3;
  const int32_t meanRow = first + p_ + q_ + 1;
  // Start of each equation's coefficients, and of the correlations.
  std::vector<int32_t> start(static_cast<size_t>(n_) + 1);
  // An equation has a constant and one coefficient per lag present. With n = 2 and one lag of each
  // kind, start is 0, 3, 6: the correlation is at 6 and the dof of a t at 7.
  int32_t perEquation = 1;
  for (bool b : archLags_) perEquation += b ? 1 : 0;
  for (bool b : garchLags_) perEquation += b ? 1 : 0;
  for (int32_t i = 0; i <= n_; ++i) start[i] = i * perEquation;
  bool negative = false;
  for (int32_t i = 0; i < n_; ++i) {
    double* now = ring_.column(0) + i * rows;
    auto lagged = [&](int32_t k) { return ring_.column(k) + i * rows; };
    const double ei = e[i];
    now[0] = ei;
    now[1] = ei * ei;
    // The coefficient of every lag, 0 where the lag is absent.
    std::vector<double> alpha(static_cast<size_t>(p_) + 1, 0.0);
    std::vector<double> beta(static_cast<size_t>(q_) + 1, 0.0);
    int32_t w = start[i];
    const double omega = coefficients[w++];
    // The coefficients are packed without gaps, so w moves only on a lag that exists. Storing them
    // by lag number lets the recursions run over all lags with zeros for the absent ones.
    for (int32_t k = 1; k <= p_; ++k) {
      if (archLags_[k - 1]) alpha[k] = coefficients[w++];
    }
    for (int32_t k = 1; k <= q_; ++k) {
      if (garchLags_[k - 1]) beta[k] = coefficients[w++];
    }
    double h = omega;
    for (int32_t k = 1; k <= p_; ++k) h += alpha[k] * lagged(k)[1];
    for (int32_t k = 1; k <= q_; ++k) h += beta[k] * lagged(k)[2];
    now[2] = h;
    for (int32_t j = 0; j <= p_ + q_; ++j) {
      double d = j == 0 ? 1.0 : (j <= p_ ? lagged(j)[1] : lagged(j - p_)[2]);
      for (int32_t k = 1; k <= q_; ++k) d += beta[k] * lagged(k)[first + j];
      now[first + j] = d;
    }
    double dMean = 0.0;
    for (int32_t k = 1; k <= p_; ++k) dMean -= 2.0 * alpha[k] * lagged(k)[0];
    for (int32_t k = 1; k <= q_; ++k) dMean += beta[k] * lagged(k)[meanRow];
    now[meanRow] = dMean;
    // Only noted here; the square roots further down are reached when no equation has a negative
    // h.
    if (h < 0.0) negative = true;
  }
  if (negative) {
    failed_ = true;
    return NA;
  }
  const double* now = ring_.column(0);
  for (int32_t i = 0; i < n_; ++i) deviations_[i] = std::sqrt(now[i * rows + 2]);
  // The correlations are read down the columns below the diagonal, (2,1), (3,1), (3,2) for three
  // equations, after which r stands on the dof.
  int32_t r = start[n_];
  for (int32_t j = 0; j < n_; ++j) {
    *covariance_.elementAddress(j, j) = now[j * rows + 2];
    for (int32_t i = j + 1; i < n_; ++i) {
      *covariance_.elementAddress(i, j) = deviations_[i] * deviations_[j] * coefficients[r++];
    }
  }
  // The density overwrites its arguments with derivatives, while the chain rule below still needs
  // the covariances, hence the second matrix.
  derivative_.assign(covariance_);
  residual_.assign(e);
  const bool want = gradient != nullptr || meanGradient != nullptr;
  double value = 0.0;
  double nu = 0.0;
  double dnu = 0.0;
  if (studentT_) {
    nu = coefficients[r];
    double scale = (nu - 2.0) / nu;
    dnu = nu;
    value = studentLogDensity(residual_, derivative_, dnu, scale, want, true, kDensityTolerance);
    dnu += scale * scaleByDof(nu);
  } else {
    value = normalLogDensity(residual_, derivative_, want, true, kDensityTolerance);
  }
  if (!std::isfinite(value)) {
    failed_ = true;
    return NA;
  }
  if (!want) return value;
  // dl/dh_i through the variance and every covariance of equation i.
  std::vector<double> dh(static_cast<size_t>(n_));
  // h_i also scales the covariances of equation i: s_ij = rho sqrt(h_i h_j), so ds_ij/dh_i = s_ij
  // / (2 h_i). With h_i = 4, h_j = 9 and rho = 0.5, s_ij is 3 and the factor 0.375. A pair enters
  // once, because its derivative already counts both positions.
  for (int32_t i = 0; i < n_; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < n_; ++j) {
      if (j == i) continue;
      const int32_t a = std::max(i, j);
      const int32_t b = std::min(i, j);
      sum += *covariance_.elementAddress(a, b) * *derivative_.elementAddress(a, b);
    }
    dh[i] = *derivative_.elementAddress(i, i) + sum / (2.0 * now[i * rows + 2]);
  }
  if (gradient != nullptr) {
    for (int32_t i = 0; i < n_; ++i) {
      const double* block = now + i * rows;
      int32_t w = start[i];
      (*gradient)[w++] = dh[i] * block[first];
      // Derivative rows exist for absent lags too, but the gradient has no place for them, so w
      // has to advance by the same rule as when the coefficients were read.
      for (int32_t k = 1; k <= p_; ++k) {
        if (archLags_[k - 1]) (*gradient)[w++] = dh[i] * block[first + k];
      }
      for (int32_t k = 1; k <= q_; ++k) {
        if (garchLags_[k - 1]) (*gradient)[w++] = dh[i] * block[first + p_ + k];
      }
    }
    int32_t w = start[n_];
    // The derivative of s_ij by its correlation is the product of the two deviations; the order is
    // that of the coefficients.
    for (int32_t j = 0; j < n_; ++j) {
      for (int32_t i = j + 1; i < n_; ++i) {
        (*gradient)[w++] = *derivative_.elementAddress(i, j) * deviations_[i] * deviations_[j];
      }
    }
    if (studentT_) (*gradient)[w] = dnu;
  }
  if (meanGradient != nullptr) {
    // residual_ holds dl/de by now. An equation's h depends on its own mean only, so no term of
    // another equation appears.
    for (int32_t i = 0; i < n_; ++i) (*meanGradient)[i] = -residual_[i] + dh[i] * now[i * rows + meanRow];
  }
  return value;
}

// ---------------------------------------------------------------------------
// Diagonal VECH. Rows: e (n), products (m), h (m), dh/dc (m), dh/da_k (m
// each), dh/db_k (m each), then dh_ab/dmu_a and dh_ab/dmu_b (m each).

VechObsEvaluator::VechObsEvaluator(int32_t n, int32_t p, int32_t q, bool studentT)
    : n_(n), m_(n * (n + 1) / 2), p_(p), q_(q), studentT_(studentT) {
  // For n = 2 and p = q = 1, m is 3 and a column has 23 rows: products from 2, variances from 5,
  // derivatives from 8 and the two mean derivatives from 17 and 20.
  ring_.size(n + m_ * (p + q + 5), std::max(p, q));
  lagged_.resize(static_cast<size_t>(std::max(p, q)) + 1);
  coefficients_.resize(static_cast<size_t>(m_) * (1 + p + q));
  covariance_.allocate(n);
  residual_.allocate(n);
}

void VechObsEvaluator::restart(const SymmMatrix& presampleCovariance, const DblVector* presampleResiduals) {
  const int32_t rows = n_ + m_ * (p_ + q_ + 5);
  for (int32_t j = 0; j < ring_.lags(); ++j) {
    double* c = ring_.presampleColumn(j);
    std::fill(c, c + rows, 0.0);
    for (int32_t i = 0; i < n_; ++i) c[i] = presampleResiduals != nullptr ? (*presampleResiduals)[i] : 0.0;
    for (int32_t k = 0; k < m_; ++k) {
      // Products start from the presample covariance even when presample residuals are given;
      // those residuals serve only the mean derivatives.
      c[n_ + k] = presampleCovariance.data[k];
      c[n_ + m_ + k] = presampleCovariance.data[k];
    }
  }
  ring_.restartCursor();
  failed_ = false;
}

double VechObsEvaluator::logDensity(const DblVector& e, const DblVector& coefficients) {
  return evaluate(e, coefficients, nullptr, nullptr);
}

double VechObsEvaluator::logDensityWithDerivatives(const DblVector& e, const DblVector& coefficients,
                                                   DblVector& gradient, DblVector* meanGradient) {
  return evaluate(e, coefficients, &gradient, meanGradient);
}

double VechObsEvaluator::evaluate(const DblVector& e, const DblVector& coefficients, DblVector* gradient,
                                  DblVector* meanGradient) {
  if (failed_) return 0.0;
  ring_.advance();
  const int32_t products = n_;
  const int32_t variances = n_ + m_;
  const int32_t derivatives = n_ + 2 * m_;
  const int32_t meanA = derivatives + m_ * (p_ + q_ + 1);
  const int32_t meanB = meanA + m_;
  // The columns of the current observation and of its lags, and the
  // coefficients as one array with every lag's m elements, taken once for
  // the m elements and their derivatives below.
  for (int32_t k = 0; k <= ring_.lags(); ++k) lagged_[static_cast<size_t>(k)] = ring_.column(k);
  // The next advance changes which columns these are, so the pointers are good for one evaluation
  // only.
  const double* const* lag = lagged_.data();
  double* now = lagged_[0];
  for (int32_t i = 0; i < n_; ++i) now[i] = e[i];
  for (int32_t k = 0; k < static_cast<int32_t>(coefficients_.size()); ++k)
    coefficients_[static_cast<size_t>(k)] = coefficients[k];
  const double* a = coefficients_.data();
  // The offset m p puts b[m k + x], with k from 1, right after the last ARCH block, so a and b are
  // indexed alike; k = 0 of a is the constant.
  const double* b = a + static_cast<ptrdiff_t>(m_) * p_;
  int32_t x = 0;
  // x walks the lower triangle by columns: for n = 2 it is 0, 1, 2 at (0,0), (1,0), (1,1).
  for (int32_t col = 0; col < n_; ++col) {
    for (int32_t row = col; row < n_; ++row, ++x) {
      now[products + x] = e[row] * e[col];
      double h = a[x];
      for (int32_t k = 1; k <= p_; ++k) h += a[m_ * k + x] * lag[k][products + x];
      for (int32_t k = 1; k <= q_; ++k) h += b[m_ * k + x] * lag[k][variances + x];
      now[variances + x] = h;
      // Element x of H depends on element x of the lagged terms alone, so one derivative per term
      // and element is enough.
      for (int32_t j = 0; j <= p_ + q_; ++j) {
        double d = j == 0 ? 1.0 : (j <= p_ ? lag[j][products + x] : lag[j - p_][variances + x]);
        const int32_t r = derivatives + m_ * j + x;
        for (int32_t k = 1; k <= q_; ++k) d += b[m_ * k + x] * lag[k][r];
        now[r] = d;
      }
      // d(e_row e_col)/d mu_row = -e_col and d/d mu_col = -e_row.
      double dA = 0.0;
      double dB = 0.0;
      for (int32_t k = 1; k <= p_; ++k) {
        dA -= a[m_ * k + x] * lag[k][col];
        dB -= a[m_ * k + x] * lag[k][row];
      }
      for (int32_t k = 1; k <= q_; ++k) {
        dA += b[m_ * k + x] * lag[k][meanA + x];
        dB += b[m_ * k + x] * lag[k][meanB + x];
      }
      // Kept apart because the two means belong to different equations. On the diagonal both are
      // equal, and together they give the -2 e of the univariate form.
      now[meanA + x] = dA;
      now[meanB + x] = dB;
    }
  }
  // The elements are not tested for sign here; a matrix that is not positive definite is left to
  // the checks of the density.
  for (int32_t k = 0; k < m_; ++k) covariance_.data[k] = now[variances + k];
  residual_.assign(e);
  const bool want = gradient != nullptr || meanGradient != nullptr;
  double value = 0.0;
  double nu = 0.0;
  double dnu = 0.0;
  if (studentT_) {
    nu = coefficients[m_ * (1 + p_ + q_)];
    double scale = (nu - 2.0) / nu;
    dnu = nu;
    value = studentLogDensity(residual_, covariance_, dnu, scale, want, true, kDensityTolerance);
    dnu += scale * scaleByDof(nu);
  } else {
    value = normalLogDensity(residual_, covariance_, want, true, kDensityTolerance);
  }
  if (!std::isfinite(value)) {
    failed_ = true;
    return NA;
  }
  if (!want) return value;
  if (gradient != nullptr) {
    // covariance_ now holds dl/dH with both positions of a pair counted, so an elementwise product
    // with the derivative rows completes the chain rule.
    for (int32_t j = 0; j <= p_ + q_; ++j) {
      for (int32_t k = 0; k < m_; ++k)
        (*gradient)[m_ * j + k] = covariance_.data[k] * now[derivatives + m_ * j + k];
    }
    if (studentT_) (*gradient)[m_ * (1 + p_ + q_)] = dnu;
  }
  if (meanGradient != nullptr) {
    // Every entry is set first, because an element (row, col) below adds to the entries of both
    // its equations.
    for (int32_t i = 0; i < n_; ++i) (*meanGradient)[i] = -residual_[i];
    x = 0;
    for (int32_t col = 0; col < n_; ++col) {
      for (int32_t row = col; row < n_; ++row, ++x) {
        (*meanGradient)[row] += now[meanA + x] * covariance_.data[x];
        (*meanGradient)[col] += now[meanB + x] * covariance_.data[x];
      }
    }
  }
  return value;
}

// Returns c times a as a new matrix and leaves a unchanged.
DblMatrix initScaled(const DblMatrix& a, double c) {
  DblMatrix out;
  out.allocate(a.rows, a.cols);
  for (int32_t j = 0; j < a.cols; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) out.at(i, j) = c * a.at(i, j);
  }
  return out;
}

}  // namespace tamrix
