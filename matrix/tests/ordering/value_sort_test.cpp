// The index sort by value at its edges: empty and single arrays, the
// insertion-only size and the first partitioned one, ties in both
// directions, and index arrays that are not a permutation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "matrix/ordering/value_sort.h"

namespace tamrix {
namespace {

bool ascendsBy(const std::vector<int32_t>& idx, const std::vector<double>& v) {
  for (size_t i = 1; i < idx.size(); ++i) {
    if (v[size_t(idx[i])] < v[size_t(idx[i - 1])]) return false;
  }
  return true;
}

TEST(SortIndicesByValue, EmptyAndSingleArraysStayAsTheyAre) {
  const std::vector<double> v = {3.0, 1.0};
  int32_t none = 77;
  sortIndicesByValue(0, &none, v.data(), 0);
  EXPECT_EQ(none, 77);
  int32_t one = 0;
  sortIndicesByValue(1, &one, v.data(), 1);
  EXPECT_EQ(one, 0);
}

TEST(SortIndicesByValue, SortsAroundTheInsertionSize) {
  std::mt19937_64 rng(25);
  std::uniform_int_distribution<int32_t> few(0, 4);
  for (const int32_t n : {2, 15, 16, 17, 18, 33, 1000}) {
    SCOPED_TRACE(n);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = few(rng);
    std::vector<int32_t> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    sortIndicesByValue(n, idx.data(), v.data(), 0);
    EXPECT_TRUE(ascendsBy(idx, v));
    std::vector<int32_t> seen = idx;
    std::sort(seen.begin(), seen.end());
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(seen[size_t(i)], i);
  }
}

TEST(SortIndicesByValue, InsertionKeepsTiesInOrderAndDescendingReversesThem) {
  // Sixteen entries are sorted by insertion alone, which moves an entry only
  // past strictly greater values.
  std::vector<double> v(16);
  for (size_t i = 0; i < v.size(); ++i) v[i] = double(i % 3);
  std::vector<int32_t> up(16);
  std::iota(up.begin(), up.end(), 0);
  sortIndicesByValue(16, up.data(), v.data(), 0);
  std::vector<int32_t> stable(16);
  std::iota(stable.begin(), stable.end(), 0);
  std::stable_sort(stable.begin(), stable.end(),
                   [&](int32_t a, int32_t b) { return v[size_t(a)] < v[size_t(b)]; });
  EXPECT_EQ(up, stable);

  // Descending is the ascending order reversed, ties included, at any size.
  for (const int32_t n : {16, 17, 200}) {
    SCOPED_TRACE(n);
    std::vector<double> w(static_cast<size_t>(n));
    for (size_t i = 0; i < w.size(); ++i) w[i] = double((i * 7) % 4);
    std::vector<int32_t> a(static_cast<size_t>(n));
    std::iota(a.begin(), a.end(), 0);
    std::vector<int32_t> d = a;
    sortIndicesByValue(n, a.data(), w.data(), 0);
    sortIndicesByValue(n, d.data(), w.data(), 1);
    std::reverse(a.begin(), a.end());
    EXPECT_EQ(d, a);
  }
}

TEST(SortIndicesByValue, IndicesNeedNotBeAPermutation) {
  const std::vector<double> v = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  std::vector<int32_t> idx = {2, 9, 2, 5, 0};
  sortIndicesByValue(5, idx.data(), v.data(), 0);
  EXPECT_EQ(idx, (std::vector<int32_t>{9, 5, 2, 2, 0}));
}

}  // namespace
}  // namespace tamrix
