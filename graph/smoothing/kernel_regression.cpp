/*
 * Fits a polynomial at each point of an equal grid by kernel-weighted least squares and can read
 * the resulting curve back at the observations. computeKernelRegression drops incomplete rows,
 * sorts the pairs by x, settles the bandwidth and hands over to the exact or the binned evaluator.
 * The two evaluators differ in how they build the moment sums of the grid points; both pass them
 * to solveAndEvaluateGrid, which solves one window at a time. Failures travel mainly through the
 * thread error state, so the stages test it as they go, and a grid point that is not reached keeps
 * the NA the table was reset to.
 */
#include "graph/smoothing/kernel_regression.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "graph/smoothing/binned_kernels.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/kernel_weights.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Solves the q x q system of moments s_{a+b} for the first q right-hand
// sides; error 15 when it is near singular.
void solveAtDegree(std::vector<double>& beta, std::span<const double> t, std::span<const double> s, int32_t q) {
  // The zeros matter beyond q: beta keeps its full length when the degree is lowered, and
  // evaluatePolynomial runs over all of it.
  std::fill(beta.begin(), beta.end(), 0.0);
  if (q == 1) {
    beta[0] = t[0] / s[0];
    return;
  }
  if (q == 2) {
    // f is what remains of s_2 once the part explained by the weighted mean is removed, that is,
    // the spread of x in the window. With weight 1 at x = 3 alone, s is 1, 3, 9 and f = 9 - 9 = 0,
    // so no slope can be found and solveLocalPolynomial falls back to the constant.
    const double f = s[2] - s[1] * s[1] / s[0];
    if (s[2] * 1e-7 >= f) {
      threadErrorSet(errorcode::kNearSingular);
      return;
    }
    beta[1] = (t[1] - t[0] * s[1] / s[0]) / f;
    beta[0] = (t[0] - beta[1] * s[1]) / s[0];
    return;
  }
  // Packed storage holds one triangle of q(q+1)/2 values, so only i >= j is filled. An entry
  // depends on i + j alone: q = 3 takes its six entries from s_0 to s_4.
  std::vector<double> packed(static_cast<size_t>(q) * (q + 1) / 2);
  SymmMatrix a = SymmMatrix::overData(packed.data(), q);
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = j; i < q; ++i) *a.elementAddress(i, j) = s[static_cast<size_t>(i + j)];
  if (a.choleskyFactor(0, false, 1e-11) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return;
  }
  // beta goes in as the right-hand side and is overwritten with the solution.
  std::copy(t.begin(), t.begin() + q, beta.begin());
  DblVector rhs = DblVector::overData(beta.data(), q);
  SymmMatrix::solveCholeskyVector(rhs, a);
}

// sums and rhs are indexed by power first and grid point second, so each pass gathers the values
// of one window. An error stops the walk and leaves the remaining entries of fit as they were.
void solveAndEvaluateGrid(const std::vector<std::vector<double>>& sums, const std::vector<std::vector<double>>& rhs,
                          const std::vector<double>& grid, std::vector<double>& fit) {
  const auto m = static_cast<int32_t>(grid.size());
  std::vector<double> s(sums.size());
  std::vector<double> t(rhs.size());
  std::vector<double> beta(rhs.size());
  for (int32_t k = 0; k < m; ++k) {
    for (size_t j = 0; j < s.size(); ++j) s[j] = sums[j][static_cast<size_t>(k)];
    for (size_t j = 0; j < t.size(); ++j) t[j] = rhs[j][static_cast<size_t>(k)];
    (void)solveLocalPolynomial(beta, t, s);
    if (threadErrorPending()) return;
    fit[static_cast<size_t>(k)] = evaluatePolynomial(beta, grid[static_cast<size_t>(k)]);
  }
}

// Linear interpolation of the grid curve at sorted points inside the grid.
void interpolateOnGrid(const std::vector<double>& grid, const std::vector<double>& curve,
                       std::span<const double> points, std::vector<double>& out) {
  // The points must be ascending: k moves only forward and is kept from one point to the next,
  // which makes this a single pass over the grid.
  out.assign(points.size(), NA);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const double p = points[i];
    if (grid.empty() || p < grid.front() || p > grid.back()) continue;
    while (k + 1 < grid.size() && grid[k + 1] < p) ++k;
    if (k + 1 >= grid.size() || grid[k] == p) {
      out[i] = grid[k] == p ? curve[k] : curve.back();
      continue;
    }
    const double span = grid[k + 1] - grid[k];
    // With grid values 0 and 1 and curve values 2 and 6, p = 0.25 gives f = 0.25 and 2 + 0.25 * 4
    // = 3. An NA at either end makes the result NA.
    const double f = span > 0.0 ? (p - grid[k]) / span : 0.0;
    const double a = curve[k];
    const double b = curve[k + 1];
    out[i] = isNA(a) || isNA(b) ? NA : a + f * (b - a);
  }
}

}  // namespace

