/*
 * Keeps one process-wide function pointer to the kernels. Installing swaps it and returns the
 * previous pointer, so a caller can put that back; evaluation forwards to it, or sets an error and
 * leaves out untouched while it is null.
 */
#include "estimation/quantile/kernel_hook.h"

#include <utility>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Installed once at start-up, before any thread reads it.
QuantileKernelWeights& installed() {
  static QuantileKernelWeights weights = nullptr;
  return weights;
}

}  // namespace

QuantileKernelWeights installQuantileKernelWeights(QuantileKernelWeights weights) {
  return std::exchange(installed(), weights);
}

bool quantileKernelWeights(std::span<double> out, std::span<const double> values, std::span<const int32_t> index,
                           double c, int32_t type) {
  if (installed() == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return installed()(out, values, index, c, type);
}

}  // namespace tamrix
