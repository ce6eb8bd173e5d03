// Category moments and the equality-test statistics on small cases whose
// values follow in closed form from the definitions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/equality/category_moments.h"

namespace tamrix {
namespace {

class CategoryMomentsTest : public testing::ThreadErrorFixture {};

CategoryMoments fill(const std::vector<double>& values, const std::vector<int32_t>& cells, int32_t k) {
  CategoryMoments m(k);
  m.accumulateByCategory(values, cells, k, {}, {});
  return m;
}

TEST_F(CategoryMomentsTest, TwoGroupsGiveTheClosedFormTests) {
  // {1, 2, 3} and {4, 5, 6}: between 13.5, within 4, F(1, 4) = 13.5.
  const CategoryMoments m = fill({1, 2, 3, 4, 5, 6}, {0, 0, 0, 1, 1, 1}, 2);
  EXPECT_DOUBLE_EQ(m.betweenSS(), 13.5);
  EXPECT_DOUBLE_EQ(m.withinSS(), 4);
  EXPECT_DOUBLE_EQ(m.anovaF(), 13.5);
  EXPECT_NEAR(m.anovaProbability(), fDistUpperTail(13.5, 1, 4), 1e-15);
  EXPECT_DOUBLE_EQ(m.signedT(), -std::sqrt(13.5));
  const WelchResult w = m.welch();
  EXPECT_NEAR(w.f, 13.5, 1e-12);
  EXPECT_NEAR(w.df, 4, 1e-12);
  EXPECT_EQ(m.anovaDfText(), "(1, 4)");
  EXPECT_DOUBLE_EQ(m.pooledVariance(), 1);
}

TEST_F(CategoryMomentsTest, DegenerateCasesGiveNA) {
  // A category of one observation: Welch needs its variance, ANOVA does not.
  const CategoryMoments single = fill({1, 2, 3, 7}, {0, 0, 0, 1}, 2);
  EXPECT_TRUE(isNA(single.welch().f));
  EXPECT_FALSE(isNA(single.anovaF()));
  EXPECT_TRUE(isNA(single.categoryStdDev(1)));
  // A category of equal values: no Bartlett and no pooled variance.
  const CategoryMoments flat = fill({2, 2, 2, 1, 5}, {0, 0, 0, 1, 1}, 2);
  EXPECT_TRUE(isNA(flat.bartlett().statistic));
  EXPECT_TRUE(isNA(flat.pooledVariance()));
  // A category without observations does not count: three columns, one all
  // NA, give 1 and N - 2 degrees of freedom.
  CategoryMoments cols(3);
  const std::vector<std::vector<double>> columns = {{1, 2, 3}, {4, 5, 6}, {NA, NA, NA}};
  cols.accumulateColumns(columns, {}, {}, kColumnValues);
  EXPECT_EQ(cols.kUsed(), 2);
  EXPECT_EQ(cols.anovaDfText(), "(1, 4)");
}

TEST_F(CategoryMomentsTest, VarianceRatioPutsTheLargerVarianceOnTop) {
  // Variances 4 (5 observations) and 1 (11 observations), either order.
  const std::vector<double> a = {-2 * std::sqrt(2.0), 0, 0, 0, 2 * std::sqrt(2.0)};  // SSD 16
  std::vector<double> b(11, 0.0);
  b[0] = -std::sqrt(5.0), b[1] = std::sqrt(5.0);  // SSD 10
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    std::vector<double> values;
    std::vector<int32_t> cells;
    for (double x : a) values.push_back(x), cells.push_back(order);
    for (double x : b) values.push_back(x), cells.push_back(1 - order);
    const VarianceFResult f = fill(values, cells, 2).varianceF();
    EXPECT_EQ(f.dfText, "(4, 10)");
    EXPECT_NEAR(f.f, 4, 1e-12);
    EXPECT_NEAR(f.probability, 2 * fDistUpperTail(4, 4, 10), 1e-12);
  }
}

TEST_F(CategoryMomentsTest, RankStatisticsOnTiesAndIdenticalGroups) {
  // Every observation tied: with the tie correction C = 0 and no statistic.
  CategoryMoments tied = fill({2.5, 2.5, 2.5, 2.5}, {0, 0, 1, 1}, 2);
  tied.setTieSum(4 * 4 * 4 - 4);
  EXPECT_TRUE(isNA(tied.kruskalWallis(true).statistic));
  EXPECT_DOUBLE_EQ(tied.kruskalWallis(false).statistic, 0);
  // Identical groups of ranks: D = |0| - 0.5.
  const CategoryMoments same = fill({1, 4, 2, 3}, {0, 0, 1, 1}, 2);
  double z = NA;
  std::vector<double> means;
  const double p = same.wilcoxonMannWhitney(true, false, z, &means);
  EXPECT_NEAR(z, -0.5 / std::sqrt(5 * 4 / 12.0), 1e-12);
  EXPECT_LT(p, 1);
  EXPECT_GT(p, 0.6);
  ASSERT_EQ(means.size(), 3u);
  EXPECT_DOUBLE_EQ(means[2], 2.5);
}

TEST_F(CategoryMomentsTest, FillErrors) {
  CategoryMoments m(2);
  m.accumulateByCategory(std::vector<double>{NA, NA}, std::vector<int32_t>{0, 1}, 2, {}, {});
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInsufficientObservations);
  threadErrorClear();
  const std::vector<std::vector<double>> columns = {{1, 2}};
  m.accumulateColumns(columns, {}, {}, 7);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
  threadErrorClear();
  // Deviations from the median: |x - 2| over {1, 2, 9}.
  m.accumulateColumns(std::vector<std::vector<double>>{{1, 2, 9}}, {}, {}, kColumnDevFromMedian);
  EXPECT_DOUBLE_EQ(m.mean(0), 8.0 / 3);
}

}  // namespace
}  // namespace tamrix
