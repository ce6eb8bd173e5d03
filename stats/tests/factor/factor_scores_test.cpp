// Score coefficients: the coarse rules on a hand-worked source, the
// symmetric roots against a closed form, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/thread_error.h"
#include "stats/factor/factor_scores.h"

namespace tamrix {
namespace {

class FactorScores : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

TEST_F(FactorScores, CoarseRulesOnAHandWorkedSource) {
  // Three observables, two factors (column-major): row 0 loads on both,
  // row 1 on the second only, row 2 exactly at the cutoff.
  const std::vector<double> x = {0.6, 0.1, 0.3, -0.7, 0.8, 0.2};
  struct Case {
    int32_t rule;
    bool relative;
    std::vector<double> want;
  };
  const Case cases[] = {
      // Absolute cutoff .3: 0.3 is not above it.
      {coarserule::kUnrestricted, false, {1, 0, 0, -1, 1, 0}},
      // Row 0 keeps the column of |-0.7|.
      {coarserule::kRecode, false, {0, 0, 0, -1, 1, 0}},
      {coarserule::kDrop, false, {0, 0, 0, 0, 1, 0}},
      // Relative: thresholds .3 * .6 = .18 and .3 * .8 = .24.
      {coarserule::kUnrestricted, true, {1, 0, 1, -1, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coarseScoreCoefficients(x, 3, 2, 0.3, c.relative, c.rule), c.want) << c.rule << c.relative;
  }
  // Recode keeps the row's largest source entry even where it fell below
  // its own column's threshold: row 0 (.5, .4, .4) against the relative
  // thresholds .6, .12, .12 becomes all zeros.
  const std::vector<double> y = {0.5, 2.0, 0.4, 0.1, 0.4, 0.1};
  EXPECT_EQ(coarseScoreCoefficients(y, 2, 3, 0.3, true, coarserule::kRecode),
            (std::vector<double>{0, 1, 0, 0, 0, 0}));
}

TEST_F(FactorScores, SymmetricRootsAndTheirRefusals) {
  // A = V diag(4, 9) V' with V a rotation by 30 degrees: the root has
  // eigenvalues 2 and 3 on the same vectors.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const auto form = [&](double a, double b) {
    return std::vector<double>{a * c * c + b * s * s, (a - b) * c * s, (a - b) * c * s, a * s * s + b * c * c};
  };
  const std::vector<double> root = symmetricSqrt(form(4, 9), 2);
  const std::vector<double> inverseRoot = symmetricInvSqrt(form(4, 9), 2);
  const std::vector<double> wantRoot = form(2, 3), wantInverse = form(0.5, 1.0 / 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(root[i], wantRoot[i], 1e-14);
    EXPECT_NEAR(inverseRoot[i], wantInverse[i], 1e-14);
  }
  EXPECT_TRUE(symmetricSqrt(form(-1, 4), 2).empty());
  EXPECT_EQ(currentThreadErrorCode(), 4);
  threadErrorClear();
  EXPECT_TRUE(symmetricInvSqrt(form(0, 4), 2).empty());
  EXPECT_EQ(currentThreadErrorCode(), 4);
}

TEST_F(FactorScores, MethodsOnAnObliqueSolution) {
  // Two observables per factor, factor correlation .5.
  ScoreInputs in;
  in.p = 4;
  in.m = 2;
  in.loadings = {0.8, 0.7, 0, 0, 0, 0, 0.6, 0.9};
  in.phi = {1, 0.5, 0.5, 1};
  in.uniqueness = {0.36, 0.51, 0.64, 0.19};
  // S = L Phi L' + Psi, its inverse by the engine's methods is not needed:
  // the identity stands in for S^-1 so that the regression weights are
  // L Phi exactly.
  in.inverse.assign(16, 0.0);
  for (int i = 0; i < 4; ++i) in.inverse[i * 5] = 1.0;
  const std::vector<double> reg = exactScoreCoefficients(in, scoremethod::kRegression);
  EXPECT_NEAR(reg[0], 0.8, 1e-15);  // row 0: (0.8, 0.8 * 0.5)
  EXPECT_NEAR(reg[4], 0.4, 1e-15);
  // Bartlett: W'L = I whatever the weights.
  const std::vector<double> bartlett = exactScoreCoefficients(in, scoremethod::kBartlett);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      double x = 0;
      for (int i = 0; i < 4; ++i) x += bartlett[a * 4 + i] * in.loadings[b * 4 + i];
      EXPECT_NEAR(x, a == b ? 1.0 : 0.0, 1e-12);
    }
  // With a correlated solution Green and Anderson-Rubin differ.
  const std::vector<double> ar = exactScoreCoefficients(in, scoremethod::kAndersonRubin);
  const std::vector<double> green = exactScoreCoefficients(in, scoremethod::kGreen);
  EXPECT_GT(std::fabs(ar[0] - green[0]), 1e-6);
  // Bartlett refuses a zero uniqueness.
  in.uniqueness[2] = 0;
  EXPECT_TRUE(exactScoreCoefficients(in, scoremethod::kBartlett).empty());
  EXPECT_EQ(currentThreadErrorCode(), kFactorZeroUniquenessError);
}

}  // namespace
}  // namespace tamrix
