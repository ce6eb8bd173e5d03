// The p-values of the unknown-breakpoint test's Sup, Exp and Ave
// statistics: the trimming rules against the chi-square closed form and
// the rows they choose, and the simulated response surfaces against the
// published sample rows of the Sup surface.

#include "model/structural_change_pvalues.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using PValue = double (*)(double, int32_t, double);
constexpr PValue kAll[] = {hansenSupPValue, hansenExpPValue, hansenAvePValue};

class HansenPValues : public testing::ThreadErrorFixture {};

TEST_F(HansenPValues, TheTrimmingRules) {
  for (int32_t s = 0; s < 3; ++s) {
    const PValue f = kAll[s];
    for (const int32_t p : {1, 2, 3, 10, 40}) {
      for (const double x : {0.5, 4.0, 12.0, 60.0}) {
        // 0.5 and a ratio of 1 are the plain chi-square.
        const double chi = chiSquareCdf(x, p, 1);
        EXPECT_DOUBLE_EQ(f(x, p, 0.5), chi) << s << " " << p << " " << x;
        EXPECT_DOUBLE_EQ(f(x, p, 1.0), chi) << s << " " << p << " " << x;
        // 0.15 is row 18 exactly; 0.16 halfway between rows 17 and 18;
        // 0.005 and below row 25; between 0.49 and 0.5 towards the
        // chi-square.
        EXPECT_DOUBLE_EQ(f(x, p, 0.15), hansen::rowPValue(s, x, p, 18));
        EXPECT_NEAR(f(x, p, 0.16), (hansen::rowPValue(s, x, p, 17) + hansen::rowPValue(s, x, p, 18)) / 2, 1e-12);
        EXPECT_DOUBLE_EQ(f(x, p, 0.005), hansen::rowPValue(s, x, p, 25));
        EXPECT_NEAR(f(x, p, 0.495), (hansen::rowPValue(s, x, p, 1) + chi) / 2, 1e-12);
        // A ratio of 4 is a trimming of 1/3.
        EXPECT_NEAR(f(x, p, 4.0), f(x, p, 1.0 / 3.0), 1e-12);
      }
      // More restrictions than the tables hold read the last rows.
      EXPECT_DOUBLE_EQ(f(50.0, 55, 0.15), hansen::rowPValue(s, 50.0, 40, 18));
    }
  }
}

TEST_F(HansenPValues, ProbabilitiesFallWithTheStatisticAndWithWiderTrimming) {
  for (int32_t s = 0; s < 3; ++s) {
    for (const int32_t p : {1, 2, 3, 10, 40}) {
      // A statistic of 0 gives a polynomial at or below 0 for Sup: 1.
      if (s == 0) EXPECT_DOUBLE_EQ(kAll[s](0.0, p, 0.15), 1.0);
      double last = 1.0;
      for (double x = 0.5 * p; x < 4.0 * p + 30; x += 0.25 * p + 1) {
        const double v = kAll[s](x, p, 0.15);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, last + 1e-9) << s << " " << p << " " << x;
        last = v;
      }
      // The supremum over a wider range is larger, so at one value its
      // p-value is larger.
      const double x = chiSquareQuantile(0.99, p);
      EXPECT_GT(hansenSupPValue(x, p, 0.05), hansenSupPValue(x, p, 0.25));
      EXPECT_GT(hansenSupPValue(x, p, 0.25), chiSquareCdf(x, p, 1));
    }
  }
}

// The published Sup rows (b0, b1, eta): p = 1 at trimmings 0.49 and 0.01,
// p = 40 at 0.49. At the statistics where they give 10%, 5% and 1% the
// simulated surfaces agree within their accuracy.
TEST_F(HansenPValues, TheSimulatedSupRowsAgreeWithThePublishedOnes) {
  struct Published {
    int32_t p;
    int32_t row;
    double b0, b1, eta;
  };
  const Published rows[] = {
      {1, 1, -0.0648467, 0.9967116, 1.2573241},
      {1, 25, -1.7873861, 1.1722093, 4.4726701},
      {40, 1, -3.3513086, 0.9405836, 36.5260620},
  };
  for (const Published& r : rows) {
    for (const double level : {0.10, 0.05, 0.01}) {
      const double x = (chiSquareQuantile(1.0 - level, r.eta) - r.b0) / r.b1;
      EXPECT_NEAR(hansen::rowPValue(hansen::kSup, x, r.p, r.row), level, 0.15 * level + 0.001)
          << "p " << r.p << " row " << r.row << " at " << level;
    }
  }
}

}  // namespace
}  // namespace tamrix
