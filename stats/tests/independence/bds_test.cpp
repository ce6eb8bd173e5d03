// The BDS pair counts and statistics: both counting variants against a
// pair-by-pair count, the variant choice, the epsilon rules and the
// statistics against values computed from the definitions by
// tests/data/make_bds_reference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/ordering/value_sort.h"
#include "matrix/storage/storage_block.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/independence/bds_pair_counts.h"
#include "stats/independence/bds_statistics.h"

namespace tamrix {
namespace {

// Builds the identity permutation 0..n-1 and sorts it by the values of x, leaving x itself in
// place. The tests read idx.front() as the position of the smallest value and idx.back() as that
// of the largest. The counting and epsilon calls take x and this order together, so both must come
// from the same series.
std::vector<int32_t> ascending(const std::vector<double>& x) {
  std::vector<int32_t> idx(x.size());
  std::iota(idx.begin(), idx.end(), 0);
  sortIndicesByValue(static_cast<int32_t>(x.size()), idx.data(), x.data(), 0);
  return idx;
}

// The counts straight from their definitions.
BdsPairCounts naiveCounts(const std::vector<double>& x, int32_t maxDimension, double eps) {
  const int32_t n = static_cast<int32_t>(x.size());
  // The comparison is inclusive: a difference equal to eps counts as close. With eps 0 this still
  // accepts tied values, which the tied and constant cases depend on.
  auto close = [&](int32_t s, int32_t t) { return std::abs(x[size_t(s)] - x[size_t(t)]) <= eps; };
  BdsPairCounts out;
  for (int32_t s = 0; s < n; ++s) {
    // d counts the neighbours of s over all t, including t == s, so it is at least 1 for finite
    // values. s1 and s2 therefore run over ordered pairs with the diagonal: a constant series of n
    // points gives s1 = n * n and s2 = n * n * n.
    double d = 0;
    for (int32_t t = 0; t < n; ++t) d += close(s, t) ? 1 : 0;
    out.s1 += d;
    out.s2 += d * d;
  }
  // Counts unordered pairs of histories, s < t, whose m successive points are close one by one. A
  // start is valid only while start + m <= length, so length 5 and m = 2 leave the starts 0..3 and
  // at most 6 pairs.
  auto histories = [&](int32_t m, int32_t length) {
    double total = 0;
    for (int32_t s = 0; s + m <= length; ++s) {
      for (int32_t t = s + 1; t + m <= length; ++t) {
        bool all = true;
        for (int32_t i = 0; i < m && all; ++i) all = close(s + i, t + i);
        total += all ? 1 : 0;
      }
    }
    return total;
  };
  // Sets the layout the tests index by: first one count per dimension 1..M over the full series,
  // then M single-point counts over the first n, n - 1, ..., n - M + 1 points. Elements 0 and M
  // are thus the same number.
  for (int32_t m = 1; m <= maxDimension; ++m) out.counts.push_back(histories(m, n));
  for (int32_t r = 0; r < maxDimension; ++r) out.counts.push_back(histories(1, n - r));
  return out;
}

// An allocator whose every request fails as the block heap's does: an error
// pending and no memory.
class FailingAllocator final : public IAllocator {
 public:
  // Counts the request and leaves the error pending besides returning null, so a caller that
  // recovers has to clear the thread's error as well as test the pointer.
  void* allocate(int32_t) override {
    ++calls;
    threadErrorSet(kOutOfMemory);
    return nullptr;
  }
  // Nothing was ever handed out, so there is nothing to release.
  void free(void*) override {}
  int32_t calls = 0;
  static constexpr int32_t kOutOfMemory = 2;
};

TEST(BdsPairCounts, BothVariantsMatchThePairByPairCount) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> normal;
  struct Case {
    const char* name;
    std::vector<double> x;
    double eps;
  };
  std::vector<Case> cases;
  {
    std::vector<double> x(100);
    for (double& v : x) v = normal(rng);
    cases.push_back({"random", x, 0.6});
  }
  {
    std::vector<double> x(100);
    // Rounding down to whole numbers makes many exact ties. An epsilon of 0 then accepts only
    // ties, and 1.0 falls exactly on the distance between neighbouring values, where < and <= give
    // different counts.
    for (double& v : x) v = std::floor(normal(rng) * 2);
    cases.push_back({"tied at epsilon 0", x, 0.0});
    cases.push_back({"tied", x, 1.0});
  }
  cases.push_back({"constant", std::vector<double>(100, 3.5), 0.0});
  {
    // Neither 70 nor 100 is a multiple of 32, so the series end inside a 32-bit word.
    std::vector<double> x(70);
    for (double& v : x) v = normal(rng);
    cases.push_back({"wide epsilon", x, 2.5});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int32_t> idx = ascending(c.x);
    const BdsPairCounts expected = naiveCounts(c.x, 6, c.eps);
    BdsPairCounts rows;
    BdsPairCounts ring;
    ASSERT_TRUE(bdsCountPairs(c.x, idx, 6, c.eps, kBdsRowBudget, rows));
    // Same input with a budget of 0, which leaves no room for bit rows and so forces the other
    // variant.
    ASSERT_TRUE(bdsCountPairs(c.x, idx, 6, c.eps, 0, ring));
    // Exact equality is right here: the sums are whole numbers far below 2^53, so doubles hold
    // them without rounding in whatever order they are added.
    EXPECT_EQ(rows.s1, expected.s1);
    EXPECT_EQ(rows.s2, expected.s2);
    EXPECT_EQ(ring.s1, expected.s1);
    EXPECT_EQ(ring.s2, expected.s2);
    for (size_t i = 0; i < expected.counts.size(); ++i) {
      SCOPED_TRACE("element " + std::to_string(i));
      EXPECT_EQ(rows.counts[i], expected.counts[i]);
      EXPECT_EQ(ring.counts[i], expected.counts[i]);
    }
  }
}

TEST(BdsPairCounts, ConstantSeriesHasEveryPairClose) {
  const std::vector<double> x(40, 1.0);
  BdsPairCounts out;
  ASSERT_TRUE(bdsCountPairs(x, ascending(x), 4, 0.0, kBdsRowBudget, out));
  EXPECT_EQ(out.s1, 40.0 * 40);
  EXPECT_EQ(out.s2, 40.0 * 40 * 40);
  // A series of 40 has 40 - m + 1 histories of length m, and all pairs of them are close. For m =
  // 4 that is 37 * 36 / 2 = 666.
  for (int32_t m = 1; m <= 4; ++m) EXPECT_EQ(out.counts[size_t(m - 1)], (40.0 - m + 1) * (40 - m) / 2);
}

TEST(BdsPairCounts, VariantChoiceFollowsTheBudget) {
  // The test's budget holds n + M up to 32,768; a budget scaled down by
  // 2^10 moves the edge to 1,024 without building the large rows.
  EXPECT_TRUE(bdsUsesBitRows(32768 - 6, 6, kBdsRowBudget));
  EXPECT_FALSE(bdsUsesBitRows(32769 - 6, 6, kBdsRowBudget));
  // The budget grows with the square of n + M, so dividing it by 2^10 divides the edge by 2^5:
  // 32,768 / 32 = 1,024.
  EXPECT_TRUE(bdsUsesBitRows(1024 - 4, 4, kBdsRowBudget >> 10));
  EXPECT_FALSE(bdsUsesBitRows(1025 - 4, 4, kBdsRowBudget >> 10));
}

TEST(BdsPairCounts, FailedRowAllocationFallsBackToTheRingWithTheErrorCleared) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u;
  std::vector<double> x(90);
  for (double& v : x) v = u(rng);
  const std::vector<int32_t> idx = ascending(x);
  FailingAllocator failing;
  BdsPairCounts fallback;
  ASSERT_TRUE(bdsCountPairs(x, idx, 5, 0.2, kBdsRowBudget, fallback, &failing));
  // A single request shows that the bit rows were tried first, that the failure was not retried,
  // and that the fallback asks this allocator for nothing.
  EXPECT_EQ(failing.calls, 1);
  // The call reported success, so an error left pending would be blamed on whatever runs next on
  // this thread.
  EXPECT_FALSE(threadErrorPending());
  const BdsPairCounts expected = naiveCounts(x, 5, 0.2);
  EXPECT_EQ(fallback.counts, expected.counts);
}

