#pragma once
// Linear binning onto an equal grid and the discrete kernel convolution
// that the binned kernel density and kernel regression share.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

// Each value spreads 1 over the two grid points around it, in proportion to
// its nearness: counts (resized to m and zeroed) over the grid lo + kΔ.
void linearBinCounts(std::span<const double> x, std::vector<double>& counts, int32_t m, double lo, double delta);
// The same with weights[i] spread from positions[i] in place of 1; error 16
// when the two differ in length.
[[nodiscard]] bool linearBinWeights(std::span<const double> weights, std::vector<double>& counts, int32_t m,
                                    double lo, double delta, std::span<const double> positions);
// The kernel at grid lags 0..L, normalised to total 1 over the symmetric
// stencil -L..L; L reaches 8 bandwidths for the normal kernel, 1 otherwise.
std::vector<double> discreteKernelWeights(double h, double delta, int32_t kernelCode);
// out[m] = Σ counts[k] w[|m - k|] over the lags the stencil reaches,
// truncated at the grid ends.
std::vector<double> symmetricConvolution(std::span<const double> counts, std::span<const double> w);

}  // namespace tamrix
