#pragma once
// The studentized range q = range / s of cc normal means with an independent
// variance estimate on df degrees of freedom, the largest of rr such ranges:
// its distribution function by Copenhaver and Holland's double Gauss-Legendre
// integration and its quantile by secant steps from the starting value of
// Lund and Lund's AS 190. Conventions as in normal.h; parameters out of range
// (rr < 1, cc < 2, df < 2) give NA without an error.

#include <cstdint>

namespace tamrix {

// P(range of cc standard normals < w) to the power rr: the distribution with
// the variance known.
double studentizedRangeInner(double w, double rr, double cc);
// P(Q <= q), or P(Q > q) when `upper` is non-zero. The upper tail is not
// 1 - P(Q <= q) but its own double integral (the range's tail inside, panels
// laid about the integrand's top outside), good to some 1e-13 relative far
// into the tail. Error 63 when the outer integral does not settle (lower
// tail: within 50 intervals, the value still returned; upper tail: NA).
double studentizedRangeCdf(double q, double rr, double cc, double df, int32_t upper);
// AS 190's starting value for the quantile.
double studentizedRangeStart(double p, double cc, double df);
// q with P(Q <= q) = p (P(Q > q) = p when `upper` is non-zero), to within
// 1e-4. Error 63 when 50 secant steps do not settle; the latest value is
// still returned. 0 where the probability below is 0; NA (no error) where it
// is 1.
double studentizedRangeQuantile(double p, double rr, double cc, double df, int32_t upper);

}  // namespace tamrix
