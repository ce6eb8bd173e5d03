#pragma once
// The numeric core of the Hodrick-Prescott trend: the smoothing parameter by
// the frequency rule and the trend of an NA-free stretch of values.

#include <span>
#include <vector>

namespace tamrix {

// Fewest observations the trend is computed from.
inline constexpr int kHPMinObservations = 4;

// 1600 x (f / 4)^power for f periods per year; NA when power is negative or
// NA, or when the value overflows.
double hpLambdaFromPower(double power, double periodsPerYear);

// (ln lambda - ln 1600) / (ln f - ln 4); NA when lambda is negative or NA, and
// whenever the result is not finite (on quarterly data every lambda but 1600
// has no power, and 1600 has every power).
double hpPowerFromLambda(double lambda, double periodsPerYear);

// The band storage (n rows of five values, the diagonal third) of
// I + lambda K'K, K being the (n - 2) x n second-difference matrix; n >= 4.
std::vector<double> fillHPBandMatrix(int n, double lambda);

// The trend minimising sum (y - t)^2 + lambda sum (second difference of t)^2
// over the n >= kHPMinObservations values of `y`, written to `trend`.
void hpTrend(std::span<const double> y, double lambda, std::span<double> trend);

}  // namespace tamrix
