/*
 * Checks the integer, byte and bit kernels. The strided ones sit in a table whose entries build
 * random vectors, work out the result with a plain loop and compare it with the kernel's, and one
 * test runs every entry over the grid of lengths and strides. The entries share one generator, so
 * moving or adding one changes the data of those after it. Setting bits and partitioning indices
 * have tests of their own with worked examples, and the partition is also checked by its
 * properties on random lists.
 */
#include "kernels/int_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;

// n elements of type T at stride inc in storage of their own, with random
// values in [low, high] between and around the elements as well.
template <typename T>
class Strided {
 public:
  // Three spare values lie on each side of the span. For a negative inc the base moves to the high
  // end, so that element k is still base()[k * inc]: n = 7 and inc = -2 give a span of 13, 19
  // stored values, base 15 and the last element at 3. With inc 0 all elements share one cell, and
  // n = 0 still leaves base() inside the storage.
  Strided(int32_t n, int32_t inc, std::mt19937_64& rng, int64_t low, int64_t high) : inc_(inc) {
    const ptrdiff_t step = std::abs(inc);
    const ptrdiff_t span = n > 0 ? (n - 1) * step + 1 : 1;
    storage_.resize(static_cast<size_t>(span + 6));
    // Values are drawn as 64-bit integers and narrowed afterwards, because the standard
    // distribution is not defined for byte types. The range low to high has to fit T.
    std::uniform_int_distribution<int64_t> value(low, high);
    for (T& v : storage_) v = static_cast<T>(value(rng));
    base_ = 3 + (inc < 0 && n > 0 ? (n - 1) * step : 0);
  }
  T* base() { return storage_.data() + base_; }
  T& operator[](ptrdiff_t k) { return base()[k * inc_]; }
  const std::vector<T>& storage() const { return storage_; }

 private:
  int32_t inc_;
  // This is an offset and not a pointer, so a copied object addresses its own storage; the
  // "expected = x" copies in the table rely on that.
  ptrdiff_t base_ = 0;
  std::vector<T> storage_;
};

using Ints = Strided<int32_t>;
using Bytes = Strided<uint8_t>;

// Keeps the low 32 bits, so INT32_MAX + 1 becomes INT32_MIN. Callers compute in 64 bits first,
// where a sum or product of two 32-bit values cannot overflow.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

struct IntKernelCase {
  const char* name;
  // Number of strided vectors the check uses, and so the number of strides the grid varies. An
  // entry that reads inc[1] but says 1 here would only ever see stride 1 for it.
  int vectors;
  std::function<void(const GridPoint&, std::mt19937_64&)> check;
};

// Values near the ends of the range make sums and products wrap around.
constexpr int64_t kLow = INT32_MIN;
constexpr int64_t kHigh = INT32_MAX;

