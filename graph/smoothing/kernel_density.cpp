/*
 * Estimates a density curve on an even grid for one bandwidth or a bracketed set of them. The main
 * function filters the rows, takes or derives the bandwidth, lays out the grid and passes both to
 * the exact or the binned evaluation. Either one fills the result table with the grid in column 0
 * and one density column per bandwidth. Errors travel through the thread error, and a user break
 * can stop the work between bandwidths.
 */
#include "graph/smoothing/kernel_density.h"

#include <algorithm>
#include <cmath>

#include "graph/smoothing/binned_kernels.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/kernel_weights.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {


// The number of grid steps a kernel reaches to each side: with h 0.5 and delta 0.25 it is 16 for
// the normal kernel and 2 for the others.
double windowSteps(double h, double delta, int32_t code) {
  return (code == kNormalKernel ? 8.0 : 1.0) * h / delta;
}

}  // namespace

void setBandwidthError() {
  threadErrorSetWithTexts(errorcode::kZeroVariance, vstring(),
                          vstring("or automatic bandwidth cannot be computed"));
}

// Rescales the automatic bandwidth to the kernel in use; a code outside the table leaves it
// unchanged.
double canonicalKernelFactor(int32_t kernelCode) {
  static constexpr double kFactors[kKernelTypeCount] = {2.214, 1.74, 2.432, 2.623, 2.978, 1.0, 2.288};
  return kernelCode >= 0 && kernelCode < kKernelTypeCount ? kFactors[kernelCode] : 1.0;
}

// The rule is 0.9 · min(sigma, quartile distance / 1.34) · n^(-1/5). With n = 32, sigma 2 and a
// quartile distance of 4.02, this gives 0.9 · 2 · 0.5 = 0.9 before the kernel factor. Sigma uses
// divisor n.
double automaticDensityBandwidth(std::span<const double> sorted, int32_t kernelCode) {
  const auto n = static_cast<int32_t>(sorted.size());
  double h = NA;
  if (n > 0) {
    double mean = 0.0;
    for (double v : sorted) mean += v;
    mean /= n;
    double ss = 0.0;
    for (double v : sorted) ss += (v - mean) * (v - mean);
    const double sigma = std::sqrt(ss / n);
    // The quantile function takes a writable array, so it works on a copy and the caller's values
    // stay as they are.
    std::vector<double> work(sorted.begin(), sorted.end());
    const double q1 = quantileOfValues(n, work.data(), 0.25, 1, true);
    const double q3 = quantileOfValues(n, work.data(), 0.75, 1, true);
    const double r = (q3 - q1) / 1.34;
    // When more than half the values are tied the quartiles can coincide, and the minimum would
    // then be 0; sigma stands in for it.
    const double s = r == 0.0 ? sigma : std::min(r, sigma);
    h = 0.9 * s * std::pow(static_cast<double>(n), -0.2);
  }
  // An empty column arrives here too, with h still NA.
  if (isNA(h) || h <= 0.0) {
    setBandwidthError();
    return NA;
  }
  return h * canonicalKernelFactor(kernelCode);
}

void computeKernelDensity(CurveTable& result, std::vector<double>& bandwidths, std::span<const double> column,
                          std::vector<int32_t>& observations, const KernelSetting& spec) {
  if (threadErrorPending()) return;
  const int32_t b = spec.fitCount();
  // Sized and filled with NA first, so an early return still leaves one entry per fit.
  bandwidths.assign(static_cast<size_t>(b), NA);
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= column.size() || isNA(column[static_cast<size_t>(row)]);
  });
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  std::vector<double> x;
  x.reserve(observations.size());
  for (int32_t row : observations) x.push_back(column[static_cast<size_t>(row)]);
  double h = NA;
  if (spec.userBandwidth != 0) {
    h = spec.bandwidth;
    // A given bandwidth of 0 or less can only give empty windows or a
    // division by zero: refuse it before any evaluation.
    if (isNA(h) || h <= 0.0) {
      threadErrorSet(errorcode::kPositiveArgument);
      return;
    }
  } else {
    // Just the automatic rule needs sorted values. A given bandwidth leaves x in row order, which
    // is why the extremes are searched for below.
    std::sort(x.begin(), x.end());
    h = automaticDensityBandwidth(x, spec.kernel);
    if (threadErrorPending()) return;
  }
  const auto [minIt, maxIt] = std::minmax_element(x.begin(), x.end());
  const double lowest = *minIt;
  const double range = *maxIt - lowest;
  // Without a setting the grid extends past the data by two bandwidths for the normal kernel and
  // by one for the others.
  const double e = isNA(spec.endpoints) ? (spec.kernel == kNormalKernel ? 2.0 : 1.0) : spec.endpoints;
  const double ext = e * h;
  const int32_t m = std::max(spec.gridPoints, 1);
  const double steps = std::max(m - 1, 1);
  const double p = (range + 2.0 * ext) / steps;
  if (!(p > 0.0)) {
    // All values equal and no extension: there is no width to spread a grid over.
    setBandwidthError();
    return;
  }
  // The extension is rounded up to q whole steps and the step widened to match, so the lowest
  // value falls on grid point q. For values from 0 to 10, ext 1 and 11 points: p = 1.2, q = 1, w =
  // 1.24, and the grid runs from -1.24 to 11.16.
  const double q = std::ceil(ext / p);
  const double w = (range + 2.0 * q * p) / steps;
  const double lo = lowest - q * w;
  const double hi = lo + steps * w;
  // The evaluations derive their bandwidths from h by the same call, so these entries match the
  // density columns and must change together with them.
  for (int32_t i = 0; i < b; ++i) bandwidths[static_cast<size_t>(i)] = bracketedParameter(h, i, b == 3);
  if (spec.linearBinning != 0)
    kernelDensityBinned(x, result, h, lo, hi, spec);
  else
    kernelDensityExact(x, result, h, lo, hi, spec);
}

