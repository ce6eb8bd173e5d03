// The stacked pool matrix over a small unbalanced pool: both stacking
// orders, the rows an excluded observation does not get, means over the
// observed pairs only, centring, adjusted elements and group blocks, the
// errors of copies onto themselves and of the pool list's AR terms. The
// values wanted are worked out by hand from the fixture below.
//
//   page 2000-2004 (observations 0-4); the estimation uses 0, 1 and 3
//   member _A observed at 0, 1, 3; member _B at 0 and 3 (its period 1 is a hole)
//   X_A 1 2 99 4 50   X_B 10 20 99 40 50   Y_A 5 6 0 7 0   Y_B 8 0 0 9 0
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/pool/stacked_pool_matrix.h"
#include "estimation/tscx/panel_work_record.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr double kFill = -1e9;

class StackedPool : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    series("X_A", {1, 2, 99, 4, 50});
    series("X_B", {10, 20, 99, 40, 50});
    series("Y_A", {5, 6, 0, 7, 0});
    series("Y_B", {8, 0, 0, 9, 0});
    shared_ = std::make_unique<sample>(page_->range());
    keepOnly(*shared_, {0, 1, 3});
    index_ = std::make_unique<PoolSampleIndex>(shared_.get(), 2);
    index_->makeMemberSamples();
    keepOnly(*index_->memberValidity(1), {0, 3});
    index_->finish();
    ASSERT_TRUE(list_.fill("x? y?", false, false));
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  static void series(const char* name, const std::vector<double>& values) {
    auto* s = series::constructNamed(vstring(name), true, true, 0);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
  }
  static void keepOnly(sample& s, const std::vector<int32_t>& kept) {
    uint8_t* flags = s.flagBytes();
    for (int32_t t = 0; t < s.obsCount(); ++t) flags[t] = 0;
    for (int32_t t : kept) flags[t] = 1;
    s.recompute(true);
  }
  static std::vector<double> column(const Matrix& m, int32_t c) {
    return std::vector<double>(m.elementAt(0, c), m.elementAt(0, c) + m.rows());
  }
  testing::CreatedWorkfile page_{"a 2000 2004"};
  Pool pool_{"_A _B"};
  PoolList list_{pool_};
  std::unique_ptr<sample> shared_;
  std::unique_ptr<PoolSampleIndex> index_;
};

