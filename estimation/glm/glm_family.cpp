/*
 * Supplies the mean-variance families of a generalised linear model and a factory that builds one
 * from its code. A family answers per-observation questions at a fitted mean: variance and its
 * derivative, likelihood terms, deviances, residuals, starting means, and the score and weight
 * with respect to the linear predictor. The base class holds general formulas, and a family
 * overrides those it has in closed form or needs at the edge of its range. Deviances build on the
 * log-likelihood functions evaluated at mu = y and at the fitted mean. The objects keep only their
 * settings, and failure travels as NA, in places with a thread error beside it.
 */
#include "estimation/glm/glm_family.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

// The checkers answer 0 for an admitted argument, so these wrappers turn that into a plain true.
bool positive(double x) { return checkArgPositive(x) == 0; }
bool nonNegative(double x) { return checkArgNonNegative(x, 0) == 0; }
bool probability(double p) { return checkArgProbability(p) == 0; }
bool isWhole(double x) { return std::floor(x) == x; }

// y and mu of the proportion families must be probabilities: 1310 with the
// argument's name otherwise.
bool rangeChecked(double x, const char* name) {
  // An NA fails the check without raising an error, so a missing value gives an NA result while a
  // real value outside [0, 1] is reported.
  if (isNA(x)) return false;
  if (x >= 0.0 && x <= 1.0) return true;
  // An error already pending is kept, so the first cause survives when many observations fail one
  // after another.
  if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotFraction, vstring(name), vstring());
  return false;
}

// Turns overflow and undefined results into NA, so that callers need to test for one failure value
// only. For example exp(1000) is infinite in double and comes back as NA.
double finiteOrNA(double x) { return std::isfinite(x) ? x : NA; }

// The dependent-variable scan shared by the families: the first listed
// value that is NA or not admitted ends it with error 706.
template <typename Admitted>
int32_t scanDependent(std::span<const double> y, const std::vector<int32_t>* rows, Admitted admitted,
                      const char* first, const char* second) {
  // With a row list only the listed rows are examined; without one the whole of y is. An empty
  // selection passes.
  const size_t count = rows != nullptr ? rows->size() : y.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t at = rows != nullptr ? static_cast<size_t>((*rows)[i]) : i;
    // A row beyond the end of y reads as NA and so ends in the error. A negative row does too,
    // because the cast to size_t makes it huge.
    const double v = at < y.size() ? y[at] : NA;
    if (!isNA(v) && admitted(v)) continue;
    threadErrorSetWithTexts(errorcode::kNotAllowed, vstring(first), vstring(second));
    return 0;
  }
  return 1;
}

// The constant-variance family. Its unit deviance is the plain squared residual, so the quasi
// deviance is forwarded to it instead of going through the two likelihood evaluations of the base.
// It inherits the base validation, which admits any dependent value.
class glm_family_gaussian final : public glm_family {
 public:
  glm_family_gaussian()
      : glm_family({kGlmNormal, 0, NA, NA, 1, "normal", "Normal", nullptr, nullptr, nullptr, "1", "0", 0, 0, 0}) {}
  double variance(double mu, double) const override { return isNA(mu) ? NA : 1.0; }
  double varianceDerivative(double mu, double) const override { return isNA(mu) ? NA : 0.0; }
  double logLikelihoodKernel(double y, double mu, double, double) const override {
    if (isEitherNA(y, mu)) return NA;
    return -(y - mu) * (y - mu) / 2.0 - kHalfExactLogTwoPi;
  }
  double quasiLogLikelihood(double y, double mu, double, double) const override {
    if (isEitherNA(y, mu)) return NA;
    return -(y - mu) * (y - mu) / 2.0;
  }
  double unitDeviance(double y, double mu, double, double) const override {
    return isEitherNA(y, mu) ? NA : (y - mu) * (y - mu);
  }
  double quasiDeviance(double y, double mu, double c, double theta) const override {
    return unitDeviance(y, mu, c, theta);
  }
  double anscombeResidual(double y, double mu, double) const override { return isEitherNA(y, mu) ? NA : y - mu; }
  double logLikelihood(double y, double mu, double phi, double w, double, double) const override {
    if (isEitherNA(y, mu) || !positive(phi) || !positive(w)) return NA;
    // The weight divides the dispersion: with phi = 4 and w = 2 the observation has variance 2.
    // Both must be positive because s is a divisor and the argument of the logarithm.
    const double s = phi / w;
    return -0.5 * (std::log(s) + (y - mu) * (y - mu) / s) - kHalfExactLogTwoPi;
  }
};