void kernelDensityExact(std::span<const double> x, CurveTable& result, double h, double lo, double hi,
                        const KernelSetting& spec) {
  const int32_t m = std::max(spec.gridPoints, 1);
  const int32_t b = spec.fitCount();
  const double delta = (hi - lo) / std::max(m - 1, 1);
  // Zeros are required, because the densities are built up by addition.
  result.reset(m, 1 + b, 0.0);
  result.columns[0] = smoothingGrid(m, lo, hi);
  const std::vector<double>& grid = result.columns[0];
  if (spec.kernel >= kKernelTypeCount) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const auto n = static_cast<double>(x.size());
  for (int32_t i = 0; i < b; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const double hi_ = bracketedParameter(h, i, b == 3);
    const double a = windowSteps(hi_, delta, spec.kernel);
    std::vector<double>& density = result.columns[static_cast<size_t>(i) + 1];
    for (double xj : x) {
      if (threadErrorPending()) return;
      // v is the value's position in grid steps. With v = 4.4 and a = 2, points 3 to 6 are
      // visited. Clamping to 0 and m - 1 keeps the index inside the column.
      const double v = (xj - lo) / delta;
      const double first = std::max(std::ceil(v - a), 0.0);
      const double last = std::min(std::floor(v + a), static_cast<double>(m - 1));
      for (auto k = static_cast<int32_t>(first); k <= static_cast<int32_t>(last); ++k) {
        // For the uniform kernel the window limits alone decide which points count, so the
        // constant height is added without measuring the distance.
        density[static_cast<size_t>(k)] +=
            spec.kernel == kUniformKernel ? 0.5 : kernelValue(grid[static_cast<size_t>(k)] - xj, hi_, spec.kernel);
      }
    }
    for (double& d : density) d /= n * hi_;
  }
}

void kernelDensityBinned(std::span<const double> x, CurveTable& result, double h, double lo, double hi,
                         const KernelSetting& spec) {
  const int32_t m = std::max(spec.gridPoints, 1);
  const int32_t b = spec.fitCount();
  const double delta = (hi - lo) / std::max(m - 1, 1);
  result.reset(m, 1 + b, 0.0);
  result.columns[0] = smoothingGrid(m, lo, hi);
  if (spec.kernel >= kKernelTypeCount) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  std::vector<double> counts;
  // The values are binned once and the counts serve every bandwidth, so the cost per fit depends
  // on the grid and not on the number of values.
  linearBinCounts(x, counts, m, lo, delta);
  // The scale is M/(n(hi - lo)), not 1/(nΔ): the binned curve stands M/(M - 1)
  // above the exact one, as stored graphs and matrices have always shown it.
  const double scale = m / (static_cast<double>(x.size()) * (hi - lo));
  for (double& c : counts) c *= scale;
  for (int32_t i = 0; i < b; ++i) {
    // A break or a failure in the weights leaves this column and the later ones at zero.
    if (pumpMessagesAndCheckBreak() != 0) return;
    const std::vector<double> w = discreteKernelWeights(bracketedParameter(h, i, b == 3), delta, spec.kernel);
    if (threadErrorPending()) return;
    result.columns[static_cast<size_t>(i) + 1] = symmetricConvolution(counts, w);
  }
}

}  // namespace tamrix