int32_t solveLocalPolynomial(std::vector<double>& beta, std::span<const double> t, std::span<const double> s) {
  // q coefficients need the 2q - 1 moments s_0 to s_(2q-2); a quadratic has q = 3 and needs five.
  if (beta.size() != t.size() || s.size() + 1 < 2 * t.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return 0;
  }
  auto q = static_cast<int32_t>(t.size());
  // s_0 is the total weight and a divisor in the low-degree solutions. Written as a negation, the
  // test also catches a NaN.
  if (!(s[0] > 0.0)) {
    std::fill(beta.begin(), beta.end(), 0.0);
    beta[0] = NA;
    return q;
  }
  // Each round clears the error left by the higher degree before trying again; a break survives
  // the clearing and ends the loop. At q = 1 no singularity test is made, so a window with weight
  // can always fall back to its weighted mean.
  do {
    clearThreadErrorUnlessBreak();
    if (currentThreadErrorCode() != 0) break;
    solveAtDegree(beta, t, s, q);
    if (threadErrorPending()) --q;
  } while (q >= 1 && currentThreadErrorCode() == errorcode::kNearSingular);
  return q;
}

double evaluatePolynomial(std::span<const double> beta, double x) {
  if (beta.empty() || isNA(beta[0])) return NA;
  double v = 0.0;
  // For beta = 1, 2, 3 and x = 2, v runs through 3, 8 and 17.
  for (size_t j = beta.size(); j-- > 0;) v = v * x + beta[j];
  return v;
}

void binnedPowerSums(std::span<const double> x, std::vector<std::vector<double>>& out, int32_t m,
                     int32_t gridPoints, double lo, double delta) {
  out.assign(static_cast<size_t>(m), {});
  // power holds x^t in round t, starting from 1, so out[0] bins plain counts. The powers are those
  // of the observations themselves, not of the grid points they are spread over.
  std::vector<double> power(x.size(), 1.0);
  for (int32_t t = 0; t < m; ++t) {
    (void)linearBinWeights(power, out[static_cast<size_t>(t)], gridPoints, lo, delta, x);
    for (size_t i = 0; i < x.size(); ++i) power[i] *= x[i];
  }
}

bool binnedResponsePowerSums(std::span<const double> x, std::vector<std::vector<double>>& out,
                             std::span<const double> y, int32_t m, int32_t gridPoints, double lo, double delta) {
  if (x.size() != y.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return false;
  }
  out.assign(static_cast<size_t>(m), {});
  std::vector<double> power(y.begin(), y.end());
  for (int32_t t = 0; t < m; ++t) {
    (void)linearBinWeights(power, out[static_cast<size_t>(t)], gridPoints, lo, delta, x);
    for (size_t i = 0; i < x.size(); ++i) power[i] *= x[i];
  }
  return true;
}

namespace {

bool prepareFitTable(std::span<const double> y, CurveTable& result, std::span<const double> x, double lo, double hi,
                     const KernelSetting& spec) {
  if (x.size() != y.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return false;
  }
  const int32_t m = std::max(spec.gridPoints, 1);
  // The reset to NA comes before the kernel check, so an unknown kernel leaves a table of the
  // right shape with the grid filled in and no fits.
  result.reset(m, 1 + spec.fitCount(), NA);
  result.columns[0] = smoothingGrid(m, lo, hi);
  if (spec.kernel >= kKernelTypeCount) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return true;
}

}  // namespace

