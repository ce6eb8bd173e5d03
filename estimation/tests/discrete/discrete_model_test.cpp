#include "estimation/discrete/discrete_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "estimation/discrete/binary_model.h"
#include "estimation/discrete/censored_model.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "objects/keywords/estimation_method_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr double kGamma = 0.57721566490153286;

// The linearisation's centre is the normal quantile at 1 - p (Abramowitz
// and Stegun 26.2.22 is good to 3e-3); the two scores fall with z, and at
// p = 0.5 they mirror each other (lambda0(z) = -lambda1(-z)).
TEST(BinaryStartLinearization, CentreIsTheNormalQuantileOfTheShareOfOnes) {
  struct Case {
    double p;
    double z0;
  };
  for (const Case c : {Case{0.5, 0.0}, Case{0.9, -1.2815515655446004}, Case{0.1, 1.2815515655446004},
                       Case{0.25, 0.6744897501960817}}) {
    SCOPED_TRACE(c.p);
    const BinaryLinearization line = binaryStartLinearization(c.p);
    EXPECT_NEAR(line.z0, c.z0, 3e-3);
    EXPECT_LT(line.b1, 0.0);
    EXPECT_LT(line.b0, 0.0);
    if (c.p == 0.5) {
      EXPECT_EQ(line.z0, 0.0);
      EXPECT_NEAR(line.a1, -line.a0, 1e-15);
      EXPECT_NEAR(line.b1, line.b0, 1e-15);
    }
  }
}

// The partial moments reach the distributions' full moments (the logistic
// variance pi^2/3, the extreme value mean -gamma and second moment
// pi^2/6 + gamma^2) and vanish in the left tail; the normal ones are closed
// forms.
TEST(CensoredDistribution, PartialMomentsReachTheFullMoments) {
  const double pi2 = std::numbers::pi * std::numbers::pi;
  struct Case {
    int32_t variant;
    double mean;
    double second;
  };
  for (const Case c :
       {Case{method::kCensoredNormal, 0.0, 1.0}, Case{method::kCensoredLogistic, 0.0, pi2 / 3.0},
        Case{method::kCensoredExtreme, -kGamma, pi2 / 6.0 + kGamma * kGamma}}) {
    SCOPED_TRACE(c.variant);
    const CensoredDistribution f(c.variant);
    EXPECT_NEAR(f.fullMean(), c.mean, 1e-14);
    EXPECT_NEAR(f.fullSecondMoment(), c.second, 1e-13);
    EXPECT_NEAR(f.partialMean(30.0), c.mean, 1e-6);
    EXPECT_NEAR(f.partialSecondMoment(30.0), c.second, 1e-6);
    EXPECT_NEAR(f.partialMean(-30.0), 0.0, 1e-9);
    EXPECT_NEAR(f.partialSecondMoment(-30.0), 0.0, 1e-9);
  }
  const CensoredDistribution normal(method::kCensoredNormal);
  EXPECT_NEAR(normal.partialMean(0.7), -normalDensity(0.7), 1e-15);
  // The logistic M1 at 0 is -ln 2; its distribution function is 1 at 800.
  const CensoredDistribution logistic(method::kCensoredLogistic);
  EXPECT_NEAR(logistic.partialMean(0.0), -std::log(2.0), 1e-15);
  EXPECT_TRUE(isNA(logistic.partialMean(800.0)));
  // The extreme value M1 at z is the integral of ln s e^-s from 0 to e^z:
  // at z = 0, -gamma - E1(1) with E1(1) = 0.21938393439552027.
  const CensoredDistribution extreme(method::kCensoredExtreme);
  EXPECT_NEAR(extreme.partialMean(0.0), -kGamma - 0.21938393439552027, 1e-13);
  // Where the shape derivatives once failed (e^z = 4.39 and 25), against
  // quadrature of the integrals (incomplete_gamma_shape_references.py).
  EXPECT_NEAR(extreme.partialMean(std::log(4.39)), -0.5979245111105331, 1e-12);
  EXPECT_NEAR(extreme.partialSecondMoment(std::log(4.39)), 1.943193232208442, 1e-12);
  EXPECT_NEAR(extreme.partialMean(std::log(25.0)), -0.5772156649467698, 1e-12);
  EXPECT_NEAR(extreme.partialSecondMoment(std::log(25.0)), 1.9781119905085662, 1e-12);
  EXPECT_FALSE(threadErrorPending());
}

