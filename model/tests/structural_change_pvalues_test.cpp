// The p-values of the unknown-breakpoint test's Sup, Exp and Ave
// statistics: the trimming rules against the chi-square closed form and
// the rows they choose, and the simulated response surfaces against the
// published sample rows of the Sup surface.

#include "model/structural_change_pvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "estimation/eqtests/multiple_breaks.h"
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
      if (s == 0) {
        EXPECT_DOUBLE_EQ(kAll[s](0.0, p, 0.15), 1.0);
      }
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

// The Exp row for p = 2 at trimming 0.01 is the quadratic
// -1.1235 + 3.0540 x - 0.07217 x^2 (3.12 degrees of freedom), which turns
// down past x = 21.2: taken as it stands it falls below 0 near x = 42, and
// an Exp statistic of 60, far out in the tail, would get a p-value of 1.
// The row keeps its largest value past the turn instead.
TEST_F(HansenPValues, AQuadraticRowHoldsPastItsTurningPoint) {
  const double atTurn = hansenExpPValue(21.16, 2, 0.01);
  EXPECT_LT(atTurn, 1e-6);
  double last = atTurn;
  for (const double x : {30.0, 50.0, 60.0, 200.0}) {
    const double v = hansenExpPValue(x, 2, 0.01);
    EXPECT_LE(v, last) << x;
    last = v;
  }
  EXPECT_LT(hansenExpPValue(60.0, 2, 0.01), 1e-6);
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

// Reference p-values printed by model/tools/hansen_reference.R from the
// published response surfaces: at the statistics where they first fall to
// 0.5, 0.25, 0.10, 0.05, 0.025 and 0.01, for p = 1, 2, 3, 10, 40 and
// trimmings 0.01, 0.05, 0.15, 0.49, 0.5. The simulated surfaces agree
// within the differences make_hansen_tables.cpp states for each level
// (the published surfaces were fitted to the tail and stray most at large
// p-values, narrow trimmings and many restrictions, where these surfaces
// follow the simulated limit); at 0.5 both are the chi-square.
TEST_F(HansenPValues, TheSimulatedSurfacesAgreeWithTheReferenceValues) {
  std::ifstream in(TAMRIX_TEST_DATA_DIR "/hansen_reference.tsv");
  ASSERT_TRUE(in.good());
  struct Level {
    double pValue, tolerance;
  };
  constexpr Level kLevels[] = {{0.5, 0.035}, {0.25, 0.027}, {0.10, 0.014}, {0.05, 0.008}, {0.025, 0.007}, {0.01, 0.005}};
  std::string line;
  int32_t compared = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string statistic;
    int32_t p = 0;
    double trimming = 0, x = 0, reference = 0;
    fields >> statistic >> p >> trimming >> x >> reference;
    ASSERT_FALSE(fields.fail()) << line;
    const PValue f = statistic == "sup" ? hansenSupPValue : statistic == "exp" ? hansenExpPValue : hansenAvePValue;
    const double got = f(x, p, trimming);
    double tolerance = 0;
    for (const Level& level : kLevels)
      if (std::fabs(reference - level.pValue) < 1e-6) tolerance = level.tolerance;
    ASSERT_GT(tolerance, 0) << line;
    if (trimming == 0.5) tolerance = 1e-6;
    EXPECT_NEAR(got, reference, tolerance) << line;
    ++compared;
  }
  EXPECT_EQ(compared, 3 * 5 * 5 * 6) << "every statistic, p, trimming and level";
}

