/*
 * Implements the link functions that join a mean mu to the linear predictor eta, one class per
 * link code, created through makeGlmLink. Each class maps mu to eta, maps eta back, and gives the
 * first and second derivatives of mu by eta; several of the derivatives are computed by calling
 * the class's own inverse first. Four links for probabilities also compute 1 - mu directly. Links
 * with a parameter switch to their log or logit limit when it is practically zero, except the
 * negative binomial one. Results that are undefined or overflow become NA, and certain range
 * failures raise a thread error too.
 */
#include "estimation/glm/glm_link.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

// std::exp overflows a double a little above 709.78, so arguments up to this limit stay finite.
constexpr double kExpLimit = 709.0;
constexpr int32_t kOverflowError = errorcode::kOverflow;
constexpr int32_t kProbabilityRangeError = errorcode::kNotFraction;

// The power formulas divide by p, so a parameter this close to zero is sent to the limiting log or
// logit form instead.
bool isZeroParameter(double p) { return std::fabs(p) <= kGlmLinkParameterEpsilon; }

// Keeps an error that is already pending, so a later failure in the same evaluation does not hide
// the first.
void raise(int32_t code, const char* first) {
  if (!threadErrorPending()) threadErrorSetWithTexts(code, vstring(first), vstring());
}

// A fitted mean must be a probability; 1310 otherwise.
bool isProbabilityMean(double mu) {
  // NA is turned down without an error, so a missing mean passes through the links quietly as NA.
  if (isNA(mu)) return false;
  if (mu >= 0.0 && mu <= 1.0) return true;
  raise(kProbabilityRangeError, "Fitted mean value");
  return false;
}

bool isPositive(double x) { return checkArgPositive(x) == 0; }

// Infinity and NaN both become NA, so callers have one value to test for.
double linkFiniteOrNA(double x) { return std::isfinite(x) ? x : NA; }

class glm_link_identity final : public glm_link {
 public:
  glm_link_identity()
      : glm_link(0, {"identity", "Identity", nullptr, nullptr, "%eta = %mu", "%mu = 1.0*%eta", "1", "0", "1", "0"}) {}
  double linkFunction(double mu, double) const override { return mu; }
  double inverseLink(double eta, double) const override { return eta; }
  double meanDerivative(double eta, double) const override { return isNA(eta) ? NA : 1.0; }
  double meanSecondDerivative(double eta, double) const override { return isNA(eta) ? NA : 0.0; }
};

class glm_link_log final : public glm_link {
 public:
  glm_link_log()
      : glm_link(1, {"log", "Log", nullptr, nullptr, "%eta = log(%mu)", "%mu = exp(%eta)", "%mu", "%mu", "1 / %mu",
                     "-1 / %mu^2"}) {}
  double linkFunction(double mu, double) const override { return isPositive(mu) ? std::log(mu) : NA; }
  double inverseLink(double eta, double) const override {
    return isNA(eta) ? NA : linkFiniteOrNA(std::exp(eta));
  }
  // The exponential is its own derivative, so both derivatives are the mean itself, with the same
  // NA on overflow.
  double meanDerivative(double eta, double p) const override { return inverseLink(eta, p); }
  double meanSecondDerivative(double eta, double p) const override { return inverseLink(eta, p); }
};

class glm_link_logc final : public glm_link {
 public:
  glm_link_logc()
      : glm_link(2, {"logc", "Log Compliment", nullptr, nullptr, "%eta = log(1 - %mu)", "%mu = 1 - exp(%eta)",
                     "%mu - 1", "%mu - 1", "-1 / (1 - %mu)", "-1 / (1 - %mu)^2"}) {}
  double linkFunction(double mu, double) const override {
    if (isNA(mu)) return NA;
    // log1p keeps the digits of a small mu that 1 - mu would round away. Just the upper bound
    // matters here: a negative mu is accepted, and mu = -1 gives log 2.
    return mu < 1.0 ? std::log1p(-mu) : NA;
  }
  double inverseLink(double eta, double) const override {
    // expm1 keeps precision when eta is near 0. The mean is not clipped, so a positive eta gives a
    // negative mean.
    return isNA(eta) ? NA : linkFiniteOrNA(-std::expm1(eta));
  }
  double meanDerivative(double eta, double) const override {
    return isNA(eta) ? NA : linkFiniteOrNA(-std::exp(eta));
  }
  double meanSecondDerivative(double eta, double p) const override { return meanDerivative(eta, p); }
};

