// GMM for Systems: the moment matrix of instruments times residuals, the
// GMM normal equations, the White or HAC long-run covariance of the moments
// with unbalanced cross blocks scaled, prewhitening, and the covariance of
// the two-stage coefficients with GMM standard errors (option E).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_packed.h"
#include "estimation/system/system.h"
#include "matrix/products/dense_products.h"
#include "matrix/products/small_products.h"
#include "matrix/views/column_list.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/longrun/hac_kernel_state.h"
#include "stats/longrun/hac_kernels.h"

namespace tamrix {
namespace {

// The tolerance for the prewhitening regression, where a collinear pivot is an error.
constexpr double kPivotTolerance = 1e-11;
// The larger tolerance is used for Z'Z of each equation, where collinear instruments are tolerated
// and the factor's report is ignored.
constexpr double kGeneralInverseTolerance = 1e-9;

}  // namespace

// Only kernel 1 is the quadratic spectral; any other value is treated as Bartlett, the same rule
// that systemKernelWeight follows.
int32_t hacKernelOfSystem(int32_t systemKernel) {
  return systemKernel == 1 ? kHacKernelQuadraticSpectral : kHacKernelBartlett;
}

// The lag count grows slowly with the sample: 50 observations give 3, and both 100 and 200 give 4.
int32_t neweyWestTruncationLag(int32_t observations) {
  return static_cast<int32_t>(std::floor(4.0 * std::pow(observations / 100.0, 2.0 / 9.0)));
}

// The bandwidth must not be zero, and the quadratic spectral form also needs a lag of at least 1,
// as it divides by x. With bandwidth 4 and lag 1 Bartlett gives 0.75; the quadratic spectral
// weight at lag equal to bandwidth is about 0.138.
double systemKernelWeight(int32_t systemKernel, double bandwidth, int32_t lag) {
  const double x = lag / bandwidth;
  if (systemKernel != 1) return 1.0 - x;
  const double z = 6.0 * std::numbers::pi * x / 5.0;
  return 25.0 / (12.0 * std::numbers::pi * std::numbers::pi * x * x) * (std::sin(z) / z - std::cos(z));
}

// Builds the moments as one row per instrument and equation, one column per observation.
// Observations outside an equation's sample keep the zero fill, so sums over a row need no test of
// the sample.
void SysHandler::computeMomentMatrix() {
  if (threadErrorPending() || instrumentLists.empty()) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const std::vector<int32_t> offsets = instrumentOffsets();
  // The offset after the last equation is the total number of rows.
  momentRows = offsets[static_cast<size_t>(m)];
  momentMatrix.assign(static_cast<size_t>(momentRows) * T, 0.0);
  for (int32_t i = 0; i < m; ++i) {
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    double* const* z = list.columnPointers(0);
    if (z == nullptr) return;
    const int32_t start = offsets[static_cast<size_t>(i)] - stackedInstrumentCount;
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
      const double e = residuals[static_cast<size_t>(i) * T + p];
      for (int32_t a = 0; a < list.count(); ++a)
        momentMatrix[static_cast<size_t>(start + a) * T + p] = z[a][t] * e;
    }
  }
  // The copy survives prewhitening, which overwrites momentMatrix; gmmMoments and updateGmmWeights
  // go back to it.
  savedMomentMatrix = momentMatrix;
}

