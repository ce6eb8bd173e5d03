// The stepwise kernels and searches on small scaled matrices whose answers
// are known in closed form: gains and losses, the first of equal candidates,
// a collinear candidate that never enters, a uni-directional backward search
// that never brings a variable back, and subset counts of the combinatorial
// search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/stepwise/stepwise_search.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

// The packed lower triangle of a full symmetric matrix given row by row.
struct Packed {
  explicit Packed(const std::vector<std::vector<double>>& full) : order(static_cast<int32_t>(full.size())) {
    data.resize(static_cast<size_t>(order) * (order + 1) / 2);
    SymmMatrix s = SymmMatrix::overData(data.data(), order);
    for (int32_t j = 0; j < order; ++j)
      for (int32_t i = j; i < order; ++i)
        *s.elementAddress(i, j) = full[static_cast<size_t>(i)][static_cast<size_t>(j)];
  }
  SymmMatrix view() { return SymmMatrix::overData(data.data(), order); }
  int32_t order;
  std::vector<double> data;
};

// Orthogonal candidates of unit scale: the gain of j is T0j squared.
TEST(StepwiseKernels, GainsLossesAndTies) {
  Packed p({{1.0, 0.5, 0.3, 0.5}, {0.5, 1.0, 0.0, 0.0}, {0.3, 0.0, 1.0, 0.0}, {0.5, 0.0, 0.0, 1.0}});
  SymmMatrix t = p.view();
  const Candidate best = bestEntryCandidate(t, 1, 3, 1e-11);
  EXPECT_EQ(best.index, 1) << "equal gains: the first position wins";
  EXPECT_DOUBLE_EQ(best.value, 0.25);
  EXPECT_EQ(bestRemovalCandidate(t, 1, 3, 1e-11).index, -1) << "nothing swept in yet";
  const CandidatePair pair = bestEntryPair(t, 1, 3, 1e-11);
  EXPECT_EQ(pair.first, 1);
  EXPECT_EQ(pair.second, 3);
  EXPECT_DOUBLE_EQ(pair.gain, 0.5);
}

TEST(StepwiseKernels, ACollinearCandidateNeverEnters) {
  // Column 2 is column 1 again: once 1 is in, 2 has nothing left.
  Packed p({{1.0, 0.6, 0.6, 0.1}, {0.6, 1.0, 1.0, 0.0}, {0.6, 1.0, 1.0, 0.0}, {0.1, 0.0, 0.0, 1.0}});
  const Candidate after = bestEntryAfterPivot(p.view(), 1, 2, 3, 1e-11);
  EXPECT_EQ(after.index, 3);
  EXPECT_NEAR(after.value, 0.01, 1e-15);
}

TEST(StepwiseSearches, UniDirectionalAndCombinatorial) {
  const std::vector<std::vector<double>> full = {
      {1.0, 0.6, 0.3, 0.05}, {0.6, 1.0, 0.0, 0.0}, {0.3, 0.0, 1.0, 0.0}, {0.05, 0.0, 0.0, 1.0}};
  StepwiseLimits limits;
  limits.tStatistic = true;
  limits.forwardTolerance = 1.0;  // |t| of at least 1 enters
  limits.backwardTolerance = 1.0;
  {
    Packed p(full);
    SymmMatrix t = p.view();
    StepwiseWork w;
    w.t = &t;
    w.n = 50;
    w.observations = 50;
    const int32_t m = stepwiseForwardSearch(w, limits, true);
    // Residual after X1, X2: 1 - 0.36 - 0.09 = 0.55; X3's t^2 = 47 * 0.0025 / 0.5475 < 1.
    EXPECT_EQ(m, 2);
    ASSERT_EQ(w.positions.size(), 2u);
    EXPECT_EQ(w.positions[0], 0);
    EXPECT_EQ(w.positions[1], 1);
    EXPECT_NEAR(w.tStatistics[0], std::sqrt(49 * 0.36 / 0.64), 1e-12);
  }
  {
    Packed p(full);
    SymmMatrix t = p.view();
    StepwiseWork w;
    w.t = &t;
    w.n = 50;
    w.observations = 50;
    const int32_t m = stepwiseBackwardSearch(w, limits, true);
    EXPECT_EQ(m, 2);
    ASSERT_EQ(w.flags.size(), 1u) << "X3 leaves and nothing comes back";
    EXPECT_EQ(w.flags[0], 0);
    EXPECT_EQ(w.positions[0], 2);
  }
  {
    Packed p(full);
    SymmMatrix t = p.view();
    StepwiseWork w;
    w.t = &t;
    w.n = 50;
    w.observations = 50;
    limits.count = 2;
    const int32_t m = combinatorialSearch(w, limits);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(w.combinations, 3) << "3 choose 2 subsets";
    EXPECT_EQ(w.ids[2], 0);
    EXPECT_EQ(w.ids[1], 1);
  }
}

}  // namespace
}  // namespace tamrix
