#pragma once
// The smoothing kernels K(u) of kernel densities, kernel regressions and the
// kernel sparsity of quantile regression, by type: 0 Epanechnikov, 1
// uniform, 2 triangular, 3 biweight, 4 triweight, 5 normal, 6 cosine. The
// compact kernels are 0 for |u| > 1.

#include <cstdint>
#include <span>

namespace tamrix {

inline constexpr int32_t kKernelTypeCount = 7;

// out[i] = K(values[index[i]] / c) for every entry of the index (of values
// itself when the index is empty); NA where the value is NA. Error 500 for
// a type outside 0 to 6, leaving out unchanged.
[[nodiscard]] bool kernelWeights(std::span<double> out, std::span<const double> values,
                                 std::span<const int32_t> index, double c, int32_t type);

}  // namespace tamrix
