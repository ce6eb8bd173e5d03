#include "stats/filters/hp_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(HPLambda, FrequencyRuleBothWays) {
  struct Case {
    double f, power, lambda;
  };
  // 1600 (f/4)^p: the annual, quarterly and monthly values of the rule.
  const Case cases[] = {{1, 2, 100},     {4, 2, 1600}, {12, 2, 14400},
                        {12, 4, 129600}, {1, 4, 6.25}, {52, 2, 270400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "f=" << c.f << " power=" << c.power);
    EXPECT_NEAR(hpLambdaFromPower(c.power, c.f), c.lambda, 1e-9 * c.lambda);
    if (c.f != 4) {
      EXPECT_NEAR(hpPowerFromLambda(c.lambda, c.f), c.power, 1e-12);
    }
  }
  EXPECT_EQ(hpLambdaFromPower(0, 12), 1600);
}

TEST(HPLambda, UnusableValuesAreNA) {
  EXPECT_TRUE(isNA(hpLambdaFromPower(-1, 12)));
  EXPECT_TRUE(isNA(hpLambdaFromPower(NA, 12)));
  EXPECT_TRUE(isNA(hpLambdaFromPower(1e6, 12)));  // overflow
  EXPECT_TRUE(isNA(hpPowerFromLambda(-5, 12)));
  EXPECT_TRUE(isNA(hpPowerFromLambda(NA, 12)));
  EXPECT_TRUE(isNA(hpPowerFromLambda(0, 12)));
  // Quarterly: the rule's denominator is zero.
  EXPECT_TRUE(isNA(hpPowerFromLambda(14400, 4)));
  EXPECT_TRUE(isNA(hpPowerFromLambda(1600, 4)));
}

TEST(HPTrend, MatchesExactRationalSolution) {
  // From tests/data/make_hp_trend_exact.py (rational arithmetic). The
  // tolerance allows for the system's condition number, near 1e4 at 1600.
  const std::vector<double> y = {3, 1, 4, 1, 5, 9, 2, 6};
  struct Case {
    double lambda;
    std::vector<double> trend;
  };
  const Case cases[] = {
      {1,
       {2.3607103218645951, 2.1837274822846409, 2.646034320840092, 3.2031930333817127, 4.6647314949201739,
        5.6369845470844364, 5.0615555365832838, 5.2430632630410656}},
      {100,
       {1.9978329770886611, 2.5264863495255399, 3.0651613921915315, 3.6086149118204949, 4.160952101224372,
        4.7001920040969019, 5.2127441431195765, 5.7280161209329226}},
      {1600,
       {1.9998104774503704, 2.5351197776078953, 3.0710541962170139, 3.6072794018683147, 4.14404165427975,
        4.6799576635431066, 5.2141791137162432, 5.7485577153173066}},
      // Past 1e6 the trend comes from the form that keeps its straight line
      // apart; at the largest doubles it is that line.
      {1e7,
       {1.9999999690477201, 2.5357141903911891, 3.0714285117346605, 3.6071428795067195, 4.1428573329930982,
        4.6785716507652424, 5.2142856971088634, 5.7499997684525068}},
      {1e12,
       {1.9999999999996905, 2.5357142857133326, 3.0714285714279743, 3.6071428571430806, 4.1428571428590439,
        4.6785714285736502, 5.2142857142855421, 5.7499999999976845}},
      {1e20, {2, 2.5357142857142856, 3.0714285714285716, 3.6071428571428572, 4.1428571428571432, 4.6785714285714288,
              5.2142857142857144, 5.75}},
      {1e308, {2, 2.5357142857142856, 3.0714285714285716, 3.6071428571428572, 4.1428571428571432,
               4.6785714285714288, 5.2142857142857144, 5.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lambda=" << c.lambda);
    std::vector<double> trend(y.size());
    hpTrend(y, c.lambda, trend);
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(trend[i], c.trend[i], 1e-10) << i;
  }
}

TEST(HPTrend, BothFormsAgreeWhereTheyMeet) {
  // The direct solve up to 1e6 and the line-apart form above it give the
  // same trend at the switch, on a long series whose trend is far from its
  // line; the sum of the series stays that of the trend on both sides.
  std::vector<double> y(400), below(400), above(400);
  for (int t = 0; t < 400; ++t) y[t] = 50 + 10 * std::sin(0.01 * t) + std::cos(0.7 * t) + ((t * 13) % 7) * 0.3;
  hpTrend(y, 1e6, below);
  hpTrend(y, std::nextafter(1e6, 2e6), above);
  double sumY = 0, sumBelow = 0, sumAbove = 0;
  for (int t = 0; t < 400; ++t) {
    EXPECT_NEAR(above[t], below[t], 1e-8 * 60) << t;
    sumY += y[t];
    sumBelow += below[t];
    sumAbove += above[t];
  }
  EXPECT_NEAR(sumBelow, sumY, 1e-6 * std::fabs(sumY));
  EXPECT_NEAR(sumAbove, sumY, 1e-12 * std::fabs(sumY));
}

TEST(HPTrend, ClosedFormProperties) {
  // lambda 0 returns the series; a straight line has no second differences so
  // it is its own trend at any lambda; and since K annihilates 1 and t, the
  // trend keeps the sum and the first moment of the series.
  std::vector<double> y(60), line(60), trend(60);
  for (int t = 0; t < 60; ++t) {
    y[t] = std::sin(0.3 * t) + 0.05 * t + ((t * 7) % 5) * 0.1;
    line[t] = 2.5 - 0.75 * t;
  }
  hpTrend(y, 0, trend);
  for (int t = 0; t < 60; ++t) EXPECT_DOUBLE_EQ(trend[t], y[t]);

  hpTrend(line, 129600, trend);
  for (int t = 0; t < 60; ++t) EXPECT_NEAR(trend[t], line[t], 1e-7) << t;

  for (double lambda : {100.0, 14400.0}) {
    hpTrend(y, lambda, trend);
    double sumY = 0, sumT = 0, momY = 0, momT = 0;
    for (int t = 0; t < 60; ++t) {
      sumY += y[t];
      sumT += trend[t];
      momY += t * y[t];
      momT += t * trend[t];
    }
    EXPECT_NEAR(sumT, sumY, 1e-8) << lambda;
    EXPECT_NEAR(momT, momY, 1e-6) << lambda;
  }
}

}  // namespace
}  // namespace tamrix
