#pragma once
// The smoothing kernels of the kernel sparsity and the kernel sandwich. The
// kernels belong to the graph layers, which sit above estimation, so they
// install them here at start-up.

#include <cstdint>
#include <span>

namespace tamrix {

// out[i] = K(values[index[i]] / c) for kernel type 0 to 6; false with error
// 500 for another type.
using QuantileKernelWeights = bool (*)(std::span<double> out, std::span<const double> values,
                                       std::span<const int32_t> index, double c, int32_t type);

// Installs the kernels and answers the ones replaced.
QuantileKernelWeights installQuantileKernelWeights(QuantileKernelWeights weights);
// The installed kernels; error 500 when none are installed.
[[nodiscard]] bool quantileKernelWeights(std::span<double> out, std::span<const double> values,
                                         std::span<const int32_t> index, double c, int32_t type);

}  // namespace tamrix
