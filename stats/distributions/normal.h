#pragma once
// The floor of the probability layer: the argument checks that every special
// function and distribution function uses, log(1+x), the complementary error
// function, and the functions of the standard normal distribution.
//
// Conventions of every function here and above: an NA argument gives NA
// without an error; an invalid argument sets a numbered error in the calling
// thread's record (603, 605, 606) and gives NA; a function returns NA at once
// while an error is pending.

#include <cstdint>

namespace tamrix {

// 1 when either argument is NA, else 0.
int32_t isEitherNA(const double& x, const double& y);

// The checks return 1 for an invalid argument and 0 for a valid one. An NA
// argument is invalid but raises nothing, so missing values pass through.
// Errors 603 and 605 never replace a pending error; 606 always is set.
int32_t checkArgPositive(double x);
int32_t checkArgNonNegative(double x, int32_t requireInteger);
int32_t checkArgProbability(double p);

// log(1 + x), accurate for small x (the ALNREL rational form of TOMS 708).
double log1p(double x);
// erfc(x) by Cody's rational Chebyshev approximations (CALERF).
double complementaryErrorFunction(double x);

double normalDensity(double x);
// The first and second derivatives of the standard normal density.
double normalDensityDerivative(double x);
double normalDensitySecondDerivative(double x);
// Phi(x), or 1 - Phi(x) computed without cancellation when `upper` is non-zero.
double normalCdf(double x, int32_t upper);
double normalUpperTail(double x);
// The inverse of Phi by Wichura's AS 241; NA (no error) at 0 and 1.
double normalQuantile(double p);
// The standard bivariate normal density with correlation rho.
double bivariateNormalDensity(double x, double y, double rho);

// The probability of the statistic a/s under the standard normal. z receives
// a/s (NA unless s > 0). kind 0 two-sided, 1 upper tail, 2 lower tail.
double normalTestProbability(double a, double s, double& z, int32_t kind);

}  // namespace tamrix
