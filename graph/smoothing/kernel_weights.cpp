/*
 * Evaluates the seven kernels as K(d/h), without dividing by h, so a caller that needs a density
 * must scale the result. Scalar calls pass through kernelOf, which checks the bandwidth, and
 * kernelWeights fills a whole array; both end in kernelAt.
 */
#include "graph/smoothing/kernel_weights.h"

#include <cmath>
#include <numbers>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

double kernelAt(double u, int32_t type) {
  if (type == kNormalKernel) return normalDensity(u);
  if (std::abs(u) > 1.0) return 0.0;
  // The factors make each shape integrate to 1 over -1 to 1. At u = 0.5, s is 0.75 and type 0
  // gives 0.5625. The default branch serves type 6, as callers let only 0 to 6 through.
  const double s = 1.0 - u * u;
  switch (type) {
    case 0: return 0.75 * s;
    case 1: return 0.5;
    case 2: return 1.0 - std::abs(u);
    case 3: return 0.9375 * s * s;
    case 4: return 1.09375 * s * s * s;
    default: return std::numbers::pi / 4.0 * std::cos(std::numbers::pi * u / 2.0);
  }
}

double kernelOf(double d, double h, int32_t type) {
  const double u = kernelScaledArgument(d, h);
  return isNA(u) ? NA : kernelAt(u, type);
}

}  // namespace

double kernelScaledArgument(double d, double h) {
  if (isNA(d)) return NA;
  if (isNA(h) || h <= 0.0) {
    // Only the first error is recorded, so a loop over many points does not replace an earlier
    // one.
    if (currentThreadErrorCode() == 0) threadErrorSet(errorcode::kPositiveArgument);
    return NA;
  }
  return d / h;
}

double kernelEpanechnikov(double d, double h) { return kernelOf(d, h, 0); }
double kernelUniform(double d, double h) { return kernelOf(d, h, 1); }
double kernelTriangular(double d, double h) { return kernelOf(d, h, 2); }
double kernelBiweight(double d, double h) { return kernelOf(d, h, 3); }
double kernelTriweight(double d, double h) { return kernelOf(d, h, 4); }
double kernelNormal(double d, double h) { return kernelOf(d, h, 5); }
double kernelCosinus(double d, double h) { return kernelOf(d, h, 6); }

double kernelValue(double d, double h, int32_t type) {
  if (type < 0 || type >= kKernelTypeCount) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  return kernelOf(d, h, type);
}

bool kernelWeights(std::span<double> out, std::span<const double> values, std::span<const int32_t> index, double c,
                   int32_t type) {
  if (type < 0 || type >= kKernelTypeCount) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // The values are divided by c as they are, so they must already be distances from the centre. An
  // empty index means all values in order.
  const size_t n = index.empty() ? values.size() : index.size();
  for (size_t i = 0; i < n && i < out.size(); ++i) {
    const double v = values[index.empty() ? i : static_cast<size_t>(index[i])];
    out[i] = isNA(v) || isNA(c) ? NA : kernelAt(v / c, type);
  }
  return true;
}

}  // namespace tamrix
