/*
 * Checks GlmWork, which applies a family and link to a sample of rows, against results worked out
 * independently. A test takes a Setup from the fixture, adjusts it and builds the work object;
 * coefficients then become an index, the index becomes means, and both feed the likelihood,
 * scores, weights and sums. Setup points into vectors owned by the fixture or the test, so these
 * have to stay alive while it is in use. The information criteria are plain functions and are
 * checked on their own.
 */
#include "estimation/glm/glm_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/handlers/information_criteria.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class GlmWorkTest : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }

  // Six data rows; the sample skips rows 1 and 4, so scores (by data row)
  // and weights (by sample index) differ in length.
  std::vector<double> y = {2.0, NA, 1.0, 4.0, NA, 3.0};
  std::vector<double> ones = std::vector<double>(6, 1.0);
  std::vector<double> x = {0.5, 9.0, -0.2, 1.1, 9.0, 0.3};
  std::vector<double> frequency = {1.0, 1.0, 2.0, NA, 1.0, 3.0};

  // Hands out raw pointers to the fixture's vectors. The sample is rows 0, 2, 3 and 5, so the 9.0
  // entries of x at rows 1 and 4 lie outside it and would show up in a result if a row were mapped
  // wrongly.
  GlmWork::Setup setup() const {
    GlmWork::Setup s;
    s.y = y.data();
    s.x = {ones.data(), x.data()};
    s.rows = {0, 2, 3, 5};
    s.pageRows = {0, 2, 3, 5};
    return s;
  }
};

TEST_F(GlmWorkTest, SampleSizeAndDispersionSettings) {
  GlmFamilyLink poisson(1, 1);
  GlmWork plain(poisson, setup());
  EXPECT_EQ(plain.sampleSize(), 4.0);
  EXPECT_EQ(plain.flags(), 0);
  GlmWork::Setup weighted = setup();
  weighted.frequencyWeights = &frequency;
  // The weights at the sample rows are 1, 2, NA and 3. The NA adds nothing, which leaves 6 in
  // place of the row count 4.
  EXPECT_EQ(GlmWork(poisson, weighted).sampleSize(), 6.0);
  // A value given with another method stays out of the likelihood.
  GlmWork::Setup given = setup();
  given.dispersionMethod = 1;
  given.dispersionValue = 5.0;
  GlmWork pearson(poisson, given);
  EXPECT_EQ(pearson.dispersionValue(), 1.0);
  EXPECT_EQ(pearson.flags(), kGlmFlagEstimatedDispersion);
  given.dispersionMethod = 4;
  GlmWork user(poisson, given);
  EXPECT_EQ(user.dispersionValue(), 5.0);
  EXPECT_EQ(user.flags(), kGlmFlagDispersionRefused);
  // A dispersion of zero is refused on construction with error 603, which is cleared so that it
  // does not linger for the checks that follow.
  given.dispersionValue = 0.0;
  GlmWork refused(poisson, given);
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  // Non-integral counts have no Poisson likelihood; the normal family has
  // no count flag whatever the data.
  std::vector<double> fractional = {2.5, NA, 1.0, 4.0, NA, 3.0};
  GlmWork::Setup f = setup();
  f.y = fractional.data();
  EXPECT_EQ(GlmWork(poisson, f).flags(), kGlmFlagMissingLikelihood);
  EXPECT_EQ(GlmWork(GlmFamilyLink(0, 0), f).flags(), 0);
  EXPECT_EQ(GlmWork(GlmFamilyLink(8, 1), f).flags(), kGlmFlagQuasiFamily | kGlmFlagDispersionRefused);
}

