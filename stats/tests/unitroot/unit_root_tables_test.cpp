// Built-in critical values against the published rows and their linear
// interpolation worked by hand; the default largest lag against the rule
// evaluated by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/unitroot/unit_root_tables.h"

namespace tamrix {
namespace {

TEST(UnitRootTables, ErsAndDfglsInterpolateBySampleSize) {
  struct Case {
    const char* name;
    int32_t exogenous;  // 0 selects the DF-GLS trend table
    int32_t t;
    double expected[3];
    int32_t warning;
  };
  const Case cases[] = {
      // Halfway between the rows for 50 and 100.
      {"ERS constant, T = 75", 1, 75, {1.91, 3.04, 4.04}, 0},
      {"ERS constant, T = 40 takes the 50 row and warns", 1, 40, {1.87, 2.97, 3.91}, 50},
      {"ERS constant, T = 50 is still the short row", 1, 50, {1.87, 2.97, 3.91}, 50},
      {"ERS trend, T = 300, halfway to infinity", 2, 300, {4.005, 5.64, 6.875}, 0},
      {"ERS trend, T = 500 is asymptotic", 2, 500, {3.96, 5.62, 6.89}, 0},
      {"DF-GLS trend, T = 150", 0, 150, {-3.52, -2.98, -2.69}, 0},
      {"DF-GLS trend, T = 100 is its row", 0, 100, {-3.58, -3.03, -2.74}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double out[3] = {};
    int32_t warning = 0;
    if (c.exogenous == 0) {
      dfglsTrendCriticalValues(c.t, out, &warning);
    } else {
      ersCriticalValues(c.exogenous, c.t, out, &warning);
    }
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12);
    EXPECT_EQ(warning, c.warning);
  }
}

TEST(UnitRootTables, AsymptoticTablesAndOtherDeterministicCodes) {
  double mpt[3];
  double mza[3];
  double msb[3];
  double mzt[3];
  ngPerronCriticalValues(2, mpt, mza, msb, mzt);
  EXPECT_DOUBLE_EQ(mza[0], -23.8);
  EXPECT_DOUBLE_EQ(mzt[1], -2.91);
  EXPECT_DOUBLE_EQ(msb[2], 0.185);
  EXPECT_DOUBLE_EQ(mpt[0], 4.03);
  double kpss[3];
  kpssCriticalValues(1, kpss);
  EXPECT_DOUBLE_EQ(kpss[0], 0.739);
  EXPECT_DOUBLE_EQ(kpss[2], 0.347);

  // Only a constant, or a constant and trend, have tables.
  for (int32_t exogenous : {0, 3}) {
    SCOPED_TRACE(exogenous);
    double ers[3];
    ersCriticalValues(exogenous, 100, ers, nullptr);
    ngPerronCriticalValues(exogenous, mpt, mza, msb, mzt);
    kpssCriticalValues(exogenous, kpss);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isnan(ers[i]));
      EXPECT_TRUE(std::isnan(mpt[i]) && std::isnan(mza[i]) && std::isnan(msb[i]) && std::isnan(mzt[i]));
      EXPECT_TRUE(std::isnan(kpss[i]));
    }
  }
}

TEST(UnitRootTables, DefaultMaxLag) {
  struct Case {
    int32_t t;
    int32_t k;
    int32_t expected;
  };
  const Case cases[] = {
      {100, 1, 12},  // 1 * 12
      {50, 1, 10},   // 0.8409 * 12
      {20, 1, 4},    // 0.6687 * 6
      {80, 0, 11},   // 0.9457 * 12: the dialog's count
      {4, 1, 0},     // (T - k) div 3 = 1, 0.447 * 1
      {2, 3, 0},     // a negative cap cuts toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(defaultMaxLag(c.t, c.k), c.expected);
  }
  EXPECT_EQ(deterministicCount(2), 2);
  EXPECT_EQ(deterministicCount(0), 0);
  EXPECT_EQ(deterministicCount(4), 0);
}

}  // namespace
}  // namespace tamrix
