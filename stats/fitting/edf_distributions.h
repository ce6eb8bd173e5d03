#pragma once
// The distributions of the EDF statistics: the asymptotic upper tails of the
// Kolmogorov, Kuiper and Watson statistics, the finite-sample Watson tail,
// and the asymptotic and finite-sample distribution functions of the
// Cramer-von Mises and Anderson-Darling statistics.
//
// Conventions of the probability layer (normal.h): NA in gives NA out, a
// pending error gives NA at once. The functions of one statistic argument
// (apart from the Cramer-von Mises ones) reject a negative argument with
// error 603. A series adds its terms in order until a term is NA or at most
// 1e-32 in magnitude; one that has not stopped within 1000 terms raises 603
// and gives NA. Probabilities are clamped to [0, 1].

#include <cstdint>

namespace tamrix {

// exp(-2x^2), the asymptotic tail of sqrt(n) D+ and sqrt(n) D-.
double ksOneSidedUpperTail(double x);
// sqrt(2 pi)/x times the sum over k >= 1 of exp(-(2k-1)^2 pi^2 / (8x^2)):
// the Kolmogorov distribution function by its small-x series; 0 at 0.
double kolmogorovCdfSeries(double x);
// 2 times the sum over k >= 1 of (-1)^(k-1) exp(-2k^2 x^2); 1 at 0.
double kolmogorovUpperTailSeries(double x);
// The upper-tail series from 1.15 on, 1 - the distribution-function series below.
double kolmogorovUpperTail(double x);
// 2 times the sum over k >= 1 of (4k^2 x^2 - 1) exp(-2k^2 x^2); 1 below 0.4
// and 0 above 5 without summing.
double kuiperUpperTail(double x);
// kolmogorovUpperTail(pi sqrt(u)); 1 at 0.
double watsonUpperTail(double u);
// The asymptotic tail with its 1/n correction; n < 1 raises 603.
double watsonUpperTailFinite(double u, int32_t n);

// Asymptotic P(W^2 <= w) through the modified Bessel function K_1/4; 0 for
// w <= 0. NA raises 603.
double cramerVonMisesCdf(double w);
// Term j of the first-order correction of the finite-sample distribution
// function; j < 0 or w <= 0 raises 603.
double cramerVonMisesCorrectionTerm(int32_t j, double w);
// P(W^2 <= w) for n observations: 0 up to 1/(12n), 1 from n/3; n <= 0 or
// NA raises 603.
double cramerVonMisesCdfFinite(double w, int32_t n);

// exp(r_j z / (8(r_j + z t^2))) with r_j = (4j+1)^2 pi^2 / 8; j < 0 raises
// 603, a negative or NA t or z gives NA.
double andersonDarlingIntegrand(double t, double z, int32_t j);
// The integral of e^(-t^2) times the integrand over t from 0 to infinity, by
// the 50 positive nodes of the 100-point Gauss-Hermite rule.
double andersonDarlingInnerIntegral(double z, int32_t j);
// Asymptotic P(A^2 <= z); 0 at 0, 1 above 8.
double andersonDarlingCdf(double z);

// The upper-tail probability of the Kolmogorov statistic D of n
// observations from a normal distribution whose mean and variance were
// estimated (the Lilliefors test), by Dallal and Wilkinson's approximation,
// meant for probabilities up to 0.1. Above 100 observations D is scaled by
// (n/100)^0.49 and n taken as 100.
double lillieforsProbability(double d, int32_t n);

}  // namespace tamrix