TEST_F(GlmWorkTest, TermsAgainstClosedForms) {
  GlmFamilyLink poisson(1, 1);
  GlmWork::Setup s = setup();
  s.frequencyWeights = &frequency;
  std::vector<double> prior = {1.0, 1.0, 2.0, 1.0, 1.0, 0.5};
  s.priorWeights = &prior;
  s.dispersionMethod = 4;
  s.dispersionValue = 2.0;
  GlmWork work(poisson, s);
  const std::vector<double> b = {0.2, 0.7};
  std::vector<double> eta;
  work.computeIndexWithOffset(eta, b);
  ASSERT_EQ(eta.size(), 4u);
  std::vector<double> scores;
  std::vector<double> weights;
  const double ll = work.evaluate(kGlmLogLikelihood | kGlmExpectedWeight, &scores, &weights, eta, true);
  EXPECT_EQ(scores.size(), 6u);
  EXPECT_EQ(weights.size(), 4u);
  long double expected = 0.0L;
  const int32_t rows[] = {0, 2, 3, 5};
  // The NA frequency at row 3 makes the weighted likelihood NA as a whole, so the closed form is
  // compared with a second object that has no frequency weights.
  GlmWork::Setup unweighted = s;
  unweighted.frequencyWeights = nullptr;
  GlmWork plain(poisson, unweighted);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t r = rows[i];
    const double mu = std::exp(b[0] + b[1] * x[r]);
    const double f = isNA(frequency[r]) ? NA : frequency[r];
    const double w = prior[r];
    // Quasi mode: (w / phi) (y ln mu - mu), variances without phi.
    expected += (w / 2.0) * (y[r] * std::log(mu) - mu);
    // The likelihood term is added before this skip, so all four rows count in expected. Only the
    // score and weight of row 3 have no number to compare with.
    if (isNA(f)) continue;
    // For row 2, f and w are both 2 and the index is 0.2 - 0.14 = 0.06, so mu is about 1.0618. The
    // score is 2 * (1 - 1.0618) * 2, about -0.247, and the weight about 4.247.
    EXPECT_NEAR(scores[r], f * (y[r] - mu) * w, 1e-12);
    EXPECT_NEAR(weights[i], f * mu * w, 1e-12);
  }
  // A frequency weight of NA leaves its term NA.
  EXPECT_TRUE(isNA(ll));
  EXPECT_NEAR(plain.evaluate(kGlmLogLikelihood, nullptr, nullptr, eta, true), static_cast<double>(expected), 1e-12);
  std::vector<double> mu;
  work.meansFromIndex(mu, eta);
  std::vector<double> r;
  EXPECT_TRUE(isNA(work.residuals(kGlmPearsonResidual, eta, mu, 0.0, &r)));
  for (const double v : r) EXPECT_TRUE(isNA(v));
  EXPECT_TRUE(isNA(work.residuals(5, eta, mu, 1.0, &r)));
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

TEST_F(GlmWorkTest, FitSumsAndMoments) {
  GlmFamilyLink normal(0, 0);
  GlmWork work(normal, setup());
  const std::vector<double> b = {1.0, 2.0};
  std::vector<double> eta;
  std::vector<double> mu;
  work.computeIndex(eta, b);
  work.meansFromIndex(mu, eta);
  GlmFitSums sums{};
  // The last two arguments give the dispersion as a quotient: 3.0 / 2.0 is the 1.5 in the expected
  // likelihood.
  work.accumulateFit(kGlmLogLikelihood | kGlmPearson | kGlmOuterProductWeight, sums, eta, mu, 3.0, 2.0);
  double ssr = 0.0;
  // The means are 2, 0.6, 3.2 and 1.6 against y of 2, 1, 4 and 3, so the sum is 0 + 0.16 + 0.64 +
  // 1.96 = 2.76. Deviance and Pearson sum agree because the normal variance function is 1.
  for (const int32_t row : {0, 2, 3, 5}) ssr += std::pow(y[row] - (1.0 + 2.0 * x[row]), 2);
  EXPECT_NEAR(sums.deviance, ssr, 1e-12);
  EXPECT_NEAR(sums.pearson, ssr, 1e-12);
  EXPECT_NEAR(sums.logLikelihood, -0.5 * (4 * std::log(1.5) + ssr / 1.5) - 4 * 0.9189385332046728, 1e-12);
  EXPECT_TRUE(isNA(sums.quasiLogLikelihood));
  EXPECT_DOUBLE_EQ(work.dependentMean(), 2.5);
  // The squared deviations from 2.5 sum to 5 and are divided by 3, one less than the sample size.
  EXPECT_NEAR(work.dependentVariance(), 5.0 / 3.0, 1e-12);
  std::vector<double> start;
  work.startingMeans(start);
  // A starting mean lies halfway between the observation and the sample mean, here 2.25.
  EXPECT_DOUBLE_EQ(start[0], (2.0 + 2.5) / 2.0);
  // The restricted copy keeps the sample and reads its own regressors.
  GlmWork restricted(work, {ones.data()});
  EXPECT_EQ(restricted.coefficientCount(), 1);
  EXPECT_EQ(restricted.sampleSize(), 4.0);
}

TEST_F(GlmWorkTest, InformationCriteria) {
  // Each criterion is divided by the number of observations, so this one is 26 / 20 = 1.3.
  EXPECT_DOUBLE_EQ(akaikeCriterion(-10.0, 3.0, 20.0), (6.0 + 20.0) / 20.0);
  EXPECT_DOUBLE_EQ(schwarzCriterion(-10.0, 3.0, 20.0), (3.0 * std::log(20.0) + 20.0) / 20.0);
  EXPECT_DOUBLE_EQ(hannanQuinnCriterion(-10.0, 3.0, 20.0), (6.0 * std::log(std::log(20.0)) + 20.0) / 20.0);
  // ln(0) and, in the next line, ln(ln(1)) have no finite value; the functions return NA in place
  // of an infinity.
  EXPECT_TRUE(isNA(schwarzCriterion(-10.0, 3.0, 0.0)));
  EXPECT_TRUE(isNA(hannanQuinnCriterion(-10.0, 3.0, 1.0)));
  EXPECT_TRUE(isNA(akaikeCriterion(NA, 3.0, 20.0)));
}

}  // namespace
}  // namespace tamrix
