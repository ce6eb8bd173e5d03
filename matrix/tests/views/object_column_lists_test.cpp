#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "matrix/ordering/index_lists.h"
#include "matrix/ordering/lag_context.h"
#include "matrix/tests/object_fakes.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::FakeDataObject;
using testing::ObjectKind;

// Cross-sections of 5 observations each.
class PanelLags final : public ILagContext {
 public:
  int32_t isValidLag(int32_t obs, int32_t offset) const override {
    return obs + offset >= 0 && (obs + offset) / 5 == obs / 5 ? 1 : 0;
  }
};

std::vector<int32_t> lagsOf(const ObjectColumnList& list) {
  std::vector<int32_t> out;
  for (int32_t j = 0; j < list.count; ++j) out.push_back(list.lags[j]);
  return out;
}

TEST(ObjectColumnLists, ListsFollowTheirObjectsLagsAndContexts) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6};
  const PanelLags panel;

  // A group X, X(-1), X(-2).
  FakeDataObject group(ObjectKind::kGroup, {x, x, x}, {0, -1, -2});
  ObjectColumnList list;
  EXPECT_EQ(list.maxLag, INT_MIN) << "an empty list";
  EXPECT_EQ(list.minLag, INT_MAX);
  list.initFromObject(group, &panel);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(lagsOf(list), (std::vector<int32_t>{0, -1, -2}));
  EXPECT_EQ(list.maxLag, 0);
  EXPECT_EQ(list.minLag, -2);
  EXPECT_EQ(list.columns[2], group.base(2) - 2) << "row t of X(-2) is X at t - 2";
  EXPECT_EQ(list.columns[2][3], 2.0);
  EXPECT_EQ(list.lagContext, &panel);

  // A matrix object at row offset 3: every lag 3, the context dropped.
  FakeDataObject matrix(ObjectKind::kMatrix, {x, x});
  ObjectColumnList shifted;
  shifted.initFromMatrixObject(matrix, 3, &panel);
  EXPECT_EQ(lagsOf(shifted), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(shifted.maxLag, 3);
  EXPECT_EQ(shifted.minLag, 3);
  EXPECT_EQ(shifted.lagContext, nullptr);
  EXPECT_EQ(shifted.columns[1][0], 4.0);
  // A group keeps it, and adds the offset to its member lags.
  shifted.initFromMatrixObject(group, 3, &panel);
  EXPECT_EQ(lagsOf(shifted), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(shifted.lagContext, &panel);
  FakeDataObject series(ObjectKind::kSeries, {x});
  shifted.initFromMatrixObject(series, -1, &panel);
  EXPECT_EQ(shifted.lagContext, &panel) << "a series is tied to the page's observations";

  // Copies moved by an offset.
  ObjectColumnList copy;
  copy.initShiftedCopy(list, 2);
  EXPECT_EQ(lagsOf(copy), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(copy.maxLag, 2);
  EXPECT_EQ(copy.minLag, 0);
  EXPECT_EQ(copy.columns[0], list.columns[0] + 2);
  ObjectColumnList empty;
  copy.initShiftedCopy(empty, 2);
  EXPECT_EQ(copy.maxLag, INT_MIN) << "an empty list keeps its start values";
  EXPECT_EQ(copy.minLag, INT_MAX);

  ObjectColumnList pair;
  pair.initPair(list, 2, 0, 1);
  EXPECT_EQ(lagsOf(pair), (std::vector<int32_t>{-1, 1}));
  EXPECT_EQ(pair.columns[0], list.columns[2] + 1);

  int32_t pick[2] = {1, 1};
  ObjectColumnList selected;
  selected.initSelected(list, IntVector::overData(pick, 2), -1);
  EXPECT_EQ(lagsOf(selected), (std::vector<int32_t>{-2, -2}));
  EXPECT_EQ(selected.columns[1], list.columns[1] - 1);
}

TEST(ObjectColumnLists, LagExpansionOrdersByColumnOrByLag) {
  const std::vector<double> a = {1, 2, 3, 4};
  const std::vector<double> b = {5, 6, 7, 8};
  FakeDataObject matrix(ObjectKind::kMatrix, {a, b});
  ObjectColumnList list;
  list.initFromObject(matrix, nullptr);
  int32_t lags[2] = {0, 1};
  const IntVector lagList = IntVector::overData(lags, 2);

  ObjectColumnList byColumn;
  byColumn.initLagExpansion(list, lagList, true);
  EXPECT_EQ(lagsOf(byColumn), (std::vector<int32_t>{0, 1, 0, 1}));
  const std::vector<double*> columnFirst = {matrix.base(0), matrix.base(0) + 1, matrix.base(1),
                                            matrix.base(1) + 1};
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(byColumn.columns[k], columnFirst[static_cast<size_t>(k)]) << k;

  ObjectColumnList byLag;
  byLag.initLagExpansion(list, lagList, false);
  EXPECT_EQ(lagsOf(byLag), (std::vector<int32_t>{0, 0, 1, 1}));
  const std::vector<double*> lagFirst = {matrix.base(0), matrix.base(1), matrix.base(0) + 1,
                                         matrix.base(1) + 1};
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(byLag.columns[k], lagFirst[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(byLag.maxLag, 1);
  EXPECT_EQ(byLag.minLag, 0);

  // Assigning columns of another list into a range widens the bounds.
  ObjectColumnList target;
  target.initShiftedCopy(byLag, 0);
  ObjectColumnList source;
  source.initShiftedCopy(list, -3);
  int32_t sel[2] = {1, 0};
  const IntVector selection = IntVector::overData(sel, 2);
  target.assignColumns(IndexRange(1, 2), source, &selection);
  EXPECT_EQ(lagsOf(target), (std::vector<int32_t>{0, -3, -3, 1}));
  EXPECT_EQ(target.columns[1], matrix.base(1) - 3);
  EXPECT_EQ(target.columns[2], matrix.base(0) - 3);
  EXPECT_EQ(target.minLag, -3);
  EXPECT_EQ(target.maxLag, 1);
  EXPECT_EQ(lagsOf(byLag), (std::vector<int32_t>{0, 0, 1, 1})) << "the copied list keeps its own lags";
}

TEST(ObjectColumnLists, VectorLagsRunFromHighToLow) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  FakeDataObject series(ObjectKind::kSeries, {x});
  const PanelLags panel;
  const ObjectDblVector v = ObjectDblVector::viewOfObject(series, 1, &panel);
  ObjectColumnList list;
  list.initFromVectorLags(v, LagRange{1, -1});
  EXPECT_EQ(lagsOf(list), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(list.columns[0], series.base(0) + 2);
  EXPECT_EQ(list.columns[2], series.base(0));
  EXPECT_EQ(list.lagContext, &panel);
  list.initFromVectorLags(v, LagRange{-1, 0});
  EXPECT_EQ(list.count, 0) << "high below low";
  EXPECT_EQ(list.maxLag, INT_MIN);
  EXPECT_EQ(list.minLag, INT_MAX);
}

TEST(ObjectVectors, ToVectorShiftsWithNAOutsideTheSeries) {
  const std::vector<double> x = {10, 20, 30, 40, 50};
  FakeDataObject series(ObjectKind::kSeries, {x});

  DblVector out;
  ObjectDblVector::viewOfObject(series, 0, nullptr).toVector(out, true);
  EXPECT_EQ(out.data, series.base(0)) << "shared: the object's data itself";
  EXPECT_TRUE(out.holdsSharedEmptyBlock());
  ObjectDblVector::viewOfObject(series, 0, nullptr).toVector(out, false);
  EXPECT_NE(out.data, series.base(0));
  EXPECT_EQ(out[4], 50.0);

  struct Case {
    int32_t offset;
    const ILagContext* context;
    std::vector<double> expected;  // NaN for NA
  };
  const PanelLags panel;  // observations 0..4 form one cross-section
  const double na = std::nan("");
  const Case cases[] = {
      {2, nullptr, {30, 40, 50, na, na}},
      {-1, nullptr, {na, 10, 20, 30, 40}},
      {2, &panel, {30, 40, 50, na, na}},
  };
  for (const Case& c : cases) {
    ObjectDblVector::viewOfObject(series, c.offset, c.context).toVector(out, true);
    ASSERT_EQ(out.length, 5);
    for (int32_t i = 0; i < 5; ++i) {
      const double e = c.expected[static_cast<size_t>(i)];
      if (std::isnan(e)) {
        EXPECT_TRUE(isNA(out[i])) << "offset " << c.offset << " element " << i;
      } else {
        EXPECT_EQ(out[i], e) << "offset " << c.offset << " element " << i;
      }
    }
  }
  // A matrix object is read without the page's rules.
  FakeDataObject matrix(ObjectKind::kMatrix, {x});
  EXPECT_EQ(ObjectDblVector::viewOfObject(matrix, 1, &panel).lagContext, nullptr);
}

}  // namespace
}  // namespace tamrix
