#pragma once
// Weights of the fixed-length band-pass filters and their symmetric
// application: the ideal band and low-pass weights and the fixed window of
// K + 1 weights that sums to zero (band, high-pass) or one (low-pass).

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

enum class BandPassMode { band, low, high };

// Weight of lag j of the ideal band-pass filter passing the frequencies
// from `low` to `high` (radians per observation).
double bandPassIdealWeight(int32_t j, double low, double high);
// Weight of lag j of the ideal low-pass filter with cut-off x (radians).
double lowPassIdealWeight(int32_t j, double x);
// Ideal band-pass weight B_j for the periods `high` > `low` (observations).
double idealBandPassWeight(int32_t j, double high, double low);

// The K + 1 fixed-length weights w_0 .. w_K of the chosen mode, adjusted so
// that the window over -K .. K sums to zero (band and high-pass) or one
// (low-pass).
std::vector<double> fixedLengthWeights(BandPassMode mode, double high, double low, int32_t lags);

// y_t = w_0 x_t + sum_j w_j (x_{t+j} + x_{t-j}) for t = K .. n-K-1, NA at the
// K dates at either end.
std::vector<double> applySymmetricWeights(std::span<const double> x, std::span<const double> w);

}  // namespace tamrix
