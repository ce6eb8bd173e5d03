/*
 * Checks how lists of column pointers are expanded by lags, shifted and overwritten, and how a
 * lagged series is turned into a vector. The column lists hold addresses into the fake object's
 * own data, so the object must outlive them and the tests compare pointers without reading through
 * them. A lag is added to the address: 1 points one value later, -3 three values earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "matrix/views/index_lists.h"
#include "matrix/tests/object_fakes.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::FakeDataObject;
using testing::ObjectKind;

std::vector<int32_t> lagsOf(const ObjectColumnList& list) {
  std::vector<int32_t> out;
  for (int32_t j = 0; j < list.count; ++j) out.push_back(list.lags[j]);
  return out;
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
  // Two columns and two lags give four entries; true keeps a column's lags together, false puts
  // all columns of one lag first.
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
  // Every lag in the source is 0, so the shift makes them all -3.
  source.initShiftedCopy(list, -3);
  int32_t sel[2] = {1, 0};
  const IntVector selection = IntVector::overData(sel, 2);
  // Positions 1 and 2 receive source columns 1 and 0, in the order of the selection; positions 0
  // and 3 keep theirs.
  target.assignColumns(IndexRange(1, 2), source, &selection);
  EXPECT_EQ(lagsOf(target), (std::vector<int32_t>{0, -3, -3, 1}));
  EXPECT_EQ(target.columns[1], matrix.base(1) - 3);
  EXPECT_EQ(target.columns[2], matrix.base(0) - 3);
  EXPECT_EQ(target.minLag, -3);
  // The maximum stays 1 because the untouched last column still has lag 1.
  EXPECT_EQ(target.maxLag, 1);
  EXPECT_EQ(lagsOf(byLag), (std::vector<int32_t>{0, 0, 1, 1})) << "the copied list keeps its own lags";
}

TEST(ObjectVectors, ToVectorShiftsWithNAOutsideTheSeries) {
  const std::vector<double> x = {10, 20, 30, 40, 50};
  FakeDataObject series(ObjectKind::kSeries, {x});

  DblVector out;
  ObjectDblVector::viewOfObject(series, 0, nullptr).toVector(out, true);
  EXPECT_EQ(out.data, series.base(0)) << "shared: the object's data itself";
  EXPECT_TRUE(out.holdsSharedEmptyBlock());
  // out still refers to the object's data from the call before, so the copy needs storage of its
  // own instead of writing through the old pointer.
  ObjectDblVector::viewOfObject(series, 0, nullptr).toVector(out, false);
  EXPECT_NE(out.data, series.base(0));
  EXPECT_EQ(out[4], 50.0);

  struct Case {
    int32_t offset;
    const ILagContext* context;
    std::vector<double> expected;  // NaN for NA
  };
  const double na = std::nan("");
  const Case cases[] = {
      {2, nullptr, {30, 40, 50, na, na}},
      {-1, nullptr, {na, 10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    // Sharing is allowed but cannot happen, because the ends need NA. Element i is x[i + offset]:
    // for offset 2, element 2 is x[4] = 50 and elements 3 and 4 fall outside.
    ObjectDblVector::viewOfObject(series, c.offset, c.context).toVector(out, true);
    // An ASSERT, so that a wrong length ends the test before the loop indexes out.
    ASSERT_EQ(out.length, 5);
    for (int32_t i = 0; i < 5; ++i) {
      const double e = c.expected[static_cast<size_t>(i)];
      if (std::isnan(e)) {
        // The expected NaN only marks the place; the result must hold the NA pattern itself, not
        // just some NaN.
        EXPECT_TRUE(isNA(out[i])) << "offset " << c.offset << " element " << i;
      } else {
        EXPECT_EQ(out[i], e) << "offset " << c.offset << " element " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
