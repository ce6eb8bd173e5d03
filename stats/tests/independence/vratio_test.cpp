// Variance ratios and their joint tests against numpy's evaluation of the
// published formulas (tests/data/make_vratio_reference.py), the worked
// example of a five-value walk, and the awkward cases: one period, ties of
// |z|, periods without values, logarithms of non-positive values, pairs
// across gaps and a covariance that no factorisation takes.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/views/lag_context.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/independence/vratio_result.h"

namespace tamrix {
namespace {

std::vector<int32_t> allObservations(size_t n, int32_t from = 0) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

constexpr int32_t kAsymptotic =
    vrcompute::kPeriodProbability | vrcompute::kMaxAbsZ | vrcompute::kWald | vrcompute::kWaldProbability;

struct ReferenceCase {
  std::string name;
  int32_t flags = 0;
  std::vector<std::vector<double>> rows;
  std::vector<double> joint;
};

std::vector<ReferenceCase> readReference(std::vector<double>& x) {
  std::vector<ReferenceCase> cases;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/vratio_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    auto numbers = [&words] {
      std::vector<double> v;
      for (std::string w; words >> w;) v.push_back(w == "NA" ? NA : std::stod(w));
      return v;
    };
    if (head == "x") {
      x = numbers();
    } else if (head == "case") {
      ReferenceCase c;
      words >> c.name >> c.flags;
      cases.push_back(c);
    } else if (head == "joint") {
      cases.back().joint = numbers();
    } else {
      std::vector<double> row = numbers();
      row.insert(row.begin(), std::stod(head));
      cases.back().rows.push_back(row);
    }
  }
  return cases;
}

void expectClose(double got, double want, double tolerance) {
  if (isNA(want)) {
    EXPECT_TRUE(isNA(got)) << got;
  } else {
    EXPECT_NEAR(got, want, tolerance * (1 + std::abs(want)));
  }
}

TEST(VratioResult, AgreesWithTheFormulasOnAWalk) {
  std::vector<double> x;
  const std::vector<ReferenceCase> cases = readReference(x);
  ASSERT_EQ(x.size(), 120u);
  ASSERT_EQ(cases.size(), 5u);
  const std::vector<int32_t> periods = {2, 5, 10};
  std::vector<double> innovations(x.size() - 1);
  for (size_t i = 0; i + 1 < x.size(); ++i) innovations[i] = x[i + 1] - x[i];
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool levels = (c.flags & (vrflag::kLevel | vrflag::kExponential)) != 0;
    const std::vector<double>& data = levels ? x : innovations;
    const std::vector<int32_t> obs = allObservations(data.size());
    const int32_t computation = (c.flags & vrflag::kRobust) != 0 ? 3 : kAsymptotic;
    VratioResult r;
    r.compute(periods, data, obs, obs, nullptr, c.flags, computation);
    ASSERT_FALSE(threadErrorPending());
    EXPECT_EQ(r.n, 119.0);
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(periods[size_t(i)]);
      const auto& want = c.rows[size_t(i)];
      expectClose(r.at(i, vrcol::kRatio), want[1], 1e-12);
      expectClose(r.at(i, vrcol::kStdError), want[2], 1e-12);
      expectClose(r.at(i, vrcol::kZ), want[3], 1e-11);
      expectClose(r.at(i, vrcol::kProbability), want[4], 1e-10);
    }
    EXPECT_EQ(r.validCount, 3);
    expectClose(r.maxAbsZ(), c.joint[0], 1e-11);
    expectClose(r.joint[0], c.joint[1], 1e-10);
    expectClose(r.joint[1], c.joint[2], 1e-10);
    expectClose(r.joint[2], c.joint[3], 1e-10);
  }
}

