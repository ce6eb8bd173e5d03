#pragma once
// The smoothing kernels K(u) of kernel densities, kernel regressions and the
// kernel sparsity of quantile regression, by type: 0 Epanechnikov, 1
// uniform, 2 triangular, 3 biweight, 4 triweight, 5 normal, 6 cosine. The
// compact kernels are 0 for |u| > 1; |u| = 1 counts as inside.

#include <cstdint>
#include <span>

namespace tamrix {

inline constexpr int32_t kKernelTypeCount = 7;
inline constexpr int32_t kNormalKernel = 5;
inline constexpr int32_t kUniformKernel = 1;

// u = d / h; NA when d is NA. NA with error 603 (unless an error is already
// pending) when h is NA or not positive.
double kernelScaledArgument(double d, double h);

// K(d / h) for a distance d and a bandwidth h, NA where the scaled argument
// is. None divides by h: the density routines do that.
double kernelEpanechnikov(double d, double h);
double kernelUniform(double d, double h);
double kernelTriangular(double d, double h);
double kernelBiweight(double d, double h);
double kernelTriweight(double d, double h);
double kernelNormal(double d, double h);
double kernelCosinus(double d, double h);
// The kernel of a type at d / h; NA with error 500 for a type outside 0 to 6.
double kernelValue(double d, double h, int32_t type);

// out[i] = K(values[index[i]] / c) for every entry of the index (of values
// itself when the index is empty); NA where the value is NA. Error 500 for
// a type outside 0 to 6, leaving out unchanged.
[[nodiscard]] bool kernelWeights(std::span<double> out, std::span<const double> values,
                                 std::span<const int32_t> index, double c, int32_t type);

}  // namespace tamrix