// The likelihood statistics of one list, by the cases of the rules.
TEST(LikelihoodStatistics, RestrictedModelRulesByMethod) {
  struct Case {
    const char* name;
    int32_t method;
    int32_t k;
    bool constant;
    double restricted;
    double logL;
    int32_t ratioKey;  // the catalogue key of the entry under key 0; -1 none
    bool lr;
  };
  const Case cases[] = {
      {"binary with constant", 15, 4, true, -30.0, -20.0, 106, true},
      {"ordered pseudo", 13, 4, true, -30.0, -20.0, 109, true},
      {"no constant", 15, 4, false, -30.0, -20.0, -1, false},
      {"no restricted model", 12, 4, true, NA, -20.0, -1, false},
      {"restricted better", 15, 4, true, -10.0, -20.0, -1, false},
      {"count keeps R-squared", 14, 4, true, -30.0, -20.0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryStatList stats;
    stats.setValue(0.5, 0);
    stats.setValue(0.4, 2);
    stats.setValue(c.logL, 8);
    recordLikelihoodStatistics(stats, c.method, c.k, 50.0, c.constant, c.k, c.restricted);
    EXPECT_DOUBLE_EQ(stats.getValue(5), (2.0 * c.k - 2.0 * c.logL) / 50.0);
    EXPECT_DOUBLE_EQ(stats.getValue(102), c.logL / 50.0);
    EXPECT_EQ(stats.getValue(15), c.k);
    const int32_t at = stats.indexOf(0);
    if (c.ratioKey < 0) {
      EXPECT_LT(at, 0);
    } else {
      ASSERT_GE(at, 0);
      if (c.ratioKey == 0) {
        EXPECT_EQ(stats.getValue(0), 0.5);
        EXPECT_EQ(stats.getValue(2), 0.4);
      } else {
        EXPECT_EQ(at, 0);
        EXPECT_EQ(stats.at(0).catalogueKey, c.ratioKey);
        EXPECT_DOUBLE_EQ(stats.getValue(0), 1.0 - c.logL / c.restricted);
        EXPECT_TRUE(isNA(stats.getValue(2)));
      }
    }
    if (c.lr) {
      const double lr = 2.0 * (c.logL - c.restricted);
      EXPECT_DOUBLE_EQ(stats.getValue(103), lr);
      EXPECT_DOUBLE_EQ(stats.getValue(101), c.restricted);
      // Three restrictions.
      EXPECT_NEAR(stats.getValue(104), chiSquareUpperTail(lr, 3.0), 1e-15);
    } else {
      EXPECT_TRUE(isNA(stats.getValue(103)));
      EXPECT_TRUE(isNA(stats.getValue(104)));
      EXPECT_TRUE(isNA(stats.getValue(101)));
    }
  }
}

TEST(LikelihoodStatistics, MissingLogLikelihoodLeavesNoCriteria) {
  SummaryStatList stats;
  stats.setValue(NA, 8);
  recordLikelihoodStatistics(stats, 15, 2, 30.0, true, 2, -10.0);
  for (const int32_t key : {5, 7, 9, 102}) EXPECT_TRUE(isNA(stats.getValue(key))) << key;
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// A stored record whose specification is the expanded text gives the
// user's specification back, the expanded text becoming the estimation
// equation.
TEST(RestoreDiscreteSpecification, ExpandedTextsGiveTheUsersBack) {
  struct Case {
    int32_t code;
    const char* expanded;
    const char* user;
  };
  const Case cases[] = {
      {4, "Y = 1-@CNORM(-(C(1)+C(2)*X))", "Y = C(1)+C(2)*X"},
      {3, "Y = 1-@CLOGISTIC(-(C(1)+C(2)*X))", "Y = C(1)+C(2)*X"},
      {26, "Y = 1-@CEXTREME(-(C(1)*X))", "Y = C(1)*X"},
      {33, "N = @EXP(C(1)+C(2)*LOG(X))", "N = C(1)+C(2)*LOG(X)"},
      {30, "I_Y = C(1)*X\r\n\r\nY_1 = @CNORM(C(2)-I_Y)\r\nY_3 = 1 - @CNORM(C(2)-I_Y)", "Y = C(1)*X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expanded);
    Equation equation;
    equation.setMethodCode(c.code);
    equation.setSpecificationText(c.expanded);
    restoreDiscreteSpecification(equation);
    EXPECT_EQ(equation.specification(), c.user);
    ASSERT_NE(equation.estimationEquation(), nullptr);
    EXPECT_EQ(*equation.estimationEquation(), c.expanded);
  }
  // A censored equation keeps what it has.
  Equation censored;
  censored.setMethodCode(27);
  censored.setSpecificationText("Y C X");
  restoreDiscreteSpecification(censored);
  EXPECT_EQ(censored.specification(), "Y C X");
}

}  // namespace
}  // namespace tamrix