// The family whose variance equals its mean. The likelihood functions need whole y, while the
// quasi-likelihood and the deviance also take fractions, so non-integer data can still be fitted
// but has no proper likelihood.
class glm_family_poisson final : public glm_family {
 public:
  glm_family_poisson()
      : glm_family({kGlmPoisson, 1, NA, NA, 3, "poisson", "Poisson", nullptr, nullptr, nullptr, "u", "1", 1, 1, 0}) {}
  double variance(double mu, double) const override { return nonNegative(mu) ? mu : NA; }
  double varianceDerivative(double mu, double) const override { return nonNegative(mu) ? 1.0 : NA; }
  double logLikelihoodKernel(double y, double mu, double, double) const override {
    if (isNA(mu) || checkArgNonNegative(y, 0) != 0 || !isWhole(y)) return NA;
    // At y = 0 the term y * log(mu) is taken as 0, which lets mu = 0 through with the value 0. The
    // general line below would multiply 0 by minus infinity.
    if (y == 0.0) return nonNegative(mu) ? -mu : NA;
    if (!positive(mu)) return NA;
    return y * std::log(mu) - mu - logFactorial(y);
  }
  double quasiLogLikelihood(double y, double mu, double, double) const override {
    if (isNA(mu) || !nonNegative(y)) return NA;
    if (y == 0.0) return nonNegative(mu) ? -mu : NA;
    if (!positive(mu)) return NA;
    return y * std::log(mu) - mu;
  }
  double unitDeviance(double y, double mu, double, double) const override {
    if (isNA(mu) || !nonNegative(y)) return NA;
    // The limit of the general form, since y * log(y) tends to 0. For y > 0 the last line applies:
    // y = 2 and mu = 1 give 2 * (2 * 0.6931 - 1) = 0.7726.
    if (y == 0.0) return nonNegative(mu) ? 2.0 * mu : NA;
    if (!positive(mu)) return NA;
    return 2.0 * (y * (std::log(y) - std::log(mu)) - (y - mu));
  }
  double anscombeResidual(double y, double mu, double) const override {
    if (isNA(mu) || !nonNegative(y) || !positive(mu)) return NA;
    return 1.5 * (std::pow(y, 2.0 / 3.0) * std::pow(mu, -1.0 / 6.0) - std::sqrt(mu));
  }
  int32_t observationHasLikelihood(double y, double w) const override {
    // The same conditions under which logLikelihood can give a value: whole y and a weight of
    // exactly 1. The two must be changed together.
    return !isNA(y) && isWhole(y) && w == 1.0 ? 1 : 0;
  }
  double logLikelihood(double y, double mu, double phi, double w, double c, double theta) const override {
    if (phi != 1.0 || w != 1.0) return NA;
    return logLikelihoodKernel(y, mu, c, theta);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    // Fractions pass this scan on purpose of the test v >= 0 alone; whether an observation has a
    // true likelihood is answered separately by observationHasLikelihood.
    return scanDependent(y, rows, [](double v) { return v >= 0.0; }, "Negative dependent variable values are",
                         "in the poisson family");
  }
};

// The binomial proportion family; the count family shares it once the
// counts are turned into proportions.
class glm_family_binfrac : public glm_family {
 public:
  glm_family_binfrac()
      : glm_family({kGlmBinomialProportion, 3, NA, 1.0, 3, "binprop", "Binomial Proportion", "trials",
                    "Number of trials", "Number of &trials", "u * (1 - u)", "(1 - 2*u)", 1, 0, 1}) {}

 protected:
  // Lets a derived family reuse the formulas here with its own code, names and flags.
  explicit glm_family_binfrac(const Settings& settings) : glm_family(settings) {}

