// The EDF tests with estimated parameters: the worked values of the
// probability formulas, critical-value bounds and the Lilliefors
// approximation; the gamma tables by shape; the transformed tests; and the
// size of the tests on seeded samples.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/fitting/chisq_dist.h"
#include "stats/fitting/edf_distributions.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/edf_tables.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/pareto_dist.h"
#include "stats/fitting/shape_families.h"
#include "stats/fitting/uniform_dist.h"
#include "stats/random/rnd_gen.h"
#include "stats/tests/fitting/fitting_test_support.h"
#include "stats/tests/fitting/reference_table.h"

namespace tamrix {
namespace {

using testing::Observations;

class EstimatedEdf : public testing::ThreadErrorFixture {};

// Every cell, flag and count of two records agree.
void expectSameRecord(const EdfResult& got, const EdfResult& expected) {
  EXPECT_EQ(got.observationCount, expected.observationCount);
  for (int32_t row = 0; row < EdfResult::kStatisticCount; ++row) {
    EXPECT_EQ(got.boundedFlags[row], expected.boundedFlags[row]) << row;
    for (int32_t column = 0; column < EdfResult::kColumnCount; ++column) {
      const double a = got.cell(row, column);
      const double b = expected.cell(row, column);
      if (isNA(b)) {
        EXPECT_TRUE(isNA(a)) << row << "," << column;
      } else {
        EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b))) << row << "," << column;
      }
    }
  }
}

struct Bounds {
  double upper;
  double lower;
};

Bounds boundsOf(const EdfResult& r, int32_t row) {
  EXPECT_EQ(r.boundedFlags[row], 1) << row;
  return {r.cell(row, edfcol::kUpperBound), r.cell(row, edfcol::kLowerBound)};
}

