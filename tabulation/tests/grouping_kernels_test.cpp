// Counting and grouping by code, run numbers, the alignment of two sorted
// key lists, round bin widths, and gathering and scattering through an index.

#include "tabulation/grouping_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "matrix/ordering/indexed_comparator.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "tabulation/index_merge.h"
#include "tabulation/merge_plans.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kInf;
using testing::ThreadErrorFixture;

TEST(CountCodes, CountsThroughAnIndexAndSkipsForeignCodes) {
  std::vector<int32_t> counts(3, -1);
  EXPECT_EQ(countCodes(1, counts.data(), 17, nullptr, nullptr), 17);  // codes not read
  EXPECT_EQ(counts[0], 17);
  EXPECT_EQ(countCodes(0, counts.data(), 5, nullptr, nullptr), 0);
  const std::vector<int32_t> codes{2, 0, 2, 7, -1, 1};
  EXPECT_EQ(countCodes(3, counts.data(), 6, codes.data(), nullptr), 6);
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 2}));
  const std::vector<int32_t> index{0, 0, 5};
  EXPECT_EQ(countCodes(3, counts.data(), 3, codes.data(), index.data()), 3);
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2}));
}

class GroupByCode : public ThreadErrorFixture {};

TEST_F(GroupByCode, StableByCodeWithTheCountsKept) {
  const std::vector<int32_t> codes{1, 0, 1, 0};
  std::vector<int32_t> counts{2, 2};
  std::vector<int32_t> out(4, -1);
  ASSERT_TRUE(groupByCode(4, out.data(), nullptr, codes.data(), nullptr, 2, counts.data()));
  EXPECT_EQ(out, (std::vector<int32_t>{1, 3, 0, 2}));
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 2}));

  // Source entries and codes both through index arrays; an empty code.
  const std::vector<int32_t> source{40, 41, 42, 43};
  const std::vector<int32_t> codeIndex{3, 2, 1, 0};  // codes 0, 1, 0, 1
  std::vector<int32_t> three{2, 0, 2};
  const std::vector<int32_t> wide{0, 2, 0, 2};
  ASSERT_TRUE(groupByCode(4, out.data(), source.data(), wide.data(), codeIndex.data(), 3, three.data()));
  EXPECT_EQ(out, (std::vector<int32_t>{41, 43, 40, 42}));
  EXPECT_EQ(three, (std::vector<int32_t>{2, 0, 2}));

  ASSERT_TRUE(groupByCode(4, out.data(), source.data(), nullptr, nullptr, 1, nullptr));
  EXPECT_EQ(out, source);
  ASSERT_TRUE(groupByCode(4, out.data(), nullptr, nullptr, nullptr, 1, nullptr));
  EXPECT_EQ(out, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(GroupByCode, CountsThatDoNotFitTheCodesAreRefusedWithinBounds) {
  const std::vector<int32_t> codes{1, 1, 1, 0};
  struct Case {
    const char* what;
    std::vector<int32_t> codes;
    std::vector<int32_t> counts;
  };
  const Case cases[] = {
      {"one code too many for its count", {1, 1, 1, 0}, {2, 2}},
      {"counts summing past n", {1, 0, 1, 0}, {2, 3}},
      {"a negative count", {1, 0, 1, 0}, {-1, 5}},
      {"a code outside the groups", {1, 0, 2, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    // One guard slot past the end must stay untouched.
    std::vector<int32_t> out(5, -1);
    std::vector<int32_t> counts = c.counts;
    EXPECT_FALSE(groupByCode(4, out.data(), nullptr, c.codes.data(), nullptr, 2, counts.data()));
    EXPECT_THAT(0, HasPendingError(500));
    EXPECT_EQ(out[4], -1);
    EXPECT_EQ(counts, c.counts);
  }
}

TEST(AssignRunNumbers, SetAddOrAppendADigitPerRun) {
  const std::vector<int8_t> levels{0, 1, 1};  // runs {0, 1} and {2}
  std::vector<double> values{4, 4, 7};
  assignRunNumbers(3, values.data(), nullptr, levels.data(), nullptr, 0.0, 1.0, 10, 0);
  EXPECT_EQ(values, (std::vector<double>{40, 40, 71}));

  // v_k = a*b + k*b with a = 2, b = 3: 6, 9, 12 over three runs at level 0;
  // at level 1 the runs {0, 1, 2} and {3} only.
  const std::vector<int8_t> two{0, 1, 2, 2};
  std::vector<double> set(4, -1.0);
  assignRunNumbers(4, set.data(), nullptr, two.data(), nullptr, 2.0, 3.0, 0, 0);
  EXPECT_EQ(set, (std::vector<double>{6, 6, 9, 12}));
  assignRunNumbers(4, set.data(), nullptr, two.data(), nullptr, 2.0, 3.0, 1, 1);
  EXPECT_EQ(set, (std::vector<double>{12, 12, 15, 21}));

  // Through an index and a map: entry i is values[map[index[i]]].
  const std::vector<int32_t> index{2, 0, 1};
  const std::vector<int32_t> map{1, 2, 0};
  std::vector<double> mapped(3, 0.0);
  assignRunNumbers(3, mapped.data(), map.data(), levels.data(), index.data(), 0.0, 1.0, 0, 0);
  // positions 0, 1 (entries 2, 0 -> slots 0, 1) get 0; position 2 (entry 1 -> slot 2) gets 1.
  EXPECT_EQ(mapped, (std::vector<double>{0, 0, 1}));

  const std::vector<int32_t> lengths{2, 1};
  std::vector<double> byLength{4, 4, 7};
  assignRunNumbersByLengths(2, byLength.data(), nullptr, lengths.data(), nullptr, 0.0, 1.0, 10);
  EXPECT_EQ(byLength, (std::vector<double>{40, 40, 71}));
}

// Compares two integer key arrays; the out flags report negative (missing) keys.
class KeyComparator final : public IIndexedComparator {
 public:
  KeyComparator(std::vector<int32_t> left, std::vector<int32_t> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  int32_t compare(int32_t i, int32_t j, int32_t, bool& outLeft, bool& outRight) override {
    const int32_t a = left_[static_cast<size_t>(i)];
    const int32_t b = right_[static_cast<size_t>(j)];
    outLeft = a < 0;
    outRight = b < 0;
    return (a > b) - (a < b);
  }

 private:
  std::vector<int32_t> left_;
  std::vector<int32_t> right_;
};

TEST(MergeAlignment, AlignsTwoSortedKeyLists) {
  KeyComparator keys({1, 2, 4}, {2, 3});
  std::vector<uint8_t> codes(5, 0);
  EXPECT_EQ(mergeAlignment(codes.data(), keys, 3, nullptr, nullptr, 2, nullptr, nullptr, 0), 4);
  EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + 4), (std::vector<uint8_t>{1, 3, 2, 1}));
  // One side empty: every run of the other.
  EXPECT_EQ(mergeAlignment(codes.data(), keys, 0, nullptr, nullptr, 2, nullptr, nullptr, 0), 2);
  EXPECT_EQ(codes[0], 2);
  EXPECT_EQ(codes[1], 2);
}

TEST(MergePlans, AlignTwoSortedKeyLists) {
  KeyComparator keys({1, 2, 4}, {2, 3});
  std::vector<uint8_t> store(5, 0);
  ByteVector plan = ByteVector::overData(store.data(), 5);
  EXPECT_EQ(mergePlanOfViews(plan, keys, 3, nullptr, nullptr, 2, nullptr, nullptr, 0), 4);
  EXPECT_EQ(std::vector<uint8_t>(store.begin(), store.begin() + 4), (std::vector<uint8_t>{1, 3, 2, 1}));

  // Through index lists and runs: left rows {0, 1} form one run closed with
  // the top bit set; right rows are read through an index; a missing key
  // adds 0x80.
  KeyComparator runs({5, 5, 7, -1}, {-1, 7, 5});
  std::vector<int32_t> leftIdx{3, 0, 1, 2};  // keys -1, 5, 5, 7
  std::vector<uint8_t> leftBreaks{1, 0, 0x81, 1};
  std::vector<int32_t> rightIdx{0, 2, 1};  // keys -1, 5, 7
  const IntVector li = IntVector::overData(leftIdx.data(), 4);
  const IntVector ri = IntVector::overData(rightIdx.data(), 3);
  const ByteVector lb = ByteVector::overData(leftBreaks.data(), 4);
  store.assign(7, 0);
  plan = ByteVector::overData(store.data(), 7);
  EXPECT_EQ(mergePlanOfViews(plan, runs, 4, &li, &lb, 3, &ri, nullptr, 0), 3);
  EXPECT_EQ(std::vector<uint8_t>(store.begin(), store.begin() + 3),
            (std::vector<uint8_t>{3 | 0x80, 3 | 0x40, 3}));
}

TEST(NiceBinWidth, RoundWidthsWithinTheBinLimit) {
  struct Case {
    const char* what;
    double low, high;
    int32_t maxBins;
    double p;
    int32_t q;
    double r;
    int32_t bins;
  };
  // Each expected width is checked by hand: it covers the range in at most
  // maxBins bins, and the next smaller width of the series 1, 2, 2.5, 5
  // times a power of ten would need more.
  const Case cases[] = {
      {"[0, 100] in 10: width 20", 0, 100, 10, 2, 1, 0, 6},
      {"[0, 100] in 11: width 10", 0, 100, 11, 1, 1, 0, 11},
      {"[0, 100] in 5: width 25", 0, 100, 5, 0.25, 2, 0, 5},
      {"[-7, 23] in 4: width 10 from bin -1", -7, 23, 4, 1, 1, -1, 4},
      {"[0, 0.01] in 10: width 0.002", 0, 0.01, 10, 2, -3, 0, 6},
      {"[-1e308, 1e308] overflows: width 2.5e307", -1e308, 1e308, 10, 0.25, 308, -4, 9},
      {"one bin asked", 3, 9, 1, 0, 0, 0, 1},
      {"empty range", 4, 4, 10, 0, 0, 0, 1},
      {"NA bound", NA, 9, 10, 0, 0, 0, 1},
      {"infinite bound", 0, kInf, 10, 0, 0, 0, 1},
      {"reversed bounds", 9, 3, 10, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t bins = -1;
    double p = -1;
    int32_t q = -1;
    double r = -1;
    niceBinWidth(bins, p, q, r, c.maxBins, c.low, c.high);
    EXPECT_EQ(p, c.p);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(bins, c.bins);
  }
}

TEST(GatherScatter, DoublesAndFixedWidthTexts) {
  const std::vector<double> src{10, 11, 12, 13};
  const std::vector<int32_t> index{3, 1, 2};
  std::vector<double> gathered(3, 0.0);
  gatherDoubles(gathered.data(), src.data(), index.data(), 3);
  EXPECT_EQ(gathered, (std::vector<double>{13, 11, 12}));
  std::vector<double> scattered(4, 0.0);
  scatterDoubles(scattered.data(), gathered.data(), index.data(), 3);
  EXPECT_EQ(scattered, (std::vector<double>{0, 11, 12, 13}));

  // Width 4: "ab" with garbage behind its NUL, "wxyz" without a NUL.
  const char texts[] =
      "ab\0Q"
      "cd\0\0"
      "wxyz";
  const std::vector<int32_t> pick{2, 0};
  char out[8];
  std::memset(out, '#', sizeof out);
  gatherTexts(out, texts, pick.data(), 2, 4);
  EXPECT_EQ(std::string(out, 8), std::string("wxyzab\0\0", 8));
  char back[12];
  std::memset(back, '#', sizeof back);
  const std::vector<int32_t> where{0, 2};
  scatterTexts(back, texts, where.data(), 2, 4);  // byte for byte, garbage included
  EXPECT_EQ(std::string(back, 12), std::string("ab\0Q####cd\0\0", 12));
}

}  // namespace
}  // namespace tamrix
