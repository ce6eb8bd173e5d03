/*
 * Computes roots, impulse weights, autocovariances, response covariances and spectra from plain
 * coefficient vectors whose entry 0 is 1 and entry l belongs to lag l. No state is kept between
 * calls. Results feed one another: companionRoots builds the matrix that eigenvaluesByModulus
 * solves, and armaAutocovariances starts from armaImpulseWeights. impulseResponseCovariance and
 * accumulatedResponses need weights already computed from the same two polynomials. Solver
 * failures reach the caller as a pending thread error plus a failing return value.
 */
#include "estimation/arma/arma_numerics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "kernels/blas/lapack.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Reading past the end gives 0, so a lag beyond the polynomial's degree counts as a zero
// coefficient and callers need no bounds test.
double entry(std::span<const double> p, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(p.size()) ? p[static_cast<size_t>(i)] : 0.0;
}

}  // namespace

int32_t eigenvaluesByModulus(std::vector<double>& a, int32_t m, ArmaRootMatrix& out) {
  const auto n = static_cast<size_t>(m);
  out.re.assign(n, NA);
  out.im.assign(n, NA);
  out.modulus.assign(n, NA);
  // The solver cannot work with NA or infinite entries, so they are caught first. Returning m,
  // which is nonzero here, tells the caller that no row is usable.
  if (std::any_of(a.begin(), a.end(), [](double x) { return isNA(x) || !std::isfinite(x); })) return m;
  // Without eigenvectors dgeev asks for at least 3m doubles of workspace; 5m gives it more room,
  // and the floor of 1 covers m = 0.
  const int32_t lwork = std::max(5 * m, 1);
  std::vector<double> work(static_cast<size_t>(lwork));
  const int32_t info = lapack::dgeev('N', 'N', m, a.data(), std::max(m, 1), out.re.data(), out.im.data(), nullptr,
                                     1, nullptr, 1, work.data(), lwork);
  if (info != 0) {
    // On a positive result r, dgeev has converged only the eigenvalues after the first r, so the
    // leading r are blanked. A negative result (bad argument) skips the loop. The moduli stay NA
    // in both cases.
    for (int32_t i = 0; i < std::min(info, m); ++i) {
      out.re[static_cast<size_t>(i)] = NA;
      out.im[static_cast<size_t>(i)] = NA;
    }
    return info;
  }
  for (size_t i = 0; i < n; ++i) out.modulus[i] = std::sqrt(out.re[i] * out.re[i] + out.im[i] * out.im[i]);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // A stable sort matters: both members of a conjugate pair have the same modulus, and dgeev
  // delivers them next to each other with the positive imaginary part first. Keeping that order
  // lets the roots table recognise a pair by looking at the following row.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return out.modulus[x] > out.modulus[y]; });
  ArmaRootMatrix sorted;
  for (const size_t i : order) {
    sorted.re.push_back(out.re[i]);
    sorted.im.push_back(out.im[i]);
    sorted.modulus.push_back(out.modulus[i]);
  }
  out = std::move(sorted);
  return 0;
}

bool companionRoots(std::span<const double> polynomial, ArmaRootMatrix& out) {
  if (threadErrorPending()) return false;
  const auto m = static_cast<int32_t>(polynomial.size()) - 1;
  // A polynomial of degree 0, or an empty vector (m = -1), has no roots; that is a success with
  // zero rows.
  if (m <= 0) {
    out = {};
    return true;
  }
  // 1 + c z has the inverse root -c, so no solver is needed: {1, -0.5} gives 0.5 with modulus 0.5.
  if (m == 1) {
    out.re = {-polynomial[1]};
    out.im = {0.0};
    out.modulus = {std::fabs(polynomial[1])};
    return true;
  }
  std::vector<double> a(static_cast<size_t>(m) * m, 0.0);
  // Storage is column-major, so element (0, j) sits at j * m. For {1, -1.1, 0.3} the first row
  // becomes 1.1, -0.3 and the second 1, 0; its eigenvalues solve x^2 - 1.1 x + 0.3 = 0, giving 0.6
  // and 0.5.
  for (int32_t j = 0; j < m; ++j) a[static_cast<size_t>(j) * m] = -polynomial[static_cast<size_t>(j) + 1];
  for (int32_t i = 1; i < m; ++i) a[static_cast<size_t>(i - 1) * m + i] = 1.0;
  if (eigenvaluesByModulus(a, m, out) != 0) {
    threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(), vstring(" (Eigenvalue Decomposition)"));
    return false;
  }
  return true;
}

