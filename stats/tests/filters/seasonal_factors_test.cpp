// Moving-average seasonal factors against R's decompose(), computed by
// stats/tests/data/make_seasonal_factors_reference.R over the same series.

#include "stats/filters/seasonal_factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tamrix {
namespace {

// The two vectors run in parallel: periods[i] is the 1-based place of values[i] in its cycle, 1 to
// 4 for quarterly data.
struct Series {
  std::vector<double> values;
  std::vector<int32_t> periods;
};

// The reference script's series: t = 1..n from the given first period.
Series makeSeries(int32_t cycle, int32_t firstPeriod, int32_t n) {
  Series s;
  const double pi = std::acos(-1.0);
  for (int32_t t = 1; t <= n; ++t) {
    // The first sine and the cosine repeat after cycle steps; 2 sin(1.3 t) does not and serves as
    // a reproducible irregular part. The swings total at most 13 against a base of 100, so the
    // values stay positive, as the multiplicative method needs.
    s.values.push_back(100 + 0.7 * t + 8 * std::sin(2 * pi * t / cycle) + 3 * std::cos(4 * pi * t / cycle) +
                       2 * std::sin(1.3 * t));
    // With firstPeriod 3 and cycle 12, t = 1 gives 2 % 12 + 1 = 3 and t = 11 wraps to 12 % 12 + 1
    // = 1.
    s.periods.push_back((firstPeriod - 1 + t - 1) % cycle + 1);
  }
  return s;
}

// Keys have the form "quarterly/a" or "quarterly/m". The period column is split off but not used,
// so the rows of one key must already stand in period order. A file that cannot be opened yields
// an empty map, which the caller has to check.
std::map<std::string, std::vector<double>> readSeasonalReference() {
  std::map<std::string, std::vector<double>> out;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/seasonal_factors_reference.csv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string name, type, period, value;
    std::getline(fields, name, ',');
    std::getline(fields, type, ',');
    std::getline(fields, period, ',');
    std::getline(fields, value, ',');
    out[name + "/" + type].push_back(std::stod(value));
  }
  return out;
}

TEST(SeasonalFactors, MatchDecomposeBothMethods) {
  struct Case {
    const char* name;
    int32_t cycle, firstPeriod, n;
  };
  const Case cases[] = {{"monthly_march", 12, 3, 62}, {"quarterly", 4, 2, 23}, {"monthly_48", 12, 1, 48}};
  const auto reference = readSeasonalReference();
  ASSERT_FALSE(reference.empty());
  for (const Case& c : cases) {
    const Series s = makeSeries(c.cycle, c.firstPeriod, c.n);
    for (const bool additive : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (additive ? " additive" : " multiplicative"));
      const auto& want = reference.at(std::string(c.name) + (additive ? "/a" : "/m"));
      const SeasonalFactorResult got = seasonalMovingAverageFactors(s.values, s.periods, c.cycle, additive);
      ASSERT_EQ(got.status, SeasonalFactorStatus::ok);
      ASSERT_EQ(got.factors.size(), want.size());
      double sum = 0, logSum = 0;
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got.factors[k], want[k], 1e-10) << "period " << k + 1;
        sum += got.factors[k];
        // Additive factors centre on zero, so negative ones make this sum NaN; it is read for
        // multiplicative factors alone, whose product must be 1.
        logSum += std::log(got.factors[k]);
      }
      EXPECT_NEAR(additive ? sum : logSum, 0, 1e-10);
    }
  }
}

// Four full cycles are the shortest accepted length: 48 passes and 47 fails for cycle 12, 16
// passes and 15 fails for cycle 4.
TEST(SeasonalFactors, LengthAndSignRefusals) {
  struct Case {
    int32_t cycle, n;
    bool additive;
    int32_t zeroAt;  // -1: none
    SeasonalFactorStatus status;
  };
  const Case cases[] = {
      {12, 48, false, -1, SeasonalFactorStatus::ok},
      {12, 47, true, -1, SeasonalFactorStatus::tooShort},
      {4, 15, true, -1, SeasonalFactorStatus::tooShort},
      {4, 16, true, -1, SeasonalFactorStatus::ok},
      {12, 48, false, 6, SeasonalFactorStatus::notPositive},
      // The first d values take part only in the averages: a zero there passes.
      {12, 48, false, 0, SeasonalFactorStatus::ok},
      {12, 48, true, 6, SeasonalFactorStatus::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cycle " << c.cycle << " n " << c.n << " zero at " << c.zeroAt);
    Series s = makeSeries(c.cycle, 1, c.n);
    // Index 6 is the first month with a complete centred twelve-month average, so its own ratio
    // counts and a zero is refused; the additive method takes differences and accepts it.
    if (c.zeroAt >= 0) s.values[static_cast<size_t>(c.zeroAt)] = 0;
    EXPECT_EQ(seasonalMovingAverageFactors(s.values, s.periods, c.cycle, c.additive).status, c.status);
  }
}

}  // namespace
}  // namespace tamrix