class glm_link_logit final : public glm_link {
 public:
  glm_link_logit()
      : glm_link(3, {"logit", "Logit", nullptr, nullptr, "eta = log(%mu / (1 - %mu))",
                     "%mu = exp(%eta) / (1 + exp(%eta))", "%mu * (1 - %mu)", "%mu * (1 - %mu) * (1 - 2*%mu)",
                     "1 /(%mu - %mu * %mu)", "(2 * %mu - 1) / (%mu - %mu * %mu)^2"}) {}
  double linkFunction(double mu, double) const override {
    if (!isProbabilityMean(mu)) return NA;
    // A mu of 0 or 1 gives an infinite logarithm and so NA with no error, whereas a mu outside [0,
    // 1] has raised one above.
    return linkFiniteOrNA(std::log(mu / (1.0 - mu)));
  }
  double inverseLink(double eta, double) const override { return isNA(eta) ? NA : logisticFunction(eta); }
  // Subtracting the mean from 1 would lose the upper tail: at eta = 40 the mean rounds to 1, but
  // this still gives about 4.2e-18.
  double meanComplement(double eta, double) const override { return isNA(eta) ? NA : logisticFunction(-eta); }
  double meanDerivative(double eta, double) const override {
    // Lambda(eta) Lambda(-eta): the same as Lambda - Lambda^2 without its
    // cancellation in the upper tail.
    return isNA(eta) ? NA : logisticFunction(eta) * logisticFunction(-eta);
  }
  double meanSecondDerivative(double eta, double) const override {
    if (isNA(eta)) return NA;
    const double l = logisticFunction(eta);
    // This is mu (1 - mu)(1 - 2 mu), with 1 - mu again taken as the logistic of -eta. It changes
    // sign at eta = 0, where mu = 0.5.
    return l * logisticFunction(-eta) * (1.0 - 2.0 * l);
  }
};

class glm_link_probit final : public glm_link {
 public:
  glm_link_probit()
      : glm_link(4, {"probit", "Probit", nullptr, nullptr, "%eta = @qnorm(%mu)", "%mu = @cnorm(%eta)",
                     "@dnorm(%eta)", "-%eta * @dnorm(%eta)", "1 / @dnorm(@qnorm(%mu))",
                     "-@qnorm(%mu)) / @dnorm(@qnorm(%mu))^2"}) {}
  double linkFunction(double mu, double) const override {
    if (!isProbabilityMean(mu)) return NA;
    // Means of exactly 0 and 1 pass the check above, so the answer for them is whatever
    // normalQuantile gives.
    return normalQuantile(mu);
  }
  double inverseLink(double eta, double) const override { return isNA(eta) ? NA : normalCdf(eta, 0); }
  // The second argument 1 selects the upper tail, which avoids the cancellation of 1 - mu for a
  // large eta.
  double meanComplement(double eta, double) const override { return isNA(eta) ? NA : normalCdf(eta, 1); }
  double meanDerivative(double eta, double) const override { return isNA(eta) ? NA : normalDensity(eta); }
  double meanSecondDerivative(double eta, double) const override {
    return isNA(eta) ? NA : -eta * normalDensity(eta);
  }
};

