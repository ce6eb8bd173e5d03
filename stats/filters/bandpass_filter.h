#pragma once
// The band-pass filters over one NA-free stretch of values: the data's
// detrending, the fixed-length filters (symmetric window) and the two
// time-varying filters that use every observation, for stationary or
// random-walk data with white or moving-average noise, and the frequency
// response of a fixed window.

#include <cstdint>
#include <span>
#include <vector>

#include "stats/filters/bandpass_weights.h"

namespace tamrix {

enum class BandPassType : int32_t { baxterKing = 0, fixedSymmetric = 1, asymmetric = 2, symmetric = 3 };
enum class Detrending : int32_t { none = 0, mean = 1, linear = 2, drift = 3 };

// Removes the chosen deterministic part from x in place.
void detrendForBandPass(std::span<double> x, Detrending detrending);

// gamma_-q .. gamma_q of the MA coefficients theta_0 .. theta_q, gamma_0 at
// position q.
std::vector<double> maAutocovariances(std::span<const double> theta);

// The ideal band weights convolved with the noise autocovariances:
// F(s) = B_|s| gamma_0 + sum_i (B_|s+i| + B_|s-i|) gamma_i.
double convolvedIdealWeight(int32_t s, std::span<const double> gamma, double high, double low);

struct BandPassSpec {
  BandPassType type = BandPassType::baxterKing;
  BandPassMode mode = BandPassMode::band;  // Baxter-King only; the others pass a band
  double high = 8;
  double low = 2;
  int32_t lags = 3;              // the fixed-length filters' K
  int32_t integrationOrder = 0;  // 0 stationary, 1 random walk
  std::vector<double> ma{1.0};   // theta_0 .. theta_q
};

struct BandPassOutput {
  std::vector<double> cycle;  // one per value, NA where the filter has no value
  // Fixed-length types: w_0 .. w_K, or v_0 .. v_2K (the weights on
  // x_{t-K} .. x_{t+K}) when the noise is MA.
  std::vector<double> weights;
  // Row-major: (K + 1) x 1 for the fixed-length types, n x n for the
  // time-varying ones (row t the weights date t puts on each observation).
  int32_t matrixRows = 0;
  int32_t matrixCols = 0;
  std::vector<double> matrix;
};

// Filters the n values of `x` (already detrended). Returns false when a
// dense system of the random-walk case is singular or too ill-conditioned
// to trust (reciprocal condition below 2^-52), or a banded one is singular:
// the output is then not to be used. `wantMatrix` asks for the weight matrix.
// The caller keeps n > 3, n >= 2q + 1, 0 < K < n / 2 for the fixed types and
// K >= q for the fixed Christiano-Fitzgerald filter.
[[nodiscard]] bool bandPassFilter(std::span<const double> x, const BandPassSpec& spec, bool wantMatrix,
                                  BandPassOutput& out);

// Rows of the frequency-response table.
inline constexpr int32_t kFrequencyResponseRows = 128;

// The 128 x 4 frequency-response table of the fixed-length weights of lag K
// (K + 1 one-sided weights or a window of 2K + 1), row-major:
// column 0 the response, column 1 its frequency, columns 2 and 3 the ideal
// response as a polyline (response, frequency) in the first rows; NA
// elsewhere. Frequencies in cycles per period when `cyclesPerPeriod`, else
// in radians.
std::vector<double> frequencyResponse(std::span<const double> weights, int32_t lags, BandPassMode mode,
                                      double high, double low, bool cyclesPerPeriod);

}  // namespace tamrix