void localPolynomialExact(std::span<const double> y, CurveTable& result, std::span<const double> x, double h,
                          double lo, double hi, const KernelSetting& spec, int32_t degree) {
  if (!prepareFitTable(y, result, x, lo, hi, spec)) return;
  const int32_t m = result.rows();
  // The lower bound of 1 avoids a division by zero for a grid of one point.
  const double delta = (hi - lo) / std::max(m - 1, 1);
  const std::vector<double>& grid = result.columns[0];
  const auto p = static_cast<size_t>(degree);
  for (int32_t i = 0; i < spec.fitCount(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const double hb = bracketedParameter(h, i, spec.fitCount() == 3);
    std::vector<std::vector<double>> s(2 * p + 1, std::vector<double>(static_cast<size_t>(m), 0.0));
    std::vector<std::vector<double>> t(p + 1, std::vector<double>(static_cast<size_t>(m), 0.0));
    // The half width of the window in grid steps. The normal kernel has no end and is cut at 8
    // bandwidths, where its weight is about 1e-14 of the peak; the other kernels are zero beyond
    // one bandwidth.
    const double a = (spec.kernel == kNormalKernel ? 8.0 : 1.0) * hb / delta;
    for (size_t j = 0; j < x.size(); ++j) {
      if (threadErrorPending()) return;
      const double v = (x[j] - lo) / delta;
      // With lo = 0, delta = 1 and a = 1.5, x = 3.2 reaches the grid points ceil(1.7) = 2 to
      // floor(4.7) = 4. Clamping to 0 and m - 1 keeps the indices inside the table.
      const double first = std::max(std::ceil(v - a), 0.0);
      const double last = std::min(std::floor(v + a), static_cast<double>(m - 1));
      for (auto k = static_cast<int32_t>(first); k <= static_cast<int32_t>(last); ++k) {
        const auto kk = static_cast<size_t>(k);
        // The weights are not divided by the bandwidth, since a common factor in s and t cancels
        // in the solution. For the uniform kernel the window limits already decide who counts.
        const double w =
            spec.kernel == kUniformKernel ? 0.5 : kernelValue(grid[kk] - x[j], hb, spec.kernel);
        double power = w;
        for (size_t q = 0; q <= 2 * p; ++q) {
          s[q][kk] += power;
          if (q <= p) t[q][kk] += power * y[j];
          power *= x[j];
        }
      }
    }
    solveAndEvaluateGrid(s, t, grid, result.columns[static_cast<size_t>(i) + 1]);
  }
}

void localPolynomialBinned(std::span<const double> y, CurveTable& result, std::span<const double> x, double h,
                           double lo, double hi, const KernelSetting& spec, int32_t degree) {
  if (!prepareFitTable(y, result, x, lo, hi, spec)) return;
  const int32_t m = result.rows();
  const double delta = (hi - lo) / std::max(m - 1, 1);
  std::vector<std::vector<double>> s;
  std::vector<std::vector<double>> t;
  // Binning does not depend on the bandwidth, so it is done once, and each bandwidth costs only
  // its weights and convolutions.
  binnedPowerSums(x, s, 2 * degree + 1, m, lo, delta);
  if (!binnedResponsePowerSums(x, t, y, degree + 1, m, lo, delta)) return;
  for (int32_t i = 0; i < spec.fitCount(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const std::vector<double> w =
        discreteKernelWeights(bracketedParameter(h, i, spec.fitCount() == 3), delta, spec.kernel);
    if (threadErrorPending()) return;
    std::vector<std::vector<double>> ss(s.size());
    std::vector<std::vector<double>> ts(t.size());
    for (size_t j = 0; j < s.size(); ++j) ss[j] = symmetricConvolution(s[j], w);
    for (size_t j = 0; j < t.size(); ++j) ts[j] = symmetricConvolution(t[j], w);
    solveAndEvaluateGrid(ss, ts, result.columns[0], result.columns[static_cast<size_t>(i) + 1]);
  }
}

void computeKernelRegression(CurveTable& result, std::vector<double>& bandwidths, std::span<const double> x,
                             std::span<const double> y, std::vector<int32_t>& observations,
                             const KernelSetting& spec, int32_t degree, CurveTable* fitted) {
  if (threadErrorPending()) return;
  // This narrows the caller's own vector, and the row numbers are checked before x and y are read.
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= x.size() || static_cast<size_t>(row) >= y.size() ||
           isNA(x[static_cast<size_t>(row)]) || isNA(y[static_cast<size_t>(row)]);
  });
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  // Sorted by x; a stable sort keeps ties in observation order.
  std::vector<int32_t> order(observations.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return x[static_cast<size_t>(observations[static_cast<size_t>(a)])] <
           x[static_cast<size_t>(observations[static_cast<size_t>(b)])];
  });
  std::vector<double> xs(order.size());
  std::vector<double> ys(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const auto row = static_cast<size_t>(observations[static_cast<size_t>(order[i])]);
    xs[i] = x[row];
    ys[i] = y[row];
  }
  const int32_t b = spec.fitCount();
  bandwidths.assign(static_cast<size_t>(b), NA);
  // The automatic bandwidth is 15% of the x range: x from 10 to 30 gives 3. If all x are equal it
  // is 0 and ends in the bandwidth error below.
  const double h = spec.userBandwidth != 0 ? spec.bandwidth : 0.15 * (xs.back() - xs.front());
  if (isNA(h) || h <= 0.0) {
    setBandwidthError();
    return;
  }
  for (int32_t i = 0; i < b; ++i) bandwidths[static_cast<size_t>(i)] = bracketedParameter(h, i, b == 3);
  // The evaluators size their sums from the degree and need it to be at least 0, the weighted
  // mean.
  degree = std::max(degree, 0);
  if (spec.linearBinning != 0)
    localPolynomialBinned(ys, result, xs, h, xs.front(), xs.back(), spec, degree);
  else
    localPolynomialExact(ys, result, xs, h, xs.front(), xs.back(), spec, degree);
  // After any error other than code 1, fitted still gets its size and its NA values, but the loop
  // below does not start.
  if (fitted == nullptr || currentThreadErrorCode() == 1) return;
  fitted->reset(static_cast<int32_t>(x.size()), b, NA);
  std::vector<double> at;
  for (int32_t i = 0; i < b && !threadErrorPending(); ++i) {
    // xs is in sorted order, as the interpolation requires; the order vector then leads each value
    // back to its row in x.
    interpolateOnGrid(result.columns[0], result.columns[static_cast<size_t>(i) + 1], xs, at);
    for (size_t j = 0; j < order.size(); ++j) {
      const auto row = static_cast<size_t>(observations[static_cast<size_t>(order[j])]);
      fitted->columns[static_cast<size_t>(i)][row] = at[j];
    }
  }
}

}  // namespace tamrix