class glm_link_loglog final : public glm_link {
 public:
  glm_link_loglog()
      : glm_link(5, {"loglog", "Log-log", nullptr, nullptr, "%eta = -log(-log(%mu))", "%mu = exp(-exp(-%eta))",
                     "-%mu * log(%mu)", "%mu * log(%mu) * (1 + log(%mu))", "-1 / (%mu * log(%mu)",
                     "(1 + log(%mu)) / (%mu^2 * log(%mu^2))"}) {}
  double linkFunction(double mu, double) const override {
    if (!isProbabilityMean(mu)) return NA;
    // Both ends have an infinite eta, minus infinity at 0 and plus infinity at 1, so they raise
    // the overflow error rather than returning NA quietly as logit does.
    if (mu == 0.0 || mu == 1.0) {
      raise(kOverflowError, "");
      return NA;
    }
    return -std::log(-std::log(mu));
  }
  double inverseLink(double eta, double) const override {
    if (isNA(eta)) return NA;
    // For a very negative eta the inner exponential would overflow; the mean has long since
    // reached its limit of 0.
    return -eta > kExpLimit ? 0.0 : std::exp(-std::exp(-eta));
  }
  double meanComplement(double eta, double) const override {
    if (isNA(eta)) return NA;
    // For a large eta the mean rounds to 1. expm1 works from the tiny inner term instead, so eta =
    // 40 gives about 4.2e-18 and not 0.
    return -eta > kExpLimit ? 1.0 : -std::expm1(-std::exp(-eta));
  }
  double meanDerivative(double eta, double) const override {
    if (isNA(eta)) return NA;
    // One exponent for the whole product exp(-eta) exp(-exp(-eta)) avoids multiplying a huge
    // factor by a vanishing one. Beyond the limit on either side the slope is 0.
    return std::fabs(eta) > kExpLimit ? 0.0 : std::exp(-eta - std::exp(-eta));
  }
  double meanSecondDerivative(double eta, double p) const override {
    const double d = meanDerivative(eta, p);
    // A zero slope must return here: at eta = -800 the exponential below is infinite, and zero
    // times infinity would give NaN.
    if (isNA(d) || d == 0.0) return d;
    return -d * (1.0 - std::exp(-eta));
  }
};

// Mirror image of the log-log link: the mean at eta equals the log-log complement at -eta, so the
// limits 0 and 1 and the sign of eta in each formula swap over.
class glm_link_cloglog final : public glm_link {
 public:
  glm_link_cloglog()
      : glm_link(6, {"cloglog", "Complimentary log-log", nullptr, nullptr, "%eta = log(-log(1 - %mu))",
                     "%mu = 1 - exp(-exp(%eta))", "-(1 - %mu) * log(1 - %mu)",
                     "-(1 + log(1 - %mu)) * (1 - %mu) * log(1 - %mu)", "-1 / ((1 - %mu) * log(1 - %mu))",
                     "-(1 + log(1 - %mu))/((1 - %mu)^2 * log(1 - %mu)^2)"}) {}
  double linkFunction(double mu, double) const override {
    if (!isProbabilityMean(mu)) return NA;
    if (mu == 0.0 || mu == 1.0) {
      raise(kOverflowError, "");
      return NA;
    }
    // With mu = 1e-20, 1 - mu rounds to 1 and the outer logarithm would be infinite; log1p gives
    // about -46.05.
    return std::log(-std::log1p(-mu));
  }
  double inverseLink(double eta, double) const override {
    if (isNA(eta)) return NA;
    return eta > kExpLimit ? 1.0 : -std::expm1(-std::exp(eta));
  }
  double meanComplement(double eta, double) const override {
    if (isNA(eta)) return NA;
    return eta > kExpLimit ? 0.0 : std::exp(-std::exp(eta));
  }
  double meanDerivative(double eta, double) const override {
    if (isNA(eta)) return NA;
    return std::fabs(eta) > kExpLimit ? 0.0 : std::exp(eta - std::exp(eta));
  }
  double meanSecondDerivative(double eta, double p) const override {
    const double d = meanDerivative(eta, p);
    // Returning a zero slope early avoids zero times infinity when exp(eta) overflows.
    if (isNA(d) || d == 0.0) return d;
    return d * (1.0 - std::exp(eta));
  }
};

