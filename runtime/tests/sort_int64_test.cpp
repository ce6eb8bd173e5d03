/*
 * Sorts 64-bit keys with the block quicksort and compares each result with std::sort, on short
 * hand-written inputs and on five generated shapes at several lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "matrix/ordering/sort_kernels.h"

namespace tamrix {
namespace {

// The sort of the engine and the side libraries over 64-bit keys (record
// positions).
TEST(SortInt64, AgreesWithTheStandardSortOnAwkwardInputs) {
  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::vector<std::vector<int64_t>> inputs = {{}, {5}, {2, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}};
  for (int32_t n : {7, 8, 9, 100, 5000}) {
    std::vector<int64_t> ascending(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) ascending[static_cast<size_t>(i)] = i;
    std::vector<int64_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<int64_t> organ = ascending;
    // Keys rise, then fall: n = 7 gives 0 1 2 6 5 4 3.
    std::reverse(organ.begin() + n / 2, organ.end());
    std::vector<int64_t> few(static_cast<size_t>(n));
    std::vector<int64_t> wide(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // At most three distinct keys, so partitioning has to cope with many equal ones.
      few[static_cast<size_t>(i)] = static_cast<int64_t>(random() % 3);
      wide[static_cast<size_t>(i)] = static_cast<int64_t>(random());
    }
    // With both limits present, a comparison by subtraction would overflow.
    wide.front() = std::numeric_limits<int64_t>::min();
    wide.back() = std::numeric_limits<int64_t>::max();
    for (auto* v : {&ascending, &descending, &organ, &few, &wide}) inputs.push_back(*v);
  }
  for (const std::vector<int64_t>& input : inputs) {
    SCOPED_TRACE(input.size());
    std::vector<int64_t> sorted = input;
    sortkernels::quicksortInBlocks(sorted.data(), static_cast<int32_t>(sorted.size()), std::less<int64_t>());
    std::vector<int64_t> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
}

}  // namespace
}  // namespace tamrix