 public:
  double variance(double mu, double) const override { return probability(mu) ? mu * (1.0 - mu) : NA; }
  double varianceDerivative(double mu, double) const override { return probability(mu) ? 1.0 - 2.0 * mu : NA; }
  double logLikelihoodKernel(double y, double mu, double c, double) const override {
    if (!rangeChecked(y, "Dependent variable") || !rangeChecked(mu, "Fitted mean value")) return NA;
    // c carries the complement 1 - mu when the caller has it, and NA asks for it to be computed.
    // Near mu = 1 the subtraction loses digits: a complement of about 9.4e-14 is resolved only in
    // steps of about 1.1e-16.
    const double cc = isNA(c) ? 1.0 - mu : c;
    // The outcomes 0 and 1 use one logarithm each, so a mean equal to the outcome gives 0 instead
    // of an undefined 0 * log(0). A mean at the opposite end gives NA, as the logarithm would be
    // infinite.
    if (y == 0.0) return mu == 1.0 ? NA : std::log(cc);
    if (y == 1.0) return mu == 0.0 ? NA : std::log(mu);
    if (mu == 0.0 || mu == 1.0) return NA;
    return y * std::log(mu) + (1.0 - y) * std::log(cc);
  }
  double quasiLogLikelihood(double y, double mu, double c, double theta) const override {
    return logLikelihoodKernel(y, mu, c, theta);
  }
  double anscombeResidual(double y, double mu, double theta) const override {
    if (!rangeChecked(y, "Dependent variable") || !rangeChecked(mu, "Fitted mean value")) return NA;
    const double a = 2.0 / 3.0;
    const double v = variance(mu, theta);
    if (!positive(v)) return NA;
    // The residual is a difference of transformed values, y against mu, over the sixth root of the
    // variance. Multiplying by the beta function turns the ratios back into unscaled integrals. It
    // is 0 at y = mu, and the check on v above excludes means of 0 and 1, where the divisor
    // vanishes.
    return betaFunction(a, a) * (incompleteBetaRatio(y, a, a, 0) - incompleteBetaRatio(mu, a, a, 0)) /
           std::pow(v, 1.0 / 6.0);
  }
  double startingMean(double y, double, double w, double) const override {
    if (isEitherNA(y, w)) return NA;
    if (y < 0.0 || y > 1.0) {
      threadErrorSetWithTexts(errorcode::kInvalidValue, vstring(), vstring("for dependent variable"));
      return NA;
    }
    // Pulls the proportion towards one half so that the start lies strictly inside (0, 1) for any
    // non-negative weight. With w = 1, y = 0 gives 0.25 and y = 1 gives 0.75; a larger weight
    // pulls less.
    return (w * y + 0.5) / (w + 1.0);
  }
  int32_t observationHasLikelihood(double, double w) const override { return !isNA(w) && isWhole(w) ? 1 : 0; }
  double logLikelihood(double y, double mu, double phi, double w, double c, double theta) const override {
    if (!rangeChecked(y, "Dependent variable") || !rangeChecked(mu, "Fitted mean value")) return NA;
    if (!positive(phi) || !positive(w)) return NA;
    if (!isWhole(w) || phi != 1.0) return NA;
    const double n = w;
    const double kernel = logLikelihoodKernel(y, mu, c, theta);
    if (isNA(kernel)) return NA;
    // The weight is the number of trials and n * y the number of successes; the gamma terms form
    // the logarithm of the binomial coefficient. With n = 4, y = 0.25 and mu = 0.5 this is log 4 -
    // 4 * 0.6931 = -1.3863, the logarithm of 0.25.
    return logGamma(n + 1.0) + n * kernel - logGamma(n * y + 1.0) - logGamma(n - n * y + 1.0);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v >= 0.0 && v <= 1.0; }, "Non-proportions data",
                         "in the binomial proportions family.\n\n"
                         "For frequency data use the \"binomial\" family.");
  }
  // For y of 0 or 1 the sum below collects the fitted probability of the outcome that occurred.
  // The answer 1 means that these probabilities add up to the count, a perfect fit throughout; 2
  // means that at least one is practically 1; 0 means neither, or that a dependent value was NA.
  int32_t checkSeparation(std::span<const double> y, std::span<const double> mu,
                          const std::vector<int32_t>* rows) const override {
    const size_t count = rows != nullptr ? rows->size() : y.size();
    long double sum = 0.0L;
    double largest = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = rows != nullptr ? static_cast<size_t>((*rows)[i]) : i;
      const double yi = at < y.size() ? y[at] : NA;
      // The means are by sample index.
      const double mi = i < mu.size() ? mu[i] : NA;
      if (isNA(yi)) return 0;
      // For example y = 1 with mu = 0.99 and y = 0 with mu = 0.01 both give 0.99, while y = 0.5
      // gives 0.5 whatever the mean.
      const double p = yi * mi + (1.0 - yi) * (1.0 - mi);
      sum += p;
      if (p > largest) largest = p;
    }
    if (std::fabs(static_cast<double>(sum) - static_cast<double>(count)) < 1e-15) return 1;
    return largest > 0.9999999999 ? 2 : 0;
  }
  double etaScore(double y, double mu, double dmu, double var, double c) const override {
    if (isNA(y) || isNA(mu) || isNA(dmu) || isNA(var) || var < 0.0) return NA;
    const double cc = isNA(c) ? 1.0 - mu : c;
    // With the plain variance mu * cc, one factor of the variance cancels against y - mu at the
    // outcomes 0 and 1. The quotient left stays accurate when the mean nears the outcome: at y = 1
    // it is dmu / mu, with no vanishing 1 - mu in it.
    if (isUnscaled(mu, cc, var)) {
      if (y == 0.0) return -dmu / cc;
      if (y == 1.0) return dmu / mu;
    }
    // A zero variance gives NA quietly here, whereas the base version raises an error.
    return var == 0.0 ? NA : dmu * (y - mu) / var;
  }
  double observedWeight(double y, double eta, double mu, double dmu, double d2mu, double var, double dvar,
                        double c) const override {
    if (isNA(y) || isNA(mu) || isNA(dmu) || isNA(d2mu) || isNA(var) || var < 0.0) return NA;
    const double cc = isNA(c) ? 1.0 - mu : c;
    if (isUnscaled(mu, cc, var)) {
      // The negative derivative of the score -dmu / cc by the linear predictor; since cc falls as
      // mu rises, both terms come out positive in sign. The line for y = 1 is the same step for
      // dmu / mu. A change to etaScore must be carried over here.
      if (y == 0.0) return dmu * dmu / (cc * cc) + d2mu / cc;
      if (y == 1.0) return dmu * dmu / (mu * mu) - d2mu / mu;
    }
    return var == 0.0 ? NA : glm_family::observedWeight(y, eta, mu, dmu, d2mu, var, dvar, c);
  }

 private:
  // The variance is the plain binomial one: the forms for y = 0 and 1 then
  // avoid dividing two vanishing terms.
  static bool isUnscaled(double mu, double c, double var) {
    // Compares relatively, so tiny variances are judged by the same measure as large ones. The
    // positive test comes first because var is the divisor.
    return var > 0.0 && std::fabs(mu * c / var - 1.0) < 1e-8;
  }
};