class glm_link_inverse final : public glm_link {
 public:
  glm_link_inverse()
      : glm_link(7, {"inverse", "Inverse", nullptr, nullptr, "%eta = 1 / %mu", "%mu = 1 / %eta", "-%mu^2",
                     "-2 * %mu^3", "-1 / %mu^2", "2 / %mu^3"}) {}
  std::string etaText(double) const override { return "%eta = 1 / %mu"; }
  std::string muText(double) const override { return "%mu = 1 / %eta"; }
  double linkFunction(double mu, double) const override { return isNA(mu) || mu == 0.0 ? NA : 1.0 / mu; }
  double inverseLink(double eta, double) const override { return isNA(eta) || eta == 0.0 ? NA : 1.0 / eta; }
  double meanDerivative(double eta, double) const override {
    // Squaring a tiny eta can underflow to 0 and make the quotient infinite, so the result needs
    // the finite test even though eta itself is not 0.
    return isNA(eta) || eta == 0.0 ? NA : linkFiniteOrNA(-1.0 / (eta * eta));
  }
  double meanSecondDerivative(double eta, double) const override {
    return isNA(eta) || eta == 0.0 ? NA : linkFiniteOrNA(2.0 / (eta * eta * eta));
  }
};

// The texts shared by the links whose zero parameter is the log link.
std::string logEtaText() { return "%eta = log(%mu)"; }
std::string logMuText() { return "%mu = exp(%eta)"; }

// The mean is raised to the power p, and a p within the epsilon of zero means the log link. The
// methods settle special values of p, mu and eta before the general pow, and the order of those
// tests decides which negative arguments are admitted.
class glm_link_power final : public glm_link {
 public:
  glm_link_power()
      : glm_link(8, {"power", "Power", "p", "Power parameter", "%eta = %mu^%p", "%mu = %eta^(1 / %p)",
                     "1 / %p * %mu^(1 - %p)", "(1 - %p) / %p^2 * %mu^(1 - 2*%p)", "%mu^(%p - 1) * %p",
                     "%mu^(%p - 2) * %p * (%p - 1)"}) {}
  int32_t hasParameter() const override { return 1; }
  std::string etaText(double p) const override {
    if (isNA(p)) return storedEtaText();
    if (std::fabs(p) < kGlmLinkParameterEpsilon) return logEtaText();
    // These parameters have a simpler formula to show; any other p gets the stored text, which
    // still contains the %p placeholder.
    if (p == 1.0) return "%eta = %mu";
    if (p == -1.0) return "%eta = 1 / %mu";
    if (p == 2.0) return "%eta = %mu^2";
    if (p == -2.0) return "%eta = 1 / %mu^2";
    if (p == 0.5) return "%eta = @sqrt(%mu)";
    if (p == -0.5) return "%eta = 1 / @sqrt(%mu)";
    return storedEtaText();
  }
  std::string muText(double p) const override {
    if (isNA(p)) return storedMuText();
    if (std::fabs(p) < kGlmLinkParameterEpsilon) return logMuText();
    if (p == 1.0) return "%mu = %eta";
    if (p == -1.0) return "%mu = 1 / %eta";
    if (p == 2.0) return "%mu = @sqrt(%eta)";
    if (p == -2.0) return "%mu = 1 / @sqrt(%eta)";
    if (p == 0.5) return "%mu = %eta^2";
    if (p == -0.5) return "%mu = 1 / %eta^2";
    return storedMuText();
  }
  double linkFunction(double mu, double p) const override {
    if (isNA(mu) || isNA(p)) return NA;
    if (isZeroParameter(p)) return isPositive(mu) ? std::log(mu) : NA;
    // Zero to a negative power is infinite, hence NA. Testing zero here also keeps it from
    // reaching isPositive, which guards the general case.
    if (mu == 0.0) return p > 0.0 ? 0.0 : NA;
    if (mu == 1.0) return 1.0;
    // For p = 1 and p = -1 no root is involved, so both come before the positivity test and let a
    // negative mean through: mu = -2 with p = -1 gives -0.5.
    if (p == 1.0) return mu;
    if (p == -1.0) return 1.0 / mu;
    if (!isPositive(mu)) return NA;
    return linkFiniteOrNA(std::pow(mu, p));
  }
  double inverseLink(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::exp(eta));
    // Must precede the tests of eta, since the identity accepts an eta of any sign.
    if (p == 1.0) return eta;
    if (eta == 0.0) return p > 0.0 ? 0.0 : NA;
    if (eta == 1.0) return 1.0;
    if (p == -1.0) return 1.0 / eta;
    if (!isPositive(eta)) return NA;
    return linkFiniteOrNA(std::pow(eta, 1.0 / p));
  }
  double meanDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::exp(eta));
    // The identity's slope is 1 everywhere, eta = 0 included.
    if (p == 1.0) return 1.0;
    // The slope is eta^(1/p - 1) / p. At eta = 0 the exponent is positive just for p between 0 and
    // 1, giving 0; otherwise the power is infinite and the answer NA.
    if (eta == 0.0) return p > 0.0 && p < 1.0 ? 0.0 : NA;
    if (eta == 1.0) return 1.0 / p;
    if (!isPositive(eta)) return NA;
    // With p = 0.5 the mean is eta^2: at eta = 3 the exponent is 1 and the slope 3 / 0.5 = 6.
    return linkFiniteOrNA(std::pow(eta, (1.0 - p) / p) / p);
  }
  double meanSecondDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::exp(eta));
    if (p == 1.0) return 0.0;
    // For p between 0 and 0.5 the exponent 1/p - 2 is positive, so the curvature vanishes at eta =
    // 0.
    if (eta == 0.0) return p > 0.0 && p < 0.5 ? 0.0 : NA;
    if (eta == 1.0) return (1.0 / p - 1.0) / p;
    if (!isPositive(eta)) return NA;
    return linkFiniteOrNA(std::pow(eta, (1.0 - 2.0 * p) / p) * (1.0 - p) / (p * p));
  }
};