TEST_F(EstimatedEdf, WorkedValues) {
  normal_dist normal(NA, NA);
  // A2 = 0.2 lies in the second interval: 1 - exp(-8.318 + 42.796 0.2 - 59.938 0.04).
  EXPECT_NEAR(normal.edfFormulaProbability(0.2, edfrow::kAndersonDarling), 0.88425, 5e-6);
  // 0.6 is the last break point: the fourth triple, not the third.
  EXPECT_NEAR(normal.edfFormulaProbability(0.6, edfrow::kAndersonDarling),
              std::exp(1.2937 - 5.709 * 0.6 + 0.0186 * 0.36), 1e-15);
  EXPECT_EQ(normal.edfFormulaProbability(0.000009, edfrow::kCramerVonMises), 1.0);
  EXPECT_EQ(normal.edfFormulaProbability(1.01, edfrow::kWatson), 0.0);
  EXPECT_EQ(normal.edfFormulaProbability(10.5, edfrow::kAndersonDarling), 0.0);
  EXPECT_GT(normal.edfFormulaProbability(9.5, edfrow::kAndersonDarling), 0.0);
  EXPECT_TRUE(isNA(normal.edfFormulaProbability(0.5, edfrow::kKolmogorov)));
  EXPECT_TRUE(isNA(logistic_dist(NA, NA).edfFormulaProbability(0.5, edfrow::kAndersonDarling)));
  // The extreme value classes share the exponential's formulas.
  EXPECT_EQ(extreme_max_dist(NA, 1.0).edfProbabilityTable(5), exponential_dist(0, 1).edfProbabilityTable(5));

  // Critical-value bounds: a statistic at a critical value is bounded by
  // that level on both sides.
  logistic_dist logistic(NA, NA);
  EdfResult atPoint;
  atPoint.setCell(edfrow::kCramerVonMises, edfcol::kAdjusted, 0.098);
  logistic.edfTableBounds(edfrow::kCramerVonMises, atPoint);
  EXPECT_EQ(boundsOf(atPoint, edfrow::kCramerVonMises).upper, 0.05);
  EXPECT_EQ(boundsOf(atPoint, edfrow::kCramerVonMises).lower, 0.05);
  // The normal compares the statistic itself, below and above its table.
  normal_dist meanOnly(NA, 1.0);
  for (const auto& [a2, upper, lower] :
       {std::tuple{0.5, 1.0, 0.25}, std::tuple{2.5, 0.0025, 0.0}, std::tuple{1.0, 0.10, 0.05}}) {
    EdfResult r;
    r.setCell(edfrow::kAndersonDarling, edfcol::kStatistic, a2);
    meanOnly.edfTableBounds(edfrow::kAndersonDarling, r);
    EXPECT_EQ(boundsOf(r, edfrow::kAndersonDarling).upper, upper) << a2;
    EXPECT_EQ(boundsOf(r, edfrow::kAndersonDarling).lower, lower) << a2;
    EXPECT_TRUE(isNA(r.cell(edfrow::kAndersonDarling, edfcol::kProbability)));
  }

  // Lilliefors.
  EXPECT_NEAR(lillieforsProbability(0.2, 20), 0.03507, 5e-6);
  EXPECT_NEAR(lillieforsProbability(0.15, 20), 0.281, 5e-4);
  EXPECT_NEAR(lillieforsProbability(0.05, 400), lillieforsProbability(0.05 * std::pow(4.0, 0.49), 100),
              1e-15);
  EXPECT_NEAR(lillieforsProbability(0.05, 400), 0.0179, 5e-5);
  EdfResult small;
  small.observationCount = 20;
  small.setCell(edfrow::kLilliefors, edfcol::kStatistic, 0.2);
  normal.lillieforsBounds(small);
  EXPECT_NEAR(small.cell(edfrow::kLilliefors, edfcol::kProbability), 0.03507, 5e-6);
  EXPECT_EQ(small.boundedFlags[edfrow::kLilliefors], 0);
  EdfResult large;
  large.observationCount = 20;
  large.setCell(edfrow::kLilliefors, edfcol::kStatistic, 0.15);
  normal.lillieforsBounds(large);
  EXPECT_EQ(boundsOf(large, edfrow::kLilliefors).upper, 1.0);
  EXPECT_EQ(boundsOf(large, edfrow::kLilliefors).lower, 0.1);
  EXPECT_TRUE(isNA(large.cell(edfrow::kLilliefors, edfcol::kProbability)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The approximation against simulated Lilliefors tails
// (stats/tests/data/make_edf_table_reference.py).
TEST_F(EstimatedEdf, LillieforsAgreesWithSimulatedTails) {
  for (const testing::ReferenceRow& row : testing::referenceRows("edf_table_reference.csv", "lilliefors")) {
    SCOPED_TRACE(row.line);
    EXPECT_NEAR(lillieforsProbability(row.a, static_cast<int32_t>(row.b)), row.expected, row.allowed());
  }
}

// Whole normal tests with both parameters estimated on seeded samples
// (stats/tests/data/make_edf_table_reference.py): D as SciPy's Kolmogorov
// distance from the normal with the sample's mean and standard deviation,
// and its probability against the simulated tail, or bounded above 0.1.
TEST_F(EstimatedEdf, LillieforsOnSamples) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/lilliefors_samples.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  int32_t samples = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    SCOPED_TRACE(line.substr(0, 60));
    std::stringstream fields(line);
    std::string field;
    std::vector<double> values;
    while (std::getline(fields, field, ',')) values.push_back(std::stod(field));
    ASSERT_GT(values.size(), 4u);
    const double d = values[1];
    const double p = values[2];
    const double tolerance = values[3];
    Observations obs(std::vector<double>(values.begin() + 4, values.end()));
    ASSERT_EQ(static_cast<double>(obs.values.size()), values[0]);
    normal_dist normal(NA, NA);
    EdfResult result;
    normal.runEdfTest(result, obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_NEAR(result.cell(edfrow::kLilliefors, edfcol::kStatistic), d, 1e-12);
    if (p > 0.1) {
      EXPECT_EQ(boundsOf(result, edfrow::kLilliefors).lower, 0.1);
      EXPECT_EQ(boundsOf(result, edfrow::kLilliefors).upper, 1.0);
    } else {
      EXPECT_EQ(result.boundedFlags[edfrow::kLilliefors], 0);
      EXPECT_NEAR(result.cell(edfrow::kLilliefors, edfcol::kProbability), p, tolerance);
    }
    ++samples;
  }
  EXPECT_EQ(samples, 4);
}

// Every critical value of every table against the upper points of
// simulated statistics with maximum-likelihood estimates
// (stats/tests/data/make_edf_critical_reference.py), and the order along
// each row: levels fall while the points rise.
TEST_F(EstimatedEdf, CriticalValueTablesAgreeWithSimulation) {
  const auto pointOf = [](const edftables::CriticalValues& table, double level) {
    for (size_t i = 0; i < table.levels.size(); ++i) {
      if (std::fabs(table.levels[i] - level) < 1e-12) return table.values[i];
    }
    ADD_FAILURE() << "no level " << level;
    return NA;
  };
  const auto gammaTable = [](int32_t mask, int32_t statistic, double shape) {
    const std::span<const double> breaks = edftables::gammaShapeBreaks();
    int32_t row = edftables::kGammaShapeRows - 1;
    for (size_t i = 0; i < breaks.size(); ++i) {
      if (breaks[i] == shape) row = static_cast<int32_t>(i);
    }
    return edftables::CriticalValues{edftables::gammaLevels(mask),
                                     edftables::gammaCriticalRow(mask, statistic, row)};
  };
  struct Source {
    const char* function;
    std::function<edftables::CriticalValues(int32_t statistic, double shape)> table;
  };
  const Source sources[] = {
      {"normal_m1", [](int32_t s, double) { return edftables::normalCriticalValues(1, s); }},
      {"normal_m2", [](int32_t s, double) { return edftables::normalCriticalValues(2, s); }},
      {"logistic_m1", [](int32_t s, double) { return edftables::logisticCriticalValues(1, s); }},
      {"logistic_m2", [](int32_t s, double) { return edftables::logisticCriticalValues(2, s); }},
      {"logistic_m3", [](int32_t s, double) { return edftables::logisticCriticalValues(3, s); }},
      {"extreme_m2", [](int32_t s, double) { return edftables::extremeCriticalValues(2, s); }},
      {"extreme_m3", [](int32_t s, double) { return edftables::extremeCriticalValues(3, s); }},
      {"gamma_m1", [&](int32_t s, double r) { return gammaTable(1, s, r); }},
      {"gamma_m2", [&](int32_t s, double r) { return gammaTable(2, s, r); }},
      {"gamma_m3", [&](int32_t s, double r) { return gammaTable(3, s, r); }},
  };
  for (const Source& source : sources) {
    for (const testing::ReferenceRow& row :
         testing::referenceRows("edf_critical_reference.csv", source.function)) {
      SCOPED_TRACE(row.line);
      const edftables::CriticalValues table = source.table(static_cast<int32_t>(row.a), row.c);
      ASSERT_EQ(table.levels.size(), table.values.size());
      ASSERT_FALSE(table.values.empty());
      for (size_t i = 1; i < table.values.size(); ++i) {
        EXPECT_LT(table.levels[i], table.levels[i - 1]);
        EXPECT_GT(table.values[i], table.values[i - 1]);
      }
      EXPECT_NEAR(pointOf(table, row.b), row.expected, row.allowed());
    }
  }
  // The gamma points fall towards those of the infinite shape as the shape
  // grows; the published rounding lets a point rise by 0.001 at most.
  for (const int32_t mask : {1, 2, 3}) {
    for (const int32_t statistic : {5, 6, 7}) {
      for (int32_t row = 1; row < edftables::kGammaShapeRows; ++row) {
        const std::span<const double> before = edftables::gammaCriticalRow(mask, statistic, row - 1);
        const std::span<const double> after = edftables::gammaCriticalRow(mask, statistic, row);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < after.size(); ++i) {
          EXPECT_LE(after[i], before[i] + 0.001 + 1e-12) << mask << " " << statistic << " " << row;
        }
      }
    }
  }
}

TEST_F(EstimatedEdf, UniformDropsTiedEstimatedEnds) {
  // a estimated, b = 2: the minimum 0 goes; 0.5 and 1 are tested as 0.25
  // and 0.5 against the uniform on [0, 1].
  uniform_dist lowerEstimated(NA, 2.0);
  Observations obs({0.5, 0.0, 1.0});
  EdfResult result;
  lowerEstimated.runEdfTest(result, obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  uniform_dist unit(0.0, 1.0);
  Observations mapped({0.25, 0.5});
  EdfResult expected;
  unit.runEdfTest(expected, mapped.data, mapped.index);
  expectSameRecord(result, expected);
  EXPECT_EQ(result.observationCount, 2);

  // b estimated: mapped from the top, (U - x)/(U - L).
  uniform_dist upperEstimated(-2.0, NA);
  Observations top({-1.0, 0.0, 2.0, 2.0, 1.0});
  EdfResult fromTop;
  upperEstimated.runEdfTest(fromTop, top.data, top.index);
  Observations flipped({0.75, 0.5, 0.25});
  EdfResult flippedExpected;
  unit.runEdfTest(flippedExpected, flipped.data, flipped.index);
  expectSameRecord(fromTop, flippedExpected);

  // Both ends with ties: 2 alone remains, and one observation has no
  // variance.
  uniform_dist both(NA, NA);
  Observations ties({1, 3, 1, 2, 3});
  EdfResult single;
  both.runEdfTest(single, ties.data, ties.index);
  EXPECT_EQ(currentThreadErrorCode(), 74);
  EXPECT_TRUE(isNA(single.cell(edfrow::kKolmogorov, edfcol::kStatistic)));

  threadErrorClear();
  uniform_dist none(NA, NA);
  Observations ends({1, 1, 3});
  EdfResult empty;
  none.runEdfTest(empty, ends.data, ends.index);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_STREQ(threadErrorRecord().detail.text(), "after adjusting endpoints for estimated parameters");
}

// The tests that run on transformed observations give what the other
// distribution's test gives on them.
TEST_F(EstimatedEdf, TransformedTestsMatchTheirTargets) {
  const std::vector<double> positive = {0.8, 2.3, 1.1, 4.7, 0.35, 1.9, 3.1, 0.6, 1.4, 2.8, 5.9, 1.25};
  const auto mapped = [&positive](double (*f)(double)) {
    std::vector<double> y;
    for (const double x : positive) y.push_back(f(x));
    return y;
  };
  Observations obs(positive);
  {
    SCOPED_TRACE("Weibull: -ln x against the extreme value maximum");
    weibull_dist w(0.0, NA, NA);
    EdfResult got;
    w.runEdfTest(got, obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    Observations y(mapped([](double x) { return -std::log(x); }));
    extreme_max_dist ev(NA, NA);
    EdfResult expected;
    ev.runEdfTest(expected, y.data, y.index);
    expectSameRecord(got, expected);
    EXPECT_EQ(got.boundedFlags[edfrow::kAndersonDarling], 1);
  }
  {
    SCOPED_TRACE("chi-square: the gamma with scale 2 and shape nu/2 estimated");
    chisq_dist chi(NA);
    EdfResult got;
    chi.runEdfTest(got, obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    gamma_dist g(0.0, 2.0, chi.nu / 2.0);
    g.markShapeEstimated();
    EXPECT_EQ(g.estimatedMask(), 2);
    EdfResult expected;
    g.runEdfTest(expected, obs.data, obs.index);
    expectSameRecord(got, expected);
    EXPECT_EQ(got.boundedFlags[edfrow::kWatson], 1);
  }
  {
    SCOPED_TRACE("Pareto: ln x less ln k against the exponential with the scale estimated");
    pareto_dist p(NA, NA);
    EdfResult got;
    p.runEdfTest(got, obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The smallest observation is k itself and has no excess.
    std::vector<double> excess;
    for (const double x : positive) {
      if (x > p.k) excess.push_back(std::log(x) - std::log(p.k));
    }
    Observations y(excess);
    exponential_dist e(0.0, NA);
    EdfResult expected;
    e.runEdfTest(expected, y.data, y.index);
    expectSameRecord(got, expected);
    EXPECT_FALSE(isNA(got.cell(edfrow::kAndersonDarling, edfcol::kProbability)));
  }
  {
    SCOPED_TRACE("exponential, threshold given: the statistics as they are");
    exponential_dist e(0.0, NA);
    EdfResult got;
    e.runEdfTest(got, obs.data, obs.index);
    exponential_dist known(0.0, e.scale);
    EdfResult statistics;
    known.runEdfTest(statistics, obs.data, obs.index);
    EXPECT_NEAR(got.cell(edfrow::kCramerVonMises, edfcol::kStatistic),
                statistics.cell(edfrow::kCramerVonMises, edfcol::kStatistic), 1e-14);
    EXPECT_NEAR(got.cell(edfrow::kCramerVonMises, edfcol::kAdjusted),
                statistics.cell(edfrow::kCramerVonMises, edfcol::kStatistic) * (1 + 0.16 / 12), 1e-14);
    EXPECT_NEAR(got.cell(edfrow::kLilliefors, edfcol::kStatistic),
                got.cell(edfrow::kKolmogorov, edfcol::kStatistic), 0.0);
  }
  {
    SCOPED_TRACE("exponential, threshold estimated and scale given: fully specified on the excesses");
    // The smallest observation, the threshold, is left out.
    exponential_dist e(NA, 1.5);
    EdfResult got;
    e.runEdfTest(got, obs.data, obs.index);
    std::vector<double> excess;
    for (const double x : positive) {
      if (x > 0.35) excess.push_back(x - 0.35);
    }
    Observations y(excess);
    exponential_dist known(0.0, 1.5);
    EdfResult expected;
    known.runEdfTest(expected, y.data, y.index);
    expectSameRecord(got, expected);
  }
  // A Weibull observation at or below 0 (above a negative location) cannot
  // be transformed: the inner test's variance is NA.
  threadErrorClear();
  weibull_dist shifted(-1.0, NA, NA);
  Observations withNegative({-0.5, 0.4, 1.2, 2.0, 0.9});
  EdfResult failed;
  shifted.runEdfTest(failed, withNegative.data, withNegative.index);
  EXPECT_EQ(currentThreadErrorCode(), 74);
}

TEST_F(EstimatedEdf, GammaBoundsFollowTheShape) {
  struct Case {
    double scale, shape;  // NA = estimated (with the value below)
    double r;
    int32_t row;
    double t;
    double upper, lower;
  };
  const Case cases[] = {
      // Shape 2.5, both estimated: A2 points midway between the rows of 2
      // and 3 (0.765 at 0.05, 0.890 at 0.025).
      {NA, NA, 2.5, edfrow::kAndersonDarling, 0.7649, 0.10, 0.05},
      {NA, NA, 2.5, edfrow::kAndersonDarling, 0.7651, 0.05, 0.025},
      // Shape 1 reads the first row as it stands.
      {NA, NA, 1.0, edfrow::kCramerVonMises, 0.1361, 0.05, 0.025},
      // Beyond 20 the infinite shape's row: 1.285 at 0.025 with the scale
      // estimated (the row of 20 has 1.298).
      {NA, 30.0, 30.0, edfrow::kAndersonDarling, 1.29, 0.025, 0.01},
      {NA, 30.0, 30.0, edfrow::kAndersonDarling, 0.5, 1.0, 0.10},
      // Below the tables nothing is known.
      {NA, NA, 0.5, edfrow::kWatson, 0.5, 1.0, 0.0},
      // Only the shape estimated, above every point.
      {1.0, NA, 5.0, edfrow::kWatson, 0.5, 0.005, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.t));
    gamma_dist g(0.0, c.scale, c.shape);
    g.scale = 1.0;
    g.shape = c.r;
    EdfResult r;
    for (const int32_t row : {5, 6, 7}) r.setCell(row, edfcol::kAdjusted, c.t);
    g.edfProbabilities(r);
    EXPECT_EQ(boundsOf(r, c.row).upper, c.upper);
    EXPECT_EQ(boundsOf(r, c.row).lower, c.lower);
  }
  // The modified statistics with the scale estimated depend on the shape.
  const struct {
    double r;
    double w2Factor, a2Factor;
  } modifications[] = {
      {1.0, 1 + 0.16 / 10, 1 + 0.6 / 10}, {3.0, 1 + 0.5 / 10, 1 + 0.075 + 0.0225}, {1.5, NA, NA}};
  for (const auto& m : modifications) {
    gamma_dist g(0.0, NA, m.r);
    g.observationCount = 10;
    EdfResult r;
    r.setCell(edfrow::kCramerVonMises, edfcol::kStatistic, 0.2);
    r.setCell(edfrow::kAndersonDarling, edfcol::kStatistic, 1.0);
    g.adjustEdfStatistics(r);
    if (isNA(m.w2Factor)) {
      EXPECT_TRUE(isNA(r.cell(edfrow::kCramerVonMises, edfcol::kAdjusted)));
      continue;
    }
    EXPECT_NEAR(r.cell(edfrow::kCramerVonMises, edfcol::kAdjusted), 0.2 * m.w2Factor, 1e-15);
    EXPECT_NEAR(r.cell(edfrow::kAndersonDarling, edfcol::kAdjusted), m.a2Factor, 1e-15);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  gamma_dist location(NA, 1.0, 2.0);
  EdfResult r;
  location.adjustEdfStatistics(r);
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

// The share of seeded samples from the null distribution that a test
// rejects at 5% lies within the binomial band of 5% (3.5 standard errors).
// A wrong table row or modification moves it out.
TEST_F(EstimatedEdf, RejectionRatesAtFivePercent) {
  createThreadGenerators(1);
  seedThreadGenerators(20240813);
  constexpr int32_t kSamples = 2000;
  constexpr int32_t kN = 25;
  const double band = 3.5 * std::sqrt(0.05 * 0.95 / kSamples);
  struct Family {
    const char* name;
    std::function<std::unique_ptr<basic_dist>()> make;
    std::function<double()> draw;
    std::vector<int32_t> rows;
  };
  const Family families[] = {
      {"normal",
       [] { return std::make_unique<normal_dist>(NA, NA); },
       [] { return 3.0 + 2.0 * currentRandomGenerator().nextNormal(); },
       {edfrow::kLilliefors, edfrow::kCramerVonMises, edfrow::kWatson, edfrow::kAndersonDarling}},
      {"exponential",
       [] { return std::make_unique<exponential_dist>(NA, NA); },
       [] { return 1.0 + exponentialRandom(2.0); },
       {edfrow::kCramerVonMises, edfrow::kWatson, edfrow::kAndersonDarling}},
      {"logistic, scale estimated",
       [] { return std::make_unique<logistic_dist>(0.0, NA); },
       [] { return 1.5 * logisticRandom(); },
       {edfrow::kCramerVonMises, edfrow::kAndersonDarling}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    std::vector<int32_t> rejected(EdfResult::kStatisticCount, 0);
    for (int32_t s = 0; s < kSamples; ++s) {
      std::vector<double> x(kN);
      for (double& v : x) v = f.draw();
      Observations obs(x);
      std::unique_ptr<basic_dist> d = f.make();
      EdfResult result;
      d->runEdfTest(result, obs.data, obs.index);
      ASSERT_EQ(currentThreadErrorCode(), 0);
      for (const int32_t row : f.rows) {
        // A probability, or bounds: rejected when the upper bound is at most 5%.
        const double p = result.boundedFlags[row] == 1 ? result.cell(row, edfcol::kUpperBound)
                                                       : result.cell(row, edfcol::kProbability);
        if (p <= 0.05) ++rejected[row];
      }
    }
    for (const int32_t row : f.rows) {
      EXPECT_NEAR(rejected[row] / static_cast<double>(kSamples), 0.05, band) << edfStatisticLabel(row);
    }
  }
  destroyThreadGenerators();
}

}  // namespace
}  // namespace tamrix