// Differs from the proportion family in its settings and in its validation, which expects raw
// counts. It must therefore see the data before conversion: 3 successes pass, while the proportion
// 0.75 would be refused as not whole. The inherited formulas expect the proportion.
class glm_family_binfreq final : public glm_family_binfrac {
 public:
  glm_family_binfreq()
      : glm_family_binfrac({kGlmBinomialCount, 3, NA, 1.0, 3, "binomial", "Binomial Count", "n", "Number of trials",
                            "Number of &trials", "u * (1 - u / n)", "(1 - 2 * u / n)", 1, 1, 1}) {}
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v >= 0.0 && isWhole(v); },
                         "Non-integer and negative dependent variable values are",
                         "in the binomial family.\n\n"
                         "For proportions data use the \"binomial proportion\" family.");
  }
};

// The overdispersed count family with variance mu * (1 + k * mu); k = 0.5 and mu = 2 give 4. The
// variance functions accept k = 0, where they match the Poisson ones, but the likelihood functions
// divide by k and answer NA there.
class glm_family_negbin final : public glm_family {
 public:
  glm_family_negbin()
      : glm_family({kGlmNegativeBinomial, 1, NA, 1.0, 3, "negbin", "Negative Binomial", "k", nullptr, nullptr,
                    "u * (1 + k * u)", "(1 + 2 * k * u)", 1, 1, 1}) {}
  double variance(double mu, double k) const override {
    return nonNegative(mu) && nonNegative(k) ? mu * (1.0 + k * mu) : NA;
  }
  double varianceDerivative(double mu, double k) const override {
    return nonNegative(mu) && nonNegative(k) ? 1.0 + 2.0 * k * mu : NA;
  }
  double logLikelihoodKernel(double y, double mu, double c, double k) const override {
    const double q = quasiLogLikelihood(y, mu, c, k);
    if (isNA(q)) return NA;
    // Adds the terms free of mu that make the quasi form a probability. With k = 1, mu = 1 and y =
    // 0 the gamma terms cancel and -log 2 remains, a probability of one half.
    return q + logGamma(y + 1.0 / k) - logGamma(1.0 / k) - logGamma(y + 1.0);
  }
  double quasiLogLikelihood(double y, double mu, double, double k) const override {
    if (isNA(mu) || mu == 0.0 || !nonNegative(y) || !positive(k)) return NA;
    const double first = y == 0.0 ? 0.0 : y * std::log(k * mu);
    // log1p keeps the digits of k * mu when it is small, where 1 + k * mu would round them away
    // before the logarithm.
    return finiteOrNA(first - (y + 1.0 / k) * std::log1p(k * mu));
  }
  double unitDeviance(double y, double mu, double, double k) const override {
    if (isNA(mu) || mu == 0.0 || checkArgNonNegative(y, 0) != 0 || !isWhole(y) || !positive(k)) return NA;
    // y * log(y) is replaced by its limit 0 at y = 0, as log(0) would make the product undefined.
    const double first = y == 0.0 ? 0.0 : y * (std::log(y) - std::log(mu));
    return finiteOrNA(2.0 * (first - (y + 1.0 / k) * (std::log(y + 1.0 / k) - std::log(mu + 1.0 / k))));
  }
  double anscombeResidual(double y, double mu, double k) const override {
    if (!nonNegative(y) || y == 0.0 || !positive(mu)) return NA;
    const double v = variance(mu, k);
    if (!positive(v)) return NA;
    return 1.5 * (std::cbrt(mu / y) - 1.0) / std::sqrt(v);
  }
  int32_t observationHasLikelihood(double y, double w) const override {
    return !isNA(y) && isWhole(y) && w == 1.0 ? 1 : 0;
  }
  double logLikelihood(double y, double mu, double phi, double w, double c, double k) const override {
    if (checkArgNonNegative(y, 0) != 0 || !isWhole(y) || phi != 1.0 || w != 1.0) return NA;
    return logLikelihoodKernel(y, mu, c, k);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v >= 0.0; }, "Negative dependent variable values are",
                         "in the negative binomial family");
  }
};