const IntKernelCase kIntKernelCases[] = {
    {"fillStridedInts", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Ints x(g.n, g.inc[0], rng, kLow, kHigh);
       Ints expected = x;
       const int32_t value = -7;
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = value;
       fillStridedInts(&g.n, &value, x.base(), &g.inc[0]);
       EXPECT_EQ(x.storage(), expected.storage());
     }},
    {"addScalarStridedInts", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       for (int32_t a : {0, -1, INT32_MAX}) {
         Ints x(g.n, g.inc[0], rng, kLow, kHigh);
         Ints expected = x;
         // At stride 0 the n steps hit one cell and a is added n times: n = 7 and a = -1 lower it
         // by 7, and the kernel has to do the same.
         for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = wrap(int64_t{expected[k]} + a);
         addScalarStridedInts(&g.n, &a, x.base(), &g.inc[0]);
         EXPECT_EQ(x.storage(), expected.storage()) << "a=" << a;
       }
     }},
    {"scaleStridedInts", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       // With 65537 the product overflows once the element's magnitude passes 32767: 40000 gives
       // 2621480000, which wraps to -1673487296.
       for (int32_t a : {1, 0, -3, 65537}) {
         Ints x(g.n, g.inc[0], rng, kLow, kHigh);
         Ints expected = x;
         for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = wrap(int64_t{expected[k]} * a);
         scaleStridedInts(&g.n, &a, x.base(), &g.inc[0]);
         EXPECT_EQ(x.storage(), expected.storage()) << "a=" << a;
       }
     }},
    {"copyStridedInts", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Ints x(g.n, g.inc[0], rng, kLow, kHigh);
       Ints y(g.n, g.inc[1], rng, kLow, kHigh);
       Ints expected = y;
       // A stride of 0 on x spreads one value over y; a stride of 0 on y leaves the last value
       // written, x[n - 1].
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = x[k];
       copyStridedInts(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1]);
       EXPECT_EQ(y.storage(), expected.storage());
     }},
    {"addStridedIntsTo", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Ints x(g.n, g.inc[0], rng, kLow, kHigh);
       Ints y(g.n, g.inc[1], rng, kLow, kHigh);
       Ints expected = y;
       // With stride 0 on y, one cell collects the wrapped sum of all of x.
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = wrap(int64_t{expected[k]} + x[k]);
       addStridedIntsTo(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1]);
       EXPECT_EQ(y.storage(), expected.storage());
     }},
    {"reverseStridedInts", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Ints x(g.n, g.inc[0], rng, kLow, kHigh);
       Ints expected = x;
       // Only a positive stride reverses; with zero or a negative one the vector must come back
       // unchanged. The loop can read x directly because the kernel has not run yet.
       if (g.inc[0] > 0) {
         for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = x[g.n - 1 - k];
       }
       reverseStridedInts(&g.n, x.base(), &g.inc[0]);
       EXPECT_EQ(x.storage(), expected.storage());
     }},
    {"indexOfMaxStridedInts and indexOfMinStridedInts", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       // Few distinct values, so that ties are common.
       Ints x(g.n, g.inc[0], rng, -3, 3);
       int32_t first = 1;
       int32_t firstMin = 1;
       // Strict comparisons keep the earliest of tied elements. Positions count from 1 in walk
       // order, so with a negative stride position 1 is the highest address. For n = 0 both stay
       // at 1.
       for (ptrdiff_t k = 1; k < g.n; ++k) {
         if (x[k] > x[first - 1]) first = static_cast<int32_t>(k) + 1;
         if (x[k] < x[firstMin - 1]) firstMin = static_cast<int32_t>(k) + 1;
       }
       EXPECT_EQ(indexOfMaxStridedInts(&g.n, x.base(), &g.inc[0]), first);
       EXPECT_EQ(indexOfMinStridedInts(&g.n, x.base(), &g.inc[0]), firstMin);
     }},
    {"fillStridedBytes", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Bytes x(g.n, g.inc[0], rng, 0, 255);
       Bytes expected = x;
       const uint8_t value = 0xA5;
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = value;
       fillStridedBytes(&g.n, &value, x.base(), &g.inc[0]);
       EXPECT_EQ(x.storage(), expected.storage());
     }},
    {"copyStridedBytes", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       Bytes x(g.n, g.inc[0], rng, 0, 255);
       Bytes y(g.n, g.inc[1], rng, 0, 255);
       Bytes expected = y;
       for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = x[k];
       copyStridedBytes(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1]);
       EXPECT_EQ(y.storage(), expected.storage());
     }},
};

TEST(IntKernels, MatchNaiveLoopsOverLengthsAndStrides) {
  std::mt19937_64 rng(118);
  for (const IntKernelCase& c : kIntKernelCases) {
    SCOPED_TRACE(c.name);
    // Without NA placements the grid has 28 points for one vector and 196 for two.
    forEachGridPoint(c.vectors, false, [&](const GridPoint& g) { c.check(g, rng); });
  }
}

TEST(IntKernels, SearchesAndReverseOnSmallExamples) {
  const int32_t four = 4;
  const int32_t three = 3;
  const int32_t one = 1;
  const int32_t two = 2;
  const int32_t zero = 0;
  const int32_t a[] = {3, 7, 7, 1};
  const int32_t b[] = {5, 2, 2};
  // The largest value 7 stands at positions 2 and 3, and the first of them is reported.
  EXPECT_EQ(indexOfMaxStridedInts(&four, a, &one), 2);
  EXPECT_EQ(indexOfMinStridedInts(&three, b, &one), 2);
  EXPECT_EQ(indexOfMaxStridedInts(&zero, a, &one), 1) << "empty search gives position 1";

  int32_t x[] = {0, 1, 2, 3, 4, 5, 6};
  // The four elements at stride 2 are 0, 2, 4, 6 and come back as 6, 4, 2, 0; the odd numbers
  // between them must not move.
  reverseStridedInts(&four, x, &two);
  EXPECT_EQ(std::vector<int32_t>(x, x + 7), (std::vector<int32_t>{6, 1, 4, 3, 2, 5, 0}));
}

TEST(IntKernels, AddingMinusOneTurnsOneBasedPivotsZeroBased) {
  int32_t pivots[] = {1, 3, 3};
  const int32_t n = 3;
  const int32_t minusOne = -1;
  const int32_t one = 1;
  addScalarStridedInts(&n, &minusOne, pivots, &one);
  EXPECT_EQ(std::vector<int32_t>(pivots, pivots + 3), (std::vector<int32_t>{0, 2, 2}));
}

// Bit positions count from the lowest bit of the first word, 32 to a word, so position 36 is bit 4
// of the second word. The before and after lists cover the whole array, which makes a stray change
// in any word visible.
struct BitCase {
  const char* what;
  uint8_t value;
  uint32_t start;
  int32_t n;
  int32_t stride;
  std::vector<uint32_t> before;
  std::vector<uint32_t> after;
};

