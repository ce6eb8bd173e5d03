#pragma once
// The fixed tables and the combination formulas of the panel unit-root
// tests: the Levin-Lin-Chu adjustments, the Im-Pesaran-Shin moments and
// t-bar critical values, the Fisher and Choi combinations of individual
// p-values and the Hadri standardisation. The per-cross-section work that
// feeds them sits with the tests' driver.

#include <cstdint>
#include <vector>

namespace tamrix {

// The mean (mu*) and standard-deviation (sigma*) adjustments at T for the
// exogenous column c (0 none, 1 intercept, 2 intercept and trend). With
// `match` the first tabulated row at or above T is taken as it stands.
void llcAdjustments(int32_t c, int32_t t, bool match, double& mu, double& sigma);

// The mean and variance of the individual ADF t-statistic at T observations
// and lag p. Error 29 below 4 observations. The answer is true when T and p
// lie inside the table; false means the nearest edge was used (T = 4 or a
// lag above 8), which the caller reports as the moments warning.
bool ipsMoments(int32_t t, int32_t p, bool trend, double& mean, double& variance);

// The critical value of t-bar at level 1, 5 or 10 (any other level gives
// 0), bilinear in T-bar and N; both are capped at 100 and floored at the
// first tabulated value (`outside`, when given, is then set).
double ipsTbarCriticalValue(int32_t tbar, int32_t n, bool trend, int32_t level, bool* outside = nullptr);

// Fisher and Choi combinations of individual p-values. A p-value of 0 makes
// the log sum minus infinity and one of 1 or above the inverse-normal sum
// plus infinity; an NA p-value makes both NA.
struct FisherCombination {
  double chiSquare = 0.0;      // -2 sum ln p, infinite when some p is 0
  double chiSquareProb = 0.0;  // upper tail with 2N df; NA when infinite
  double choiZ = 0.0;          // sum of inverse normals / sqrt(N); NA when infinite
  double choiProb = 0.0;
};
FisherCombination fisherCombine(const std::vector<double>& pValues);

// Hadri's Z from the LM statistic for N cross-sections: sqrt(N/zeta^2)
// (LM - xi), xi and zeta by the exogenous code (1 intercept, 2 trend).
double hadriZ(double lm, int32_t n, int32_t exogenous);

}  // namespace tamrix
