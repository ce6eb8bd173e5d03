/*
 * Checks kernels that fill, scale, shift, reverse, search and mask strided doubles, some of them
 * through an index list. Each table row holds a check that builds data for one grid point, works
 * out the expected result with a plain loop and compares; one test runs all rows over the grid
 * with a single random engine. Indexed writers share a helper that supplies the data, the optional
 * list and the step-to-element mapping, and searches share a reference scan. Further tests fix
 * results on small inputs, above all for ties, NaN and partial blocks.
 */
#include "kernels/fill_search_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;
using kernel_testing::StridedList;

// Listed positions are drawn below this bound, so vectors reached through a list have this many
// elements.
constexpr int32_t kListedLength = 50;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The vectors field sets how many strides the grid varies. A check that reads g.inc[1], such as
// for a list's stride, must ask for 2.
struct FillSearchCase {
  const char* name;
  int vectors;
  std::function<void(const GridPoint&, std::mt19937_64&)> check;
};

// Runs `body(x, expected, list, base)` for an indexed kernel with and
// without a list (stride g.inc[1]) and base offsets 0 and 1, and compares
// the whole storage of x afterwards. Element k is expected[at(k)].
template <typename Body>
void forListAndDirect(const GridPoint& g, std::mt19937_64& rng, Body body) {
  for (bool withList : {false, true}) {
    for (int32_t base : {0, 1}) {
      SCOPED_TRACE(std::string(withList ? "through a list" : "direct") + ", base " + std::to_string(base));
      // Direct access needs the base elements in front as well, hence g.n + base; a list can point
      // anywhere in its fixed range.
      StridedDoubles x(withList ? kListedLength : g.n + base, g.inc[0], rng, g.na);
      StridedDoubles expected = x;
      // Stays empty for direct access, and the null pointer taken from it tells the body to pass
      // no list to the kernel.
      std::optional<StridedList> list;
      if (withList) list.emplace(g.n + base, g.inc[1], kListedLength, rng);
      const StridedList* l = list ? &*list : nullptr;
      // The base moves the step before the list lookup, so base 1 with step 0 gives the list's
      // second entry, not its first entry plus one.
      auto at = [l, base](ptrdiff_t k) { return l != nullptr ? (*l)[base + k] : base + k; };
      // The body has to do both halves, updating expected and calling the kernel on x, since the
      // comparison follows right after.
      body(x, expected, l, base, at);
      EXPECT_TRUE(sameDoubles(x, expected));
    }
  }
}

// First step whose value beats all before it, with ordered comparisons.
template <typename ValueAt, typename Better>
int32_t firstExtreme(int32_t n, ValueAt valueAt, Better better) {
  // Position 0 is the starting answer, so lengths 0 and 1 return it without reading a value.
  int32_t pos = 0;
  for (int32_t k = 1; k < n; ++k) {
    // A strict comparison keeps the first of equal values, and NaN compares false either way: a
    // later NaN is passed over, while a NaN at position 0 is never replaced. For 2, NaN, 5, 5 the
    // maximum is at 2.
    if (better(valueAt(k), valueAt(pos))) pos = k;
  }
  return pos;
}