// The family with variance mu squared, defined for positive y and mu only. Dispersion and weight
// enter through the shape in logLikelihood, so the dispersion need not be 1.
class glm_family_gamma final : public glm_family {
 public:
  glm_family_gamma()
      : glm_family({kGlmGamma, 7, NA, NA, 1, "gamma", "Gamma", nullptr, nullptr, nullptr, "u^2", "2 * u", 0, 0, 0}) {}
  double variance(double mu, double) const override { return positive(mu) ? mu * mu : NA; }
  double varianceDerivative(double mu, double) const override { return positive(mu) ? 2.0 * mu : NA; }
  double logLikelihoodKernel(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return std::log(y) - std::log(mu) - y / mu;
  }
  double quasiLogLikelihood(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return -y / mu - std::log(mu);
  }
  double unitDeviance(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    // Written out directly: y = 2 and mu = 1 give 2 * (1 - 0.6931) = 0.6137, and y = mu gives 0.
    return 2.0 * ((y - mu) / mu - (std::log(y) - std::log(mu)));
  }
  double anscombeResidual(double y, double mu, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return 3.0 * (std::cbrt(y) / std::cbrt(mu) - 1.0);
  }
  double logLikelihood(double y, double mu, double phi, double w, double, double) const override {
    if (!positive(y) || !positive(mu) || !positive(phi) || !positive(w)) return NA;
    // nu is the shape of the gamma density and mu / nu its scale. With w = 1 and phi = 0.5 the
    // shape is 2, and y = mu = 1 gives 2 * log 2 - 2 = -0.6137.
    const double nu = w / phi;
    return nu * std::log(nu * y / mu) - nu * y / mu - std::log(y) - logGamma(nu);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v > 0.0; }, "Non-positive dependent variable values are",
                         "in the gamma family");
  }
};

// The family with variance mu cubed, for positive y and mu. The inherited quasi deviance agrees
// with the closed unit deviance: for y = 2 and mu = 1 the saturated value is 0.25 and the fitted
// one 0, so both give 0.5.
class glm_family_invgaussian final : public glm_family {
 public:
  glm_family_invgaussian()
      : glm_family({kGlmInverseGaussian, 8, -2.0, NA, 1, "invgaussian", "Inverse Gaussian", nullptr, nullptr, nullptr,
                    "u^3", "3 * u^2", 0, 0, 0}) {}
  double variance(double mu, double) const override { return positive(mu) ? mu * mu * mu : NA; }
  double varianceDerivative(double mu, double) const override { return positive(mu) ? 3.0 * mu * mu : NA; }
  double logLikelihoodKernel(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return -(y - mu) * (y - mu) / (2.0 * y * mu * mu) - 1.5 * std::log(y) - kHalfExactLogTwoPi;
  }
  double quasiLogLikelihood(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    // Its derivative by mu is (y - mu) / mu^3, the residual over the variance. Changing the
    // variance function means changing this form with it.
    return 1.0 / mu - y / (2.0 * mu * mu);
  }
  double unitDeviance(double y, double mu, double, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return (y - mu) * (y - mu) / (y * mu * mu);
  }
  double anscombeResidual(double y, double mu, double) const override {
    if (!positive(y) || !positive(mu)) return NA;
    return (std::log(y) - std::log(mu)) / std::sqrt(mu);
  }
  double logLikelihood(double y, double mu, double phi, double w, double, double) const override {
    if (!positive(y) || !positive(mu) || !positive(w) || isNA(phi) || phi == 0.0) return NA;
    const double s = phi / w;
    return -0.5 * std::log(s) - 1.5 * std::log(y) - (y - mu) * (y - mu) / (2.0 * s * y * mu * mu) - kHalfExactLogTwoPi;
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v > 0.0; }, "Non-positive dependent variable values are",
                         "in the inverse gaussian family");
  }
};

