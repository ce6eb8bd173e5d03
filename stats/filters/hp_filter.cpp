#include "stats/filters/hp_filter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "matrix/factorisations/band_lu.h"
#include "runtime/missing_value.h"

namespace tamrix {

double hpLambdaFromPower(double power, double periodsPerYear) {
  if (isNA(power) || power < 0) return NA;
  const double lambda = 1600.0 * std::pow(periodsPerYear * 0.25, power);
  return std::isfinite(lambda) ? lambda : NA;
}

double hpPowerFromLambda(double lambda, double periodsPerYear) {
  if (isNA(lambda) || lambda < 0) return NA;
  const double power = (std::log(lambda) - std::log(1600.0)) / (std::log(periodsPerYear) - std::log(4.0));
  return std::isfinite(power) ? power : NA;
}

std::vector<double> fillHPBandMatrix(int n, double lambda) {
  assert(n >= kHPMinObservations && "trend needs four observations");
  std::vector<double> band(static_cast<size_t>(n) * 5, 0.0);
  for (int i = 0; i < n; ++i) {
    double* row = band.data() + i * 5;
    const bool end = i == 0 || i == n - 1;
    const bool nextToEnd = i == 1 || i == n - 2;
    row[2] = 1.0 + (end ? 1.0 : nextToEnd ? 5.0 : 6.0) * lambda;
    // Pairs (0,1) and (n-2,n-1) touch one second difference less.
    if (i > 0) row[1] = (i == 1 || i == n - 1) ? -2.0 * lambda : -4.0 * lambda;
    if (i < n - 1) row[3] = (i == 0 || i == n - 2) ? -2.0 * lambda : -4.0 * lambda;
    if (i > 1) row[0] = lambda;
    if (i < n - 2) row[4] = lambda;
  }
  return band;
}

void hpTrend(std::span<const double> y, double lambda, std::span<double> trend) {
  const int n = static_cast<int>(y.size());
  assert(n >= kHPMinObservations && trend.size() >= y.size() && "bad trend arguments");
  BandLUFactor factor;
  // I + lambda K'K is positive definite for lambda >= 0, so no pivot vanishes.
  const bool factored = bandLUDecompose(fillHPBandMatrix(n, lambda), n, 2, factor);
  assert(factored && "smoothing matrix is positive definite");
  (void)factored;
  std::copy(y.begin(), y.end(), trend.begin());
  bandLUSolve(factor, trend.first(y.size()));
}

}  // namespace tamrix