// The odds mu / (1 - mu) and its powers for the two odds power links.
double odds(double mu) { return mu / (1.0 - mu); }

// Applies the power link to the odds instead of the mean, with the logit link as the case p = 0.
// Both derivatives first recover mu through inverseLink and are then written in mu and its odds.
class glm_link_opower final : public glm_link {
 public:
  glm_link_opower()
      : glm_link(9, {"opower", "Odds Power (type I)", "p", "Power parameter", "%eta = (%mu / (1 - %mu))^%p",
                     "%mu = %eta^(1 / %p) / (1 + %eta^(1 / %p))", "(%mu^(1 - %p) * (1 - %mu)^(1 + %p) / %p",
                     "(1 - 2 * %mu - %p) * %mu^(1 - 2 * %p) * (1 - %mu)^(1 + 2 * %p) / %p^2",
                     "%p * (%1 / (1 - %mu)^2) * (%mu / (1 - %mu))^(%p - 1)",
                     "%p / (1 - %mu)^2 * (%mu / (1 - %mu))^(%p - 2)) * (2 * %mu / (1 - %mu)^2 + %p - 1"}) {}
  int32_t hasParameter() const override { return 1; }
  std::string etaText(double p) const override {
    return !isNA(p) && std::fabs(p) < kGlmLinkParameterEpsilon ? "log(%mu / (1 - %mu))" : storedEtaText();
  }
  std::string muText(double p) const override {
    return !isNA(p) && std::fabs(p) < kGlmLinkParameterEpsilon ? "%mu = exp(%eta) / (1 + exp(%eta))"
                                                                : storedMuText();
  }
  double linkFunction(double mu, double p) const override {
    if (isNA(p) || !isProbabilityMean(mu)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::log(odds(mu)));
    if (mu == 0.0) return 0.0;
    // The odds divide by 1 - mu, so a mean of 1 has no finite odds.
    if (mu == 1.0) return NA;
    return linkFiniteOrNA(std::pow(odds(mu), p));
  }
  double inverseLink(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return logisticFunction(eta);
    // The zero odds is a mean of 0, the link's value at mu = 0.
    if (eta == 0.0) return 0.0;
    if (!isPositive(eta)) return NA;
    const double e = std::pow(eta, 1.0 / p);
    // An infinite odds would give infinity over infinity, so the limit 1 is returned directly.
    // With p = 0.5 and eta = 2 the odds are 4 and the mean 0.8.
    return std::isinf(e) ? 1.0 : e / (1.0 + e);
  }
  double meanDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return logisticFunction(eta) * logisticFunction(-eta);
    const double mu = inverseLink(eta, p);
    // Also catches an NA from inverseLink, which is refused without a new error.
    if (!isProbabilityMean(mu)) return NA;
    if (mu == 0.0) return 0.0;
    if (mu == 1.0) return NA;
    // The factor odds^-p is 1 / eta. For p = 0.5 and eta = 2 the slope is 0.5 * 0.16 / 0.5 = 0.16.
    return linkFiniteOrNA(std::pow(odds(mu), -p) * mu * (1.0 - mu) / p);
  }
  double meanSecondDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) {
      const double l = logisticFunction(eta);
      return l * logisticFunction(-eta) * (1.0 - 2.0 * l);
    }
    const double mu = inverseLink(eta, p);
    if (!isProbabilityMean(mu)) return NA;
    if (mu == 0.0) return 0.0;
    if (mu == 1.0) return NA;
    // Continuing with p = 0.5 and eta = 2: 0.16 * (1 - 1.6 - 0.5) * 0.25 / 0.25 = -0.176.
    return linkFiniteOrNA(mu * (1.0 - mu) * (1.0 - 2.0 * mu - p) * std::pow(odds(mu), -2.0 * p) / (p * p));
  }
};