// The limit by direct simulation of Brownian bridges
// (model/tools/quandt_andrews_limit.py: 2000000 replications on a grid of
// 4000, its own generator, seed and code): at the statistics where the
// simulated upper tail is 0.01 to 0.90, for p = 1, 2, 3 and 5 and
// trimmings 0.05 to 0.25 (0.10 and 0.20 between two rows of the tables).
// Every p-value is within 0.0045 of the limit (largest 0.0032 Sup, 0.0042
// Exp, 0.0033 Ave; root mean squares 0.0012 to 0.0019). The rows' fixed
// forms cannot come within 0.002 everywhere: the best row of each form
// fitted to the simulated quantiles themselves by the largest error misses
// them by up to 0.0042 (Exp, p = 3, trimming 0.05; 0.0032 fitted over
// these tails alone), and the two simulations, which agree within 0.0011,
// add. The surfaces of 200000 draws fitted with the rows held rising to
// four times their largest quantile missed by 0.0049 (Sup) and 0.0054
// (Exp). Where other programs' figures were compared, with one
// restriction at 10 per cent trimming, the limit's Exp p-value 0.3153 and
// Ave p-value 0.268 are met within 0.002.
TEST_F(HansenPValues, TheSurfacesAgreeWithTheSimulatedLimit) {
  std::ifstream in(TAMRIX_TEST_DATA_DIR "/quandt_andrews_limit.tsv");
  ASSERT_TRUE(in.good());
  std::string line;
  int32_t compared = 0;
  int32_t compared10 = 0;
  double worst[3] = {0, 0, 0};
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string statistic;
    int32_t p = 0;
    double trimming = 0, x = 0, reference = 0;
    fields >> statistic >> p >> trimming >> x >> reference;
    ASSERT_FALSE(fields.fail()) << line;
    const int32_t s = statistic == "sup" ? 0 : statistic == "exp" ? 1 : 2;
    const double got = kAll[s](x, p, trimming);
    EXPECT_NEAR(got, reference, 0.0045) << line;
    if (p == 1 && trimming == 0.10 && ((s == 1 && reference == 0.3153) || (s == 2 && reference == 0.268))) {
      EXPECT_NEAR(got, reference, 0.002) << line;
      ++compared10;
    }
    worst[s] = std::max(worst[s], std::fabs(got - reference));
    ++compared;
  }
  EXPECT_EQ(compared, 3 * 4 * 5 * 15) << "every statistic, p, trimming and level";
  EXPECT_EQ(compared10, 2) << "the Exp and Ave points at 10 per cent trimming";
  RecordProperty("largest differences (sup, exp, ave)",
                 std::to_string(worst[0]) + " " + std::to_string(worst[1]) + " " + std::to_string(worst[2]));
}

// The critical values of sup F(1|0) in the multiple-break tables (their own
// simulation, on a grid of 1000) and of sup F(l+1|l), the quantiles of
// sup F(1|0) at (1 - a)^(1/(l+1)), are where the Sup surface puts their
// sizes, at every trimming and number of varying regressors: within a
// fifth of the size and 0.002, the coarser grid's smaller suprema giving
// the surfaces' p-values slightly above the size.
TEST_F(HansenPValues, TheSupSurfaceGivesTheSizesOfTheSingleBreakCriticalValues) {
  const double sizes[] = {0.10, 0.05, 0.025, 0.01};
  int32_t compared = 0;
  for (const int32_t trim : {5, 10, 15, 20, 25})
    for (int32_t q = 1; q <= 10; ++q)
      for (const double a : sizes) {
        const double c = multipleBreakCritical(BreakStatistic::kSupF, trim, q, 0, a);
        EXPECT_NEAR(hansenSupPValue(c * q, q, trim / 100.0), a, 0.2 * a + 0.002)
            << "sup F(1|0) trimming " << trim << " q " << q << " size " << a;
        for (int32_t l = 1; l < 9; ++l) {
          const double target = 1.0 - std::pow(1.0 - a, 1.0 / (l + 1));
          const double cl = multipleBreakCritical(BreakStatistic::kSequential, trim, q, l, a);
          EXPECT_NEAR(hansenSupPValue(cl * q, q, trim / 100.0), target, 0.2 * target + 0.002)
              << "sup F(" << l + 1 << "|" << l << ") trimming " << trim << " q " << q << " size " << a;
          ++compared;
        }
        ++compared;
      }
  EXPECT_EQ(compared, 5 * 10 * 4 * 9);
}

}  // namespace
}  // namespace tamrix