const FillSearchCase kFillSearchCases[] = {
    {"fillStridedDoubles", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       StridedDoubles x(g.n, g.inc[0], rng, g.na);
       StridedDoubles expected = x;
       const double value = -0.5;
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = value;
       fillStridedDoubles(&g.n, &value, x.base(), &g.inc[0]);
       EXPECT_TRUE(sameDoubles(x, expected));
     }},
    {"fillStridedDoublesIndexed", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       forListAndDirect(
           g, rng,
           [&](StridedDoubles& x, StridedDoubles& expected, const StridedList* list, int32_t base, auto at) {
             // Positions repeated in the list do no harm here, as each visit stores the same
             // value.
             for (ptrdiff_t k = 0; k < g.n; ++k) expected[at(k)] = 4.25;
             fillStridedDoublesIndexed(g.n, 4.25, x.base(), g.inc[0], list ? list->base() : nullptr, g.inc[1],
                                       base);
           });
     }},
    {"scaleStridedDoublesIndexed", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       // One factor for each behaviour: 1 must write nothing, 0 must store zeros, and -1.5 must
       // really multiply.
       for (double a : {1.0, 0.0, -1.5}) {
         SCOPED_TRACE("a=" + std::to_string(a));
         forListAndDirect(g, rng,
                          [&](StridedDoubles& x, StridedDoubles& expected, const StridedList* list,
                              int32_t base, auto at) {
                            if (a != 1.0) {
                              // A list may name one element twice; each visit multiplies again.
                              for (ptrdiff_t k = 0; k < g.n; ++k) {
                                double& e = expected[at(k)];
                                // Zero is assigned and not multiplied, because 0 * NaN and 0 *
                                // infinity would both leave NaN.
                                e = a == 0.0 ? 0.0 : e * a;
                              }
                            }
                            scaleStridedDoublesIndexed(g.n, a, x.base(), g.inc[0],
                                                       list ? list->base() : nullptr, g.inc[1], base);
                          });
       }
     }},
    {"addScalarStridedDoubles", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       for (double a : {0.0, 0.75}) {
         StridedDoubles x(g.n, g.inc[0], rng, g.na);
         StridedDoubles expected = x;
         // A zero addend must leave x untouched; performing the addition would turn -0.0 into
         // +0.0.
         if (a != 0.0) {
           // Builds on the running value, so with a zero stride the one element grows by a at each
           // step.
           for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = a + expected[k];
         }
         addScalarStridedDoubles(&g.n, &a, x.base(), &g.inc[0]);
         EXPECT_TRUE(sameDoubles(x, expected)) << "a=" << a;
       }
     }},
    {"reverseStridedDoubles", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       // Sizes above 1 swap whole blocks, 1 reverses single elements, sizes below -1 reverse
       // inside each block, and 0 and -1 are expected to change nothing.
       for (int32_t b : {1, 2, 3, 0, -1, -7}) {
         SCOPED_TRACE("block size " + std::to_string(b));
         // The inner-reversing form needs whole blocks and, as its callers
         // use it, stride 1.
         if (b < -1 && (g.n % -b != 0 || g.inc[0] != 1)) continue;
         StridedDoubles x(g.n, g.inc[0], rng, g.na);
         StridedDoubles expected = x;
         // A separate source is needed, since expected is overwritten while the loops still read
         // old values.
         const StridedDoubles before = x;
         // With size 1 and a negative stride the vector is expected to stay as it is.
         if (b == 1 && g.inc[0] > 0) {
           for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = before[g.n - 1 - k];
         } else if (b > 1) {
           // Only whole blocks move. Length 7 with size 3 has two blocks, so elements 0-2 and 3-5
           // trade places and element 6 stays.
           const ptrdiff_t blocks = g.n / b;
           for (ptrdiff_t p = 0; p < blocks; ++p) {
             for (ptrdiff_t e = 0; e < b; ++e) expected[p * b + e] = before[(blocks - 1 - p) * b + e];
           }
         } else if (b < -1) {
           const ptrdiff_t c = -b;
           // Keeps the block and mirrors the place inside it: for c = 7 and k = 9 the block starts
           // at 7 and the offset 2 becomes 4, so element 11 is read.
           for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = before[k / c * c + (c - 1 - k % c)];
         }
         reverseStridedDoubles(g.n, x.base(), g.inc[0], b);
         // With a zero stride every swap is of one element with itself.
         if (g.inc[0] == 0) expected = before;
         EXPECT_TRUE(sameDoubles(x, expected));
       }
     }},
    {"strided searches", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       StridedDoubles x(g.n, g.inc[0], rng, g.na);
       // Few distinct values, so that ties are common.
       for (ptrdiff_t k = 0; k < g.n; ++k) {
         if (!std::isnan(x[k])) x[k] = std::round(x[k]);
       }
       auto at = [&](int32_t k) { return x[k]; };
       const int32_t max = firstExtreme(g.n, at, [](double v, double b) { return v > b; });
       const int32_t min = firstExtreme(g.n, at, [](double v, double b) { return v < b; });
       // The strided searches count from 1, so the zero-based reference is raised by one.
       EXPECT_EQ(indexOfMaxStridedDoubles(&g.n, x.base(), &g.inc[0]), max + 1);
       EXPECT_EQ(indexOfMinStridedDoubles(&g.n, x.base(), &g.inc[0]), min + 1);
     }},
    {"indexed searches", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       for (bool withList : {false, true}) {
         SCOPED_TRACE(withList ? "through a list" : "direct");
         StridedDoubles x(withList ? kListedLength : g.n, g.inc[0], rng, g.na);
         // Rounds the whole vector and not just g.n elements, because a list may reach any of
         // them.
         for (ptrdiff_t k = 0; k < x.size(); ++k) {
           if (!std::isnan(x[k])) x[k] = std::round(x[k]);
         }
         std::optional<StridedList> list;
         if (withList) list.emplace(g.n, g.inc[1], kListedLength, rng);
         auto at = [&](int32_t k) { return list ? x[(*list)[k]] : x[k]; };
         auto absAt = [&](int32_t k) { return std::fabs(at(k)); };
         const int32_t* idx = list ? list->base() : nullptr;
         // The indexed searches count from 0 and return the step, not the position that the list
         // holds there.
         EXPECT_EQ(indexOfMaxDoublesIndexed(g.n, x.base(), g.inc[0], idx, g.inc[1]),
                   firstExtreme(g.n, at, [](double v, double b) { return v > b; }));
         EXPECT_EQ(indexOfMinDoublesIndexed(g.n, x.base(), g.inc[0], idx, g.inc[1]),
                   firstExtreme(g.n, at, [](double v, double b) { return v < b; }));
         EXPECT_EQ(indexOfMaxAbsDoublesIndexed(g.n, x.base(), g.inc[0], idx, g.inc[1]),
                   firstExtreme(g.n, absAt, [](double v, double b) { return v > b; }));
       }
     }},
    {"masks", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       StridedDoubles x(g.n, g.inc[0], rng, g.na);
       for (ptrdiff_t k = 0; k < g.n; ++k) {
         if (!std::isnan(x[k])) x[k] = std::round(x[k]);
       }
       // With NaN as the bound all comparisons are false, so all three masks must come out as
       // zero.
       for (double c : {0.0, 1.0, kNaN}) {
         // Rounds up to whole words: 32 elements need one word, 33 need two and none need zero.
         const size_t words = static_cast<size_t>((g.n + 31) / 32);
         // A non-zero filling shows that the kernel replaces each mask word; merging bits into the
         // old contents would leave stray ones behind.
         std::vector<uint32_t> less(words + 1, 0xDEADBEEFu);
         std::vector<uint32_t> lessEqual = less;
         std::vector<uint32_t> equal = less;
         std::vector<uint32_t> expectLess(words, 0);
         std::vector<uint32_t> expectLessEqual(words, 0);
         std::vector<uint32_t> expectEqual(words, 0);
         for (ptrdiff_t k = 0; k < g.n; ++k) {
           // Element k sits in word k / 32 at bit k % 32, lowest bit first, so element 33 is bit 1
           // of word 1. Unused high bits of the last word are expected to be zero.
           const uint32_t bit = 1u << (k % 32);
           if (x[k] < c) expectLess[k / 32] |= bit;
           if (x[k] <= c) expectLessEqual[k / 32] |= bit;
           if (x[k] == c) expectEqual[k / 32] |= bit;
         }
         // One word past the mask shows that nothing more is written.
         for (auto* e : {&expectLess, &expectLessEqual, &expectEqual}) e->push_back(0xDEADBEEFu);
         maskLessStrided(&g.n, &c, x.base(), &g.inc[0], less.data());
         maskLessEqualStrided(&g.n, &c, x.base(), &g.inc[0], lessEqual.data());
         maskEqualStrided(&g.n, &c, x.base(), &g.inc[0], equal.data());
         EXPECT_EQ(less, expectLess) << "c=" << c;
         EXPECT_EQ(lessEqual, expectLessEqual) << "c=" << c;
         EXPECT_EQ(equal, expectEqual) << "c=" << c;
       }
     }},
};

