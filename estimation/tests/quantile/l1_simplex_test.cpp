#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "estimation/quantile/l1_simplex.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

double rho(double u, double tau) { return u > 0.0 ? tau * u : (tau - 1.0) * u; }

double objectiveAt(const std::vector<double>& y, const std::vector<double>& x, const std::vector<double>& b,
                   double tau) {
  const size_t n = y.size();
  double v = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double u = y[i];
    for (size_t j = 0; j < b.size(); ++j) u -= x[j * n + i] * b[j];
    v += rho(u, tau);
  }
  return v;
}

// The second method: an optimum of the programme lies at a vertex where two
// observations are fitted exactly, so the least objective over all pairs is
// the minimum (two regressors: a constant and x).
double vertexMinimum(const std::vector<double>& y, const std::vector<double>& x, double tau) {
  const size_t n = y.size();
  double best = std::numeric_limits<double>::infinity();
  for (size_t a = 0; a < n; ++a)
    for (size_t c = a + 1; c < n; ++c) {
      const double det = x[n + c] - x[n + a];
      if (det == 0.0) continue;
      const double slope = (y[c] - y[a]) / det;
      const std::vector<double> b = {y[a] - slope * x[n + a], slope};
      best = std::min(best, objectiveAt(y, x, b, tau));
    }
  return best;
}

struct Solved {
  int32_t status = 0;
  int32_t rank = 0;
  double objective = 0.0;
  std::vector<double> b;
  std::vector<int32_t> basis;
};

Solved solve(std::vector<double> y, std::vector<double> x, std::vector<double> start, double tau,
             int32_t maxIterations = 1000) {
  Solved s;
  s.b = std::move(start);
  s.basis.assign(s.b.size(), -7);
  s.status = l1SimplexSolve(s.b, y, x, tau, maxIterations, false, &s.rank, &s.objective, s.basis);
  return s;
}

class L1Simplex : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

TEST_F(L1Simplex, ReachesTheVertexMinimumOnRandomProblems) {
  std::mt19937 generator(4711);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_real_distribution<double> spread(-3.0, 3.0);
  for (const double tau : {0.1, 0.25, 0.5, 0.75, 0.9}) {
    for (int32_t round = 0; round < 20; ++round) {
      SCOPED_TRACE(::testing::Message() << "tau " << tau << " round " << round);
      const size_t n = 8 + static_cast<size_t>(round);
      std::vector<double> x(2 * n, 1.0);
      std::vector<double> y(n);
      for (size_t i = 0; i < n; ++i) {
        x[n + i] = std::round(spread(generator) * 1000.0) / 1000.0;
        y[i] = std::round((1.0 + 0.5 * x[n + i] + noise(generator)) * 1000.0) / 1000.0;
      }
      const Solved s = solve(y, x, {0.0, 0.0}, tau);
      EXPECT_TRUE(s.status == kL1Unique || s.status == kL1NotUnique) << s.status;
      EXPECT_EQ(s.rank, 2);
      EXPECT_NEAR(s.objective, vertexMinimum(y, x, tau), 1e-9);
      EXPECT_NEAR(objectiveAt(y, x, s.b, tau), s.objective, 1e-9);
      // The basis names the two observations the fit passes through.
      for (const int32_t i : s.basis) {
        ASSERT_GE(i, 0);
        EXPECT_NEAR(y[static_cast<size_t>(i)] - s.b[0] - s.b[1] * x[n + static_cast<size_t>(i)], 0.0, 1e-9);
      }
    }
  }
}