int32_t isStationaryByCompanion(std::span<const double> polynomial) {
  if (threadErrorPending() || polynomial.empty()) return -9;
  // A bare constant has no lags to test; it passes only when it is the normalised leading 1.
  if (polynomial.size() == 1) return polynomial[0] == 1.0 ? 1 : 0;
  ArmaRootMatrix roots;
  if (!companionRoots(polynomial, roots)) return -9;
  // Rows come in decreasing modulus, so testing the first one settles all of them. A modulus of
  // exactly 1 answers 0.
  return roots.rows() == 0 || roots.modulus[0] < 1.0 ? 1 : 0;
}

void armaImpulseWeights(std::span<const double> ar, std::span<const double> ma, std::span<double> weights) {
  if (weights.empty()) return;
  const auto p = static_cast<int32_t>(ar.size()) - 1;
  weights[0] = 1.0;
  // Lags must be filled upwards because each weight reads the earlier ones. With ar = {1, -0.5}
  // and ma = {1, 0.4} the weights are 1, 0.4 + 0.5 = 0.9, then 0.45, halving from there on.
  for (int32_t j = 1; j < static_cast<int32_t>(weights.size()); ++j) {
    double psi = entry(ma, j);
    for (int32_t i = 1; i <= std::min(j, p); ++i) psi -= ar[static_cast<size_t>(i)] * weights[static_cast<size_t>(j - i)];
    weights[static_cast<size_t>(j)] = psi;
  }
}

bool armaAutocovariances(std::span<const double> ar, std::span<const double> ma, double s2, std::span<double> out) {
  if (threadErrorPending() || out.empty()) return !threadErrorPending();
  const auto p = static_cast<int32_t>(ar.size()) - 1;
  const auto q = static_cast<int32_t>(ma.size()) - 1;
  // The equations for lags 0 to max(p, q) form a closed system, since gamma at a negative lag
  // equals gamma at the positive one. Beyond them a plain recursion is enough.
  const int32_t d = std::max(p, q) + 1;
  std::vector<double> psi(static_cast<size_t>(q) + 1);
  armaImpulseWeights(ar, ma, psi);
  std::vector<double> gamma(static_cast<size_t>(d), 0.0);
  // Right-hand side r_k, the covariance of the MA part with the process k periods back; it is zero
  // for k > q. With ar = {1, -0.5}, ma = {1, 0.4} and s2 = 1, r_0 = 1 + 0.4 * 0.9 = 1.36 and r_1 =
  // 0.4.
  for (int32_t k = 0; k <= std::min(d - 1, q); ++k) {
    double r = 0.0;
    for (int32_t j = k; j <= q; ++j) r += ma[static_cast<size_t>(j)] * psi[static_cast<size_t>(j - k)];
    gamma[static_cast<size_t>(k)] = s2 * r;
  }
  if (p > 0) {
    // gamma_k + sum_j a_j gamma_|k-j| = r_k, a_j = -phi_j the AR entries.
    std::vector<double> a(static_cast<size_t>(d) * d, 0.0);
    for (int32_t k = 0; k < d; ++k) {
      a[static_cast<size_t>(k) * d + k] += 1.0;
      // Entries are added, not assigned, because several j can fold onto one column through |k -
      // j|. With p = 2 and k = 1, j = 2 lands on column 1, where the diagonal 1 already stands.
      for (int32_t j = 1; j <= p; ++j) a[static_cast<size_t>(std::abs(k - j)) * d + k] += ar[static_cast<size_t>(j)];
    }
    const int32_t lwork = std::max(1, 2 * d);
    std::vector<double> work(static_cast<size_t>(lwork));
    // The solution overwrites the right-hand side in gamma. In the example above it gives gamma_0
    // = 2.08 and gamma_1 = 1.44. A nonzero result is reported as a near singular system.
    if (lapack::dgels('N', d, d, 1, a.data(), d, gamma.data(), d, work.data(), lwork) != 0) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
  }
  const auto K = static_cast<int32_t>(out.size()) - 1;
  for (int32_t k = 0; k <= std::min(K, d - 1); ++k) out[static_cast<size_t>(k)] = gamma[static_cast<size_t>(k)];
  // From lag d on r_k is zero, so gamma follows the AR recursion alone: 0.5 * 1.44 = 0.72 at lag 2
  // in the example. For a pure MA (p = 0) the inner loop is empty and these lags are 0.
  for (int32_t k = d; k <= K; ++k) {
    double g = 0.0;
    for (int32_t j = 1; j <= p; ++j) g -= ar[static_cast<size_t>(j)] * out[static_cast<size_t>(k - j)];
    out[static_cast<size_t>(k)] = g;
  }
  return true;
}