TEST(FillSearchKernels, MatchNaiveLoopsOverLengthsStridesAndNAs) {
  std::mt19937_64 rng(120);
  for (const FillSearchCase& c : kFillSearchCases) {
    SCOPED_TRACE(c.name);
    // The engine runs on from row to row, so adding or moving a row can change the data that later
    // rows get.
    forEachGridPoint(c.vectors, true, [&](const GridPoint& g) { c.check(g, rng); });
  }
}

TEST(FillSearchKernels, ReverseByBlocksOnKnownValues) {
  struct Case {
    int32_t blockSize;
    std::vector<double> expected;
  };
  // Size 2 reorders pairs and -2 flips each pair in place. Size 4 fits only once into six
  // elements, so nothing moves.
  const Case cases[] = {
      {2, {5, 6, 3, 4, 1, 2}},
      {-2, {2, 1, 4, 3, 6, 5}},
      {4, {1, 2, 3, 4, 5, 6}},
      {1, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    // Built afresh for each case because the reversal works in place.
    std::vector<double> x = {1, 2, 3, 4, 5, 6};
    reverseStridedDoubles(6, x.data(), 1, c.blockSize);
    EXPECT_EQ(x, c.expected) << "block size " << c.blockSize;
  }
}

TEST(FillSearchKernels, SearchesOnKnownValues) {
  const int32_t one = 1;
  const int32_t four = 4;
  const int32_t three = 3;
  const double a[] = {2, kNaN, 5, 5};
  const double b[] = {kNaN, 1, 2};
  const double c[] = {3, 1, 1};
  // The NaN is skipped and the first of the two fives wins, at position 3 counted from 1.
  EXPECT_EQ(indexOfMaxStridedDoubles(&four, a, &one), 3);
  EXPECT_EQ(indexOfMaxStridedDoubles(&three, b, &one), 1) << "a NaN first is never replaced";
  EXPECT_EQ(indexOfMinStridedDoubles(&three, c, &one), 2);

  const double x[] = {0, 9, 0, 4};
  const int32_t list[] = {3, 1};
  EXPECT_EQ(indexOfMaxDoublesIndexed(2, x, 1, list, 1), 1) << "the second listed element";
  EXPECT_EQ(indexOfMaxDoublesIndexed(4, x, 1, nullptr, 1), 1);
  const double signs[] = {-7, 3, 7};
  // The values -7 and 7 tie in magnitude, so the earlier one is kept.
  EXPECT_EQ(indexOfMaxAbsDoublesIndexed(3, signs, 1, nullptr, 1), 0);
}

TEST(FillSearchKernels, MaskOnKnownValues) {
  const double x[] = {1, 2, 3, 0};
  const int32_t four = 4;
  const int32_t one = 1;
  const double two = 2;
  uint32_t word = 0xFFFFFFFFu;
  maskLessStrided(&four, &two, x, &one, &word);
  // Elements 0 and 3 are below 2, giving 1 + 8 = 9. The word started with all bits set, so the
  // bits past the fourth element must have been cleared too.
  EXPECT_EQ(word, 9u);
}

TEST(FillSearchKernels, ZeroFactorClearsNAButUnitFactorKeepsIt) {
  double x[] = {kNaN, std::numeric_limits<double>::infinity()};
  scaleStridedDoublesIndexed(2, 1.0, x, 1, nullptr, 1, 0);
  EXPECT_TRUE(std::isnan(x[0]));
  // Runs on the same array, which still holds NaN and infinity only if the unit factor wrote
  // nothing harmful; a true product would give NaN for both.
  scaleStridedDoublesIndexed(2, 0.0, x, 1, nullptr, 1, 0);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
}

}  // namespace
}  // namespace tamrix