// The quasi-likelihood families have no proper likelihood: only the
// quasi-log-likelihood and the quasi deviance exist.
class glm_family_quasi : public glm_family {
 protected:
  explicit glm_family_quasi(const Settings& settings) : glm_family(settings) { makeQuasi(); }

 public:
  double logLikelihoodKernel(double, double, double, double) const override { return NA; }
  double unitDeviance(double, double, double, double) const override { return NA; }
  double anscombeResidual(double, double, double) const override { return NA; }
  // Refuses any value, even 1; the base version would accept all of them for a family without the
  // unit-dispersion flag.
  int32_t acceptsDispersion(double) const override { return 0; }
  int32_t observationHasLikelihood(double, double) const override { return 0; }
  double logLikelihood(double, double, double, double, double, double) const override { return NA; }
};

// A quasi family with variance exp(mu), which is its own derivative. Any real mean is admitted, so
// large ones can overflow and then give NA.
class glm_family_emean final : public glm_family_quasi {
 public:
  glm_family_emean()
      : glm_family_quasi({kGlmExponentialMean, 0, NA, NA, 1, "emean", "Exponential Mean", nullptr, nullptr, nullptr,
                          "exp(mu)", "exp(mu)", 0, 0, 0}) {}
  double variance(double mu, double) const override { return isNA(mu) ? NA : finiteOrNA(std::exp(mu)); }
  double varianceDerivative(double mu, double theta) const override { return variance(mu, theta); }
  double quasiLogLikelihood(double y, double mu, double, double) const override {
    if (isEitherNA(y, mu)) return NA;
    return finiteOrNA(std::exp(-mu) * (mu + 1.0 - y));
  }
  // The observation itself can serve as the start, because no mean is out of range and none has to
  // be moved off a boundary.
  double startingMean(double y, double, double, double) const override { return y; }
};

// A quasi family with variance mu^p, where p is the family parameter. y may be 0 but mu must be
// positive, which is why the deviance treats y = 0 apart: the saturated evaluation of the base
// would put 0 in place of mu and answer NA.
class glm_family_pmean final : public glm_family_quasi {
 public:
  glm_family_pmean()
      : glm_family_quasi({kGlmPowerMean, 1, NA, 3.0, 1, "powmean", "Power Mean", "p", "Power parameter",
                          "&Power parameter", "mu^p", "p * mu^(p-1)", 0, 0, 1}) {}
  double variance(double mu, double p) const override {
    if (isNA(p) || !positive(mu)) return NA;
    return finiteOrNA(std::pow(mu, p));
  }
  double varianceDerivative(double mu, double p) const override {
    if (isNA(p) || !positive(mu)) return NA;
    return finiteOrNA(p * std::pow(mu, p - 1.0));
  }
  double quasiLogLikelihood(double y, double mu, double, double p) const override {
    if (isNA(p) || !nonNegative(y) || !positive(mu)) return NA;
    // The general form divides by zero at p = 1 and p = 2; there its limits
    // (up to terms in y alone) are the Poisson and gamma forms.
    if (p == 1.0) return y * std::log(mu) - mu;
    if (p == 2.0) return -y / mu - std::log(mu);
    return finiteOrNA(std::pow(mu, 1.0 - p) * (y / (1.0 - p) - mu / (2.0 - p)));
  }
  double quasiDeviance(double y, double mu, double c, double p) const override {
    if (isNA(p) || !nonNegative(y) || !positive(mu)) return NA;
    // The saturated term at y = 0 is the limit mu -> 0 of the form above,
    // 0 for p < 2.
    if (y == 0.0) {
      // For p of 2 or more the saturated term grows without bound as mu nears 0, so there is no
      // deviance. The negated test also turns away a p that compares false with everything.
      if (!(p < 2.0)) return NA;
      const double fitted = quasiLogLikelihood(y, mu, c, p);
      // With the saturated term 0 only the fitted one counts. For p = 1.5 and mu = 4 it is 0.5 *
      // (0 - 4 / 0.5) = -4, so the deviance is 8.
      return isNA(fitted) ? NA : -2.0 * fitted;
    }
    return glm_family::quasiDeviance(y, mu, c, p);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v >= 0.0; }, "Negative dependent variable values are",
                         "in the power mean quasi-likelihood family");
  }
};