// Forms the normal equations of a GMM step: Q = Z'X, g as the row sums of the moments, then Q'WQ
// in crossMatrix and Q'Wg in crossVector. It also overwrites the J statistic, which callers that
// want the old one must save.
void SysHandler::gmmMoments() {
  if (threadErrorPending() || regressors == nullptr) return;
  if (savedMomentMatrix.empty()) computeMomentMatrix();
  // Prewhitened moments may have been left behind, and the sums below must be of the original
  // ones.
  momentMatrix = savedMomentMatrix;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t n = crossOrder;
  const int32_t L = momentRows;
  const std::vector<int32_t> offsets = instrumentOffsets();
  std::vector<double> q(static_cast<size_t>(L) * n, 0.0);
  const int32_t rows = regressors->rows();
  const double* x = regressors->elementAddress(0, 0);
  for (int32_t i = 0; i < m; ++i) {
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    double* const* z = list.columnPointers(0);
    const int32_t start = offsets[static_cast<size_t>(i)] - stackedInstrumentCount;
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
      // The regressors hold one column per equation and observation, so the block for equation i
      // and position p starts at column i * T + p.
      const double* xp = x + (static_cast<size_t>(i) * T + p) * rows;
      for (int32_t a = 0; a < list.count(); ++a) {
        double* qa = q.data() + static_cast<size_t>(start + a) * n;
        const double za = z[a][t];
        for (int32_t c = 0; c < n; ++c) qa[c] += za * xp[c];
      }
    }
  }
  std::vector<double> g(static_cast<size_t>(L), 0.0);
  for (int32_t a = 0; a < L; ++a)
    for (int32_t p = 0; p < T; ++p) g[static_cast<size_t>(a)] += momentMatrix[static_cast<size_t>(a) * T + p];
  // A weight matrix whose order does not fit the current moments is ignored, and the step runs
  // with identity weights.
  const bool weighted = weightOrder == L && weightMatrix.size() == static_cast<size_t>(L) * L;
  auto w = [&](int32_t a, int32_t b) {
    if (!weighted) return a == b ? 1.0 : 0.0;
    return weightMatrix[static_cast<size_t>(a) * L + b];
  };
  // WQ and Wm.
  std::vector<double> wq(static_cast<size_t>(L) * n, 0.0);
  std::vector<double> wg(static_cast<size_t>(L), 0.0);
  for (int32_t a = 0; a < L; ++a) {
    for (int32_t b = 0; b < L; ++b) {
      const double wab = w(a, b);
      // Skipping zero weights reduces the work to the diagonal when the weights are the identity.
      if (wab == 0.0) continue;
      wg[static_cast<size_t>(a)] += wab * g[static_cast<size_t>(b)];
      for (int32_t c = 0; c < n; ++c)
        wq[static_cast<size_t>(a) * n + c] += wab * q[static_cast<size_t>(b) * n + c];
    }
  }
  // Q'WQ: q and wq hold Q and WQ (L x n) row after row, which read by
  // columns are Q' and (WQ)'.
  std::vector<double> qwq(static_cast<size_t>(n) * n);
  multiplyDense(qwq.data(), q.data(), false, wq.data(), true, n, L, n);
  crossMatrix.assign(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
  crossVector.assign(static_cast<size_t>(n), 0.0);
  for (int32_t c = 0; c < n; ++c) {
    double v = 0.0;
    for (int32_t a = 0; a < L; ++a) v += q[static_cast<size_t>(a) * n + c] * wg[static_cast<size_t>(a)];
    crossVector[static_cast<size_t>(c)] = v;
    for (int32_t d = c; d < n; ++d)
      crossMatrix[syspacked::index(n, d, c)] = qwq[static_cast<size_t>(d) * n + c];
  }
  double j = 0.0;
  for (int32_t a = 0; a < L; ++a) j += g[static_cast<size_t>(a)] * wg[static_cast<size_t>(a)];
  // The sums are not averaged, so g'Wg is divided by T once: 250 with T = 50 gives 5. The floor of
  // 1 avoids division by zero in an empty sample.
  system.jStat = j / std::max(T, 1);
}

// Sets weightBandwidth, either from the user's fixed number or by the automatic method. A negative
// fixed bandwidth does not count as given and goes on to the kernel state.
void SysHandler::computeBandwidth(const std::vector<double>& moments) {
  if (system.bandwidthMethod == 0 && system.fixedBandwidth >= 0) {
    weightBandwidth = system.fixedBandwidth;
    return;
  }
  const int32_t T = observationCount();
  ColumnList columns(T, momentRows);
  if (columns.count != momentRows) return;
  // Each column points straight at a row of the moments, whose T values lie next to each other, so
  // nothing is copied here and the moments must outlive the call.
  for (int32_t a = 0; a < momentRows; ++a)
    columns.columns[a] = const_cast<double*>(moments.data()) + static_cast<size_t>(a) * T;
  HacKernelState state;
  state.initFromValues(hacKernelOfSystem(system.kernel), std::clamp(system.bandwidthMethod, 0, 2), 0,
                       vstring("*"));
  state.computeBandwidth(columns, nullptr, nullptr, nullptr);
  if (threadErrorPending()) return;
  double b = state.bandwidth;
  // Method 2 uses whole bandwidths: 4.7 becomes 4.
  if (system.bandwidthMethod == 2) b = std::floor(b);
  weightBandwidth = b;
}

