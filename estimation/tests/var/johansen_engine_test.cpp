// The eigen-solution of Johansen's method against statsmodels'
// coint_johansen on the logs of macrodata's GDP, consumption and investment
// (johansen_macrodata.csv, make_johansen_statsmodels.py): the levels lagged
// once, the lagged differences and a constant as short-run regressors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "estimation/var/johansen_engine.h"
#include "estimation/var/johansen_test.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Solves the Johansen eigenproblem on a design built from the fixture's levels, compares the
// results with stored reference rows, and checks the critical-value evaluator on its own. Data
// goes from readFixture through designFor into solveJohansen, whose solution normalizeAndAdjust
// turns into beta and alpha for a chosen rank. Tests on this fixture also read the thread error
// code after a refusal; the critical-value test reads only return values and does without it.
class JohansenEngine : public testing::ThreadErrorFixture {};

// Each line is a key followed by numbers, and a repeated key adds another row in file order: level
// has three rows, one per variable, while the reference keys are read at row 0. A file that does
// not open gives an empty map, so the first rows.at throws.
std::map<std::string, std::vector<std::vector<double>>> readFixture() {
  std::map<std::string, std::vector<std::vector<double>>> rows;
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/tests/data/johansen_macrodata.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::string key;
    std::string cell;
    std::getline(cells, key, ',');
    std::vector<double> values;
    while (std::getline(cells, cell, ',')) values.push_back(std::stod(cell));
    rows[key].push_back(values);
  }
  return rows;
}

// Stacks each block variable by variable, T values apiece. The first usable t is lags + 1, because
// the longest lagged difference reads levels[v][t - lags - 1]. With N = 10 and lags = 2, t runs
// from 3 to 9, so T = 7, and three variables give m = 3 * 2 + 1 = 7.
JohansenData designFor(const std::vector<std::vector<double>>& levels, int32_t lags) {
  const auto k = static_cast<int32_t>(levels.size());
  const auto N = static_cast<int32_t>(levels[0].size());
  JohansenData d;
  d.k = k;
  d.p1 = k;
  d.m = k * lags + 1;
  d.T = N - 1 - lags;
  auto diff = [&](int32_t v, int32_t t) { return levels[v][t] - levels[v][t - 1]; };
  for (int32_t v = 0; v < k; ++v)
    for (int32_t t = lags + 1; t < N; ++t) d.z0.push_back(diff(v, t));
  for (int32_t v = 0; v < k; ++v)
    for (int32_t t = lags + 1; t < N; ++t) d.z1.push_back(levels[v][t - 1]);
  for (int32_t v = 0; v < k; ++v)
    for (int32_t l = 1; l <= lags; ++l)
      for (int32_t t = lags + 1; t < N; ++t) d.z2.push_back(diff(v, t - l));
  for (int32_t t = lags + 1; t < N; ++t) d.z2.push_back(1.0);
  return d;
}

TEST_F(JohansenEngine, EigenvaluesAndStatisticsMatchAnIndependentRoutine) {
  const auto rows = readFixture();
  ASSERT_EQ(rows.at("level").size(), 3u);
  for (const int32_t lags : {1, 2}) {
    SCOPED_TRACE(lags);
    const JohansenData d = designFor(rows.at("level"), lags);
    JohansenSolution s;
    ASSERT_TRUE(solveJohansen(d, s));
    const auto& eig = rows.at("eig" + std::to_string(lags))[0];
    const auto& trace = rows.at("trace" + std::to_string(lags))[0];
    const auto& maxeig = rows.at("maxeig" + std::to_string(lags))[0];
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(s.eigenvalues[i], eig[i], 1e-9 * eig[i]) << i;
      EXPECT_NEAR(s.trace[i], trace[i], 1e-8 * trace[i]) << i;
      EXPECT_NEAR(s.maxEigen[i], maxeig[i], 1e-8 * maxeig[i]) << i;
    }
    // V' S11 V = I.
    for (int32_t a = 0; a < 3; ++a)
      for (int32_t b = 0; b < 3; ++b) {
        // The eigenvectors lie one after another, so entry i of vector a is at a * 3 + i; x is the
        // product of vectors a and b through S11.
        double x = 0.0;
        for (int32_t i = 0; i < 3; ++i)
          for (int32_t j = 0; j < 3; ++j)
            x += s.eigenvectors[static_cast<size_t>(a) * 3 + i] * s.s11[static_cast<size_t>(j) * 3 + i] *
                 s.eigenvectors[static_cast<size_t>(b) * 3 + j];
        EXPECT_NEAR(x, a == b ? 1.0 : 0.0, 1e-9) << a << "," << b;
      }
  }
}