// Larger problems: the objective is convex, so a point where no direction
// descends is the minimum; random directions and the coordinate ones are
// tried at two step sizes.
TEST_F(L1Simplex, NoDirectionDescendsFromTheSolution) {
  std::mt19937 generator(99);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const size_t n = 400;
  const size_t k = 4;
  for (const double tau : {0.05, 0.3, 0.5, 0.8}) {
    SCOPED_TRACE(tau);
    std::vector<double> x(n * k, 1.0);
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i) {
      x[n + i] = normal(generator);
      x[2 * n + i] = uniform(generator);
      x[3 * n + i] = static_cast<double>(i) / 100.0;
      y[i] = 1.0 + x[n + i] - 2.0 * x[2 * n + i] + 0.1 * x[3 * n + i] + normal(generator) * (1.0 + x[2 * n + i]);
    }
    const Solved s = solve(y, x, std::vector<double>(k, 0.0), tau, 100000);
    ASSERT_EQ(s.status, kL1Unique);
    const double at = objectiveAt(y, x, s.b, tau);
    EXPECT_NEAR(at, s.objective, 1e-9 * (1.0 + at));
    for (int32_t trial = 0; trial < 200 + static_cast<int32_t>(2 * k); ++trial) {
      std::vector<double> d(k, 0.0);
      if (trial < static_cast<int32_t>(2 * k)) {
        d[static_cast<size_t>(trial) / 2] = trial % 2 == 0 ? 1.0 : -1.0;
      } else {
        for (double& v : d) v = normal(generator);
      }
      for (const double step : {1e-6, 1e-3}) {
        std::vector<double> moved = s.b;
        for (size_t j = 0; j < k; ++j) moved[j] += step * d[j];
        EXPECT_GE(objectiveAt(y, x, moved, tau), at - 1e-9 * (1.0 + at)) << "trial " << trial << " step " << step;
      }
    }
  }
}

TEST_F(L1Simplex, EdgeCasesEndWithTheirStatus) {
  // y = 1 + 2x exactly: any start reaches it with objective 0.
  const std::vector<double> line = {1, 1, 1, 1, 1, 0, 1, 2, 3, 4};
  const Solved perfect = solve({1, 3, 5, 7, 9}, line, {5.0, -5.0}, 0.3);
  EXPECT_NEAR(perfect.objective, 0.0, 1e-12);
  EXPECT_NEAR(perfect.b[0], 1.0, 1e-12);
  EXPECT_NEAR(perfect.b[1], 2.0, 1e-12);

  // No iterations: the start is kept and the objective is the start's.
  const Solved none = solve({1, 3, 5, 7, 9}, line, {0.5, 0.25}, 0.3, 0);
  EXPECT_EQ(none.status, kL1IterationLimit);
  EXPECT_EQ(none.b, (std::vector<double>{0.5, 0.25}));
  EXPECT_NEAR(none.objective, objectiveAt({1, 3, 5, 7, 9}, line, {0.5, 0.25}, 0.3), 1e-12);

  // A regressor of zeros cannot enter: it keeps its start value, and the
  // rest is the median fit (tau = 0.5, column sums as costs).
  const Solved zero = solve({1, 2, 3, 4, 10}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0.0, 0.75}, 0.5);
  EXPECT_EQ(zero.status, kL1NotUnique);
  EXPECT_EQ(zero.rank, 1);
  EXPECT_DOUBLE_EQ(zero.b[1], 0.75);
  EXPECT_NEAR(zero.b[0], 3.0, 1e-12);
  EXPECT_NEAR(zero.objective, 2.0 * 0.5 + 1.0 * 0.5 + 0.0 + 1.0 * 0.5 + 7.0 * 0.5, 1e-12);
  EXPECT_EQ(zero.basis[0], 2);
  EXPECT_EQ(zero.basis[1], 1);

  // A break pending before the first pivot: the solve stops after it with
  // the vertex reached, its objective no larger than the start's.
  threadErrorSet(1);
  const Solved broken = solve({1, 2, 3, 4, 10}, {1, 1, 1, 1, 1, 0, 1, 2, 3, 4}, {0.0, 0.0}, 0.5);
  threadErrorClear();
  EXPECT_EQ(broken.status, kL1UserBreak);
  EXPECT_LT(broken.objective, objectiveAt({1, 2, 3, 4, 10}, {1, 1, 1, 1, 1, 0, 1, 2, 3, 4}, {0.0, 0.0}, 0.5));
  EXPECT_NEAR(objectiveAt({1, 2, 3, 4, 10}, {1, 1, 1, 1, 1, 0, 1, 2, 3, 4}, broken.b, 0.5), broken.objective, 1e-12);

  // An even count at the median: every value between the middle two is a
  // solution, so the solver says it may not be unique.
  const Solved even = solve({1, 2, 3, 4}, {1, 1, 1, 1}, {0.0}, 0.5);
  EXPECT_EQ(even.status, kL1NotUnique);
  EXPECT_NEAR(even.objective, 0.5 * (1.0 + 0.0 + 1.0 + 2.0), 1e-12);
}