// A quasi family for proportions whose variance is the square of the binomial one. The variance is
// 0 at means of 0 and 1, and the quasi-likelihood is NA there because its logarithm and quotients
// diverge.
class glm_family_binsq final : public glm_family_quasi {
 public:
  glm_family_binsq()
      : glm_family_quasi({kGlmBinomialSquared, 3, NA, NA, 1, "binsq", "Binomial Squared", nullptr, nullptr, nullptr,
                          "mu^2 * (1 - mu)^2", "2 * mu * (1 - mu) * (1 - 2*mu)", 0, 0, 0}) {}
  double variance(double mu, double) const override {
    if (!rangeChecked(mu, "Fitted mean value")) return NA;
    return mu * mu * (1.0 - mu) * (1.0 - mu);
  }
  double varianceDerivative(double mu, double) const override {
    if (!rangeChecked(mu, "Fitted mean value")) return NA;
    return 2.0 * mu * (1.0 - mu) * (1.0 - 2.0 * mu);
  }
  double quasiLogLikelihood(double y, double mu, double c, double) const override {
    if (!rangeChecked(y, "Dependent variable") || !rangeChecked(mu, "Fitted mean value")) return NA;
    if (mu == 0.0 || mu == 1.0) return NA;
    const double cc = isNA(c) ? 1.0 - mu : c;
    return finiteOrNA((2.0 * y - 1.0) * std::log(mu / cc) - (1.0 - y) / cc - y / mu);
  }
  double startingMean(double y, double, double w, double) const override {
    // Requires a positive weight, unlike the binomial start, and leaves the range of y unchecked;
    // validateDependent is what limits y to [0, 1].
    if (isEitherNA(y, w) || !positive(w)) return NA;
    return (w * y + 0.5) / (w + 1.0);
  }
  int32_t validateDependent(std::span<const double> y, const std::vector<int32_t>* rows) const override {
    return scanDependent(y, rows, [](double v) { return v >= 0.0 && v <= 1.0; }, "Non-proportions data",
                         "in the binomial squared quasi-likelihood family.\n\n"
                         "For frequency data use the \"binomial\" family.");
  }
};

}  // namespace

glm_family::glm_family(const Settings& s)
    : code_(s.code),
      defaultLink_(s.defaultLink),
      defaultLinkParameter_(s.defaultLinkParameter),
      defaultParameter_(s.defaultParameter),
      defaultDispersion_(s.defaultDispersion),
      commandWord_(s.commandWord),
      displayName_(s.displayName),
      varianceText_(s.varianceText),
      varianceDerivativeText_(s.varianceDerivativeText),
      unitDispersion_(s.unitDispersion),
      countFamily_(s.countFamily),
      hasParameter_(s.hasParameter) {
  // Null stands for a text the family does not have, and the member then keeps its default. The
  // three are tested separately because a family may have a name but no labels, as the negative
  // binomial one does.
  if (s.parameterName != nullptr) parameterName_ = s.parameterName;
  if (s.parameterLabel != nullptr) parameterLabel_ = s.parameterLabel;
  if (s.pageParameterLabel != nullptr) pageParameterLabel_ = s.pageParameterLabel;
  // Every link but the negative binomial one (code 12).
  for (int32_t code = 0; code < 12; ++code) linkCodes_.push_back(code);
}

glm_family::~glm_family() = default;

// NA is the base answer for a quantity a family does not define, so a family that forgets an
// override yields missing results and no error.
double glm_family::logLikelihoodKernel(double, double, double, double) const { return NA; }
double glm_family::quasiLogLikelihood(double, double, double, double) const { return NA; }