// Box-Cox transform of the odds, with the logit link as its limit at p = 0. It differs from the
// odds power link by a shift and a division by p, so the chain rule cancels the factors 1/p and
// 1/p^2 in the derivatives.
class glm_link_oboxcox final : public glm_link {
 public:
  glm_link_oboxcox()
      : glm_link(11, {"opower", "Odds Power (type II)", "p", "Box-Cox parameter",
                      "%eta = ((%mu / (1 - %mu))^%p - 1) / %p",
                      "%mu = (%eta*%p + 1)^(1 / %p) / ((%eta*%p + 1)^(1 / %p) + 1)",
                      " %mu^(1 - %p) * (1 - %mu)^(1 + %p)",
                      "(1 - 2 * %mu - %p) * %mu^(1 - 2 * %p) * (1 - %mu)^(1 + 2 * %p)",
                      "1 / (1 - %mu)^2 * (%mu / (1 - %mu))^(%p - 1)",
                      "(%mu / (1 - %mu))^(%p - 2) / (1 - %mu)^2 * (2 * %mu /(1 - %mu)^2 + %p - 1)"}) {}
  int32_t hasParameter() const override { return 1; }
  std::string etaText(double p) const override {
    return !isNA(p) && std::fabs(p) < kGlmLinkParameterEpsilon ? "log(%mu / (1 - %mu))" : storedEtaText();
  }
  std::string muText(double p) const override {
    return !isNA(p) && std::fabs(p) < kGlmLinkParameterEpsilon ? "%mu = exp(%eta) / (1 + exp(%eta))"
                                                                : storedMuText();
  }
  double linkFunction(double mu, double p) const override {
    if (isNA(p) || !isProbabilityMean(mu)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::log(odds(mu)));
    if (mu == 1.0) return NA;
    // A mean of 0 is finite for a positive p, namely -1/p; for a negative p the power is infinite
    // and the answer NA. With p = 0.5, a mean of 0.8 has odds 4 and eta = 2.
    return linkFiniteOrNA((std::pow(odds(mu), p) - 1.0) / p);
  }
  double inverseLink(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return logisticFunction(eta);
    const double base = p * eta + 1.0;
    // A negative base lies outside the range of the transform. Zero is kept as its end: the mean
    // is then 0 for a positive p and, through the infinite power below, 1 for a negative p.
    if (base < 0.0) return NA;
    const double e = std::pow(base, 1.0 / p);
    return std::isinf(e) ? 1.0 : e / (1.0 + e);
  }
  double meanDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return logisticFunction(eta) * logisticFunction(-eta);
    const double mu = inverseLink(eta, p);
    if (!isProbabilityMean(mu)) return NA;
    if (mu == 1.0) return NA;
    // A mean of 0 has no branch of its own: with a positive p the product is infinity times zero,
    // and the NaN becomes NA. At p = 0.5 and mu = 0.8 the slope is 0.5 * 0.16 = 0.08.
    return linkFiniteOrNA(std::pow(odds(mu), -p) * mu * (1.0 - mu));
  }
  double meanSecondDerivative(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) {
      const double l = logisticFunction(eta);
      return l * logisticFunction(-eta) * (1.0 - 2.0 * l);
    }
    const double mu = inverseLink(eta, p);
    if (!isProbabilityMean(mu)) return NA;
    if (mu == 1.0) return NA;
    return linkFiniteOrNA(mu * (1.0 - mu) * (1.0 - 2.0 * mu - p) * std::pow(odds(mu), -2.0 * p));
  }
};

