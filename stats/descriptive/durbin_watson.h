#pragma once
// The Durbin-Watson statistic of an equation's residuals, the one rule that
// the single equations and the systems share for a sample with gaps.

#include <cstdint>
#include <span>

namespace tamrix {

// The residuals e (n of them) at the ascending observation numbers `at`:
// D / SSR * n / (1 + pairs), D the sum of (e_t - e_(t-1))^2 over the pairs
// whose observations are consecutive and SSR the sum of e_t^2. A pair across
// a gap in the sample is not a first difference and is skipped; the factor
// n / (1 + pairs) rescales D to the count of pairs a sample without gaps has
// (without gaps it is 1, the classical statistic). NA when SSR is zero or
// not a number, or the lengths differ. Sums in extended precision.
[[nodiscard]] double durbinWatson(std::span<const double> e, std::span<const int32_t> at);

}  // namespace tamrix