double glm_family::unitDeviance(double y, double mu, double c, double theta) const {
  // The saturated model fits the mean to y itself, so its complement has to be 1 - y and not the c
  // of the fitted mean. In the binomial case y = 0 and mu = 0.25 give 0 for this term and log 0.75
  // for the fitted one, a deviance of 0.5754.
  const double saturated = logLikelihoodKernel(y, y, 1.0 - y, theta);
  const double fitted = logLikelihoodKernel(y, mu, c, theta);
  if (isEitherNA(saturated, fitted)) return NA;
  return 2.0 * (saturated - fitted);
}

double glm_family::quasiDeviance(double y, double mu, double c, double theta) const {
  // The same construction on the quasi-likelihood. Terms in y alone cancel in the difference, so a
  // family may leave them out of quasiLogLikelihood.
  const double saturated = quasiLogLikelihood(y, y, 1.0 - y, theta);
  const double fitted = quasiLogLikelihood(y, mu, c, theta);
  if (isEitherNA(saturated, fitted)) return NA;
  return 2.0 * (saturated - fitted);
}

double glm_family::anscombeResidual(double, double, double) const { return NA; }

double glm_family::startingMean(double y, double ybar, double, double) const {
  if (isEitherNA(y, ybar)) return NA;
  // Halfway between the observation and the overall mean: y = 0 with ybar = 4 starts at 2, which
  // keeps zero observations away from a mean of 0.
  return (y + ybar) / 2.0;
}

int32_t glm_family::acceptsDispersion(double phi) const {
  // A family with the unit-dispersion flag takes exactly 1 and refuses NA; the others take any
  // value.
  if (unitDispersion_ != 0 && (isNA(phi) || phi != 1.0)) return 0;
  return 1;
}

int32_t glm_family::observationHasLikelihood(double, double) const { return 1; }

double glm_family::logLikelihood(double, double, double, double, double, double) const { return NA; }

// Accepts everything, NA included, for families that do not restrict the dependent variable.
int32_t glm_family::validateDependent(std::span<const double>, const std::vector<int32_t>*) const { return 1; }

int32_t glm_family::checkSeparation(std::span<const double>, std::span<const double>,
                                    const std::vector<int32_t>*) const {
  return 0;
}

double glm_family::etaScore(double y, double mu, double dmu, double var, double) const {
  if (isNA(y) || isNA(mu) || isNA(dmu) || isNA(var)) return NA;
  // The variance is the divisor, so zero and negative values are refused. The error is raised only
  // when none is pending, which keeps the first cause.
  if (!(var > 0.0)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kPositiveArgument);
    return NA;
  }
  // The chain rule: the derivative by the mean, (y - mu) / var, times the derivative dmu of the
  // mean by the linear predictor.
  return (y - mu) * dmu / var;
}

double glm_family::observedWeight(double y, double, double mu, double dmu, double d2mu, double var, double dvar,
                                  double) const {
  if (isNA(y) || isNA(mu) || isNA(dmu) || isNA(d2mu) || isNA(var) || isNA(dvar) || var == 0.0) return NA;
  // The negative derivative of etaScore by the linear predictor; the first term is the expected
  // weight, and the second vanishes at y = mu. For Poisson with a log link, mu = 2 and y = 3, it
  // is 4 / 2 + 1 * (4 * 1 / 4 - 2 / 2) = 2. The result may be negative for other links.
  return dmu * dmu / var + (y - mu) * (dmu * dmu * dvar / (var * var) - d2mu / var);
}

// Makes a new object on each call, owned by the caller. An unknown code sets the internal error
// and returns null, so the result has to be tested before use. A new family needs its case here.
std::unique_ptr<glm_family> makeGlmFamily(int32_t code) {
  switch (code) {
    case kGlmNormal: return std::make_unique<glm_family_gaussian>();
    case kGlmPoisson: return std::make_unique<glm_family_poisson>();
    case kGlmBinomialCount: return std::make_unique<glm_family_binfreq>();
    case kGlmBinomialProportion: return std::make_unique<glm_family_binfrac>();
    case kGlmNegativeBinomial: return std::make_unique<glm_family_negbin>();
    case kGlmGamma: return std::make_unique<glm_family_gamma>();
    case kGlmInverseGaussian: return std::make_unique<glm_family_invgaussian>();
    case kGlmExponentialMean: return std::make_unique<glm_family_emean>();
    case kGlmPowerMean: return std::make_unique<glm_family_pmean>();
    case kGlmBinomialSquared: return std::make_unique<glm_family_binsq>();
    default: break;
  }
  threadErrorSet(errorcode::kInternal);
  return nullptr;
}

}  // namespace tamrix