TEST(BdsPairCounts, CopyBitRangeShiftsAndClearsTheTail) {
  const uint32_t source[3] = {0xF0F0F0F0u, 0x12345678u, 0xFFFFFFFFu};
  struct Case {
    int32_t first, count, words;
    uint32_t w0, w1;
  };
  // Bit 0 is the lowest bit of the first word. For 28+40 the top four bits of word 0 (0xF) become
  // the lowest, word 1 follows shifted left by four to give 0x2345678F, and the remaining 8 bits
  // are 0x1 from word 1 and 0xF from word 2, giving 0xF1.
  const Case cases[] = {
      {0, 32, 1, 0xF0F0F0F0u, 0},     {4, 8, 1, 0x0Fu, 0}, {28, 40, 2, 0x2345678Fu, 0xF1u},
      {32, 33, 2, 0x12345678u, 0x1u}, {1, 1, 1, 0x0u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    // Filled with a nonzero pattern so that tail bits the copy fails to clear show up in the
    // comparison.
    uint32_t out[3] = {0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu};
    // The return value is the number of words written, count / 32 rounded up: 8 bits give 1, 33
    // and 40 give 2.
    EXPECT_EQ(copyBitRange(out, source, c.first, c.count), c.words);
    EXPECT_EQ(out[0], c.w0);
    // For one-word cases w1 is only a filler, so the second word is compared only when the copy
    // covers it.
    if (c.words > 1) {
      EXPECT_EQ(out[1], c.w1);
    }
  }
}

struct Reference {
  std::vector<double> x;
  double eps = 0;
  double s1 = 0, s2 = 0;
  std::vector<double> counts;
  std::vector<std::vector<double>> rows;  // m W s z prob
};

// Each line is a keyword followed by numbers, and a line with no known keyword is a table row. If
// the file can't be opened the loop never runs and an empty Reference comes back, which the size
// checks in the test catch.
Reference readBdsReference() {
  Reference ref;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/bds_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    std::vector<double> values;
    for (double v; words >> v;) values.push_back(v);
    if (head == "x")
      ref.x = values;
    else if (head == "eps")
      ref.eps = values.at(0);
    else if (head == "s1")
      ref.s1 = values.at(0);
    else if (head == "s2")
      ref.s2 = values.at(0);
    else if (head == "counts")
      ref.counts = values;
    else {
      // The first word of a table row is m itself, already consumed as the head, so it is put back
      // in front to keep the columns in order.
      values.insert(values.begin(), std::stod(head));
      ref.rows.push_back(values);
    }
  }
  return ref;
}