TEST_F(StackedPool, BothOrdersLeaveHolesAndSkipExcludedObservations) {
  EXPECT_EQ(list_.columnCount(), 2);
  EXPECT_EQ(list_.nameAt(1), "y?");
  StackedPoolMatrix byMember(*index_, 2, 2);
  byMember.fillByMember(list_, 0, kFill);
  EXPECT_EQ(byMember.stackingOrder(), 1);
  EXPECT_EQ(column(byMember, 0), (std::vector<double>{1, 2, 4, 10, kFill, 40}));
  EXPECT_EQ(column(byMember, 1), (std::vector<double>{5, 6, 7, 8, kFill, 9}));
  StackedPoolMatrix byPeriod(*index_, 2, 1);
  byPeriod.fillByPeriod(list_, 0, kFill);
  EXPECT_EQ(byPeriod.stackingOrder(), 2);
  EXPECT_EQ(column(byPeriod, 0), (std::vector<double>{1, 10, 2, kFill, 4, 40}));
  EXPECT_EQ(*byPeriod.elementAddress(1, 2, 1), 9.0);
  EXPECT_EQ(byPeriod.rowOf(1, 1), 3);
  EXPECT_EQ(byMember.rowOf(1, 1), 4);

  // Copies keep the index and the order; onto itself is an internal error.
  StackedPoolMatrix copy(byPeriod, -1, -1);
  EXPECT_EQ(column(copy, 1), column(byPeriod, 1));
  EXPECT_EQ(copy.stackingOrder(), 2);
  StackedPoolMatrix second(byPeriod, 1, -1);
  EXPECT_EQ(second.columns(), 1);
  EXPECT_EQ(column(second, 0), column(byPeriod, 1));
  copy.copyFrom(copy, -1, -1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

TEST_F(StackedPool, MeansOverObservedPairsAndCentring) {
  for (const int32_t order : {1, 2}) {
    SCOPED_TRACE(order);
    StackedPoolMatrix m(*index_, 2, order);
    if (order == 1) m.fillByMember(list_, 0, kFill);
    else m.fillByPeriod(list_, 0, kFill);
    Vector means(2, true, true);
    m.columnMeansOfRange(means, -1, -1);
    // Five observed pairs, not N T = 6.
    EXPECT_DOUBLE_EQ(means.elements()[0], 57.0 / 5);
    EXPECT_DOUBLE_EQ(means.elements()[1], 7.0);
    EXPECT_DOUBLE_EQ(m.groupMean(1, 0, 0), 7.0 / 3);
    EXPECT_DOUBLE_EQ(m.groupMean(1, 0, 1), 25.0);
    EXPECT_DOUBLE_EQ(m.groupMean(2, 0, 1), 2.0);
    Matrix sections;
    m.sectionMeans(sections, -1, -1);
    EXPECT_DOUBLE_EQ(*sections.elementAt(1, 1), 8.5);
    Matrix periods;
    m.periodMeans(periods, -1, -1);
    EXPECT_DOUBLE_EQ(*periods.elementAt(2, 0), 22.0);

    const std::vector<double> a(means.elements(), means.elements() + 2);
    m.addScaledRow(m, a, -1.0, {}, false);
    EXPECT_EQ(currentThreadErrorCode(), 500);
    threadErrorClear();
    m.addScaledRow(m, a, -1.0, {}, true);
    Vector centred(2, true, true);
    m.columnMeansOfRange(centred, -1, -1);
    EXPECT_NEAR(centred.elements()[0], 0.0, 1e-12);
    EXPECT_NEAR(centred.elements()[1], 0.0, 1e-12);
    EXPECT_EQ(*m.elementAddress(1, 1, 0), kFill);
  }
  // A member without observations has no mean.
  StackedPoolMatrix m(*index_, 2, 1);
  keepOnly(*index_->memberValidity(1), {});
  EXPECT_TRUE(isNA(m.groupMean(1, 0, 1)));
}

TEST_F(StackedPool, AdjustedElementsAndBlocks) {
  StackedPoolMatrix m(*index_, 2, 1);
  m.fillByMember(list_, 0, kFill);
  Matrix sections;
  m.sectionMeans(sections, -1, -1);
  Vector overall(2, true, true);
  m.columnMeansOfRange(overall, -1, -1);
  Vector weights(2, true, true);
  weights.elements()[0] = 2.0;
  weights.elements()[1] = 3.0;
  PanelWorkRecord fixed;
  fixed.sectionMeans = &sections;
  fixed.overallMeans = &overall;
  // x - mean of the member + overall mean: member _B at period 2, column X.
  EXPECT_DOUBLE_EQ(m.adjustedElement(1, 2, 0, fixed), 40.0 - 25.0 + 11.4);
  PanelWorkRecord weighted;
  weighted.sectionWeights = &weights;
  EXPECT_DOUBLE_EQ(m.adjustedElement(1, 0, 1, weighted), 24.0);

  // The block of period 1: member _A adjusted, the hole of _B zero.
  Matrix block;
  m.groupBlockOfRange(2, 1, block, fixed, -1, -1);
  ASSERT_EQ(block.rows(), 2);
  EXPECT_DOUBLE_EQ(*block.elementAt(0, 0), 2.0 - 7.0 / 3 + 11.4);
  EXPECT_DOUBLE_EQ(*block.elementAt(1, 0), 0.0);
  m.memberBlock(0, block, weighted, 1, 1);
  EXPECT_EQ(column(block, 0), (std::vector<double>{10, 12, 14}));

  // In place by member blocks: every observed element weighted.
  m.applyAdjustments(weighted);
  EXPECT_EQ(column(m, 0), (std::vector<double>{2, 4, 8, 30, 0, 120}));

  StackedPoolGroups groups(m);
  EXPECT_EQ(groups.observationCount(), 5);
  EXPECT_EQ(groups.groupOf(1, 3), 1);
  EXPECT_EQ(groups.groupOf(2, 4), 2);
  EXPECT_FALSE(groups.isBalanced());
}

TEST_F(StackedPool, ListTermsAndTheirErrors) {
  PoolList list(pool_);
  ASSERT_TRUE(list.fill("x? AR(1) AR(2)", false, false));
  EXPECT_EQ(list.columnCount(), 1);
  EXPECT_EQ(list.arOrders(), (std::vector<int32_t>{1, 2}));
  struct Case {
    std::string text;
    int32_t error;
  };
  std::string many = "x?";
  for (int32_t k = 1; k <= 25; ++k) many += " AR(" + std::to_string(k) + ")";
  const Case cases[] = {{"x? MA(1)", 85}, {"x? SAR(4)", 85}, {many, 30}, {"x? AR(0)", 430}, {"x? AR(-1)", 430}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(list.fill(c.text, false, false));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
  EXPECT_TRUE(list.fill("x? MA(1)", false, true) || currentThreadErrorCode() == 85);
  threadErrorClear();
  Pool empty;
  PoolList none(empty);
  EXPECT_FALSE(none.fill("x?", false, false));
  EXPECT_EQ(currentThreadErrorCode(), 446);
}

TEST_F(StackedPool, DesignLaysCoefficientsOverMembersAndPeriods) {
  StackedPoolMatrix data(*index_, 2, 1);
  data.fillByMember(list_, 0, 0.0);
  struct Case {
    std::vector<int32_t> kinds;
    std::vector<int32_t> first;
    std::vector<int32_t> columns;
    int32_t bits;
  };
  // Two members and three periods: a member-specific column is two wide,
  // a period-specific one three.
  const Case cases[] = {
      {{0, 1}, {0, 1}, {0, 1, 1}, 1},
      {{1, 2}, {0, 2}, {0, 0, 1, 1, 1}, 3},
      {{0, 0}, {0, 1}, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds[0] * 10 + c.kinds[1]);
    const StackedPoolDesign design(data, c.kinds);
    EXPECT_EQ(design.firstCoef(), c.first);
    EXPECT_EQ(design.coefColumn(), c.columns);
    EXPECT_EQ(design.coefficientCount(), static_cast<int32_t>(c.columns.size()));
    EXPECT_EQ(design.kindBits(), c.bits);
    EXPECT_EQ(design.isExpanded(), c.bits != 0);
  }
  // Y specific to members: design column 2 is Y of _B, 0 at _A's pairs.
  const StackedPoolDesign design(data, std::vector<int32_t>{0, 1});
  EXPECT_EQ(design.element(1, 2, 2), 9.0);
  EXPECT_EQ(design.element(0, 2, 2), 0.0);
  EXPECT_EQ(design.element(0, 2, 1), 7.0);
  int32_t column = -1;
  EXPECT_TRUE(design.appliesTo(1, 0, 2, &column));
  EXPECT_EQ(column, 1);
}

TEST_F(StackedPool, DesignProductTakesTheCoefficientThatApplies) {
  // X common (2), Y by member (10 for _A, 100 for _B); the data stacked by
  // period, so the product is too; the hole of _B stays 0.
  StackedPoolMatrix data(*index_, 2, 2);
  data.fillByPeriod(list_, 0, kFill);
  const StackedPoolDesign design(data, std::vector<int32_t>{0, 1});
  Matrix c(1, 3, true);
  *c.elementAt(0, 0) = 2.0;
  *c.elementAt(1, 0) = 10.0;
  *c.elementAt(2, 0) = 100.0;
  StackedPoolMatrix out(*index_, 1, 1);
  PanelWorkRecord plain;
  plain.reset();
  design.multiply(c, out, plain);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(out.stackingOrder(), 2);
  EXPECT_EQ(column(out, 0), (std::vector<double>{52, 820, 64, 0, 78, 980}));
  // Common columns only: the plain stacked product.
  const StackedPoolDesign common(data, std::vector<int32_t>{0, 0});
  Matrix c2(1, 2, true);
  *c2.elementAt(0, 0) = 1.0;
  *c2.elementAt(1, 0) = -1.0;
  common.multiply(c2, out, plain);
  EXPECT_EQ(column(out, 0), (std::vector<double>{-4, 2, -4, 0, -3, 31}));
}

TEST_F(StackedPool, ResidualProductsSumTheSharedPeriodsOnly) {
  StackedPoolMatrix data(*index_, 2, 1);
  data.fillByMember(list_, 0, 0.0);
  const StackedPoolMatrix y(data, 1, 1);
  PanelWorkRecord plain;
  plain.reset();
  TriangularMatrix outer(1);
  y.groupOuterProducts(2, outer, plain);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(outer.order(), 2);
  EXPECT_EQ(*outer.packedElementAt(0, 0), 25.0 + 36.0 + 49.0);
  EXPECT_EQ(*outer.packedElementAt(1, 1), 64.0 + 81.0);
  // _B has no second period: 5 * 8 + 7 * 9.
  EXPECT_EQ(*outer.packedElementAt(1, 0), 103.0);
  Vector sums;
  y.sumsOfSquares(2, sums, plain);
  EXPECT_EQ(std::vector<double>(sums.elements(), sums.elements() + sums.elementCount()),
            (std::vector<double>{110, 145}));
  y.sumsOfSquares(1, sums, plain);
  EXPECT_EQ(std::vector<double>(sums.elements(), sums.elements() + sums.elementCount()),
            (std::vector<double>{89, 36, 130}));
}

}  // namespace
}  // namespace tamrix
