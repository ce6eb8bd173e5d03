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

namespace {

// Above this lambda the identity of I + lambda K'K sinks below the digits of
// lambda K'K (the trend then loses about lambda x 1e-16 of its scale), and
// the trend is solved in the form that keeps its straight line apart.
constexpr double kLargestDirectLambda = 1e6;

// The band storage of K K' (order m = n - 2) plus `diagonal` on the diagonal.
std::vector<double> secondDifferenceGram(int m, double diagonal) {
  std::vector<double> band(static_cast<size_t>(m) * 5, 0.0);
  for (int j = 0; j < m; ++j) {
    double* row = band.data() + j * 5;
    row[2] = 6.0 + diagonal;
    if (j > 0) row[1] = -4.0;
    if (j < m - 1) row[3] = -4.0;
    if (j > 1) row[0] = 1.0;
    if (j < m - 2) row[4] = 1.0;
  }
  return band;
}

// The trend for a large lambda as the straight line fitted to y plus the
// part of the trend that second differences see: with r the residual of the
// line (orthogonal to every line, the null space of K), the trend is
// line + K'w, where K K' u = K r and (I/lambda + K K') w = u/lambda. Neither
// system holds lambda beside 1, so every lambda up to the largest double
// keeps its digits, and the trend tends to the line as lambda grows.
bool largeLambdaTrend(std::span<const double> y, double lambda, std::span<double> trend) {
  const int n = static_cast<int>(y.size());
  const int m = n - 2;
  double meanY = 0.0;
  for (const double v : y) meanY += v;
  meanY /= n;
  const double meanT = 0.5 * (n - 1);
  double sty = 0.0;
  double stt = 0.0;
  for (int i = 0; i < n; ++i) {
    sty += (i - meanT) * (y[static_cast<size_t>(i)] - meanY);
    stt += (i - meanT) * (i - meanT);
  }
  const double slope = sty / stt;
  std::vector<double> r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    trend[static_cast<size_t>(i)] = meanY + slope * (i - meanT);
    r[static_cast<size_t>(i)] = y[static_cast<size_t>(i)] - trend[static_cast<size_t>(i)];
  }
  std::vector<double> w(static_cast<size_t>(m));
  for (int j = 0; j < m; ++j) {
    const auto at = static_cast<size_t>(j);
    w[at] = r[at] - 2.0 * r[at + 1] + r[at + 2];
  }
  BandLUFactor gram;
  if (!bandLUDecompose(secondDifferenceGram(m, 0.0), m, 2, gram)) return false;
  bandLUSolve(gram, w);
  const double mu = 1.0 / lambda;
  for (double& v : w) v *= mu;
  BandLUFactor shifted;
  if (!bandLUDecompose(secondDifferenceGram(m, mu), m, 2, shifted)) return false;
  bandLUSolve(shifted, w);
  for (int j = 0; j < m; ++j) {
    const auto at = static_cast<size_t>(j);
    trend[at] += w[at];
    trend[at + 1] -= 2.0 * w[at];
    trend[at + 2] += w[at];
  }
  return true;
}

}  // namespace

void hpTrend(std::span<const double> y, double lambda, std::span<double> trend) {
  const int n = static_cast<int>(y.size());
  assert(n >= kHPMinObservations && trend.size() >= y.size() && "bad trend arguments");
  assert(lambda >= 0 && "smoothing parameter is not negative");
  if (lambda > kLargestDirectLambda) {
    const bool solved = largeLambdaTrend(y, lambda, trend);
    // K K' is positive definite, and adding lambda^-1 keeps it so.
    assert(solved && "second-difference systems are positive definite");
    (void)solved;
    return;
  }
  BandLUFactor factor;
  // I + lambda K'K is positive definite for lambda >= 0, so no pivot vanishes.
  const bool factored = bandLUDecompose(fillHPBandMatrix(n, lambda), n, 2, factor);
  assert(factored && "smoothing matrix is positive definite");
  (void)factored;
  std::copy(y.begin(), y.end(), trend.begin());
  bandLUSolve(factor, trend.first(y.size()));
}

}  // namespace tamrix
