// Narrowing observation lists to complete rows of a column list, and the
// indexed extremes and means of the column statistics.

#include "matrix/ordering/column_exclusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(ColumnExclusion, DropsRowsOutsideTheColumnsAndRowsWithNAInTheWindow) {
  std::vector<double> first = {1, 2, 3, NA, 5, 6, 7, 8};
  std::vector<double> second = {1, 2, 3, 4, 5, 6, NA, 8};
  double* cols[] = {first.data(), second.data()};
  ObjectColumnList columns;
  columns.columns = cols;
  columns.count = 2;
  columns.row = 8;
  struct Case {
    LagRange window;
    std::vector<int32_t> kept;
    int32_t removed;
  };
  const Case cases[] = {
      // Lag window 0..0: the NA rows 3 and 6 only.
      {{0, 0}, {0, 1, 2, 4, 5, 7}, 2},
      // One lag back: row 0 reaches outside; rows 3, 4, 6 and 7 see an NA.
      {{0, -1}, {1, 2, 5}, 5},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> store = {0, 1, 2, 3, 4, 5, 6, 7};
    IntVector list = IntVector::overData(store.data(), 8);
    EXPECT_EQ(excludeIndicesWithNAInColumns(list, columns, c.window), c.removed);
    EXPECT_EQ(std::vector<int32_t>(store.begin(), store.begin() + list.length), c.kept);
  }
}

TEST(IndexedExtremes, FirstPositionWinsWithinTheList) {
  std::vector<double> values = {4, 9, 1, 9, 1, 7};
  const DblVector v = DblVector::overData(values.data(), 6);
  std::vector<int32_t> store = {5, 3, 1, 4, 2};
  const IntVector idx = IntVector::overData(store.data(), 5);
  EXPECT_EQ(DblVector::indexOfMaxIndexed(v, &idx), 1);  // the 9 of element 3
  EXPECT_EQ(DblVector::indexOfMinIndexed(v, &idx), 3);  // the 1 of element 4
  EXPECT_EQ(DblVector::indexOfMaxIndexed(v, nullptr), 1);
  EXPECT_EQ(DblVector::indexOfMinIndexed(v, nullptr), 2);
  const IntVector none = IntVector::overData(store.data(), 0);
  EXPECT_EQ(DblVector::indexOfMaxIndexed(v, &none), -1);
  // The values: only the listed elements count (element 0's 4 is not
  // smaller than 1, element 5's 7 beats nothing listed but 9).
  const IntVector some = IntVector::overData(store.data(), 2);  // elements 5 and 3
  EXPECT_EQ(DblVector::maxValueIndexed(v, &some), 9.0);
  EXPECT_EQ(DblVector::minValueIndexed(v, &some), 7.0);
  EXPECT_EQ(DblVector::minValueIndexed(v, nullptr), 1.0);
  EXPECT_TRUE(isNA(DblVector::maxValueIndexed(v, &none)));
}

TEST(IndexedExtremes, MeanLeavesOutNaNAndInfinitiesWhenAsked) {
  std::vector<double> values = {2, NA, 4, std::numeric_limits<double>::infinity(), 9};
  const DblVector v = DblVector::overData(values.data(), 5);
  int32_t count = -1;
  EXPECT_DOUBLE_EQ(DblVector::meanSkipNA(v, nullptr, true, &count), 5.0);
  EXPECT_EQ(count, 3);
  std::vector<int32_t> store = {0, 2};
  const IntVector idx = IntVector::overData(store.data(), 2);
  EXPECT_DOUBLE_EQ(DblVector::meanSkipNA(v, &idx, false, &count), 3.0);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(std::isnan(DblVector::meanSkipNA(v, nullptr, false, nullptr)));
  const IntVector none = IntVector::overData(store.data(), 0);
  EXPECT_TRUE(isNA(DblVector::meanSkipNA(v, &none, true, &count)));
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace tamrix