TEST_F(JohansenEngine, NormalisedBetaAndAlphaMatchAnIndependentRoutine) {
  const auto rows = readFixture();
  const JohansenData d = designFor(rows.at("level"), 1);
  JohansenSolution s;
  ASSERT_TRUE(solveJohansen(d, s));
  // The solution does not depend on the rank, so one solve serves both ranks.
  for (const int32_t r : {1, 2}) {
    SCOPED_TRACE(r);
    JohansenEstimates e;
    ASSERT_TRUE(normalizeAndAdjust(s, 3, 3, r, e));
    const auto& beta = rows.at("beta_r" + std::to_string(r))[0];
    const auto& alpha = rows.at("alpha_r" + std::to_string(r))[0];
    ASSERT_EQ(e.beta.size(), beta.size());
    ASSERT_EQ(e.alpha.size(), alpha.size());
    // The added 1.0 keeps the bound above zero when the reference is exactly zero; the 1e-12 does
    // the same for alpha.
    for (size_t i = 0; i < beta.size(); ++i) EXPECT_NEAR(e.beta[i], beta[i], 1e-7 * (1.0 + std::fabs(beta[i]))) << i;
    for (size_t i = 0; i < alpha.size(); ++i) EXPECT_NEAR(e.alpha[i], alpha[i], 1e-7 * std::fabs(alpha[i]) + 1e-12) << i;
  }
  JohansenEstimates e;
  EXPECT_FALSE(normalizeAndAdjust(s, 3, 3, 0, e));
  EXPECT_EQ(tamrix::currentThreadErrorCode(), 92);
}

TEST_F(JohansenEngine, CollinearLevelsAreNearSingular) {
  const auto rows = readFixture();
  std::vector<std::vector<double>> levels = rows.at("level");
  // Two equal levels make the moment matrices singular. The solver must refuse and leave the
  // eigenvalues empty; which error it sets is left open.
  levels[2] = levels[0];
  JohansenSolution s;
  EXPECT_FALSE(solveJohansen(designFor(levels, 1), s));
  EXPECT_NE(tamrix::currentThreadErrorCode(), 0);
  EXPECT_TRUE(s.eigenvalues.empty());
}

// The evaluator inverts itself: the p-value of a critical value is its
// level, for every case, statistic and number of trends; and case C with
// one trend is exactly chi-square(1), whose quantiles are known.
TEST(JohansenCriticalValues, PValuesOfCriticalValuesGiveTheLevelsBack) {
  for (int32_t testCase = 1; testCase <= 5; ++testCase)
    for (const bool trace : {true, false})
      for (int32_t d = 1; d <= 12; ++d)
        for (const double level : {0.2, 0.1, 0.05, 0.01}) {
          // The round trip has to close to about 5.1e-8 at level 0.05, far tighter than the
          // agreement with chi-square asked for below.
          const double cv = johansenCriticalValue(testCase, trace, d, level);
          EXPECT_NEAR(johansenPValue(testCase, trace, d, cv), level, 1e-9 + 1e-6 * level)
              << testCase << " " << trace << " " << d << " " << level;
        }
  // With one trend the trace and maximum statistics share a distribution, so one is checked at 5
  // percent and the other at 1 percent. The bound is relative: 0.015 * 3.84 allows about 0.058.
  EXPECT_NEAR(johansenCriticalValue(3, true, 1, 0.05), 3.841458820694124, 0.015 * 3.84);
  EXPECT_NEAR(johansenCriticalValue(3, false, 1, 0.01), 6.6348966010212145, 0.015 * 6.63);
  // Larger statistics are less likely; beyond the table nothing is known.
  EXPECT_LT(johansenPValue(4, true, 3, 60.0), johansenPValue(4, true, 3, 40.0));
  // Twelve is the largest number of trends in the loop above; one more gives NaN from both
  // functions.
  EXPECT_TRUE(std::isnan(johansenCriticalValue(3, true, 13, 0.05)));
  EXPECT_TRUE(std::isnan(johansenPValue(3, true, 13, 10.0)));
}

}  // namespace
}  // namespace tamrix