// Replaces the moments by the residuals of a first-order vector autoregression and keeps its
// coefficients A, which updateGmmWeights needs to undo the filter in the long-run covariance.
bool SysHandler::prewhitenMoments() {
  const int32_t T = observationCount();
  const int32_t L = momentRows;
  // g(t) = A g(t-1) + u(t), each row on the first lag of every row.
  std::vector<double> xx(static_cast<size_t>(L) * (L + 1) / 2, 0.0);
  std::vector<double> xy(static_cast<size_t>(L) * L, 0.0);
  auto g = [&](int32_t a, int32_t p) { return momentMatrix[static_cast<size_t>(a) * T + p]; };
  // The first observation has no lag, so the regression starts at the second.
  for (int32_t p = 1; p < T; ++p) {
    for (int32_t a = 0; a < L; ++a) {
      const double la = g(a, p - 1);
      if (la == 0.0) continue;
      for (int32_t b = a; b < L; ++b) xx[syspacked::index(L, b, a)] += la * g(b, p - 1);
      for (int32_t r = 0; r < L; ++r) xy[static_cast<size_t>(r) * L + a] += g(r, p) * la;
    }
  }
  std::vector<double> factored = xx;
  const std::vector<bool> collinear = syspacked::factor(factored, L, kPivotTolerance);
  // A collinear lag leaves A undetermined, and a single observation gives no regression at all;
  // both are reported and momentMatrix stays unchanged.
  if (T < 2 || std::find(collinear.begin(), collinear.end(), true) != collinear.end()) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in pre-whitening regression"));
    return false;
  }
  const std::vector<double> inverse = syspacked::inverseFromFactor(factored, L);
  prewhiteningCoefficients.assign(static_cast<size_t>(L) * L, 0.0);
  smallProduct(prewhiteningCoefficients.data(), xy.data(), inverse.data(), L, L, L);
  // u(t) = g(t) - A g(t-1), the moments held row after row (L x T).
  std::vector<double> lagged(momentMatrix.size());
  smallProduct(lagged.data(), prewhiteningCoefficients.data(), momentMatrix.data(), L, L, T);
  std::vector<double> u(momentMatrix.size(), 0.0);
  // Column 0 of u stays zero, so the lost observation adds nothing to later sums.
  for (int32_t p = 1; p < T; ++p)
    for (int32_t r = 0; r < L; ++r)
      u[static_cast<size_t>(r) * T + p] = g(r, p) - lagged[static_cast<size_t>(r) * T + p - 1];
  momentMatrix = std::move(u);
  return true;
}

// Sums products of moments for every pair of instruments, by blocks of equations. Without lags it
// is the White form; with lags the weights come from the kernel, or are the lag raised to the
// given power when kernelWeights is false. The result is a scaled sum and is not divided by T.
void SysHandler::longRunMomentCovariance(int32_t power, bool lags, bool kernelWeights,
                                         std::vector<double>& out) {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t L = momentRows;
  const std::vector<int32_t> offsets = instrumentOffsets();
  out.assign(static_cast<size_t>(L) * L, 0.0);
  std::vector<std::vector<uint8_t>> uses(static_cast<size_t>(m),
                                         std::vector<uint8_t>(static_cast<size_t>(T), 0));
  std::vector<double> counts(static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t p = 0; p < T; ++p) {
      const bool in = equations[static_cast<size_t>(i)].estimationSample->isIncluded(
          systemObservations[static_cast<size_t>(p)]);
      uses[static_cast<size_t>(i)][static_cast<size_t>(p)] = in ? 1 : 0;
      counts[static_cast<size_t>(i)] += in ? 1.0 : 0.0;
    }
  // With no lags q stays 0 and the lag loop below does not run.
  int32_t q = 0;
  double beta = weightBandwidth;
  if (lags) {
    q = neweyWestTruncationLag(T);
    if (kernelWeights) {
      if (system.bandwidthMethod == 0 || system.bandwidthMethod == 2) beta = std::trunc(beta);
      // The quadratic spectral kernel does not cut off, so it uses all T - 1 lags; Bartlett stops
      // at the whole part of the bandwidth, beyond which its weight would turn negative.
      q = system.kernel == 1 ? T - 1 : static_cast<int32_t>(std::floor(beta));
    }
  }
  const auto g = [&](int32_t a, int32_t p) { return momentMatrix[static_cast<size_t>(a) * T + p]; };
  for (int32_t i = 0; i < m; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    for (int32_t j = 0; j < m; ++j) {
      const double ti = counts[static_cast<size_t>(i)];
      const double tj = counts[static_cast<size_t>(j)];
      // Cross blocks of equations with unequal samples are shrunk: 80 and 100 observations give
      // sqrt(8000) / 100, about 0.894. Equal counts give 1, and the floor of 1 keeps an empty pair
      // from dividing by zero.
      const double scale = std::sqrt(ti * tj) / std::max(std::max(ti, tj), 1.0);
      const int32_t ni = instrumentCounts[static_cast<size_t>(i)];
      const int32_t nj = instrumentCounts[static_cast<size_t>(j)];
      const int32_t oi = offsets[static_cast<size_t>(i)];
      const int32_t oj = offsets[static_cast<size_t>(j)];
      for (int32_t a = oi; a < oi + ni; ++a)
        for (int32_t b = oj; b < oj + nj; ++b) {
          double s = 0.0;
          for (int32_t p = 0; p < T; ++p)
            if (uses[static_cast<size_t>(i)][static_cast<size_t>(p)] &&
                uses[static_cast<size_t>(j)][static_cast<size_t>(p)])
              s += g(a, p) * g(b, p);
          for (int32_t h = 1; h <= q; ++h) {
            double w = std::pow(static_cast<double>(h), power);
            if (kernelWeights) {
              // The Bartlett weight is exactly zero at the bandwidth, so that lag is skipped; with
              // bandwidth 4 only lags 1 to 3 contribute.
              if (system.kernel != 1 && h == beta) continue;
              w = systemKernelWeight(system.kernel, beta, h);
            }
            double sh = 0.0;
            for (int32_t p = h; p < T; ++p) {
              const auto& ui = uses[static_cast<size_t>(i)];
              const auto& uj = uses[static_cast<size_t>(j)];
              // Both equations must include the observation and its lag, so a gap in either sample
              // drops the pair.
              if (!ui[static_cast<size_t>(p)] || !uj[static_cast<size_t>(p)] ||
                  !ui[static_cast<size_t>(p - h)] || !uj[static_cast<size_t>(p - h)])
                continue;
              // Adding the lagged product in both directions covers leads and lags and keeps the
              // matrix symmetric.
              sh += g(a, p) * g(b, p - h) + g(b, p) * g(a, p - h);
            }
            s += w * sh;
          }
          out[static_cast<size_t>(a) * L + b] = s * scale;
        }
    }
  }
}

