#pragma once
// The numeric core of exponential smoothing: single and double smoothing and
// the three Holt-Winters methods over one NA-free stretch of values, with the
// parameters not given estimated by minimising the mean squared one-step
// forecast error, and forecasts beyond the stretch.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

// Method codes, in the order of the letters "SNMAD".
enum class SmoothingMethod : int32_t {
  single = 0,
  noSeasonal = 1,
  multiplicative = 2,
  additive = 3,
  doubleExp = 4
};

// 1 for single and double smoothing, 2 without seasonals, 3 with them.
int32_t smoothingParameterCount(SmoothingMethod method);

enum class SmoothingStatus {
  ok,
  divisionByZero,  // error 66
  notPositive,     // error 419: multiplicative data must be positive
  interrupted,     // the monitor asked to stop
};

// Told of every evaluation, so that a caller can show the trial values and
// check for a break.
class SmoothingMonitor {
 public:
  virtual ~SmoothingMonitor() = default;
  // The trial parameters of the evaluation about to run; false stops the
  // search.
  [[nodiscard]] virtual bool evaluating(std::span<const double> trial) = 0;
};

struct SmoothingSpec {
  SmoothingMethod method = SmoothingMethod::noSeasonal;
  int32_t cycle = 0;  // seasonal methods only, > 1
  // Alpha, beta, gamma: a value in [0, 1], or negative to estimate it. Single
  // and double smoothing estimate an alpha of 0 as well.
  std::array<double, 3> parameters{-1, -1, -1};
  int32_t forecasts = 0;  // values wanted after the stretch
};

struct SmoothingResult {
  SmoothingStatus status = SmoothingStatus::ok;
  // One-step fitted values over the stretch, then the forecasts.
  std::vector<double> values;
  std::array<double, 3> parameters{0, 0, 0};  // the values used
  double mse = 0;                             // mean squared one-step error
  double level = 0;                           // end-of-stretch level
  double trend = 0;                           // and trend (not for single)
  // Seasonal methods: the factors of the cycle after the stretch, the one
  // stored for each of the last `cycle` observations one cycle ahead.
  std::vector<double> seasonals;
};

// Fits the method to the n > 3 values of `y`.
SmoothingResult exponentialSmoothing(std::span<const double> y, const SmoothingSpec& spec,
                                     SmoothingMonitor* monitor = nullptr);

}  // namespace tamrix
