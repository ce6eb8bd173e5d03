#pragma once
// The statistics of the unit-root tests from the numbers their regressions
// and variances give, and the GLS (quasi-difference) detrending of a series
// held as an array over the sample's range. Each answers false with the
// thread's error set when a statistic cannot be formed; none leaves a
// silent NA behind.

#include <cstdint>
#include <vector>

namespace tamrix {

// The default c-bar of GLS detrending: -7 with a constant, -13.5 with a trend.
double defaultCBar(int32_t k);

// Phillips-Perron adjusted t and normalized bias from the Dickey-Fuller
// regression's rho and its standard error, T, s^2 = SSR/(T - K), the
// residual variance gamma0 = SSR/T and the long-run variance f0. Error 500
// for a negative or NA variance, 15 for a non-positive standard error.
bool ppStatistics(double rho, double se, int32_t t, double s2, double gamma0, double f0, double& adjustedT,
                  double& adjustedBias);

// The KPSS LM statistic: the sum of squared partial sums of the residuals
// (in observation order) over T^2, divided by f0. Error 29 for an NA sum or
// a non-positive f0.
bool kpssStatistic(const std::vector<double>& residuals, double f0, double& lm);

struct NgPerronStatistics {
  double mza = 0.0;
  double mzt = 0.0;
  double msb = 0.0;
  double mpt = 0.0;
};
// From the sum of y^2 over the observations before the last, the last value
// yT, T, f0, c-bar and the deterministic code (1 constant, else trend), with
// N = T - 1 throughout: kappa = sum / N^2, MZa = (yT^2 / N - f0) / (2 kappa),
// MPT = (c^2 kappa - c yT^2 / N) / f0 (constant) or
// (c^2 kappa + (1 - c) yT^2 / N) / f0 (trend).
// Error 29 for an NA sum or variance.
bool ngPerronStatistics(double sumBeforeLast, double lastValue, int32_t t, double f0, double cBar,
                        int32_t exogenous, NgPerronStatistics& out);

// The ERS point-optimal statistic (S(alpha) - alpha S(1)) / f0; error 29
// for an NA input.
bool ersStatistic(double ssrAlpha, double alpha, double ssrOne, double f0, double& p);

// GLS detrending of y (NA where missing) over rows first..last with k = 1
// (constant) or 2 (and trend) deterministic terms: alpha = 1 + cBar/Tc
// (Tc the non-NA count), delta from the quasi-differenced regression, and
// detrended[t] = y[t] - delta0 - h delta1 (h counted from the first non-NA
// row), NA where y is NA. ssr is that regression's sum of squares. Error 29
// for no observations or fewer than k.
bool glsDetrendValues(const std::vector<double>& y, int32_t first, int32_t last, int32_t k, double cBar,
                      double& alpha, std::vector<double>& detrended, double& ssr);

}  // namespace tamrix
