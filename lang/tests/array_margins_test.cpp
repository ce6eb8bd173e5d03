/*
 * Checks the margin fillers against hand-worked tables and a brute-force sum, then the row-list
 * builder, the integer sort and the offset resize. The tables are flat arrays with the first index
 * fastest, and each size counts one extra slot at the end of its axis for the margin. The fillers
 * write in place, so each margin test sets the inner cells, calls the filler and compares the
 * array afterwards.
 */
#include "lang/solve/array_margins.h"

#include <gtest/gtest.h>

#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {
namespace {

TEST(ArrayMargins, TwoByTwoTableGetsRowColumnAndGrandTotals) {
  // Inner cells 1 2 / 3 4 (rows vary fastest); margins last on each axis.
  std::vector<int32_t> v = {1, 3, 0, 2, 4, 0, 0, 0, 0};
  const int32_t sizes[] = {3, 3};
  EXPECT_EQ(fillMarginSums(v, sizes, {}, 0), 1);
  // Cell (r, c) sits at r + 3c: slot 2 is 1 + 3 = 4, slot 6 is 1 + 2 = 3, and the corner, slot 8,
  // is 10.
  EXPECT_EQ(v, (std::vector<int32_t>{1, 3, 4, 2, 4, 6, 3, 7, 10}));
}

TEST(ArrayMargins, FlagsSelectTheDimensionsFilled) {
  std::vector<int32_t> v = {1, 3, 0, 2, 4, 0, 0, 0, 0};
  const int32_t sizes[] = {3, 3};
  const uint8_t flags[] = {0x4, 0x1};
  EXPECT_EQ(fillMarginSums(v, sizes, flags, 0x4), 3);
  // 0x4 shares a bit with the mask and 0x1 does not, so the row margin is filled (1 + 3 = 4, 2 + 4
  // = 6) while the last column, corner included, stays zero.
  EXPECT_EQ(v, (std::vector<int32_t>{1, 3, 4, 2, 4, 6, 0, 0, 0}));
}

TEST(ArrayMargins, ThreeWayMarginsMatchDirectSums) {
  // 2 x 3 x 2 inner cells; each margin checked against a sum over the inner
  // cells it covers, computed here directly.
  const int32_t n[] = {2, 3, 2};
  const int32_t sizes[] = {3, 4, 3};
  auto at = [&](int a, int b, int c) { return a + 3 * (b + 4 * c); };
  std::vector<int32_t> v(36, 0), mn(36, 0), mx(36, 0);
  // The inner values run from -4 to 8, so a margin left at zero would show in the extremes of the
  // full table.
  for (int a = 0; a < n[0]; ++a)
    for (int b = 0; b < n[1]; ++b)
      for (int c = 0; c < n[2]; ++c) v[at(a, b, c)] = (a * 7 + b * 5 + c * 11) % 13 - 4;
  // The copies are taken before fillMarginSums writes totals into v.
  mn = mx = v;
  ASSERT_EQ(fillMarginSums(v, sizes, {}, 0), 1);
  (void)fillMarginMinima(mn, sizes, {}, 0);
  (void)fillMarginMaxima(mx, sizes, {}, 0);
  for (int a = 0; a <= n[0]; ++a) {
    for (int b = 0; b <= n[1]; ++b) {
      for (int c = 0; c <= n[2]; ++c) {
        int32_t sum = 0, lo = 1 << 30, hi = -(1 << 30);
        for (int x = 0; x < n[0]; ++x) {
          // An index equal to n is the margin and covers the full axis; a smaller one pins it. At
          // (2, 1, 0) the cells 1 and 8 give sum 9, minimum 1 and maximum 8.
          if (a < n[0] && x != a) continue;
          for (int y = 0; y < n[1]; ++y) {
            if (b < n[1] && y != b) continue;
            for (int z = 0; z < n[2]; ++z) {
              if (c < n[2] && z != c) continue;
              const int32_t cell = (x * 7 + y * 5 + z * 11) % 13 - 4;
              sum += cell;
              lo = std::min(lo, cell);
              hi = std::max(hi, cell);
            }
          }
        }
        SCOPED_TRACE(::testing::Message() << a << "," << b << "," << c);
        EXPECT_EQ(v[at(a, b, c)], sum);
        EXPECT_EQ(mn[at(a, b, c)], lo);
        EXPECT_EQ(mx[at(a, b, c)], hi);
      }
    }
  }
}

TEST(IndexHelpers, RowListsInterleaveSourceRowsAndInsertedOnes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    bool withSource;
    bool withSkips;
    int32_t flags;
    int32_t nextNew;
    std::vector<int32_t> rows;
    int32_t nextAfter;
  };
  // Source rows 10 11 12 13; the skip mark 0 of position 0 takes row 11
  // along with row 10.
  const int32_t source[] = {10, 11, 12, 13};
  std::vector<uint8_t> skips{0, 1, 1, 1};
  const Case cases[] = {
      {"plain rows", {1, 3, 1}, false, false, 0, 20, {0, 1, 2}, 20},
      {"source indices", {1, 1}, true, false, 0, 20, {10, 11}, 20},
      {"inserted rows numbered on", {1, 2, 2, 1}, false, false, 0, 20, {0, 20, 21, 1}, 22},
      {"no numbers left", {2, 1}, false, false, 0, -1, {0}, -1},
      {"code 0 adds nothing", {0, 1, 0}, false, false, 0, 5, {0}, 5},
      // Bits 6 and 7 of an inserted row's code hold it back: both without
      // flag 0x100, only bit 6 with it.
      {"held back", {0x82, 0x42, 2}, false, false, 0, 7, {7}, 8},
      {"held back with 0x100", {0x82, 0x42}, false, false, 0x100, 7, {7}, 8},
      {"skip marks join rows", {1, 1, 1}, true, true, 0, 0, {10, 11, 12, 13}, 0},
      {"past the source", {1, 1, 1, 1, 1, 1}, true, false, 0, 0, {10, 11, 12, 13}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> out(8, -99);
    // buildRowIndexList advances next by one for each row it inserts: codes 1 2 2 1 starting from
    // 20 give rows 0, 20, 21, 1 and leave 22.
    int32_t next = c.nextNew;
    const int32_t n = buildRowIndexList(out, c.withSource ? source : nullptr, c.withSkips ? skips.data() : nullptr,
                                        next, 4, c.codes, c.flags);
    ASSERT_EQ(n, static_cast<int32_t>(c.rows.size()));
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + n), c.rows);
    EXPECT_EQ(next, c.nextAfter);
  }
  // A destination too short stops the list.
  std::vector<int32_t> two(2);
  int32_t next = 0;
  // Three codes but two slots: the result counts the rows written, not those asked for.
  EXPECT_EQ(buildRowIndexList(two, nullptr, nullptr, next, 4, std::vector<uint8_t>{1, 1, 1}, 0), 2);
}