// Estimates the long-run covariance S of the moments and stores it in longRunCovariance and in the
// System's residual covariance, whose order is then the number of moments. It does not set
// weightMatrix.
void SysHandler::updateGmmWeights() {
  if (threadErrorPending()) return;
  // The cross-section flavour uses no lags, so prewhitening and the bandwidth apply just to the
  // time series one.
  const bool hac = system.gmmCrossSection == 0;
  if (momentMatrix.empty()) computeMomentMatrix();
  momentMatrix = savedMomentMatrix;
  const bool whiten = hac && system.prewhiten != 0;
  if (whiten && !prewhitenMoments()) return;
  // The bandwidth is chosen after prewhitening, because the kernel is applied to the whitened
  // moments.
  if (hac) computeBandwidth(momentMatrix);
  if (threadErrorPending()) return;
  std::vector<double> s;
  longRunMomentCovariance(0, hac, hac, s);
  if (threadErrorPending()) return;
  const int32_t L = momentRows;
  if (whiten) {
    // Recolouring: (I - A)^-1 S (I - A)^-T.
    Matrix ia(L, L, false);
    for (int32_t r = 0; r < L; ++r)
      for (int32_t c = 0; c < L; ++c)
        *ia.elementAt(r, c) = (r == c ? 1.0 : 0.0) - prewhiteningCoefficients[static_cast<size_t>(r) * L + c];
    const std::unique_ptr<Matrix> inverse = ia.inverse();
    if (inverse == nullptr || threadErrorPending()) {
      // The pending error is cleared first so that the message naming the prewhitening regression
      // takes its place.
      threadErrorClear();
      threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in pre-whitening regression"));
      return;
    }
    std::vector<double> inv(static_cast<size_t>(L) * L);
    for (int32_t r = 0; r < L; ++r)
      for (int32_t c = 0; c < L; ++c) inv[static_cast<size_t>(r) * L + c] = *inverse->elementAt(r, c);
    std::vector<double> t(static_cast<size_t>(L) * L, 0.0);
    std::vector<double> r2(static_cast<size_t>(L) * L, 0.0);
    smallProduct(t.data(), inv.data(), s.data(), L, L, L);
    smallProductTransposedRight(r2.data(), t.data(), inv.data(), L, L, L);
    s = std::move(r2);
  }
  // The whitened moments served only for S; the original ones are put back for later steps.
  momentMatrix = savedMomentMatrix;
  longRunCovariance = s;
  auto sigma = std::make_unique<TriangularMatrix>(L);
  for (int32_t r = 0; r < L; ++r)
    for (int32_t c = 0; c <= r; ++c) *sigma->elementAddress(c, r) = s[static_cast<size_t>(r) * L + c];
  system.residCovariance = std::move(sigma);
}

