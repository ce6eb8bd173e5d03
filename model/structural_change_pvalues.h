#pragma once
// Approximate asymptotic p-values of the Sup, Exp and Ave statistics of the
// unknown-breakpoint test (Hansen's 1997 method): the statistic in its
// chi-square scale (the F-statistic times the number of restrictions p)
// is looked up in response surfaces by p (1 to 40; above 40 the p = 40
// rows) and the trimming, interpolated between the 25 trimming rows
// 0.49, 0.47, ..., 0.01. A trimming of 1 or more is a ratio lambda and
// stands for 1 / (sqrt(lambda) + 1); at 0.5 the p-value is that of the
// chi-square with p degrees of freedom.

#include <cstdint>

namespace tamrix {

double hansenSupPValue(double statistic, int32_t restrictions, double trimming);
double hansenExpPValue(double statistic, int32_t restrictions, double trimming);
double hansenAvePValue(double statistic, int32_t restrictions, double trimming);

namespace hansen {
inline constexpr int32_t kSup = 0;
inline constexpr int32_t kExp = 1;
inline constexpr int32_t kAve = 2;
inline constexpr int32_t kRows = 25;
// The p-value of one trimming row (1 for 0.49 to 25 for 0.01): the upper
// chi-square tail of max(c(x), 0), c the row's polynomial, with the row's
// degrees of freedom.
double rowPValue(int32_t statistic, double x, int32_t restrictions, int32_t row);
}  // namespace hansen

}  // namespace tamrix
