#pragma once
// Densities, distribution functions, quantiles and p-values of Student's t,
// chi-square, F and gamma distributions, on which the program's test
// statistics rest. Conventions as in normal.h.

#include <cstdint>

namespace tamrix {

double tDensity(double x, double nu);
// P(T <= t), or P(T > t) when `upper` is non-zero.
double tCdf(double t, double nu, int32_t upper);
// 2 P(T > |t|).
double studentTTwoSidedProb(double t, double nu);
// t with P(T <= t) = p; NA (no error) at p = 0 and p = 1.
double studentTQuantile(double p, double nu);
// The probability of the statistic a/s under Student's t with df degrees of
// freedom. z receives a/s (NA unless s > 0). kind 0 two-sided, 1 upper tail,
// 2 lower tail; another kind gives NA without an error.
double studentTTestProbability(double a, double s, double df, double& z, int32_t kind);

double chiSquareCdf(double x, double k, int32_t upper);
double chiSquareUpperTail(double x, double k);
// x with P(X <= x) = p; 0 at p = 0, NA (no error) at p = 1.
double chiSquareQuantile(double p, double k);
double chiSquareDensity(double x, double k);

double fDensity(double x, double nu1, double nu2);
double fDistCdf(double x, double nu1, double nu2, int32_t upper);
double fDistUpperTail(double x, double nu1, double nu2);
// x with P(F <= x) = p; 0 at p = 0, NA (no error) at p = 1.
double fQuantile(double p, double nu1, double nu2);

// The gamma distribution with scale b and shape c.
double gammaDensity(double x, double b, double c);
double gammaCdf(double x, double b, double c);
// 0 at p = 0, NA (no error) at p = 1.
double gammaQuantile(double p, double b, double c);

// Draws by inversion at one uniform of the calling thread's generator.
double tRandom(double nu);
double chiSquareRandom(double k);
double fRandom(double nu1, double nu2);
double gammaRandom(double b, double c);

}  // namespace tamrix