int32_t sampleAutocovariances(const double* y, const sample& smpl, std::span<double> out) {
  if (threadErrorPending()) return -9;
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  long double sum = 0.0L;
  int32_t n = 0;
  for (int32_t t = first; t <= last; ++t) {
    if (!smpl.isIncluded(t)) continue;
    sum += y[t];
    ++n;
  }
  if (n == 0) {
    threadErrorSet(errorcode::kNoVariation);
    return -3;
  }
  // One mean over the included observations serves every lag, and sums run in long double to limit
  // rounding.
  const double mean = static_cast<double>(sum / n);
  auto x = [&](int32_t t) { return y[t] - mean; };
  for (size_t k = 0; k < out.size(); ++k) {
    long double c = 0.0L;
    for (int32_t t = first + static_cast<int32_t>(k); t <= last; ++t) {
      if (smpl.isIncluded(t) && smpl.isIncluded(t - static_cast<int32_t>(k))) c += x(t) * x(t - static_cast<int32_t>(k));
    }
    out[k] = static_cast<double>(c / n);
    // Lag 0 comes first, so a series that is constant up to rounding is refused before the other
    // lags are computed, and a caller may divide by out[0] afterwards.
    if (k == 0 && out[0] < 1e-30) {
      threadErrorSet(errorcode::kNoVariation);
      return -3;
    }
  }
  return 0;
}

void partialAutocorrelations(std::span<const double> rho, std::span<double> out) {
  if (out.empty() || out.size() > rho.size()) return;
  out[0] = 1.0;
  const auto K = static_cast<int32_t>(out.size()) - 1;
  std::vector<double> phi(static_cast<size_t>(K) + 1, 0.0);
  std::vector<double> next(static_cast<size_t>(K) + 1, 0.0);
  // Starting the prediction variance at rho[0] instead of 1 is what lets autocovariances be passed
  // as well as autocorrelations.
  double v = rho[0];
  for (int32_t m = 1; m <= K; ++m) {
    double numerator = rho[static_cast<size_t>(m)];
    for (int32_t j = 1; j < m; ++j) numerator -= phi[static_cast<size_t>(j)] * rho[static_cast<size_t>(m - j)];
    // For rho = 1, 0.5, 0.25 lag 1 gives 0.5 and v = 0.75; lag 2 gives (0.25 - 0.5 * 0.5) / 0.75 =
    // 0, as an AR(1) should.
    const double pacf = numerator / v;
    out[static_cast<size_t>(m)] = pacf;
    // The update reads phi at both j and m - j, so new values go to a separate array; writing in
    // place would mix old and new coefficients.
    for (int32_t j = 1; j < m; ++j)
      next[static_cast<size_t>(j)] = phi[static_cast<size_t>(j)] - pacf * phi[static_cast<size_t>(m - j)];
    next[static_cast<size_t>(m)] = pacf;
    std::copy(next.begin(), next.begin() + m + 1, phi.begin());
    v *= 1.0 - pacf * pacf;
  }
}

void impulseResponseCovariance(std::span<const double> ar, std::span<const double> ma,
                               std::span<const double> weights, std::span<const double> v, std::vector<double>& out) {
  const auto p = static_cast<int32_t>(ar.size()) - 1;
  const auto q = static_cast<int32_t>(ma.size()) - 1;
  const int32_t rows = p + q;
  const auto columns = static_cast<int32_t>(weights.size());
  // J: rows a_1..a_p, m_1..m_q; column i the derivatives of psi_i.
  std::vector<double> j(static_cast<size_t>(rows) * columns, 0.0);
  auto at = [&](int32_t r, int32_t c) -> double& { return j[static_cast<size_t>(c) * rows + r]; };
  // Differentiates the weight recursion term by term, in increasing i since column i reads earlier
  // columns. Column 0 stays zero because psi_0 is the constant 1. For ar = {1, -0.5} the
  // derivatives by a_1 are -1 at i = 1 and -0.5 - 0.5 = -1 at i = 2, which agrees with psi_2 =
  // a_1^2.
  for (int32_t i = 1; i < columns; ++i) {
    if (i <= q) at(p + i - 1, i) = 1.0;
    for (int32_t k = 1; k <= std::min(i, p); ++k) {
      at(k - 1, i) -= weights[static_cast<size_t>(i - k)];
      for (int32_t r = 0; r < rows; ++r) at(r, i) -= ar[static_cast<size_t>(k)] * at(r, i - k);
    }
  }
  out.assign(static_cast<size_t>(columns) * columns, 0.0);
  for (int32_t a = 0; a < columns; ++a) {
    for (int32_t b = 0; b < columns; ++b) {
      long double s = 0.0L;
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < rows; ++c) s += static_cast<long double>(at(r, a)) * v[static_cast<size_t>(r) * rows + c] * at(c, b);
      out[static_cast<size_t>(a) * columns + b] = static_cast<double>(s);
    }
  }
}