TEST(SetBitsStrided, ChangesOnlyTheNamedPositions) {
  const uint32_t all = 0xFFFFFFFFu;
  // The positions are start + k * stride. Start 1 with stride 3 sets bits 1, 4 and 7, which is
  // 0x92. Start 36 with stride -2 clears positions 36, 34 and 32, bits 4, 2 and 0 of the second
  // word, leaving 0xFFFFFFEA.
  const BitCase cases[] = {
      {"set across a word boundary", 1, 30, 4, 1, {0, 0}, {0xC0000000u, 0x3u}},
      {"set one bit", 1, 5, 1, 1, {0x1u, 0}, {0x21u, 0}},
      {"set with stride 3", 1, 1, 3, 3, {0, 0}, {0x92u, 0}},
      {"set a whole middle word", 1, 16, 64, 1, {0, 0, 0}, {0xFFFF0000u, all, 0xFFFFu}},
      {"clear across a word boundary", 0, 30, 4, 1, {all, all}, {0x3FFFFFFFu, 0xFFFFFFFCu}},
      {"clear a whole middle word", 0, 16, 64, 1, {all, all, all}, {0xFFFFu, 0, 0xFFFF0000u}},
      {"clear within one word", 0, 4, 8, 1, {all, all}, {0xFFFFF00Fu, all}},
      {"set the last bit of a word", 1, 31, 1, 1, {0, 0}, {0x80000000u, 0}},
      {"clear with stride -2", 0, 36, 3, -2, {all, all}, {all, 0xFFFFFFEAu}},
      {"zero count", 1, 3, 0, 1, {0, 0}, {0, 0}},
  };
  for (const BitCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> words = c.before;
    setBitsStrided(c.n, c.value, words.data(), c.start, c.stride);
    EXPECT_EQ(words, c.after);
  }
}

// Entries whose bit is set go to the back and the return value counts them. The exact order is
// fixed too, and it does not preserve the input order: in the first list 1 and 0 trade places,
// giving 4, 0, 3, 1, where an order-preserving split would give 4, 0, 1, 3.
TEST(PartitionIndicesByBits, GivesTheCallersOrderOnKnownLists) {
  const uint32_t words[] = {(1u << 1) | (1u << 3) | (1u << 5) | (1u << 6)};
  std::vector<int32_t> a = {4, 1, 3, 0};
  EXPECT_EQ(partitionIndicesByBits(4, a.data(), words), 2);
  EXPECT_EQ(a, (std::vector<int32_t>{4, 0, 3, 1}));
  std::vector<int32_t> b = {2, 5, 7, 1, 6};
  const uint32_t fiveAndSix[] = {(1u << 5) | (1u << 6)};
  EXPECT_EQ(partitionIndicesByBits(5, b.data(), fiveAndSix), 2);
  EXPECT_EQ(b, (std::vector<int32_t>{2, 1, 7, 5, 6}));
}

TEST(PartitionIndicesByBits, PutsSetEntriesLastAndCountsThem) {
  std::mt19937_64 rng(6118);
  for (int32_t n : {0, 1, 2, 3, 7, 64, 1000}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE("n=" + std::to_string(n) + " trial " + std::to_string(trial));
      std::vector<uint32_t> words(40);
      for (uint32_t& w : words) w = static_cast<uint32_t>(rng());
      std::vector<int32_t> idx(static_cast<size_t>(n));
      // Entries stay below 40 * 32 = 1280, the number of bits in words, and may repeat.
      for (int32_t& e : idx) e = static_cast<int32_t>(rng() % (words.size() * 32));
      auto isSet = [&](int32_t e) { return (words[e / 32] >> (e % 32)) & 1u; };
      const auto setCount = std::count_if(idx.begin(), idx.end(), isSet);
      // Saved before the call, because the kernel reorders idx in place.
      std::vector<int32_t> sorted = idx;
      const int32_t result = partitionIndicesByBits(n, idx.data(), words.data());
      EXPECT_EQ(result, setCount);
      // The result marks the split: everything before the last result entries must have a clear
      // bit and the rest a set one. For n = 0 both ranges are empty and pass.
      EXPECT_TRUE(std::none_of(idx.begin(), idx.end() - result, isSet));
      EXPECT_TRUE(std::all_of(idx.end() - result, idx.end(), isSet));
      std::vector<int32_t> after = idx;
      std::sort(sorted.begin(), sorted.end());
      std::sort(after.begin(), after.end());
      // Comparing sorted copies treats the lists as multisets, so a lost or doubled entry shows
      // even when the split itself is right.
      EXPECT_EQ(after, sorted) << "the entries are only reordered";
    }
  }
}

}  // namespace
}  // namespace tamrix