TEST(IndexHelpers, IntVectorsSortAndDoubleVectorsResizeAtAnOffset) {
  std::vector<int32_t> values{5, -1, 3, 3, 0, 9};
  IntVector v = IntVector::overData(values.data(), 6);
  sortIntVector(v, 0);
  EXPECT_EQ(values, (std::vector<int32_t>{-1, 0, 3, 3, 5, 9}));
  sortIntVector(v, 1);
  EXPECT_EQ(values, (std::vector<int32_t>{9, 5, 3, 3, 0, -1}));
  // Every other element of a strided view.
  std::vector<int32_t> strided{4, 0, 1, 0, 3, 0};
  // Stride 2 makes the view 4, 1, 3; the zeros between belong to no element and must stay put.
  IntVector s = IntVector::overData(strided.data(), 3, 2);
  sortIntVector(s, 0);
  EXPECT_EQ(strided, (std::vector<int32_t>{1, 0, 3, 0, 4, 0}));

  DblVector d;
  d.allocate(3);
  for (int32_t i = 0; i < 3; ++i) d[i] = i + 1.0;
  d.resize(5, 2);
  ASSERT_EQ(d.length, 5);
  // Offset 2 moves old element i to i + 2; the two new leading slots are not checked.
  EXPECT_EQ(d[2], 1.0);
  EXPECT_EQ(d[3], 2.0);
  EXPECT_EQ(d[4], 3.0);
  // Elements pushed past the end are dropped.
  d.resize(2, -3);
  ASSERT_EQ(d.length, 2);
  // Offset -3 brings old elements 3 and 4 to positions 0 and 1.
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[1], 3.0);
}

}  // namespace
}  // namespace tamrix