TEST(VratioResult, WorkedExampleOfFiveLevels) {
  const std::vector<double> data = {1, 2, 4, 7, 11};
  const std::vector<int32_t> obs = allObservations(5);
  const std::vector<int32_t> two = {2};
  struct Case {
    int32_t flags;
    double variance1, variance2, ratio;
  };
  const Case cases[] = {
      {vrflag::kLevel | vrflag::kDemean | vrflag::kUnbiased, 5.0 / 3, 8.0 / 3, 1.6},
      {vrflag::kLevel | vrflag::kDemean, 5.0 / 4, 1.0, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    VratioResult r;
    r.compute(two, data, obs, obs, nullptr, c.flags, kAsymptotic);
    EXPECT_EQ(r.n, 4);
    EXPECT_DOUBLE_EQ(r.mean, 2.5);
    EXPECT_DOUBLE_EQ(r.sumSquares, 5);
    EXPECT_DOUBLE_EQ(r.variance1, c.variance1);
    EXPECT_EQ(r.at(0, vrcol::kObservations), 3);
    EXPECT_DOUBLE_EQ(r.at(0, vrcol::kVariance), c.variance2);
    EXPECT_DOUBLE_EQ(r.at(0, vrcol::kRatio), c.ratio);
    // One period: the maximum |z| probability is the period's own and the
    // Wald statistic is z squared.
    const double z = r.at(0, vrcol::kZ);
    EXPECT_EQ(r.maxIndex, 0);
    EXPECT_DOUBLE_EQ(r.joint[0], r.at(0, vrcol::kProbability));
    EXPECT_NEAR(r.joint[1], z * z, 1e-12);
  }
}

TEST(VratioResult, JointTestsSkipPeriodsWithoutZAndTiesTakeTheEarlierRow) {
  VratioResult r;
  const std::vector<int32_t> periods = {2, 4, 8};
  r.reset(periods);
  r.n = 100;
  const double z[] = {-1.5, NA, 1.5};
  for (int32_t i = 0; i < 3; ++i) {
    r.at(i, vrcol::kZ) = z[i];
    r.at(i, vrcol::kRatio) = 1 + 0.1 * i;
    r.at(i, vrcol::kProbability) = 0.1336;
  }
  r.jointTests(kAsymptotic, nullptr);
  EXPECT_EQ(r.validCount, 2);
  EXPECT_EQ(r.maxIndex, 0);
  EXPECT_NEAR(r.joint[0], 1 - (1 - 0.1336) * (1 - 0.1336), 1e-15);
  // Wald over rows 0 and 2: d = (0, 0.2) against their covariance.
  std::vector<double> c;
  const std::vector<int32_t> rows = {0, 2};
  vrCovarianceMatrix(c, periods, &rows, 100);
  const double c00 = c[0], c10 = c[1], c11 = c[2];
  const double det = c00 * c11 - c10 * c10;
  EXPECT_NEAR(r.joint[1], 0.04 * c00 / det, 1e-9);

  r.at(2, vrcol::kZ) = -3.0;
  r.jointTests(kAsymptotic, nullptr);
  EXPECT_EQ(r.maxIndex, 2);
  EXPECT_EQ(r.periods[size_t(r.maxIndex)], 8);
}

TEST(VratioResult, CovarianceThatNoFactorisationTakesIsError15) {
  VratioResult r;
  const std::vector<int32_t> periods = {2, 4};
  r.reset(periods);
  r.n = INFINITY;  // every covariance 0
  for (int32_t i = 0; i < 2; ++i) {
    r.at(i, vrcol::kZ) = 1.0;
    r.at(i, vrcol::kRatio) = 1.2;
  }
  r.jointTests(vrcompute::kWald | vrcompute::kWaldProbability, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNearSingular);
  EXPECT_TRUE(isNA(r.joint[1]));
  threadErrorClear();
}

TEST(VratioResult, CovarianceOfTheRatios) {
  std::vector<double> c;
  const std::vector<int32_t> periods = {2, 4};
  vrCovarianceMatrix(c, periods, nullptr, 10);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_DOUBLE_EQ(c[0], 2.0 * 3 * 1 / (3 * 2 * 10));  // the homoskedastic variance of q = 2
  EXPECT_DOUBLE_EQ(c[1], 2.0 * (12 - 2 - 1) * 1 / (3 * 4 * 10));
  EXPECT_DOUBLE_EQ(c[2], 2.0 * 7 * 3 / (3 * 4 * 10));
  EXPECT_DOUBLE_EQ(std::pow(homoskedasticVrStdError(4, 10), 2), c[2]);
}

TEST(VratioResult, PeriodsBeyondTheDataStayNA) {
  const std::vector<double> data = {1, 3, 2, 5, 4, 6};
  const std::vector<int32_t> obs = allObservations(6);
  const std::vector<int32_t> periods = {2, 9};
  VratioResult r;
  r.compute(periods, data, obs, obs, nullptr, vrflag::kLevel | vrflag::kDemean, kAsymptotic);
  EXPECT_EQ(r.at(1, vrcol::kObservations), 0);
  for (int32_t c = vrcol::kVariance; c <= vrcol::kProbability; ++c) EXPECT_TRUE(isNA(r.at(1, c))) << c;
  EXPECT_EQ(r.validCount, 1);
  EXPECT_EQ(r.maxIndex, 0);
}

TEST(VratioValues, LogDifferencesDropNonPositiveLags) {
  const std::vector<double> data = {2, -1, 4, 8, 0, 16};
  std::vector<double> v;
  std::vector<int32_t> at;
  periodDifferences(v, at, 2, data, allObservations(6), nullptr, true, VrValueMode::kDrop);
  // t = 2 needs x(0) = 2; t = 3 needs x(1) = -1 (dropped); t = 4 has x = 0
  // itself; t = 5 needs x(3) = 8.
  ASSERT_EQ(at, (std::vector<int32_t>{2, 5}));
  EXPECT_DOUBLE_EQ(v[0], std::log(2.0));
  EXPECT_DOUBLE_EQ(v[1], std::log(2.0));
  periodDifferences(v, at, 2, data, allObservations(6), nullptr, true, VrValueMode::kKeepAsNA);
  EXPECT_EQ(at.size(), 6u);
  EXPECT_TRUE(isNA(v[3]));
}

// Two cross-sections of four observations each.
class TwoSections final : public ILagContext {
 public:
  int32_t isValidLag(int32_t obs, int32_t offset) const override {
    const int32_t to = obs + offset;
    return to >= 0 && to < 8 && to / 4 == obs / 4 ? 1 : 0;
  }
};

TEST(VratioValues, LagsStayInTheirCrossSection) {
  const std::vector<double> data = {1, 2, 3, 4, 10, 20, 30, 40};
  const TwoSections sections;
  std::vector<double> v;
  std::vector<int32_t> at;
  periodDifferences(v, at, 1, data, allObservations(8), &sections, false, VrValueMode::kDrop);
  EXPECT_EQ(at, (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
  innovationSums(v, at, 3, data, allObservations(8), &sections);
  EXPECT_EQ(at, (std::vector<int32_t>{2, 3, 6, 7}));
  EXPECT_EQ(v, (std::vector<double>{6, 9, 60, 90}));
}

TEST(VratioResult, RobustErrorsPairByNumberSoGapsDropPairs) {
  // Innovations at observations 0-3 and 10-13: paired by their own numbers
  // no pair spans the gap, as though two separate runs were pooled.
  const std::vector<double> data = {1, -2, 3, -1, 0, 0, 0, 0, 0, 0, 2, 1, -3, 2};
  const std::vector<int32_t> obs = {0, 1, 2, 3, 10, 11, 12, 13};
  const std::vector<int32_t> two = {2};
  VratioResult r;
  r.compute(two, data, obs, obs, nullptr, vrflag::kRobust, 3);
  double ss = 0;
  for (const int32_t t : obs) ss += data[size_t(t)] * data[size_t(t)];
  double d1 = 0;
  for (const int32_t t : {0, 1, 2, 10, 11, 12})
    d1 += data[size_t(t)] * data[size_t(t)] * data[size_t(t + 1)] * data[size_t(t + 1)];
  EXPECT_NEAR(r.at(0, vrcol::kStdError), std::sqrt(d1 / (ss * ss)), 1e-15);
  // Pairing the same values as one run adds the pair across the gap.
  const std::vector<int32_t> joined = allObservations(8);
  VratioResult pooled;
  pooled.compute(two, data, obs, joined, nullptr, vrflag::kRobust, 3);
  const double across = data[3] * data[3] * data[10] * data[10];
  EXPECT_NEAR(pooled.at(0, vrcol::kStdError), std::sqrt((d1 + across) / (ss * ss)), 1e-15);
}

}  // namespace
}  // namespace tamrix
