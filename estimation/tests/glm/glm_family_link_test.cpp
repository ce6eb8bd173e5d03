/*
 * Checks the GLM links and families, made by code through makeGlmLink and makeGlmFamily, against
 * numerical differences, closed-form densities and known limits. A link turns a mean into eta and
 * back with two derivatives; a family supplies the variance, likelihood and deviance at that mean,
 * and the score tests chain the two together. NA serves both as the argument for a parameter that
 * does not apply and as the result where no value exists. Some NA results also set the thread
 * error and others must leave it clear, so the tests clear it before checking a new failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation/glm/glm_family.h"
#include "estimation/glm/glm_helpers.h"
#include "estimation/glm/glm_link.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The error belongs to the thread and not to a link or family, so it is cleared on both sides of a
// test to keep one test's failure out of the next.
class GlmClasses : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

// Central differences, the independent second method for every derivative.
template <typename F>
double slope(F f, double x, double h = 1e-5) {
  // The truncation error shrinks with h squared, about 1e-10 here, and rounding adds about 1e-16 /
  // 1e-5 = 1e-11, which leaves room under the 1e-7 tolerances used below. The function must be
  // defined on both sides of x.
  return (f(x + h) - f(x - h)) / (2.0 * h);
}

TEST_F(GlmClasses, LinksInvertAndDifferentiateConsistently) {
  struct Case {
    int32_t code;
    double p;
    double mu;
  };
  // The means lie inside each link's range, 0.3 or 0.6 where it takes a proportion. Codes 8 to 12
  // need a parameter and are mostly tried with two values, since positive and negative powers or
  // powers above and below 1 behave differently.
  const Case cases[] = {{0, NA, 2.5},  {1, NA, 2.5},   {2, NA, 0.3},  {3, NA, 0.3},  {4, NA, 0.3},
                        {5, NA, 0.3},  {6, NA, 0.3},   {7, NA, 2.5},  {8, 0.5, 2.5}, {8, -2.0, 2.5},
                        {8, 3.0, 0.7}, {9, 0.5, 0.3},  {9, 2.0, 0.6}, {10, 0.5, 2.5}, {10, -1.5, 0.8},
                        {11, 0.5, 0.3}, {11, -0.7, 0.6}, {12, 0.8, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " p=" + std::to_string(c.p));
    auto link = makeGlmLink(c.code);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->code(), c.code);
    EXPECT_EQ(link->hasParameter(), c.code >= 8 ? 1 : 0);
    const double eta = link->linkFunction(c.mu, c.p);
    ASSERT_FALSE(isNA(eta));
    EXPECT_NEAR(link->inverseLink(eta, c.p), c.mu, 1e-12 * std::max(1.0, c.mu));
    auto inverse = [&](double e) { return link->inverseLink(e, c.p); };
    // The second derivative is checked as the slope of the first, which the check before it has
    // already tied to the inverse link.
    auto first = [&](double e) { return link->meanDerivative(e, c.p); };
    const double d = link->meanDerivative(eta, c.p);
    // The tolerance is relative for derivatives above 1 and absolute below, so a small derivative
    // is not held to more digits than the difference can give.
    EXPECT_NEAR(d, slope(inverse, eta), 1e-7 * std::max(1.0, std::fabs(d)));
    const double d2 = link->meanSecondDerivative(eta, c.p);
    EXPECT_NEAR(d2, slope(first, eta), 1e-6 * std::max(1.0, std::fabs(d2)));
    const double complement = link->meanComplement(eta, c.p);
    // A link may answer NA for the complement; only one that supplies a value is held to 1 - mu.
    if (!isNA(complement)) {
      EXPECT_NEAR(complement, 1.0 - c.mu, 1e-12);
    }
    EXPECT_FALSE(threadErrorPending());
  }
}

TEST_F(GlmClasses, LinkEdgeValues) {
  auto logit = makeGlmLink(3);
  // exp(800) overflows, so exp(eta) / (1 + exp(eta)) would be infinity over infinity. The mean
  // must still be exactly 1, and the complement 0, because exp(-800) underflows.
  EXPECT_EQ(logit->inverseLink(800.0, NA), 1.0);
  EXPECT_EQ(logit->meanComplement(800.0, NA), std::exp(-800.0) / (1.0 + std::exp(-800.0)));
  // The complement keeps digits that 1 - mu loses.
  EXPECT_DOUBLE_EQ(logit->meanComplement(30.0, NA), 1.0 / (1.0 + std::exp(30.0)));

  auto power = makeGlmLink(8);
  auto log = makeGlmLink(1);
  for (const double mu : {0.4, 1.0, 3.0}) {
    const double eta = log->linkFunction(mu, NA);
    // A power this close to 0 is treated as the log link. Computed directly, mu^1e-9 would be
    // nearly 1 for every mean and could not match the log.
    EXPECT_DOUBLE_EQ(power->linkFunction(mu, 1e-9), eta);
    EXPECT_DOUBLE_EQ(power->inverseLink(eta, 1e-9), log->inverseLink(eta, NA));
    EXPECT_DOUBLE_EQ(power->meanDerivative(eta, 1e-9), log->meanDerivative(eta, NA));
    EXPECT_DOUBLE_EQ(power->meanSecondDerivative(eta, 1e-9), log->meanSecondDerivative(eta, NA));
  }
  // The text follows the parameter: near 0 it is the log form, at 2 the inverse is a square root,
  // and with NA the general formula keeps %p as a placeholder.
  EXPECT_EQ(power->etaText(1e-9), "%eta = log(%mu)");
  EXPECT_EQ(power->muText(1e-9), "%mu = exp(%eta)");
  EXPECT_EQ(power->muText(2.0), "%mu = @sqrt(%eta)");
  EXPECT_EQ(power->muText(NA), "%mu = %eta^(1 / %p)");
  EXPECT_EQ(power->linkFunction(0.0, 2.0), 0.0);
  EXPECT_EQ(power->linkFunction(1.0, 1e-9), 0.0);
  // The identity case keeps its unit slope at eta = 0.
  EXPECT_EQ(power->meanDerivative(0.0, 1.0), 1.0);

  // A mean of 1 has no eta under link 9, and an eta of 0 has no mean under link 12; both answer NA
  // and not an infinity.
  EXPECT_TRUE(isNA(makeGlmLink(9)->linkFunction(1.0, 0.5)));
  EXPECT_TRUE(isNA(makeGlmLink(12)->inverseLink(0.0, 0.5)));
  EXPECT_EQ(makeGlmLink(7)->etaText(3.0), "%eta = 1 / %mu");
  auto boxcox = makeGlmLink(10);
  // At p = 1 the transform (mu^p - 1) / p reduces to mu - 1, so the inverse of 0.5 is 1.5.
  EXPECT_EQ(boxcox->etaText(1.0), "%eta = %mu - 1");
  EXPECT_DOUBLE_EQ(boxcox->inverseLink(0.5, 1.0), 1.5);
  // Links 9 and 11 share one command word, so the word alone does not identify the code.
  EXPECT_EQ(makeGlmLink(11)->commandWord(), "opower");
  EXPECT_EQ(makeGlmLink(9)->commandWord(), "opower");
  EXPECT_EQ(makeGlmLink(6)->displayName(), "Complimentary log-log");
}

TEST_F(GlmClasses, LinkErrors) {
  struct Case {
    int32_t code;
    double mu;
    int32_t error;
  };
  // The failures are told apart by code: 60 at the ends of the unit interval for links 5 and 6,
  // 1310 for a logit mean beyond 1, and 603 for the log of a negative mean. Each one also returns
  // NA.
  for (const Case& c : {Case{5, 0.0, 60}, Case{5, 1.0, 60}, Case{6, 1.0, 60}, Case{3, 1.5, 1310},
                        Case{1, -1.0, 603}}) {
    SCOPED_TRACE(c.code);
    threadErrorClear();
    EXPECT_TRUE(isNA(makeGlmLink(c.code)->linkFunction(c.mu, NA)));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
  // Code 12 is the last link; the next one gives a null pointer as well as an error.
  EXPECT_EQ(makeGlmLink(13), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

// Each family's quasi-log-likelihood has slope (y - mu) / V(mu) in mu, its
// deviance vanishes at mu = y, and the variance derivative is that of V.
TEST_F(GlmClasses, FamiliesAgreeWithTheirVarianceFunctions) {
  struct Case {
    int32_t code;
    double theta;
    double y;
    double mu;
  };
  // Theta is NA for families without a parameter. Family 8 is tried at 1 and 2, where its general
  // formula would divide by zero, and at 1.5 and 3 where it applies.
  const Case cases[] = {{0, NA, 1.3, 0.4},  {1, NA, 3.0, 2.2},  {2, 1.0, 0.3, 0.6},  {3, 1.0, 0.3, 0.6},
                        {4, 0.7, 3.0, 2.2}, {5, NA, 3.0, 2.2},  {6, NA, 3.0, 2.2},   {7, NA, 1.3, 0.4},
                        {8, 1.5, 3.0, 2.2}, {8, 1.0, 3.0, 2.2}, {8, 2.0, 3.0, 2.2},  {8, 3.0, 3.0, 2.2},
                        {9, NA, 0.3, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " theta=" + std::to_string(c.theta));
    auto f = makeGlmFamily(c.code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->code(), c.code);
    auto q = [&](double m) { return f->quasiLogLikelihood(c.y, m, NA, c.theta); };
    auto v = [&](double m) { return f->variance(m, c.theta); };
    const double variance = f->variance(c.mu, c.theta);
    // For the Poisson case with y = 3 and mu = 2.2, the variance is the mean and both sides are
    // 0.8 / 2.2, about 0.364.
    EXPECT_NEAR(slope(q, c.mu), (c.y - c.mu) / variance, 1e-7);
    EXPECT_NEAR(f->varianceDerivative(c.mu, c.theta), slope(v, c.mu), 1e-7);
    EXPECT_NEAR(f->quasiDeviance(c.y, c.y, NA, c.theta), 0.0, 1e-12);
    EXPECT_GT(f->quasiDeviance(c.y, c.mu, NA, c.theta), 0.0);
    if (!f->isQuasiLikelihood()) {
      EXPECT_NEAR(f->unitDeviance(c.y, c.y, NA, c.theta), 0.0, 1e-12);
      auto k = [&](double m) { return f->logLikelihoodKernel(c.y, m, NA, c.theta); };
      EXPECT_NEAR(slope(k, c.mu), (c.y - c.mu) / variance, 1e-7);
    } else {
      // A quasi-likelihood family has no density, so these answer NA. That is a regular answer and
      // not a failure, as the check for a pending error below requires.
      EXPECT_TRUE(isNA(f->unitDeviance(c.y, c.mu, NA, c.theta)));
      EXPECT_TRUE(isNA(f->logLikelihood(c.y, c.mu, 1.0, 1.0, NA, c.theta)));
    }
    EXPECT_FALSE(threadErrorPending());
  }
  // The power mean at p = 1 and 2 equals the limits of the general form.
  auto pmean = makeGlmFamily(8);
  for (const double p : {1.0, 2.0}) {
    // Stepping 1e-7 off the special power forces the general formula, which must meet the limit
    // form to within 1e-6.
    const double near = pmean->quasiDeviance(3.0, 2.2, NA, p + 1e-7);
    EXPECT_NEAR(pmean->quasiDeviance(3.0, 2.2, NA, p), near, 1e-6);
  }
}

TEST_F(GlmClasses, FamilyClosedForms) {
  auto poisson = makeGlmFamily(1);
  // With y = 0 the term y * log(mu) drops out, leaving -mu = -2.5 for the kernel and 2 * 2.5 = 5
  // for the deviance.
  EXPECT_DOUBLE_EQ(poisson->logLikelihoodKernel(0.0, 2.5, NA, NA), -2.5);
  EXPECT_DOUBLE_EQ(poisson->unitDeviance(0.0, 2.5, NA, NA), 5.0);
  // A count of 1.5 has no Poisson probability, so the likelihood is NA, while the quasi-likelihood
  // on the next line accepts it.
  EXPECT_TRUE(isNA(poisson->logLikelihoodKernel(1.5, 2.5, NA, NA)));
  EXPECT_DOUBLE_EQ(poisson->quasiLogLikelihood(1.5, 2.5, NA, NA), 1.5 * std::log(2.5) - 2.5);
  EXPECT_NEAR(poisson->logLikelihood(3.0, 2.5, 1.0, 1.0, NA, NA), 3.0 * std::log(2.5) - 2.5 - std::log(6.0), 1e-14);
  // The Poisson probability exists only with both scale arguments at 1; a 2 in either one gives
  // NA.
  EXPECT_TRUE(isNA(poisson->logLikelihood(3.0, 2.5, 2.0, 1.0, NA, NA)));
  EXPECT_TRUE(isNA(poisson->logLikelihood(3.0, 2.5, 1.0, 2.0, NA, NA)));

  auto negbin = makeGlmFamily(4);
  // At y = 0 the deviance is (2 / k) * log(1 + k * mu), here 4 * log(2.25), about 3.24.
  EXPECT_NEAR(negbin->unitDeviance(0.0, 2.5, NA, 0.5), (2.0 / 0.5) * std::log(1.0 + 0.5 * 2.5), 1e-14);
  EXPECT_TRUE(isNA(negbin->logLikelihood(2.0, 2.5, 1.0, 2.0, NA, 0.5)));
  // The probability of 2 under the negative binomial with mean 2.5 and
  // k = 0.5, i.e. size 2 and success probability 2 / 4.5:
  // Gamma(4) / (Gamma(2) 2!) prob^2 (1 - prob)^2.
  const double size = 2.0;
  const double prob = size / (size + 2.5);
  // The value is 3 * 0.444^2 * 0.556^2, about 0.183.
  const double density = std::tgamma(4.0) / (std::tgamma(2.0) * 2.0) * std::pow(prob, size) * std::pow(1 - prob, 2);
  EXPECT_NEAR(negbin->logLikelihood(2.0, 2.5, 1.0, 1.0, NA, 0.5), std::log(density), 1e-12);

  auto binprop = makeGlmFamily(3);
  // A mean on the boundary that the observation contradicts would need the log of 0, and the
  // kernel answers NA in place of minus infinity.
  EXPECT_TRUE(isNA(binprop->logLikelihoodKernel(0.0, 1.0, NA, 1.0)));
  EXPECT_TRUE(isNA(binprop->logLikelihoodKernel(0.5, 0.0, NA, 1.0)));
  // The start is (1 + 0.5) / (1 + 1) = 0.75, which pulls an observed proportion of 1 inside the
  // open interval where the links are finite.
  EXPECT_DOUBLE_EQ(binprop->startingMean(1.0, 0.4, 1.0, 1.0), 0.75);
  // Three successes in ten trials with p = 0.4.
  EXPECT_NEAR(binprop->logLikelihood(0.3, 0.4, 1.0, 10.0, NA, 10.0),
              std::log(120.0 * std::pow(0.4, 3) * std::pow(0.6, 7)), 1e-12);
  EXPECT_TRUE(isNA(binprop->logLikelihood(0.3, 0.4, 1.0, 2.5, NA, 1.0)));
  threadErrorClear();
  EXPECT_TRUE(isNA(binprop->startingMean(1.5, 0.4, 1.0, 1.0)));
  EXPECT_EQ(currentThreadErrorCode(), 1330);
  threadErrorClear();

  auto gamma = makeGlmFamily(5);
  // nu = 2: the gamma density with shape 2 and mean 1.5 at y = 2.
  const double shape = 2.0;
  // The lone factor 2.0 is y^(shape - 1) at y = 2. The shape is the inverse of the dispersion 0.5
  // passed below.
  const double gammaDensity = std::pow(shape / 1.5, shape) * 2.0 * std::exp(-shape * 2.0 / 1.5) / std::tgamma(shape);
  EXPECT_NEAR(gamma->logLikelihood(2.0, 1.5, 0.5, 1.0, NA, NA), std::log(gammaDensity), 1e-12);
  auto ig = makeGlmFamily(6);
  const double lambda = 1.0 / 0.5;
  // The numbers are y^3 = 8, (y - mu)^2 = 0.25 and mu^2 = 2.25 at y = 2 and mu = 1.5, with lambda
  // the inverse of the dispersion.
  const double igDensity = std::sqrt(lambda / (2 * M_PI * 8.0)) * std::exp(-lambda * 0.25 / (2 * 2.25 * 2.0));
  EXPECT_NEAR(ig->logLikelihood(2.0, 1.5, 0.5, 1.0, NA, NA), std::log(igDensity), 1e-12);
}

TEST_F(GlmClasses, FamilyTablesAndDependentChecks) {
  struct Row {
    int32_t code;
    const char* word;
    int32_t link;
    int32_t dispersion;
    bool unit, count, parameter, quasi;
  };
  for (const Row& r : {Row{0, "normal", 0, 1, false, false, false, false},
                       Row{2, "binomial", 3, 3, true, true, true, false},
                       Row{4, "negbin", 1, 3, true, true, true, false},
                       Row{6, "invgaussian", 8, 1, false, false, false, false},
                       Row{8, "powmean", 1, 1, false, false, true, true}}) {
    SCOPED_TRACE(r.word);
    auto f = makeGlmFamily(r.code);
    EXPECT_EQ(f->commandWord(), r.word);
    EXPECT_EQ(f->defaultLink(), r.link);
    EXPECT_EQ(f->defaultDispersionMethod(), r.dispersion);
    EXPECT_EQ(f->isUnitDispersion(), r.unit);
    EXPECT_EQ(f->isCountFamily(), r.count);
    EXPECT_EQ(f->hasParameter(), r.parameter);
    EXPECT_EQ(f->isQuasiLikelihood(), r.quasi);
    EXPECT_EQ(f->linkCodes().size(), 12u);
  }
  // The default link of this family is the power link 8, and the power -2 makes it 1 / mu^2, the
  // canonical link of the inverse Gaussian.
  EXPECT_EQ(makeGlmFamily(6)->defaultLinkParameter(), -2.0);
  EXPECT_EQ(makeGlmFamily(0)->parameterName(), "<none>");

  const std::vector<double> y = {1.0, 2.0, 0.0, 4.0};
  // The row list leaves out index 2, the only zero, so the gamma family accepts the data. A null
  // list checks every value and refuses it.
  const std::vector<int32_t> rows = {0, 1, 3};
  auto gamma = makeGlmFamily(5);
  EXPECT_EQ(gamma->validateDependent(y, &rows), 1);
  EXPECT_EQ(gamma->validateDependent(y, nullptr), 0);
  EXPECT_EQ(currentThreadErrorCode(), 706);
  EXPECT_EQ(threadErrorRecord().subject.view(), "Non-positive dependent variable values are");
  EXPECT_EQ(threadErrorRecord().detail.view(), "in the gamma family");
  threadErrorClear();
  EXPECT_EQ(makeGlmFamily(2)->validateDependent(std::vector<double>{1.0, 2.5}, nullptr), 0);
  threadErrorClear();
  // The Poisson check lets 2.5 through, where the binomial one above refuses it, in keeping with
  // the quasi-likelihood that takes fractional counts.
  EXPECT_EQ(makeGlmFamily(1)->validateDependent(std::vector<double>{0.0, 2.5}, nullptr), 1);
}

TEST_F(GlmClasses, SeparationAndBinomialScores) {
  auto binomial = makeGlmFamily(3);
  const std::vector<double> y = {0.0, 1.0, 1.0};
  // The result is 1 when the fitted values reproduce y exactly, 2 when one of them is within a
  // hair of 0 or 1 (here 1e-11 short of 1), and 0 otherwise.
  EXPECT_EQ(binomial->checkSeparation(y, std::vector<double>{0.0, 1.0, 1.0}, nullptr), 1);
  EXPECT_EQ(binomial->checkSeparation(y, std::vector<double>{0.3, 0.99999999999, 0.6}, nullptr), 2);
  EXPECT_EQ(binomial->checkSeparation(y, std::vector<double>{0.3, 0.7, 0.6}, nullptr), 0);
  EXPECT_EQ(binomial->checkSeparation(std::vector<double>{0.0, NA}, std::vector<double>{0.0, 1.0}, nullptr), 0);

  // Score and observed weight against differences of the logit kernel in eta,
  // at y = 0, 1 (the cancellation-free forms) and inside.
  auto logit = makeGlmLink(3);
  for (const double yi : {0.0, 1.0, 0.3}) {
    for (const double eta : {-3.0, 0.4, 6.0}) {
      SCOPED_TRACE(std::to_string(yi) + " at " + std::to_string(eta));
      auto ll = [&](double e) {
        // The complement is passed along with the mean so that the kernel need not form 1 - mu,
        // which loses digits as eta grows.
        return binomial->logLikelihoodKernel(yi, logit->inverseLink(e, NA), logit->meanComplement(e, NA), NA);
      };
      const double mu = logit->inverseLink(eta, NA);
      const double c = logit->meanComplement(eta, NA);
      const double dmu = logit->meanDerivative(eta, NA);
      const double d2mu = logit->meanSecondDerivative(eta, NA);
      const double v = binomial->variance(mu, NA);
      const double dv = binomial->varianceDerivative(mu, NA);
      // The score in eta is (y - mu) * dmu / V, which for the logit is y - mu: at y = 1 and eta =
      // 0.4 it is 1 - 0.599 = 0.401.
      EXPECT_NEAR(binomial->etaScore(yi, mu, dmu, v, c), slope(ll, eta), 1e-7);
      auto score = [&](double e) {
        // Mean, derivative, variance and complement are all recomputed at the shifted eta; holding
        // any of them fixed would give the slope of a different function.
        const double m = logit->inverseLink(e, NA);
        return binomial->etaScore(yi, m, logit->meanDerivative(e, NA), binomial->variance(m, NA),
                                  logit->meanComplement(e, NA));
      };
      // The observed weight is minus the second derivative of the log-likelihood. For the logit it
      // is mu * (1 - mu) whatever y is, about 0.240 at eta = 0.4.
      EXPECT_NEAR(binomial->observedWeight(yi, eta, mu, dmu, d2mu, v, dv, c), -slope(score, eta), 1e-6);
    }
  }
}

TEST_F(GlmClasses, WrappersAndChecks) {
  auto poisson = makeGlmFamily(1);
  EXPECT_TRUE(isNA(pearsonResidual(*poisson, 1.0, 0.0, 1.0, NA)));
  const double atMean = devianceResidual(*poisson, 2.0, 2.0, 1.0, NA, NA);
  EXPECT_EQ(atMean, 0.0);
  // Minus zero compares equal to 0.0, so only the sign bit shows that a residual at the mean is
  // not negative.
  EXPECT_FALSE(std::signbit(atMean));
  // The variance 2 is divided by the weight 4, so the residual is (3 - 2) / sqrt(0.5), about
  // 1.414.
  EXPECT_DOUBLE_EQ(pearsonResidual(*poisson, 3.0, 2.0, 4.0, NA), 1.0 / std::sqrt(0.5));
  // The mean's variance times the dispersion over the weight is 2 * 3 / 4 = 1.5; a weight of 0
  // gives NA instead of a division by zero.
  EXPECT_DOUBLE_EQ(scaledVariance(*poisson, 2.0, 3.0, 4.0, NA), 1.5);
  EXPECT_TRUE(isNA(scaledVariance(*poisson, 2.0, 3.0, 0.0, NA)));
  EXPECT_TRUE(isNA(informationWeight(1.0, 0.0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();

  struct Case {
    std::vector<double> values;
    bool zero, integers;
    int32_t expected;
  };
  // Zero passes only when it is allowed and fractions only when integers are not required, while a
  // missing or negative value is refused either way.
  for (const Case& c : {Case{{1.0, 0.0}, false, false, 0}, Case{{1.0, 0.0}, true, false, 1},
                        Case{{1.0, 2.5}, true, true, 0}, Case{{1.0, NA}, true, false, 0},
                        Case{{-1.0}, true, false, 0}}) {
    threadErrorClear();
    EXPECT_EQ(checkNonNegativeData(c.values, nullptr, c.zero, c.integers, 706, "a", "b"), c.expected);
    EXPECT_EQ(currentThreadErrorCode(), c.expected == 1 ? 0 : 706);
  }
  threadErrorClear();
  // With error code 0 the check still refuses 1.2 but raises nothing, so a caller can test data
  // quietly.
  EXPECT_EQ(checkProportionData(std::vector<double>{0.0, 1.0, 1.2}, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(GlmClasses, OptionCodeDefaults) {
  struct Case {
    int32_t covariance, information, method, description;
  };
  // An information code of 0 takes its kind from the method, so (0, 0, 2) gives 2. A code given
  // outright decides by itself, as (0, 3, 0) gives 3 although its method is 0.
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 0, 1, 1}, Case{0, 0, 2, 2}, Case{0, 0, 3, 3}, Case{1, 0, 3, 4},
                        Case{1, 0, 2, 5}, Case{1, 2, 0, 4}, Case{0, 3, 0, 3}}) {
    threadErrorClear();
    EXPECT_EQ(covarianceDescriptionIndex(c.covariance, c.information, c.method), c.description);
    EXPECT_FALSE(threadErrorPending());
  }
  // This combination has no description: index 0 is returned together with error 500, and the
  // valid results above start at 1.
  EXPECT_EQ(covarianceDescriptionIndex(1, 3, 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_EQ(derivativeFlagsForInformation(2), 64);
  EXPECT_EQ(derivativeFlagsForInformation(3), 32);
  EXPECT_EQ(derivativeFlagsForInformation(7), 16);
  EXPECT_EQ(informationMatchesEstimation(1, 1), 1);
  EXPECT_EQ(informationMatchesEstimation(2, 0), 0);
}

}  // namespace
}  // namespace tamrix