// The covariance of two-stage coefficients with GMM standard errors, as the sandwich B M B.
// crossMatrix must still hold the factor of the last step, so B is taken before gmmMoments
// overwrites it, and longRunCovariance must already be filled.
void SysHandler::identityWeightsCovariance() {
  if (threadErrorPending()) return;
  const int32_t k = parameterCount();
  const int32_t n = crossOrder;
  weightIteration = totalCoefIterations;
  // B = (X^'X^)^-1 from the factor the last step left.
  const std::vector<double> b = syspacked::inverseFromFactor(crossMatrix, n);
  // D- block by block, then W = D- S D-.
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t L = momentRows;
  const std::vector<int32_t> offsets = instrumentOffsets();
  std::vector<double> dinv(static_cast<size_t>(L) * L, 0.0);
  for (int32_t i = 0; i < m; ++i) {
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    double* const* z = list.columnPointers(0);
    const int32_t ni = list.count();
    std::vector<double> zz(static_cast<size_t>(ni) * (ni + 1) / 2, 0.0);
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
      for (int32_t c = 0; c < ni; ++c)
        for (int32_t r = c; r < ni; ++r) zz[syspacked::index(ni, r, c)] += z[r][t] * z[c][t];
    }
    (void)syspacked::factor(zz, ni, kGeneralInverseTolerance);
    const std::vector<double> inv = syspacked::inverseFromFactor(zz, ni);
    const int32_t o = offsets[static_cast<size_t>(i)];
    for (int32_t r = 0; r < ni; ++r)
      for (int32_t c = 0; c < ni; ++c)
        dinv[static_cast<size_t>(o + r) * L + o + c] = inv[static_cast<size_t>(r) * ni + c];
  }
  const std::vector<double>& s = longRunCovariance;
  // Without an S of matching order the routine leaves here, and the coefficient covariance is not
  // replaced.
  if (s.size() != static_cast<size_t>(L) * L) return;
  std::vector<double> t(static_cast<size_t>(L) * L, 0.0);
  for (int32_t r = 0; r < L; ++r)
    for (int32_t l = 0; l < L; ++l) {
      const double x = dinv[static_cast<size_t>(r) * L + l];
      // D- is zero outside the equations' diagonal blocks, so most products can be skipped when
      // there are several equations.
      if (x == 0.0) continue;
      for (int32_t c = 0; c < L; ++c)
        t[static_cast<size_t>(r) * L + c] += x * s[static_cast<size_t>(l) * L + c];
    }
  weightMatrix.assign(static_cast<size_t>(L) * L, 0.0);
  weightOrder = L;
  for (int32_t r = 0; r < L; ++r)
    for (int32_t l = 0; l < L; ++l) {
      const double x = t[static_cast<size_t>(r) * L + l];
      if (x == 0.0) continue;
      for (int32_t c = 0; c < L; ++c)
        weightMatrix[static_cast<size_t>(r) * L + c] += x * dinv[static_cast<size_t>(l) * L + c];
    }
  // The regressors are rebuilt with the instrument switch off, since gmmMoments applies the
  // instruments itself. The switch is restored at once so that later steps see the user's setting.
  const int32_t savedInstruments = usesInstruments;
  usesInstruments = 0;
  regressors = buildRegressors();
  usesInstruments = savedInstruments;
  // gmmMoments recomputes the J statistic with the sandwich weights; the value of the estimation
  // itself is kept.
  const double j = system.jStat;
  gmmMoments();
  system.jStat = j;
  if (threadErrorPending()) return;
  std::vector<double> middle(static_cast<size_t>(n) * n);
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c)
      middle[static_cast<size_t>(r) * n + c] = crossMatrix[syspacked::index(n, r, c)];
  std::vector<double> bm(static_cast<size_t>(n) * n, 0.0);
  smallProduct(bm.data(), b.data(), middle.data(), n, n, n);
  std::vector<double> bmb(static_cast<size_t>(n) * n, 0.0);
  smallProduct(bmb.data(), bm.data(), b.data(), n, n, n);
  auto cov = std::make_unique<TriangularMatrix>(k);
  // The product is symmetric, so its lower triangle is enough for the stored form.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c <= r; ++c) *cov->elementAddress(c, r) = bmb[static_cast<size_t>(r) * n + c];
  system.coefCovariance = std::move(cov);
}

}  // namespace tamrix
