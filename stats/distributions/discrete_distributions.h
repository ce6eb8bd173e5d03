#pragma once
// Probabilities, distribution functions, quantiles and draws of the
// binomial, Poisson and negative binomial distributions, a uniform random
// integer, and the search that inverts a discrete distribution function.
// Counts are whole-valued doubles. Conventions as in normal.h.

namespace tamrix {

// A discrete distribution function F(k, theta1, theta2).
using DiscreteCdf = double (*)(double k, double theta1, double theta2);

// The smallest count k with F(k) >= q, by widening the bracket [lo, hi]
// (doubling, at most 100 times each way) and bisecting it (at most 100
// steps). Error 63 and NA when that does not settle.
double discreteQuantileSearch(DiscreteCdf f, double q, double hi, double lo, double theta1, double theta2);

// Binomial: n trials with success probability p.
double binomialProbability(double x, double n, double p);
double binomialCdf(double x, double n, double p);
double binomialQuantile(double q, double n, double p);
// Numerical Recipes' bnldev: direct counting below 25 trials, the Poisson
// limit for a mean below 1, else rejection from a Cauchy-shaped envelope.
double binomialRandom(double n, double p);

// Poisson with mean lambda.
double poissonProbability(double x, double lambda);
double poissonCdf(double x, double lambda);
// 0 at q = 0; NA (no error) at q = 1, where it is infinite.
double poissonQuantile(double q, double lambda);
// Numerical Recipes' poidev: multiplied uniforms below a mean of 12, else
// rejection from a Cauchy-shaped envelope.
double poissonRandom(double lambda);

// Negative binomial: failures before the n-th success, success probability
// p; p = 0 raises error 605 (no success can happen).
double negBinomialProbability(double x, double n, double p);
double negBinomialCdf(double x, double n, double p);
// 0 at q = 0, NA (no error) at q = 1; p = 0 raises error 60.
double negBinomialQuantile(double q, double n, double p);
// Counts the failures of Bernoulli trials until the n-th success.
double negBinomialRandom(double n, double p);

// A uniform integer in 0 ... floor(x); x < 0 raises error 603.
double randomIntegerUpTo(double x);

}  // namespace tamrix