TEST_F(L1Simplex, UnivariateFitIsAQuantileOfTheData) {
  const std::vector<double> d = {4.0, -1.0, 7.0, 2.0, 2.0, 9.0, -3.0, 5.0, 0.0, 6.0};
  const std::vector<double> ones(d.size(), 1.0);
  std::vector<double> sorted = d;
  std::sort(sorted.begin(), sorted.end());
  for (const double tau : {0.05, 0.25, 0.61, 0.99}) {
    SCOPED_TRACE(tau);
    double b = NAN;
    EXPECT_EQ(univariateQuantileFit(b, d, ones, tau), 0);
    // The smallest value whose share at or below it exceeds tau.
    const auto rank = static_cast<size_t>(std::ceil(tau * static_cast<double>(d.size())));
    EXPECT_DOUBLE_EQ(b, sorted[rank - 1]);
  }
  // Where n tau is whole every value between two neighbours is a solution;
  // the fit is one of the data values and attains the least objective.
  for (const double tau : {0.2, 0.5, 0.9}) {
    SCOPED_TRACE(tau);
    double b = NAN;
    (void)univariateQuantileFit(b, d, ones, tau);
    EXPECT_NE(std::find(d.begin(), d.end(), b), d.end());
    const double at = univariateQuantileObjective(nullptr, nullptr, d, ones, false, {}, tau, b);
    for (const double v : d)
      EXPECT_LE(at, univariateQuantileObjective(nullptr, nullptr, d, ones, false, {}, tau, v) + 1e-12);
  }
  // A general regressor: the result minimises the objective over every
  // ratio d_i / x_i (the kinks, where the minimum lies).
  const std::vector<double> x = {1.0, -2.0, 0.5, 3.0, -1.0, 2.0, 0.0, 1.5, -0.5, 4.0};
  for (const double tau : {0.3, 0.5, 0.8}) {
    SCOPED_TRACE(tau);
    double b = NAN;
    (void)univariateQuantileFit(b, d, x, tau);
    const double at = univariateQuantileObjective(nullptr, nullptr, d, x, false, {}, tau, b);
    for (size_t i = 0; i < d.size(); ++i) {
      if (x[i] == 0.0) continue;
      EXPECT_LE(at, univariateQuantileObjective(nullptr, nullptr, d, x, false, {}, tau, d[i] / x[i]) + 1e-12);
    }
  }
}

TEST_F(L1Simplex, GradientsAreTheOneSidedDerivatives) {
  const std::vector<double> y = {1.0, 2.5, 2.0, 4.0, 3.0};
  const std::vector<double> c = {1, 1, 1, 1, 1};
  const std::vector<double> x = {0.0, 1.0, 2.0, 3.0, -1.0};
  const double* columns[2] = {c.data(), x.data()};
  const std::vector<int32_t> rows = {0, 1, 2, 3, 4};
  // b = (1, 0.5) fits observations 0 and 2 exactly: a kink.
  const std::vector<double> b = {1.0, 0.5};
  const double tau = 0.3;
  std::vector<double> left(2);
  std::vector<double> right(2);
  const double v = quantileObjectiveAndGradients(left.data(), right.data(), b, columns, nullptr, rows, tau, y.data());
  const double h = 1e-7;
  for (size_t j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    std::vector<double> up = b;
    std::vector<double> down = b;
    up[j] += h;
    down[j] -= h;
    const double vu = quantileObjectiveAndGradients(nullptr, nullptr, up, columns, nullptr, rows, tau, y.data());
    const double vd = quantileObjectiveAndGradients(nullptr, nullptr, down, columns, nullptr, rows, tau, y.data());
    EXPECT_NEAR(right[j], (vu - v) / h, 1e-6);
    EXPECT_NEAR(left[j], (v - vd) / h, 1e-6);
  }
}

}  // namespace
}  // namespace tamrix
