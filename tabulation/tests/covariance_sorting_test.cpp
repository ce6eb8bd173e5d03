/*
 * Checks how the covariance results share their count matrices and how sorting an engine's
 * variables produces tie corrections. Test columns, row numbers and weights sit in one holder,
 * which builds an engine for a chosen weight method. The engine must go through the sorting call
 * before a tie correction is read. The result matrices are tested apart from this path, by
 * comparing data pointers and reference counts.
 */
#include "tabulation/covariance_sorting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/missing_value.h"
#include "stats/covariance/covariance_results.h"

namespace tamrix {
namespace {

struct Data {
  std::vector<std::vector<double>> columns;
  std::vector<int32_t> rows;
  std::vector<double> weights;

  CovarEngine engine(int32_t method, bool withWeights) {
    std::vector<DblVector> views;
    for (auto& c : columns) views.push_back(DblVector::overData(c.data(), static_cast<int32_t>(c.size())));
    // Rebuilt on each call, so one holder can make several engines without the row list growing.
    // The rows run from 0 to the first column's length less one, so at least one column is
    // required.
    rows.clear();
    for (int32_t t = 0; t < static_cast<int32_t>(columns[0].size()); ++t) rows.push_back(t);
    const DblVector w = DblVector::overData(weights.data(), static_cast<int32_t>(weights.size()));
    // A null weight pointer makes the engine unweighted whatever method is passed.
    return CovarEngine(std::move(views), IntVector::overData(rows.data(), static_cast<int32_t>(rows.size())),
                       withWeights ? &w : nullptr, method);
  }
};

TEST(CovarianceResults, CountMatricesAreSharedAsTheWeightMethodMakesThemEqual) {
  struct Case {
    int32_t method;
    bool casesAreObservations;
    bool observationsAreWeights;
  };
  // Method 0 has one matrix for all three counts, method 1 keeps the cases apart, and methods 2 to
  // 5 keep the weight sums apart.
  const Case cases[] = {{0, true, true},  {1, false, true}, {2, true, false},
                        {3, true, false}, {4, true, false}, {5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const CovarResults results = CovarResults::pairwise(3, c.method);
    ASSERT_TRUE(results.isPairwise());
    SymmMatrix cases = results.caseCounts();
    const int32_t before = cases.storageBlock()->refCount.load();
    const SymmMatrix observations = results.observationCounts();
    const SymmMatrix weights = results.weightSums();
    EXPECT_EQ(cases.order, 3);
    EXPECT_EQ(cases.data == observations.data, c.casesAreObservations);
    EXPECT_EQ(observations.data == weights.data, c.observationsAreWeights);
    // Counts the views on the cases' block: 3 for method 0, 1 for method 1, where the other two
    // share a different block, and 2 for the rest. The first view is already in the earlier count,
    // hence the minus 1 below.
    const int32_t sharers =
        1 + (c.casesAreObservations ? 1 : 0) + (c.casesAreObservations && c.observationsAreWeights ? 1 : 0);
    EXPECT_EQ(cases.storageBlock()->refCount.load(), before + sharers - 1) << "each view holds one reference";
    // Writing through a view changes what the results hold.
    *cases.elementAddress(2, 1) = 17;
    EXPECT_EQ(*results.caseCounts().elementAddress(2, 1), 17);
  }

  const CovarResults balanced = CovarResults::balanced(12, 12.0, 30.5);
  EXPECT_FALSE(balanced.isPairwise());
  EXPECT_EQ(balanced.caseCounts().order, 0);
  EXPECT_EQ(balanced.observationCounts().order, 0);
  EXPECT_EQ(balanced.weightSums().order, 0);
  EXPECT_EQ(balanced.caseCount, 12);
  EXPECT_EQ(balanced.weightSum, 30.5);
}

TEST(CovarianceResults, OnlyTheScaledMethodsHaveScaledWeights) {
  Data d{{{1, 2, 3}}, {}, {1, 1, 1}};
  for (int32_t method = 0; method <= 5; ++method) {
    EXPECT_EQ(d.engine(method, true).hasScaledWeights(), method >= 4) << method;
  }
  const CovarEngine unweighted = d.engine(5, false);
  EXPECT_EQ(unweighted.weightMethod(), 0) << "no weight vector, no weighting";
  EXPECT_FALSE(unweighted.hasScaledWeights());
}

TEST(CovarianceResults, TieCorrectionsSumCubesOfRunLengths) {
  // Hand values: no ties gives 0; runs of 2 and 3 give (8 - 2) + (27 - 3) = 30;
  // an NA is no observation; a variable without observations keeps 0.
  Data d{{{4, 1, 3, 2, 6, 5}, {5, 7, 5, 7, 7, 1}, {2, NA, 2, 9, 8, 0}, {NA, NA, NA, NA, NA, NA}}, {}, {}};
  CovarEngine engine = d.engine(0, false);
  sortCovarianceVariables(engine);
  EXPECT_EQ(engine.variableTieCorrection(0), 0.0);
  EXPECT_EQ(engine.variableTieCorrection(1), 30.0);
  // The two 2s form one run although an NA row lies between them: 8 - 2 = 6.
  EXPECT_EQ(engine.variableTieCorrection(2), 6.0);
  EXPECT_EQ(engine.variableTieCorrection(3), 0.0);

  // With weights a run counts its floored weights: one row of 3.7 is t = 3
  // (27 - 3 = 24) though no value repeats; rows of 1.9 and 0.5 add nothing.
  Data w{{{9, 4, 6}}, {}, {3.7, 1.9, 0.5}};
  CovarEngine weighted = w.engine(1, true);
  sortCovarianceVariables(weighted);
  // 1.9 floors to 1 and 0.5 to 0, and t cubed minus t is 0 for both.
  EXPECT_EQ(weighted.variableTieCorrection(0), 24.0);
}

TEST(CovarianceResultsDeathTest, TieCorrectionsAreReadOnlyForSortedVariables) {
  Data d{{{1, 1, 2}}, {}, {}};
  CovarEngine engine = d.engine(0, false);
  // Before the sorting, and outside the variables after it: NA in release
  // builds, a stop in debug builds.
  EXPECT_DEBUG_DEATH(EXPECT_TRUE(isNA(engine.variableTieCorrection(0))), "sorted variable");
  // A debug death check runs its statement in a child process, so this engine is still intact and
  // unsorted here.
  sortCovarianceVariables(engine);
  EXPECT_EQ(engine.variableTieCorrection(0), 6.0);
  // The engine has a single variable, so index 1 is just past the end.
  EXPECT_DEBUG_DEATH(EXPECT_TRUE(isNA(engine.variableTieCorrection(1))), "sorted variable");
  EXPECT_DEBUG_DEATH(EXPECT_TRUE(isNA(engine.variableTieCorrection(-1))), "sorted variable");
}

}  // namespace
}  // namespace tamrix
