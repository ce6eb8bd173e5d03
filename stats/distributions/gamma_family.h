#pragma once
// The log-gamma function and what is built directly on it: gamma and its
// derivative, digamma and trigamma, factorials, binomial coefficients and the
// beta function. Conventions as in normal.h.

namespace tamrix {

// log Gamma(x) by the Lanczos approximation (g = 7, nine terms) from 3 up, and
// below 3 by Cody's rational forms, which keep full relative accuracy next to
// the roots at 1 and 2 where the Lanczos sum keeps only its absolute accuracy;
// NA without an error from 2.5599833278516387e305 on, where the result would
// overflow.
double logGamma(double x);
// Gamma(x); overflows to infinity (NA) without an error above about 171.6.
double gammaFunction(double x);
double gammaDerivative(double x);
double digamma(double x);
double trigamma(double x);
double logFactorial(double x);
double factorial(double x);
double logBinomialCoefficient(double n, double k);
double binomialCoefficient(double n, double k);
double logBeta(double a, double b);
double betaFunction(double a, double b);

}  // namespace tamrix