void accumulatedResponses(std::span<const double> ar, std::span<const double> ma, std::span<const double> weights,
                          std::span<const double> v, std::span<const double> responseCovariance,
                          std::vector<double>& accumulated, std::vector<double>& accumulatedCovariance,
                          double& longRun, double& longRunVariance) {
  const auto n = static_cast<int32_t>(weights.size());
  accumulated.assign(static_cast<size_t>(n), 0.0);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) accumulated[static_cast<size_t>(i)] = sum += weights[static_cast<size_t>(i)];
  // S C S': cumulative sums over rows, then over columns.
  accumulatedCovariance.assign(responseCovariance.begin(), responseCovariance.end());
  // After both passes entry (r, c) holds the sum of all covariances with indices up to r and c,
  // which is the covariance of A_r with A_c. The second pass must run on the result of the first.
  for (int32_t c = 0; c < n; ++c)
    for (int32_t r = 1; r < n; ++r)
      accumulatedCovariance[static_cast<size_t>(r) * n + c] += accumulatedCovariance[static_cast<size_t>(r - 1) * n + c];
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 1; c < n; ++c)
      accumulatedCovariance[static_cast<size_t>(r) * n + c] += accumulatedCovariance[static_cast<size_t>(r) * n + c - 1];
  const double a1 = std::accumulate(ar.begin(), ar.end(), 0.0);
  const double m1 = std::accumulate(ma.begin(), ma.end(), 0.0);
  longRun = m1 / a1;
  const auto p = static_cast<int32_t>(ar.size()) - 1;
  const auto q = static_cast<int32_t>(ma.size()) - 1;
  // Gradient of m(1)/a(1): -longRun/a1 for an AR entry and 1/a1 for an MA entry. With ar = {1,
  // -0.5} and ma = {1, 0.4} the long run is 1.4 / 0.5 = 2.8, and the gradient is -5.6 and 2.
  std::vector<double> g(static_cast<size_t>(p + q));
  for (int32_t i = 0; i < p; ++i) g[static_cast<size_t>(i)] = -longRun / a1;
  for (int32_t i = 0; i < q; ++i) g[static_cast<size_t>(p + i)] = 1.0 / a1;
  long double var = 0.0L;
  for (int32_t r = 0; r < p + q; ++r)
    for (int32_t c = 0; c < p + q; ++c)
      var += static_cast<long double>(g[static_cast<size_t>(r)]) * v[static_cast<size_t>(r) * (p + q) + c] * g[static_cast<size_t>(c)];
  longRunVariance = static_cast<double>(var);
}

void armaTransferAt(std::span<const double> ma, std::span<const double> ar, double w, int32_t mode, double& re,
                    double& im) {
  (void)mode;
  double nr = 0.0;
  double ni = 0.0;
  double dr = 0.0;
  double di = 0.0;
  for (size_t k = 0; k < ma.size(); ++k) {
    nr += ma[k] * std::cos(static_cast<double>(k) * w);
    ni += ma[k] * std::sin(static_cast<double>(k) * w);
  }
  for (size_t k = 0; k < ar.size(); ++k) {
    dr += ar[k] * std::cos(static_cast<double>(k) * w);
    di += ar[k] * std::sin(static_cast<double>(k) * w);
  }
  // Both scaled by 1/(|Re D| + |Im D|) before dividing, against overflow.
  const double scale = 1.0 / (std::fabs(dr) + std::fabs(di));
  const double sr = dr * scale;
  const double si = di * scale;
  const double ur = nr * scale;
  const double ui = ni * scale;
  // Division by multiplying with the conjugate of D. The common scale appears in both N and D and
  // therefore cancels from the quotient.
  const double denominator = sr * sr + si * si;
  re = (ur * sr + ui * si) / denominator;
  im = (ui * sr - ur * si) / denominator;
}

void armaSpectrum(std::span<double> spectrum, std::span<const double> ma, std::span<const double> ar, double s2,
                  int32_t mode, double* frequency) {
  if (spectrum.empty()) return;
  const auto n = static_cast<int32_t>(spectrum.size()) - 1;
  for (int32_t i = 0; i <= n; ++i) {
    // The grid includes both ends, 0 and pi. A single point has no step, so it is placed at
    // frequency 0 instead of dividing by zero.
    const double w = n > 0 ? i * std::numbers::pi / n : 0.0;
    if (frequency != nullptr) frequency[i] = w;
    double re = 0.0;
    double im = 0.0;
    armaTransferAt(ma, ar, w, mode, re, im);
    spectrum[static_cast<size_t>(i)] = (re * re + im * im) * s2 / (2.0 * std::numbers::pi);
  }
}

}  // namespace tamrix