// eta = (mu^p - 1)/p with its inverse mu = (1 + p eta)^(1/p); the limit at
// p = 0 is the log link.
class glm_link_boxcox final : public glm_link {
 public:
  glm_link_boxcox()
      : glm_link(10, {"boxcox", "Box-Cox", "p", "Box-Cox parameter", "%eta = (%mu^%p - 1) / %p",
                      "%mu = (1 + %p*%eta)^(1 / %p)", "%mu^(1 - %p)", "(1 - %p) * %mu^(1 - 2*%p)", "%mu^(%p - 1)",
                      "(%p - 1) * %mu^(%p - 2)"}) {}
  int32_t hasParameter() const override { return 1; }
  std::string etaText(double p) const override {
    if (isNA(p)) return storedEtaText();
    if (std::fabs(p) < kGlmLinkParameterEpsilon) return logEtaText();
    if (p == 1.0) return "%eta = %mu - 1";
    return storedEtaText();
  }
  std::string muText(double p) const override {
    if (isNA(p)) return storedMuText();
    if (std::fabs(p) < kGlmLinkParameterEpsilon) return logMuText();
    if (p == 1.0) return "%mu = %eta + 1";
    return storedMuText();
  }
  double linkFunction(double mu, double p) const override {
    if (isNA(mu) || isNA(p) || !isPositive(mu)) return NA;
    if (isZeroParameter(p)) return std::log(mu);
    return linkFiniteOrNA((std::pow(mu, p) - 1.0) / p);
  }
  double inverseLink(double eta, double p) const override {
    if (isNA(eta) || isNA(p)) return NA;
    if (isZeroParameter(p)) return linkFiniteOrNA(std::exp(eta));
    const double base = 1.0 + p * eta;
    // The base equals mu^p, which is positive for every admissible mean; other values of eta
    // belong to no mean and give NA.
    if (!isPositive(base)) return NA;
    return linkFiniteOrNA(std::pow(base, 1.0 / p));
  }
  double meanDerivative(double eta, double p) const override {
    const double mu = inverseLink(eta, p);
    if (isNA(mu)) return NA;
    // inverseLink has already answered NA for a missing eta or p, so both are numbers here. With p
    // = 0.5 and eta = 2 the mean is 4 and the slope 4^0.5 = 2.
    return isZeroParameter(p) ? mu : linkFiniteOrNA(std::pow(mu, 1.0 - p));
  }
  double meanSecondDerivative(double eta, double p) const override {
    const double mu = inverseLink(eta, p);
    if (isNA(mu)) return NA;
    // For the same p = 0.5 and mu = 4 this is 0.5 * 4^0 = 0.5.
    return isZeroParameter(p) ? mu : linkFiniteOrNA((1.0 - p) * std::pow(mu, 1.0 - 2.0 * p));
  }
};

