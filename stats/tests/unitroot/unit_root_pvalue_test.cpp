// Dickey-Fuller p-values and critical values from the committed coefficient
// file against the published tables: the asymptotic and T = 100 rows of the
// t and normalized-bias statistics (Fuller 1976; MacKinnon 1991, 1996) and
// the asymptotic Engle-Granger rows for two to six series. The file is a
// simulation (its generator states the accuracy), so they agree within its
// error, not to the printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/urcval.h"

namespace tamrix {
namespace {

class UnitRootPValue : public ::testing::Test {
 protected:
  void SetUp() override {
    globalSettings().programFolder = std::string(tamrixTestSourceRoot()) + "/stats/unitroot/data";
  }
  SettingsScope keep_;
};

TEST_F(UnitRootPValue, CriticalValuesMatchThePublishedTables) {
  struct Case {
    const char* name;
    int32_t n;
    int32_t exogenous;
    bool tStat;
    int32_t t;
    double expected[3];  // 1%, 5%, 10%
    double tolerance;
  };
  const Case cases[] = {
      {"t, none, asymptotic", 1, 0, true, 100000, {-2.56, -1.94, -1.62}, 0.04},
      {"t, constant, asymptotic", 1, 1, true, 100000, {-3.43, -2.86, -2.57}, 0.04},
      {"t, trend, asymptotic", 1, 2, true, 100000, {-3.96, -3.41, -3.13}, 0.04},
      {"t, quadratic trend, asymptotic", 1, 3, true, 100000, {-4.37, -3.83, -3.55}, 0.05},
      {"t, constant, T = 100", 1, 1, true, 100, {-3.51, -2.89, -2.58}, 0.04},
      {"t, trend, T = 100", 1, 2, true, 100, {-4.04, -3.45, -3.15}, 0.04},
      {"z, none, asymptotic", 1, 0, false, 100000, {-13.8, -8.1, -5.7}, 0.5},
      {"z, constant, asymptotic", 1, 1, false, 100000, {-20.7, -14.1, -11.3}, 0.6},
      {"z, trend, asymptotic", 1, 2, false, 100000, {-29.5, -21.8, -18.3}, 0.8},
      {"two series, constant", 2, 1, true, 100000, {-3.90, -3.34, -3.04}, 0.05},
      {"two series, trend", 2, 2, true, 100000, {-4.32, -3.78, -3.50}, 0.05},
      {"four series, constant", 4, 1, true, 100000, {-4.64, -4.10, -3.81}, 0.06},
      {"six series, constant", 6, 1, true, 100000, {-5.25, -4.72, -4.43}, 0.07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double levels[3] = {0.01, 0.05, 0.10};
    for (int32_t i = 0; i < 3; ++i) {
      const double cv = unitRootPValue(levels[i], c.t, c.n, c.exogenous, c.tStat, false, nullptr);
      EXPECT_NEAR(cv, c.expected[i], c.tolerance) << levels[i];
      // The p-value of a critical value is its level.
      EXPECT_NEAR(unitRootPValue(cv, c.t, c.n, c.exogenous, c.tStat, true, nullptr), levels[i], 2e-3);
    }
  }
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(UnitRootPValue, PValuesRiseWithTheStatisticAndStayInRange) {
  double previous = -1.0;
  for (double stat = -12.0; stat <= 4.0; stat += 0.25) {
    const double p = unitRootPValue(stat, 60, 3, 2, true, true, nullptr);
    EXPECT_GE(p, previous - 1e-9) << stat;
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    previous = p;
  }
  EXPECT_LT(unitRootPValue(-12.0, 60, 3, 2, true, true, nullptr), 1e-4);
  EXPECT_GT(unitRootPValue(4.0, 60, 3, 2, true, true, nullptr), 0.999);
}

TEST_F(UnitRootPValue, WarnsBelowTheSmallestSimulatedSampleAndFailsCleanly) {
  int32_t warning = 0;
  (void)unitRootPValue(0.05, 200, 1, 1, true, false, &warning);
  EXPECT_EQ(warning, 0);
  (void)unitRootPValue(0.05, 12, 1, 1, true, false, &warning);
  EXPECT_EQ(warning, 20);

  EXPECT_TRUE(std::isnan(unitRootPValue(-3.0, 100, 13, 1, true, true, nullptr)));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();

  globalSettings().programFolder = "/nonexistent-folder";
  EXPECT_TRUE(std::isnan(unitRootPValue(-3.0, 100, 1, 1, true, true, nullptr)));
  EXPECT_EQ(currentThreadErrorCode(), 46);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
