// Dickey-Fuller and Engle-Granger p-values and critical values from the
// committed coefficient file (MacKinnon's published response surfaces)
// against MacKinnon's own evaluation routines run on the same coefficients
// (data/make_mackinnon_reference.R): one to twelve series, every set of
// deterministic terms, both statistics, T = 25, 60, 141, 500 and the
// asymptotic surface, statistics across the distribution and beyond the
// ends of its grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

struct ReferenceRow {
  int32_t n, s, d, t, request;
  double value, answer;
};

std::vector<ReferenceRow> readReference() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/mackinnon_1996_reference.csv");
  std::vector<ReferenceRow> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    ReferenceRow r{};
    if (fields >> r.n >> r.s >> r.d >> r.t >> r.request >> r.value >> r.answer) rows.push_back(r);
  }
  return rows;
}

TEST_F(UnitRootPValue, AgreesWithMacKinnonsRoutinesOnHisSurfaces) {
  const std::vector<ReferenceRow> rows = readReference();
  ASSERT_EQ(rows.size(), 2800u);
  for (const ReferenceRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "n " << r.n << ", s " << r.s << ", d " << r.d << ", T " << r.t
                                      << (r.request == 1 ? ", level " : ", statistic ") << r.value);
    const double got = unitRootPValue(r.value, r.t, r.n, r.d - 1, r.s == 1, r.request == 2, nullptr);
    // Critical values print to seven digits, p-values to four decimals. His
    // routines fit the local polynomial in powers of the statistic itself,
    // whose normal equations lose up to about 2e-5 of a p-value in the
    // middle of the distribution; ours, in a centred and scaled variable, do
    // not, and elsewhere the two agree to about 1e-9.
    const double tolerance = r.request == 1 ? 1e-8 * std::fabs(r.answer) : 3e-5;
    EXPECT_NEAR(got, r.answer, tolerance);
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