// The parameter k enters through the product k mu, and there is no limiting form at k = 0, which
// gives NA. Both derivatives are polynomials in the mean that inverseLink returns.
class glm_link_negbin final : public glm_link {
 public:
  glm_link_negbin()
      : glm_link(12, {"negbin", "Negative binomial", "k", nullptr, "%eta = log(%p*%mu / (%p*%mu + 1))",
                      "%mu = 1 / %p * exp(%eta) / (1 - exp(%eta))", "%mu * (1 + %p*%mu)",
                      "%mu * (1 + %p*%mu) * (1 + 2*%p*%mu)", "1 / %mu - 1 / (%mu + 1/%p)",
                      "-1 / %mu^2 + 1 / (%mu + 1/%p)^2"}) {}
  int32_t hasParameter() const override { return 1; }
  double linkFunction(double mu, double k) const override {
    if (isNA(mu) || isNA(k)) return NA;
    const double km = k * mu;
    if (!isPositive(km)) return NA;
    // The logarithm of k mu / (1 + k mu), which stays below 0 for a finite positive product. With
    // k = 0.5 and mu = 2 the product is 1 and eta = -log 2.
    return std::log(km) - std::log1p(km);
  }
  double inverseLink(double eta, double k) const override {
    if (isNA(eta) || isNA(k)) return NA;
    const double e = std::exp(eta);
    // At e = 1 the denominator 1 - e is 0, and a zero k would divide by 0 as well, so both are
    // refused first. For k = 0.5 and eta = -log 2, e is 0.5 and the mean 2.
    if (e == 1.0 || k == 0.0) return NA;
    return linkFiniteOrNA(e / (1.0 - e) / k);
  }
  double meanDerivative(double eta, double k) const override {
    const double mu = inverseLink(eta, k);
    return isNA(mu) ? NA : mu * (1.0 + k * mu);
  }
  double meanSecondDerivative(double eta, double k) const override {
    const double mu = inverseLink(eta, k);
    // With k = 0.5 and mu = 2 the slope is 2 * 2 = 4 and the second derivative 2 * 2 * 3 = 12.
    return isNA(mu) ? NA : mu * (1.0 + k * mu) * (1.0 + 2.0 * k * mu);
  }
};

}  // namespace

// Picks the form whose exponential cannot overflow: exp(-x) for x from 0 up, exp(x) below. The
// lower form also keeps full relative precision in the far left tail, which the complements and
// slopes of the logit forms depend on.
double logisticFunction(double x) {
  if (isNA(x)) return NA;
  if (x > kExpLimit) return 1.0;
  if (x >= 0.0) return 1.0 / (1.0 + std::exp(-x));
  const double e = std::exp(x);
  return e / (1.0 + e);
}

glm_link::glm_link(int32_t code, const Texts& texts)
    : code_(code),
      commandWord_(texts.commandWord),
      displayName_(texts.displayName),
      etaText_(texts.eta),
      muText_(texts.mu),
      derivativeText_(texts.derivative),
      secondDerivativeText_(texts.secondDerivative),
      inverseDerivativeText_(texts.inverseDerivative),
      inverseSecondDerivativeText_(texts.inverseSecondDerivative) {
  // A null name or label leaves the member as the class initialised it, which is how the links
  // without a parameter are set up.
  if (texts.parameterName != nullptr) parameterName_ = texts.parameterName;
  if (texts.parameterLabel != nullptr) parameterLabel_ = texts.parameterLabel;
}

glm_link::~glm_link() = default;

std::string glm_link::etaText(double) const { return etaText_; }
std::string glm_link::muText(double) const { return muText_; }
// NA tells the caller that the link has no direct form of 1 - mu; logit, probit, log-log and
// complementary log-log override it.
double glm_link::meanComplement(double, double) const { return NA; }

// The caller owns the link returned and must test for null, the answer to an unknown code. The
// case numbers have to agree with the code each class passes to its base constructor; note that 10
// is Box-Cox and 11 its odds version.
std::unique_ptr<glm_link> makeGlmLink(int32_t code) {
  switch (code) {
    case 0: return std::make_unique<glm_link_identity>();
    case 1: return std::make_unique<glm_link_log>();
    case 2: return std::make_unique<glm_link_logc>();
    case 3: return std::make_unique<glm_link_logit>();
    case 4: return std::make_unique<glm_link_probit>();
    case 5: return std::make_unique<glm_link_loglog>();
    case 6: return std::make_unique<glm_link_cloglog>();
    case 7: return std::make_unique<glm_link_inverse>();
    case 8: return std::make_unique<glm_link_power>();
    case 9: return std::make_unique<glm_link_opower>();
    case 10: return std::make_unique<glm_link_boxcox>();
    case 11: return std::make_unique<glm_link_oboxcox>();
    case 12: return std::make_unique<glm_link_negbin>();
    default: break;
  }
  threadErrorSet(errorcode::kInternal);
  return nullptr;
}

}  // namespace tamrix
