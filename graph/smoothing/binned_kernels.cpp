/*
 * Puts data on an equal grid and smooths it there, so the cost of smoothing depends on the grid
 * and the stencil and not on the number of observations. Binning fills the counts,
 * discreteKernelWeights gives one side of a symmetric stencil, and symmetricConvolution combines
 * them. All of them must be given the same grid step.
 */
#include "graph/smoothing/binned_kernels.h"

#include <algorithm>
#include <cmath>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_weights.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// With lo 0 and delta 1, x = 2.3 gives 0.7·g to point 2 and 0.3·g to point 3.
void spread(double x, double g, std::vector<double>& counts, int32_t m, double lo, double delta) {
  const double d = (x - lo) / delta;
  if (!std::isfinite(d)) return;
  const double fl = std::floor(d);
  // A value less than one step below the grid still gives its share to point 0. The test comes
  // before the cast, which is undefined for a double outside the int32_t range.
  if (fl < -1.0 || fl > m - 1) return;
  const auto i = static_cast<int32_t>(fl);
  const double r = d - fl;
  if (i >= 0) counts[static_cast<size_t>(i)] += (1.0 - r) * g;
  if (i + 1 <= m - 1) counts[static_cast<size_t>(i + 1)] += r * g;
}

}  // namespace

std::vector<double> smoothingGrid(int32_t m, double lo, double hi) {
  std::vector<double> grid(static_cast<size_t>(std::max(m, 0)));
  if (m <= 0) return grid;
  // The max keeps a one-point grid from dividing by zero; its single point is hi.
  const double delta = (hi - lo) / std::max(m - 1, 1);
  for (int32_t k = 0; k < m - 1; ++k) grid[static_cast<size_t>(k)] = lo + k * delta;
  grid.back() = hi;
  return grid;
}

void linearBinCounts(std::span<const double> x, std::vector<double>& counts, int32_t m, double lo, double delta) {
  counts.assign(static_cast<size_t>(std::max(m, 0)), 0.0);
  for (double v : x) spread(v, 1.0, counts, m, lo, delta);
}

bool linearBinWeights(std::span<const double> weights, std::vector<double>& counts, int32_t m, double lo,
                      double delta, std::span<const double> positions) {
  // On a mismatch counts keeps its old contents.
  if (weights.size() != positions.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return false;
  }
  counts.assign(static_cast<size_t>(std::max(m, 0)), 0.0);
  for (size_t i = 0; i < positions.size(); ++i) spread(positions[i], weights[i], counts, m, lo, delta);
  return true;
}

std::vector<double> discreteKernelWeights(double h, double delta, int32_t kernelCode) {
  // These are twice the reach in bandwidths, as lmax is halved below: a normal kernel with h = 1
  // and delta = 0.3 gives 53, then L = 26, which is 7.8 bandwidths.
  const double s = kernelCode == kNormalKernel ? 16.0 : 2.0;
  const double lmax = std::floor(s * h / delta);
  // A window wider than any grid is cut: no grid has this many points.
  const auto l = static_cast<int32_t>(std::clamp(lmax, 0.0, 2.0e8) / 2);
  std::vector<double> w(static_cast<size_t>(l) + 1);
  double total = 0.0;
  for (int32_t k = 0; k <= l; ++k) {
    const double v = kernelCode == kUniformKernel ? 0.5 : kernelValue(k * delta, h, kernelCode);
    w[static_cast<size_t>(k)] = v;
    // Lags above 0 count twice, once for each side. A uniform kernel with L = 2 totals 2.5, so
    // each weight becomes 0.2.
    total += k == 0 ? v : 2.0 * v;
  }
  for (double& v : w) v /= total;
  return w;
}

std::vector<double> symmetricConvolution(std::span<const double> counts, std::span<const double> w) {
  const auto m = static_cast<int32_t>(counts.size());
  const auto l = static_cast<int32_t>(w.size()) - 1;
  std::vector<double> out(counts.size(), 0.0);
  if (l < 0) return out;
  // Each pair of rows within the stencil gives to both: the lag-0 term once.
  for (int32_t k = 0; k < m; ++k) {
    const double c = counts[static_cast<size_t>(k)];
    if (c == 0.0) continue;
    out[static_cast<size_t>(k)] += c * w[0];
    // No lag past the farther grid end can land: k = 2 of m = 10 needs at most 7. What falls
    // outside is dropped, not folded back.
    const int32_t reach = std::min(l, std::max(k, m - 1 - k));
    for (int32_t lag = 1; lag <= reach; ++lag) {
      const double v = c * w[static_cast<size_t>(lag)];
      if (k - lag >= 0) out[static_cast<size_t>(k - lag)] += v;
      if (k + lag < m) out[static_cast<size_t>(k + lag)] += v;
    }
  }
  return out;
}

}  // namespace tamrix
