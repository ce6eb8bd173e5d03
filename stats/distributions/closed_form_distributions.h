#pragma once
// The distributions whose density, distribution function and quantile have
// closed forms: logistic, extreme value (smallest extreme, Gumbel type),
// Laplace, exponential, Weibull, lognormal, Cauchy, Pareto, uniform and the
// generalised error distribution. Each draw inverts the distribution function
// at one uniform of the calling thread's generator (the lognormal takes one
// normal deviate instead). Conventions as in normal.h; error 632 marks an
// empty uniform interval.

namespace tamrix {

// Logistic. invLogit is the distribution function; 1 from x > 709 on.
double invLogit(double x);
double invLogitOfNegative(double x);
double logisticDensity(double x);
// log(p / (1 - p)); p = 0 and p = 1 give infinities (which count as NA)
// without an error.
double logit(double p);
double logisticRandom();
double logisticDensityDerivative(double x);
double logisticDensitySecondDerivative(double x);

// Extreme value with distribution function 1 - exp(-e^x).
double extremeValueSurvival(double x);
double extremeValueCdf(double x);
double extremeValueDensity(double x);
// The quantile log(-log(1 - p)); NA (no error) at p = 0 and p = 1, where it
// is infinite.
double cloglog(double p);
double extremeValueRandom();
double extremeValueDensityDerivative(double x);
double extremeValueDensitySecondDerivative(double x);

// Standard Laplace, density e^-|x| / 2.
double laplaceDensity(double x);
double laplaceCdf(double x);
double laplaceQuantile(double p);
double laplaceRandom();

// Exponential with mean mu.
double exponentialDensity(double x, double mu);
double exponentialSurvival(double x, double mu);
double exponentialCdf(double x, double mu);
// 0 at p = 0; NA (no error) at p = 1, where it is infinite.
double exponentialQuantile(double p, double mu);
double exponentialRandom(double mu);

// Weibull with scale b and shape c.
double weibullDensity(double x, double b, double c);
double weibullCdf(double x, double b, double c);
// 0 at p = 0; NA (no error) at p = 1.
double weibullQuantile(double p, double b, double c);
double weibullRandom(double b, double c);

// Lognormal with log-mean mu and log-standard deviation sigma.
double lognormalDensity(double x, double mu, double sigma);
double lognormalCdf(double x, double mu, double sigma);
// 0 at p = 0; NA (no error) at p = 1.
double lognormalQuantile(double p, double mu, double sigma);
// exp(n sigma + mu) for a normal deviate n; the arguments are not checked.
double lognormalRandom(double mu, double sigma);

// Cauchy with location m and scale s.
double cauchyQuantile(double p, double m, double s);
double cauchyRandom(double m, double s);

// Pareto with minimum k and index alpha.
double paretoDensity(double x, double k, double alpha);
double paretoCdf(double x, double k, double alpha);
// k at p = 0; NA (no error) at p = 1.
double paretoQuantile(double p, double k, double alpha);
double paretoRandom(double k, double alpha);

// Uniform on [a, b]; b <= a raises error 632.
double uniformDensity(double x, double a, double b);
double uniformCdf(double x, double a, double b);
double uniformQuantile(double p, double a, double b);
double uniformRandom(double a, double b);

// Generalised error distribution with shape r > 0 and unit variance (r = 2
// is the standard normal, r = 1 the Laplace with variance 1).
double gedDensity(double x, double r);
double gedLogDensity(double x, double r);
// P(X > x) for x >= 0; NA for negative x, where callers use the symmetry.
double gedUpperTail(double x, double r);
double gedCdf(double x, double r);
// Through the inverse incomplete gamma ratio of whichever of the tails'
// and the centre's probabilities is the smaller; NA (no error) at 0 and 1.
double gedQuantile(double p, double r);
double gedRandom(double r);

}  // namespace tamrix