TEST(BdsStatistics, AgreeWithTheDefinitionsAtAFixedEpsilon) {
  const Reference ref = readBdsReference();
  // These checks must stop the test, since the loop below indexes four rows without looking at the
  // size.
  ASSERT_EQ(ref.x.size(), 60u);
  ASSERT_EQ(ref.rows.size(), 4u);
  BdsComputation run;
  ASSERT_TRUE(computeBds(ref.x, ascending(ref.x), 5, bdsmethod::kFixedValue, ref.eps, kBdsRowBudget, run));
  EXPECT_EQ(run.epsilon, ref.eps);
  EXPECT_EQ(run.counts.s1, ref.s1);
  EXPECT_EQ(run.counts.s2, ref.s2);
  EXPECT_EQ(run.counts.counts, ref.counts);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("m = " + std::to_string(i + 2));
    const auto& r = ref.rows[i];
    // The statistics lie in blocks of one value per dimension 2..5: W at i, s at i + 4, z at i +
    // 8. Column 0 of the reference row is m, hence the shift by one.
    EXPECT_NEAR(run.statistics[i], r[1], 1e-14);
    EXPECT_NEAR(run.statistics[i + 4], r[2], 1e-14);
    EXPECT_NEAR(run.statistics[i + 8], r[3], 1e-10);
  }
}

TEST(BdsStatistics, ConstantSeriesHasNoZ) {
  const std::vector<double> x(30, 2.0);
  BdsComputation run;
  ASSERT_TRUE(computeBds(x, ascending(x), 3, bdsmethod::kFixedValue, 0.0, kBdsRowBudget, run));
  // Maximum dimension 3 leaves m = 2 and 3, so the blocks are two wide. With every pair close W
  // vanishes and s is exactly 0, so z has no defined quotient and must be NA.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(run.statistics[i], 0.0, 1e-15);
    EXPECT_EQ(run.statistics[i + 2], 0.0);
    EXPECT_TRUE(isNA(run.statistics[i + 4]));
  }
}

TEST(BdsEpsilon, RulesOfTheMethods) {
  const std::vector<double> x = {4, 1, 3, 2, 5};
  const std::vector<int32_t> idx = ascending(x);
  EXPECT_DOUBLE_EQ(bdsEpsilon(bdsmethod::kFixedValue, 0.3, x, idx), 0.3);
  // The values span 1 to 5, so half the range is 0.5 * 4 = 2.
  EXPECT_DOUBLE_EQ(bdsEpsilon(bdsmethod::kFractionOfRange, 0.5, x, idx), 2.0);
  // Population standard deviation of 1..5 is sqrt(2).
  EXPECT_DOUBLE_EQ(bdsEpsilon(bdsmethod::kStandardDeviations, 2.0, x, idx), 2 * std::sqrt(2.0));
  EXPECT_EQ(bdsEpsilon(0, 1.0, x, idx), 0.0);
}

TEST(BdsEpsilon, PairFractionSearchHitsItsShare) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> normal;
  std::vector<double> x(400);
  for (double& v : x) v = normal(rng);
  const std::vector<int32_t> idx = ascending(x);
  // 79,800 pairs: a share of 0.1 asks for 7,980 of them, while 1e-6 asks for about 0.08, less than
  // one pair.
  const double pairs = 400.0 * 399 / 2;
  for (const double share : {0.1, 0.35, 0.7, 0.9}) {
    SCOPED_TRACE(share);
    const double eps = bdsEpsilon(bdsmethod::kFractionOfPairs, share, x, idx);
    EXPECT_NEAR(static_cast<double>(bdsPairsWithin(x, idx, eps)) / pairs, share, kBdsPairShareTolerance);
    // Checks the pair counter too, so the share test above can't pass on a wrong count.
    EXPECT_EQ(static_cast<double>(bdsPairsWithin(x, idx, eps)), naiveCounts(x, 1, eps).counts[0]);
  }
  // Too small a share for one pair, and every pair.
  EXPECT_EQ(bdsEpsilonForPairFraction(x, idx, 1e-6), 0.0);
  // The largest distance in the series is last minus first in sorted order, the smallest epsilon
  // that takes in every pair.
  EXPECT_EQ(bdsEpsilonForPairFraction(x, idx, 1.0), x[size_t(idx.back())] - x[size_t(idx.front())]);
}

}  // namespace
}  // namespace tamrix
