#include "lang/solve/array_margins.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamrix {
namespace {

TEST(ArrayMargins, TwoByTwoTableGetsRowColumnAndGrandTotals) {
  // Inner cells 1 2 / 3 4 (rows vary fastest); margins last on each axis.
  std::vector<int32_t> v = {1, 3, 0, 2, 4, 0, 0, 0, 0};
  const int32_t sizes[] = {3, 3};
  EXPECT_EQ(fillMarginSums(v, sizes, {}, 0), 1);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 3, 4, 2, 4, 6, 3, 7, 10}));
}

TEST(ArrayMargins, FlagsSelectTheDimensionsFilled) {
  std::vector<int32_t> v = {1, 3, 0, 2, 4, 0, 0, 0, 0};
  const int32_t sizes[] = {3, 3};
  const uint8_t flags[] = {0x4, 0x1};
  EXPECT_EQ(fillMarginSums(v, sizes, flags, 0x4), 3);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 3, 4, 2, 4, 6, 0, 0, 0}));
}

TEST(ArrayMargins, ThreeWayMarginsMatchDirectSums) {
  // 2 x 3 x 2 inner cells; each margin checked against a sum over the inner
  // cells it covers, computed here directly.
  const int32_t n[] = {2, 3, 2};
  const int32_t sizes[] = {3, 4, 3};
  auto at = [&](int a, int b, int c) { return a + 3 * (b + 4 * c); };
  std::vector<int32_t> v(36, 0), mn(36, 0), mx(36, 0);
  for (int a = 0; a < n[0]; ++a)
    for (int b = 0; b < n[1]; ++b)
      for (int c = 0; c < n[2]; ++c) v[at(a, b, c)] = (a * 7 + b * 5 + c * 11) % 13 - 4;
  mn = mx = v;
  ASSERT_EQ(fillMarginSums(v, sizes, {}, 0), 1);
  (void)fillMarginMinima(mn, sizes, {}, 0);
  (void)fillMarginMaxima(mx, sizes, {}, 0);
  for (int a = 0; a <= n[0]; ++a) {
    for (int b = 0; b <= n[1]; ++b) {
      for (int c = 0; c <= n[2]; ++c) {
        int32_t sum = 0, lo = 1 << 30, hi = -(1 << 30);
        for (int x = 0; x < n[0]; ++x) {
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
        SCOPED_TRACE(testing::Message() << a << "," << b << "," << c);
        EXPECT_EQ(v[at(a, b, c)], sum);
        EXPECT_EQ(mn[at(a, b, c)], lo);
        EXPECT_EQ(mx[at(a, b, c)], hi);
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
