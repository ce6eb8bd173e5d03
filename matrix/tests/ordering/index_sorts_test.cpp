/*
 * Runs the in-place sorting, selection, grouping and shuffling routines and compares the outcome
 * with the standard library on random data or with small cases worked by hand. Arrays are passed
 * as raw pointers or through views over local vectors, and the result is read back from those same
 * vectors. Where ties leave several right answers, the checks compare keys by position, after
 * isPermutation has shown that no index was lost or doubled. The grouping routines share one
 * convention: a nonzero byte or a set bit at a position ends a group there, and
 * kRefineExistingGroups makes a later pass sort inside the groups an earlier pass marked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "stats/random/knuth_generator.h"

namespace tamrix {
namespace {

// Gives 0 .. n - 1, the starting list for the index sorts; n = 0 gives an empty list.
std::vector<int32_t> identityOrder(int32_t n) {
  std::vector<int32_t> idx(static_cast<size_t>(n));
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}

// Takes the list by value, so sorting it here leaves the caller's order intact for the checks that
// follow. A doubled index shows up at once: {2, 0, 2} sorts to {0, 2, 2}, which differs from {0,
// 1, 2}.
bool isPermutation(std::vector<int32_t> idx) {
  std::sort(idx.begin(), idx.end());
  return idx == identityOrder(static_cast<int32_t>(idx.size()));
}

// Sizes around the insertion cut-off and well past it.
const int32_t kSizes[] = {0, 1, 2, 3, 16, 17, 18, 33, 100, 1000, 20000};

TEST(SortInts, MatchesTheStandardSortWithTies) {
  std::mt19937 rng(11);
  for (const int32_t n : kSizes) {
    // Spread 3 allows only the seven values -3 .. 3, so long arrays are nearly all ties; the wide
    // spread makes ties rare.
    for (const int32_t spread : {3, 1000000}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " spread " << spread);
      std::uniform_int_distribution<int32_t> value(-spread, spread);
      std::vector<int32_t> a(static_cast<size_t>(n));
      for (auto& v : a) v = value(rng);
      std::vector<int32_t> expected = a;
      std::sort(expected.begin(), expected.end());
      sortInts(n, a.data(), 0);
      EXPECT_EQ(a, expected);
      // The second sort starts from the ascending result, so it also covers input that is already
      // in order. Reversing the expected array is enough because equal integers cannot be told
      // apart.
      sortInts(n, a.data(), 1);
      std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(a, expected);
    }
  }
}

TEST(SortInts, SmallCases) {
  std::vector<int32_t> a{3, 1, 2};
  sortInts(3, a.data(), 1);
  EXPECT_EQ(a, (std::vector<int32_t>{3, 2, 1}));
  std::vector<int32_t> down(100);
  // Fully reversed input: 100, 99, .., 1.
  for (int32_t i = 0; i < 100; ++i) down[static_cast<size_t>(i)] = 100 - i;
  sortInts(100, down.data(), 0);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(down[static_cast<size_t>(i)], i + 1);
  // Both ends of the int32_t range, each twice. Comparing by subtraction would overflow here,
  // since INT32_MAX - INT32_MIN does not fit the type.
  std::vector<int32_t> extremes{INT32_MAX, INT32_MIN, 0, INT32_MIN, INT32_MAX};
  sortInts(5, extremes.data(), 0);
  EXPECT_EQ(extremes, (std::vector<int32_t>{INT32_MIN, INT32_MIN, 0, INT32_MAX, INT32_MAX}));
}

// Ties may come out in any order: the keys at each position are compared with those of the stable
// sort, not the indices.
TEST(SortIndicesByStridedValue, KeysComeOutAsTheStableSortOrdersThem) {
  std::mt19937 rng(5);
  for (const int32_t n : kSizes) {
    for (const int32_t stride : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " stride " << stride);
      std::uniform_int_distribution<int32_t> value(0, n / 4 + 1);  // many ties
      // The slots between strided keys hold -1, below every real key, so a read that ignored the
      // stride would disturb the order. The one extra element keeps the buffer non-empty when n is
      // 0.
      std::vector<double> data(static_cast<size_t>(n * stride + 1), -1.0);
      for (int32_t i = 0; i < n; ++i) data[static_cast<size_t>(i * stride)] = 0.5 * value(rng);
      const DblVector v = DblVector::overData(data.data(), n, stride);
      std::vector<int32_t> idx = identityOrder(n);
      std::vector<int32_t> expected = idx;
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t i, int32_t j) { return v[i] < v[j]; });
      sortIndicesByStridedValue(n, idx.data(), v, 0);
      ASSERT_TRUE(isPermutation(idx));
      for (int32_t p = 0; p < n; ++p) {
        EXPECT_EQ(v[idx[static_cast<size_t>(p)]], v[expected[static_cast<size_t>(p)]]) << "position " << p;
      }
      sortIndicesByStridedValue(n, idx.data(), v, 1);
      for (int32_t p = 1; p < n; ++p)
        EXPECT_GE(v[idx[static_cast<size_t>(p - 1)]], v[idx[static_cast<size_t>(p)]]);
    }
  }
}

TEST(SortIndicesByStridedValue, NaNValuesNeitherCrashNorLoseIndices) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> data(5000);
  // About three values in ten are NaN and the rest are whole numbers 0 .. 9. Comparisons with NaN
  // are false, so no order is defined for the result; the test asks only that the list is still a
  // permutation.
  for (auto& x : data) x = u(rng) < 0.3 ? std::numeric_limits<double>::quiet_NaN() : std::floor(10 * u(rng));
  std::vector<int32_t> idx = identityOrder(5000);
  sortIndicesByStridedValue(5000, idx.data(), DblVector::overData(data.data(), 5000), 0);
  EXPECT_TRUE(isPermutation(idx));
}

TEST(SortIndicesByText, FollowsTheUserLocaleAndReverses) {
  // The accented word is split into two literals because a hex escape runs on as long as hex
  // digits follow, and the c of "clair" is one.
  const std::vector<std::string> words{"banana",
                                       "Apple",
                                       "apple",
                                       "cherry",
                                       "\xE9"
                                       "clair",
                                       "Banana",
                                       "zeta"};
  const int32_t width = 8;
  // Each text sits in a cell of 8 bytes padded with zeros, so "banana" is followed by two zero
  // bytes. A word longer than the width would run into the next cell.
  std::string cells(words.size() * width, '\0');
  for (size_t k = 0; k < words.size(); ++k) cells.replace(k * width, words[k].size(), words[k]);
  const StrnVector v = StrnVector::overData(cells.data(), width, static_cast<int32_t>(words.size()));
  std::vector<int32_t> idx = identityOrder(static_cast<int32_t>(words.size()));
  sortIndicesByText(static_cast<int32_t>(idx.size()), idx.data(), v, 0);
  std::vector<std::string> sorted;
  for (int32_t k : idx) sorted.push_back(words[static_cast<size_t>(k)]);
  // Lower case before upper case at the last level; an accented letter
  // sorts with its base letter.
  EXPECT_EQ(sorted, (std::vector<std::string>{"apple", "Apple", "banana", "Banana", "cherry",
                                              "\xE9"
                                              "clair",
                                              "zeta"}));
  // No two words compare equal in the order above, so the descending result has a single right
  // answer and checking its two ends is enough to show the direction.
  sortIndicesByText(static_cast<int32_t>(idx.size()), idx.data(), v, 1);
  EXPECT_EQ(words[static_cast<size_t>(idx.front())], "zeta");
  EXPECT_EQ(words[static_cast<size_t>(idx.back())], "apple");
}

TEST(SelectSmallestIndices, AgreesWithNthElement) {
  std::mt19937 rng(8);
  for (const int32_t n : {1, 2, 5, 6, 7, 8, 50, 1001}) {
    std::uniform_int_distribution<int32_t> value(0, n / 3 + 1);
    std::vector<double> values(static_cast<size_t>(n));
    for (auto& x : values) x = value(rng);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (const int32_t k : {0, n / 2, n - 1}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " k " << k);
      std::vector<int32_t> idx = identityOrder(n);
      // Shuffling first makes list positions and indices differ, so mixing the two up would be
      // noticed.
      std::shuffle(idx.begin(), idx.end(), rng);
      selectSmallestIndices(n, idx.data(), values.data(), k);
      ASSERT_TRUE(isPermutation(idx));
      const double at = values[static_cast<size_t>(idx[static_cast<size_t>(k)])];
      // Compares the value and not the index, since several entries may tie for rank k.
      EXPECT_EQ(at, sorted[static_cast<size_t>(k)]);
      // Position k splits the list: nothing before it is larger and nothing after it is smaller.
      // The order within either side is left open.
      for (int32_t p = 0; p < n; ++p) {
        const double x = values[static_cast<size_t>(idx[static_cast<size_t>(p)])];
        if (p < k) {
          EXPECT_LE(x, at);
        } else if (p > k) {
          EXPECT_GE(x, at);
        }
      }
      // Lists of up to six entries must meet a stronger rule: positions 0 .. k are in ascending
      // order too. With n = 5 and k = 4 that means the whole list is sorted.
      if (n <= 6) {
        for (int32_t p = 1; p <= k; ++p) {
          EXPECT_LE(values[static_cast<size_t>(idx[static_cast<size_t>(p - 1)])],
                    values[static_cast<size_t>(idx[static_cast<size_t>(p)])]);
        }
      }
    }
  }
}

// Sorted, the keys read 3, 5, 5. Byte 1 ends the group of the 3, byte 0 lies inside the tied pair,
// and the last position gets 2. Only idx[0] is checked, because indices 0 and 2 tie.
TEST(RefineGroups, ByValueSortsEachGroupAndMarksItsBreaks) {
  const std::vector<double> values{5, 3, 5};
  std::vector<int32_t> idx{0, 1, 2};
  // The flags start out nonzero: without kRefineExistingGroups, old marks must be overwritten and
  // not taken for group ends.
  std::vector<uint8_t> flags(3, 9);
  EXPECT_EQ(refineGroupsByValue(3, idx.data(), flags.data(), values.data(), 0), 2);
  EXPECT_EQ(values[static_cast<size_t>(idx[0])], 3.0);
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 2}));

  // A second key inside the groups of the first: (a, b) pairs sort lexicographically.
  const std::vector<double> a{2, 1, 2, 1, 2};
  const std::vector<double> b{7, 9, 7, 8, 6};
  idx = identityOrder(5);
  flags.assign(5, 0);
  EXPECT_EQ(refineGroupsByValue(5, idx.data(), flags.data(), a.data(), 0), 2);
  // The first pass leaves a as 1, 1 | 2, 2, 2. Sorting b inside those groups gives the pairs
  // (1,8), (1,9), (2,6), (2,7), (2,7), four groups in all. New breaks are marked 1, while the
  // breaks already there move up by one: position 1 ends at 2 and the last position at 3.
  EXPECT_EQ(refineGroupsByValue(5, idx.data(), flags.data(), b.data(), kRefineExistingGroups), 4);
  std::vector<std::pair<double, double>> pairs;
  for (int32_t k : idx) pairs.emplace_back(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)]);
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 2, 1, 0, 3}));

  // NaN differs from everything, itself included.
  const std::vector<double> withNaN{std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::quiet_NaN()};
  idx = identityOrder(2);
  EXPECT_EQ(refineGroupsByValue(2, idx.data(), flags.data(), withNaN.data(), 0), 2);
}

TEST(RefineGroups, ByTextAndByIntegerKey) {
  char cells[] = "b\0a\0b\0";  // width 2: "b", "a", "b"
  const StrnVector texts = StrnVector::overData(cells, 2, 3);
  std::vector<int32_t> idx{0, 1, 2};
  std::vector<uint8_t> flags(3, 0);
  EXPECT_EQ(refineGroupsByText(3, idx.data(), flags.data(), texts, 0), 2);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 2}));

  std::vector<int32_t> key{4, 2, 4, 2, 9};
  std::vector<int32_t> order = identityOrder(5);
  IntVector list = IntVector::overData(order.data(), 5);
  // Starts with every bit set, so the pass must clear the bits inside groups. The check masks with
  // 0x1F and therefore looks at the five positions in use only.
  uint32_t word = 0xFFFFFFFFu;
  BitVector bounds;
  bounds.words = &word;
  bounds.bitCount = 5;
  // The sorted keys 2, 2, 4, 4, 9 form three groups, yet the result is 5, the length of the list;
  // this routine does not return the group count as the ones above do.
  EXPECT_EQ(refineGroupsByIntKey(list, bounds, IntVector::overData(key.data(), 5), 0), 5);
  std::vector<int32_t> keys;
  for (int32_t k : order) keys.push_back(key[static_cast<size_t>(k)]);
  EXPECT_EQ(keys, (std::vector<int32_t>{2, 2, 4, 4, 9}));
  EXPECT_EQ(word & 0x1Fu, 0b11010u) << "bits after positions 1, 3 and 4";
  // The existing groups hold equal keys, so a descending pass inside them changes no key. Sorting
  // across groups would have brought index 4, with key 9, to the front.
  EXPECT_EQ(refineGroupsByIntKey(list, bounds, IntVector::overData(key.data(), 5), 1 | kRefineExistingGroups),
            5);
  EXPECT_EQ(order[0] == 1 || order[0] == 3, true) << "descending only inside the groups";
}

TEST(GroupSorts, SortAndShuffleStayInsideTheirGroups) {
  std::vector<int32_t> idx{9, 3, 7, 1, 8, 2, 6};
  // The last group has no end mark at position 6; the end of the list closes it.
  std::vector<uint8_t> flagStore{0, 0, 1, 0, 1, 0, 0};  // groups 0-2, 3-4, 5-6
  const ByteVector flags = ByteVector::overData(flagStore.data(), 7);
  IntVector list = IntVector::overData(idx.data(), 7);
  sortIndexRunsByFlags(list, flags, 0);
  EXPECT_EQ(idx, (std::vector<int32_t>{3, 7, 9, 1, 8, 2, 6}));
  // Bits 2 and 4 describe the same three groups as the bytes above, so the descending sort only
  // turns each run around: 3, 7, 9 becomes 9, 7, 3.
  uint32_t word = (1u << 2) | (1u << 4);
  BitVector bounds;
  bounds.words = &word;
  bounds.bitCount = 7;
  sortWithinBitGroups(list, bounds, 1);
  EXPECT_EQ(idx, (std::vector<int32_t>{9, 7, 3, 8, 1, 6, 2}));

  RndGenKnuth02 generator;
  generator.seed(42);
  std::vector<int32_t> many = identityOrder(300);
  std::vector<uint8_t> groupEnds(300, 0);
  groupEnds[99] = groupEnds[199] = groupEnds[299] = 1;
  IntVector manyList = IntVector::overData(many.data(), 300);
  shuffleWithinGroups(manyList, ByteVector::overData(groupEnds.data(), 300), generator);
  EXPECT_NE(many, identityOrder(300));
  // A hundred entries without a duplicate, the smallest g * 100 and the largest g * 100 + 99, must
  // be exactly the indices that began in this group.
  for (int32_t g = 0; g < 3; ++g) {
    std::vector<int32_t> part(many.begin() + g * 100, many.begin() + (g + 1) * 100);
    std::sort(part.begin(), part.end());
    EXPECT_EQ(part.front(), g * 100);
    EXPECT_EQ(part.back(), g * 100 + 99);
    EXPECT_EQ(std::adjacent_find(part.begin(), part.end()), part.end());
  }
}

TEST(ShuffleStridedInts, PermutesOnlyTheStridedSlots) {
  RndGenKnuth02 generator;
  generator.seed(7);
  std::vector<int32_t> a(40, -1);
  // Even slots carry 0 .. 19 and odd slots -1, so any write between the strides shows.
  for (int32_t i = 0; i < 20; ++i) a[static_cast<size_t>(2 * i)] = i;
  shuffleStridedInts(20, a.data(), 2, generator);
  std::vector<int32_t> picked;
  for (int32_t i = 0; i < 20; ++i) {
    picked.push_back(a[static_cast<size_t>(2 * i)]);
    EXPECT_EQ(a[static_cast<size_t>(2 * i + 1)], -1);
  }
  EXPECT_TRUE(isPermutation(picked));
  EXPECT_NE(picked, identityOrder(20));

  // Every one of the six orders of three entries turns up, none far from a sixth.
  std::vector<int32_t> counts(6, 0);
  for (int32_t r = 0; r < 6000; ++r) {
    std::vector<int32_t> three{0, 1, 2};
    shuffleStridedInts(3, three.data(), 1, generator);
    int32_t rank = 0;
    std::vector<int32_t> perm{0, 1, 2};
    // Numbers an order by its steps from {0, 1, 2} in lexicographic sequence: {1, 0, 2} is reached
    // after two steps and gets rank 2. The loop ends only if the shuffled entries are still 0, 1
    // and 2.
    while (perm != three) {
      std::next_permutation(perm.begin(), perm.end());
      ++rank;
    }
    ++counts[static_cast<size_t>(rank)];
  }
  // Each order is expected 6000 / 6 = 1000 times with a standard deviation near 29, so a margin of
  // 150 is about five deviations. The fixed seed makes the counts repeat.
  for (const int32_t c : counts) EXPECT_NEAR(c, 1000, 150);
}

TEST(TextCells, CopiesComparisonsAndEmptiness) {
  char a[6] = "xxxxx";
  const StrnRef ra{a, 5};
  ra.copyFrom("ab");
  EXPECT_EQ(ra.view(), "ab");
  EXPECT_EQ(a[3], 'x') << "stops after the terminator";
  // Eight characters into a width of five fill the cell completely, leaving no terminator inside
  // it; the view then ends at the width.
  ra.copyFrom("abcdefgh");
  EXPECT_EQ(ra.view(), "abcde");

  char wide[8] = "0123456";
  const StrnRef rw{wide, 7};
  // The source is only the first three characters of "abcde". Without a terminator at wide[3], the
  // old text would show through as "abc3456".
  rw.assign(StrnRef{a, 3});
  EXPECT_EQ(rw.view(), "abc") << "a wider target is terminated after the copy";
  char narrow[2] = {'?', '?'};
  StrnRef{narrow, 2}.assign(ra);
  EXPECT_EQ((StrnRef{narrow, 2}.view()), "ab") << "a narrower target holds what fits";

  // No terminator in b, so the width alone ends its text. The comparison with wide gives 0
  // although the widths are 3 and 7: the texts count, not the cell sizes.
  char b[4] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE((StrnRef{b, 3}.equals(StrnRef{a, 3})));
  EXPECT_FALSE((StrnRef{b, 4}.equals(StrnRef{a, 5})));
  EXPECT_EQ((StrnRef{b, 3}.compare(StrnRef{wide, 7})), 0);
  // Width 0 is empty whatever byte the pointer refers to.
  EXPECT_TRUE((StrnRef{b, 0}.isEmpty()));
  EXPECT_FALSE((StrnRef{b, 1}.isEmpty()));

  char rows[] = "ab\0\xE9\0\0ab\0";  // "ab", "\xE9", "ab" of width 3
  const StrnVector v = StrnVector::overData(rows, 3, 3);
  EXPECT_EQ(v.compareRows(0, 2), 0);
  // 0xE9 is 233 unsigned and so sorts after 'a', which is 97; as a signed char it would be
  // negative and sort first.
  EXPECT_EQ(v.compareRows(0, 1), -1) << "bytes compare unsigned";
  EXPECT_EQ(v.compareRows(1, 0), 1);
  EXPECT_TRUE(StrnVector().isEmptyAt(0));
}

// The literal results pin the hash, so a change to it fails here. The 'z' behind the terminator
// does not count: the four-byte cell and the unterminated two-byte cell hash alike, while another
// argument gives another result.
TEST(TextCells, HashOfTheImportTables) {
  char empty[4] = {};
  char ab[4] = {'a', 'b', '\0', 'z'};
  char ab2[2] = {'a', 'b'};
  EXPECT_EQ((StrnRef{empty, 4}.hash(0)), 0x866f0831u);
  EXPECT_EQ((StrnRef{ab, 4}.hash(0)), 0xd7a96d2eu);
  EXPECT_EQ((StrnRef{ab2, 2}.hash(0)), 0xd7a96d2eu);
  EXPECT_EQ((StrnRef{ab, 4}.hash(7)), 0xa0013ef8u);
}

}  // namespace
}  // namespace tamrix
