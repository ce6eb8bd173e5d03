/*
 * Checks kernels that reduce a strided vector to a sum, norm, product, variance or covariance, and
 * one that folds a long vector onto a short one. A table of cases runs over a grid of lengths,
 * strides and placements of missing values, and each case recomputes the result with a plain loop.
 * Sums and folds are compared without a tolerance, so their references repeat the kernels' order
 * of additions; the others are computed in long double and compared within a relative bound. The
 * tests after the table fix hand-worked values for cancellation, overflow, missing values and tiny
 * inputs.
 */
#include "kernels/reduction_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "kernels/tests/kernel_test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;
using kernel_testing::NaPlacement;
using kernel_testing::sameDouble;
using kernel_testing::StridedDoubles;
using kernel_testing::StridedList;

// Positions of the x vector that an index list may name.
constexpr int32_t kListedLength = 50;

// Element k of x, directly or through the list.
double element(const StridedDoubles& x, const StridedList* list, ptrdiff_t k) {
  // The list gives a logical position in x, and x[] then applies the vector's own stride, so the
  // two strides act independently.
  return list != nullptr ? x[(*list)[k]] : x[k];
}

// The two partial sums: even steps, odd steps, the last odd element to the even sum.
double pairSum(const std::vector<double>& v) {
  // Which terms share a partial sum affects the rounding, so this grouping has to match the
  // kernel's.
  double even = 0.0;
  double odd = 0.0;
  for (size_t k = 0; k < v.size(); ++k) (k % 2 == 0 ? even : odd) += v[k];
  return even + odd;
}

// Adds from left to right, the order expected when elements may be skipped or are gathered from a
// strided vector.
double orderedSum(const std::vector<double>& v) {
  double sum = 0.0;
  for (double t : v) sum += t;
  return sum;
}

// Any NaN matches an expected NaN, while an infinity must agree in sign. The bound is relative for
// results above 1 in magnitude and absolute below that, so a result near 0 is not held to an
// impossibly small error.
bool near(double actual, double expected, double relative) {
  if (std::isnan(expected)) return std::isnan(actual);
  if (std::isinf(expected)) return actual == expected;
  return std::fabs(actual - expected) <= relative * std::max(1.0, std::fabs(expected));
}

// The summing kernels, with and without a list (list stride inc[1]) and skipping.
void checkIndexedSums(const GridPoint& g, std::mt19937_64& rng, bool squares) {
  for (bool withList : {false, true}) {
    for (uint8_t skip : {uint8_t{0}, uint8_t{1}}) {
      SCOPED_TRACE(std::string(withList ? "through a list" : "direct") + (skip ? ", skipping NA" : ""));
      // Through a list, x always has 50 elements, whatever the number of list entries, so entries
      // may point anywhere in it.
      const int32_t length = withList ? kListedLength : g.n;
      const StridedDoubles x(length, g.inc[0], rng, g.na);
      std::optional<StridedList> list;
      if (withList) list.emplace(g.n, g.inc[1], kListedLength, rng);
      // Points into the optional above, so it is valid only within this pass of the loop.
      const StridedList* l = list ? &*list : nullptr;
      std::vector<double> terms;
      int32_t skipped = 0;
      for (ptrdiff_t k = 0; k < g.n; ++k) {
        const double v = element(x, l, k);
        // isNA also holds for infinities, so those are skipped and counted together with NaN.
        if (skip && isNA(v)) {
          ++skipped;
          continue;
        }
        terms.push_back(squares ? v * v : v);
      }
      // States when the kernel keeps two partial sums: never while skipping, and through a list
      // only if x has stride 1. The results are compared exactly, so changing the kernel's
      // summation means changing this line too.
      const bool inPairs = !skip && (!withList || g.inc[0] == 1);
      const double expected = inPairs ? pairSum(terms) : orderedSum(terms);
      // An impossible count, so a kernel that never stores it fails the check below.
      int32_t used = -1;
      const int32_t* idx = l != nullptr ? l->base() : nullptr;
      const double actual =
          squares ? sumSquaresDoublesIndexedSkipNA(g.n, x.base(), g.inc[0], idx, g.inc[1], skip, &used)
                  : sumDoublesIndexedSkipNA(g.n, x.base(), g.inc[0], idx, g.inc[1], skip, &used);
      EXPECT_TRUE(sameDouble(actual, expected)) << actual << " expected " << expected;
      // Without skipping, missing values count as used, so the expected count is the full length.
      EXPECT_EQ(used, g.n - skipped);
    }
  }
}

// Variance and mean in long double, by the textbook two-pass formula.
struct Moments {
  // squares holds the sum of squared deviations from the mean, not yet divided by anything, so it
  // serves both results of the variance kernel.
  long double mean = 0;
  long double squares = 0;
  int32_t count = 0;
};

Moments momentsOf(const std::vector<double>& v) {
  Moments m;
  m.count = static_cast<int32_t>(v.size());
  for (double t : v) m.mean += t;
  // With no values this is 0/0, a NaN. The caller tests count before it relies on the mean.
  m.mean /= m.count;
  for (double t : v) m.squares += (t - m.mean) * (t - m.mean);
  return m;
}

struct ReductionCase {
  const char* name;
  // The number of strides the grid varies for this case. A check may read only that many entries
  // of g.inc, so a case that uses inc[2] needs 3 here.
  int vectors;
  std::function<void(const GridPoint&, std::mt19937_64&)> check;
};

const ReductionCase kReductionCases[] = {
    {"sumStridedDoubles", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       const StridedDoubles x(g.n, g.inc[0], rng, g.na);
       std::vector<double> v;
       for (ptrdiff_t k = 0; k < g.n; ++k) v.push_back(x[k]);
       const double actual = sumStridedDoubles(&g.n, x.base(), &g.inc[0]);
       EXPECT_TRUE(sameDouble(actual, pairSum(v))) << actual;
     }},
    {"sumDoublesIndexedSkipNA", 2,
     [](const GridPoint& g, std::mt19937_64& rng) { checkIndexedSums(g, rng, false); }},
    {"sumSquaresDoublesIndexedSkipNA", 2,
     [](const GridPoint& g, std::mt19937_64& rng) { checkIndexedSums(g, rng, true); }},
    {"normOfProductStrided", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       for (double p : {1.0, -1.0, 0.5, -0.5, 2.0, 1.5}) {
         SCOPED_TRACE("p=" + std::to_string(p));
         const StridedDoubles x(g.n, g.inc[0], rng, g.na);
         // Values from 0.25 to 4 keep y positive, so the fractional and negative powers are real
         // and finite.
         const StridedDoubles y(g.n, g.inc[1], rng, NaPlacement::None, 0.25, 4.0);
         // The plain root of the sum of squares, in long double; the scan
         // stops at the first NaN or infinite term.
         long double sum = 0;
         double expected = std::numeric_limits<double>::quiet_NaN();
         bool stopped = false;
         for (ptrdiff_t k = 0; k < g.n && !stopped; ++k) {
           const double t = std::fabs(x[k] * std::pow(y[k], p));
           // The first such term becomes the result itself: infinity if an infinite term comes
           // first, NaN if a NaN does. Later terms no longer matter.
           if (isNA(t)) {
             expected = t;
             stopped = true;
           }
           sum += static_cast<long double>(t) * t;
         }
         if (!stopped) expected = static_cast<double>(std::sqrt(sum));
         const double actual = normOfProductStrided(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1], &p);
         // The kernel may scale its terms to avoid overflow and so round differently from the
         // plain formula, hence a small bound instead of equality.
         EXPECT_TRUE(near(actual, expected, 1e-14)) << actual << " expected " << expected;
       }
     }},
    {"productWithExponentStrided", 1,
     [](const GridPoint& g, std::mt19937_64& rng) {
       const StridedDoubles x(g.n, g.inc[0], rng, g.na);
       // The product in long double, whose range holds any product of 1000
       // values of at most 2 in magnitude.
       long double product = 1;
       for (ptrdiff_t k = 0; k < g.n; ++k) product *= x[k];
       double mantissa = 0;
       int32_t exponent = -1;
       const int32_t zero = 0;
       productWithExponentStrided(&g.n, x.base(), &g.inc[0], &zero, &mantissa, &exponent);
       // NaN is tested first, since it would fail the comparisons that follow; it also arises when
       // an infinity meets a zero.
       if (std::isnan(product)) {
         EXPECT_TRUE(std::isnan(mantissa)) << mantissa;
       } else if (std::isinf(product)) {
         EXPECT_EQ(mantissa, static_cast<double>(product));
       } else if (product == 0) {
         EXPECT_EQ(mantissa, 0.0);
         EXPECT_EQ(exponent, 0);
       } else {
         // For a finite nonzero product the magnitude of the mantissa is kept from 1 to 2 and the
         // exponent carries the rest.
         EXPECT_GE(std::fabs(mantissa), 1.0);
         EXPECT_LE(std::fabs(mantissa), 2.0);
         // Mantissa and exponent are joined in long double and divided by the true product, which
         // should give 1. In double the product itself could overflow or vanish.
         EXPECT_TRUE(
             near(static_cast<double>(std::ldexp(static_cast<long double>(mantissa), exponent) / product),
                  1.0, 1e-12));
       }
     }},
    {"varianceStridedDoubles", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       for (bool withList : {false, true}) {
         for (uint8_t skip : {uint8_t{0}, uint8_t{1}}) {
           // Passing a count pointer changes what is returned: the sum of squared deviations in
           // place of the variance.
           for (bool sumOfSquares : {false, true}) {
             SCOPED_TRACE(std::string(withList ? "through a list" : "direct") +
                          (skip ? ", skipping NA" : "") + (sumOfSquares ? ", count out" : ""));
             // An offset far from zero shows a one-pass formula's cancellation.
             const StridedDoubles x(withList ? kListedLength : g.n, g.inc[0], rng, g.na, 1e6, 1e6 + 4);
             std::optional<StridedList> list;
             if (withList) list.emplace(g.n, g.inc[1], kListedLength, rng);
             const StridedList* l = list ? &*list : nullptr;
             std::vector<double> used;
             bool sawNA = false;
             for (ptrdiff_t k = 0; k < g.n; ++k) {
               const double v = element(x, l, k);
               if (isNA(v)) {
                 // The flag is set before the skip, so it tells whether x held a missing value at
                 // all. One that is not skipped stays in the list and is counted as used.
                 sawNA = true;
                 if (skip) continue;
               }
               used.push_back(v);
             }
             const Moments m = momentsOf(used);
             int32_t usedCount = -1;
             double count = -1;
             double mean = 0;
             const double actual =
                 varianceStridedDoubles(g.n, x.base(), g.inc[0], l != nullptr ? l->base() : nullptr, g.inc[1],
                                        skip, &usedCount, sumOfSquares ? &count : nullptr, &mean);
             EXPECT_EQ(usedCount, m.count);
             if (sumOfSquares) {
               EXPECT_EQ(count, m.count);
             }
             // Nothing to average, or a missing value left in: result and mean are both NaN, and
             // the numeric checks below would make no sense.
             if (m.count == 0 || (sawNA && !skip)) {
               EXPECT_TRUE(std::isnan(actual)) << actual;
               EXPECT_TRUE(std::isnan(mean)) << mean;
               continue;
             }
             const double expected =
                 static_cast<double>(sumOfSquares ? m.squares : m.squares / (m.count - 1));
             // One value has no variance, as it would be 0/0. Its sum of squares is a valid 0 and
             // takes the other branch.
             if (m.count == 1 && !sumOfSquares) {
               EXPECT_TRUE(std::isnan(actual)) << actual;
             } else {
               EXPECT_TRUE(near(actual, expected, 1e-9)) << actual << " expected " << expected;
             }
             EXPECT_TRUE(near(mean, static_cast<double>(m.mean), 1e-15)) << mean;
           }
         }
       }
     }},
    {"covarianceDoublesIndexed", 3,
     [](const GridPoint& g, std::mt19937_64& rng) {
       // The offsets of 1e8 and -5e7 dwarf the spread of 2, so a kernel that subtracts a product
       // of means from a mean of products would lose most of its digits.
       const StridedDoubles x(kListedLength, g.inc[0], rng, g.na, 1e8, 1e8 + 2);
       const StridedDoubles y(kListedLength, g.inc[1], rng, NaPlacement::None, -5e7, -5e7 + 2);
       const StridedList list(g.n, g.inc[2], kListedLength, rng);
       long double mx = 0;
       long double my = 0;
       bool sawNA = false;
       for (ptrdiff_t k = 0; k < g.n; ++k) {
         mx += x[list[k]];
         my += y[list[k]];
         // Looking at x is enough, because y is built without missing values.
         sawNA = sawNA || isNA(x[list[k]]);
       }
       mx /= g.n;
       my /= g.n;
       long double cross = 0;
       for (ptrdiff_t k = 0; k < g.n; ++k) cross += (x[list[k]] - mx) * (y[list[k]] - my);
       double meanX = 0;
       double meanY = 0;
       const double actual = covarianceDoublesIndexed(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1],
                                                      list.base(), &g.inc[2], nullptr, &meanX, &meanY);
       // A covariance needs two pairs at least. The means are not checked in this branch, as they
       // can be NaN themselves.
       if (g.n <= 1 || sawNA) {
         EXPECT_TRUE(std::isnan(actual)) << actual;
         return;
       }
       const double expected = static_cast<double>(cross / (g.n - 1));
       EXPECT_TRUE(near(actual, expected, 1e-7)) << actual << " expected " << expected;
       EXPECT_TRUE(near(meanX, static_cast<double>(mx), 1e-15));
       EXPECT_TRUE(near(meanY, static_cast<double>(my), 1e-15));
     }},
    {"foldAddStrided", 2,
     [](const GridPoint& g, std::mt19937_64& rng) {
       constexpr int32_t kPieces = 3;
       for (double alpha : {1.0, -1.0, 0.5}) {
         for (double beta : {0.0, 1.0, 2.0}) {
           SCOPED_TRACE("alpha=" + std::to_string(alpha) + " beta=" + std::to_string(beta));
           // x holds three pieces of g.n elements each, and element v of each piece goes into
           // y[v].
           const int32_t total = g.n * kPieces;
           const StridedDoubles x(total, g.inc[0], rng, g.na);
           StridedDoubles y(g.n, g.inc[1], rng, g.na);
           StridedDoubles expected = y;
           for (ptrdiff_t v = 0; v < g.n; ++v) {
             // beta 0 overwrites y, so missing values there vanish, while beta 1 leaves y as it is
             // and anything else scales it once, before the first piece.
             if (beta == 0.0) expected[v] = 0.0;
             if (beta != 0.0 && beta != 1.0) expected[v] *= beta;
           }
           // For g.n = 0 the step is 0, but total is 0 as well, so the loop ends at once.
           for (ptrdiff_t u = 0; u < total; u += g.n) {
             for (ptrdiff_t v = 0; v < g.n; ++v) {
               const double t = x[u + v];
               if (alpha == 1.0) {
                 expected[v] += t;
               } else if (alpha == -1.0) {
                 expected[v] -= t;
               } else {
                 expected[v] = alpha * t + expected[v];
               }
             }
           }
           foldAddStrided(total, g.n, y.base(), g.inc[1], x.base(), g.inc[0], alpha, beta);
           EXPECT_TRUE(kernel_testing::sameDoubles(y, expected));
         }
       }
     }},
};

TEST(ReductionKernels, MatchNaiveLoopsOverLengthsStridesAndNAs) {
  std::mt19937_64 rng(119);
  for (const ReductionCase& c : kReductionCases) {
    SCOPED_TRACE(c.name);
    forEachGridPoint(c.vectors, true, [&](const GridPoint& g) { c.check(g, rng); });
  }
}

TEST(ReductionKernels, SumsOnKnownValues) {
  // The even steps give 1e16 - 1e16 = 0 and the odd ones 1 + 1 = 2. From left to right the first 1
  // would be lost next to 1e16, and the sum would be 1.
  const double cancelling[] = {1e16, 1.0, -1e16, 1.0};
  const int32_t four = 4;
  const int32_t one = 1;
  EXPECT_EQ(sumStridedDoubles(&four, cancelling, &one), 2.0) << "two partial sums keep both small terms";

  const double withNA[] = {1.0, std::nan(""), 2.0, std::numeric_limits<double>::infinity()};
  int32_t used = 0;
  // Both the NaN and the infinity are dropped, which leaves 1 + 2 from two elements.
  EXPECT_EQ(sumDoublesIndexedSkipNA(4, withNA, 1, nullptr, 1, 1, &used), 3.0);
  EXPECT_EQ(used, 2);
  EXPECT_TRUE(std::isnan(sumDoublesIndexedSkipNA(4, withNA, 1, nullptr, 1, 0, &used)));
  EXPECT_EQ(used, 4);

  const double x[] = {1, 2, 3, 4, 5, 6, 7};
  const int32_t list[] = {2, 0};
  // The list picks x[2] and x[0], so 3 + 1 = 4. The null count pointer shows that the count is
  // optional.
  EXPECT_EQ(sumDoublesIndexedSkipNA(2, x, 1, list, 1, 0, nullptr), 4.0);
  EXPECT_EQ(sumDoublesIndexedSkipNA(2, x, 3, list, 1, 0, nullptr), 8.0) << "x[6] + x[0]";
}

TEST(ReductionKernels, NormOnKnownValues) {
  const int32_t one = 1;
  const int32_t three = 3;
  const int32_t zero = 0;
  const double x[] = {3, 0, 4};
  const double y[] = {1, 5, 1};
  const double p1 = 1;
  EXPECT_EQ(normOfProductStrided(&three, x, &one, y, &one, &p1), 5.0);
  EXPECT_EQ(normOfProductStrided(&zero, x, &one, y, &one, &p1), 0.0);
  const double two[] = {2};
  const double four[] = {4};
  const double pHalf = -0.5;
  // 4 to the power -0.5 is 0.5, times 2 gives 1.
  EXPECT_EQ(normOfProductStrided(&one, two, &one, four, &one, &pHalf), 1.0);
  const double huge[] = {1e300, 1e300, 1e300};
  const double ones[] = {1, 1, 1};
  // Each square would be 1e600, far above the range of double, although the norm itself fits.
  EXPECT_DOUBLE_EQ(normOfProductStrided(&three, huge, &one, ones, &one, &p1), std::sqrt(3.0) * 1e300)
      << "no overflow in the squares";
  const double withInf[] = {1, std::numeric_limits<double>::infinity(), std::nan("")};
  // The infinity comes before the NaN, so it decides the result; in the other order the norm would
  // be NaN.
  EXPECT_EQ(normOfProductStrided(&three, withInf, &one, ones, &one, &p1),
            std::numeric_limits<double>::infinity());
}

struct ProductCase {
  const char* what;
  std::vector<double> x;
  double mantissa;
  int32_t exponent;
};

TEST(ReductionKernels, ProductWithExponentOnKnownValues) {
  // 7 is 1.75 * 2^2, which is where the exponent 2 after a leading zero comes from. In the last
  // case the exponents add up to 1000 + 1000 - 1050 = 950, although 2^-1050 is below the normal
  // range of double and the first two factors alone overflow it.
  const ProductCase cases[] = {
      {"15 = 1.875 * 2^3", {3, 5}, 1.875, 3},
      {"a zero last gives zero", {7, 0}, 0.0, 0},
      {"a zero first resets the exponent, then 7 adds 2", {0, 7}, 0.0, 2},
      {"empty product", {}, 1.0, 0},
      {"a subnormal element keeps its exponent", {0x1p1000, 0x1p1000, 0x1p-1050}, 1.0, 950},
  };
  const int32_t one = 1;
  const int32_t zero = 0;
  for (const ProductCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = static_cast<int32_t>(c.x.size());
    double mantissa = -1;
    int32_t exponent = -1;
    productWithExponentStrided(&n, c.x.data(), &one, &zero, &mantissa, &exponent);
    EXPECT_EQ(mantissa, c.mantissa);
    EXPECT_EQ(exponent, c.exponent);
  }

  // 40 elements of 1e300: after the first overflow every block holds one element.
  const std::vector<double> large(40, 1e300);
  const int32_t forty = 40;
  double mantissa = 0;
  int32_t exponent = 0;
  productWithExponentStrided(&forty, large.data(), &one, &zero, &mantissa, &exponent);
  const double log2Product = 40 * std::log2(1e300);
  // log2(1e300) is about 996.578, so the product has a log2 of about 39863.137. With a mantissa
  // from 1 up to 2 the exponent is the whole part, 39863, and the mantissa accounts for the 0.137
  // checked next.
  EXPECT_EQ(exponent, static_cast<int32_t>(std::floor(log2Product)));
  EXPECT_NEAR(std::log2(mantissa), log2Product - std::floor(log2Product), 1e-9);
}

TEST(ReductionKernels, ProductWalksAPackedDiagonal) {
  // The lower packed triangle of order 4: the diagonal sits at 0, 4, 7, 9,
  // reached by steps 4, 3, 2 (stride n, each step one shorter).
  std::vector<double> packed(10, 100.0);
  const double diagonal[] = {2, 3, 5, 7};
  // pos is advanced before i, so the steps are 4, 3 and 2. The other entries are 100, so a wrong
  // step spoils the product.
  for (int i = 0, pos = 0; i < 4; pos += 4 - i, ++i) packed[pos] = diagonal[i];
  const int32_t n = 4;
  const int32_t minusOne = -1;
  double mantissa = 0;
  int32_t exponent = 0;
  // The first &n is the length and the second the initial stride; minusOne is the change of stride
  // after each step. The product is 2*3*5*7 = 210.
  productWithExponentStrided(&n, packed.data(), &n, &minusOne, &mantissa, &exponent);
  EXPECT_EQ(std::ldexp(mantissa, exponent), 210.0);
}

TEST(ReductionKernels, VarianceAndCovarianceOnKnownValues) {
  const double x[] = {1, 2, 3, 4};
  int32_t used = 0;
  double mean = 0;
  // The deviations from 2.5 have squares 2.25, 0.25, 0.25 and 2.25, which add up to 5; dividing by
  // 4 - 1 gives 5/3.
  EXPECT_DOUBLE_EQ(varianceStridedDoubles(4, x, 1, nullptr, 1, 0, &used, nullptr, &mean), 5.0 / 3.0);
  EXPECT_EQ(mean, 2.5);
  EXPECT_EQ(used, 4);
  double count = 0;
  EXPECT_EQ(varianceStridedDoubles(4, x, 1, nullptr, 1, 0, nullptr, &count, nullptr), 5.0);
  EXPECT_EQ(count, 4.0);
  const double gappy[] = {1, std::nan(""), 3};
  // Without the NaN the values are 1 and 3, with mean 2 and squared deviations 1 + 1, divided by 2
  // - 1.
  EXPECT_EQ(varianceStridedDoubles(3, gappy, 1, nullptr, 1, 1, &used, nullptr, nullptr), 2.0);
  EXPECT_EQ(used, 2);
  EXPECT_TRUE(std::isnan(varianceStridedDoubles(1, x, 1, nullptr, 1, 0, nullptr, nullptr, nullptr)));
  // The same single value that has no variance above has a sum of squares of 0 when the count is
  // requested.
  EXPECT_EQ(varianceStridedDoubles(1, x, 1, nullptr, 1, 0, nullptr, &count, nullptr), 0.0);

  const double cx[] = {1, 2, 3};
  const double cy[] = {2, 4, 6};
  const int32_t list[] = {0, 1, 2};
  const int32_t three = 3;
  const int32_t one = 1;
  double meanX = 0;
  double meanY = 0;
  // Deviations (-1, 0, 1) and (-2, 0, 2) give products that add up to 4, divided by 3 - 1.
  EXPECT_EQ(covarianceDoublesIndexed(&three, cx, &one, cy, &one, list, &one, nullptr, &meanX, &meanY), 2.0);
  EXPECT_EQ(meanX, 2.0);
  EXPECT_EQ(meanY, 4.0);

  // Far from zero the deviations are still exact: the covariance of
  // (1, 2, 3) and (2, 4, 6) does not move with an offset of 1e9.
  const double ox[] = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  const double oy[] = {1e9 + 2, 1e9 + 4, 1e9 + 6};
  // Values near 1e9 are exact in double, but their products near 1e18 are not, so the result is
  // exactly 2 only if the deviations are taken before multiplying.
  EXPECT_EQ(covarianceDoublesIndexed(&three, ox, &one, oy, &one, list, &one, nullptr, nullptr, nullptr), 2.0);
}

TEST(ReductionKernels, FoldAddsPieces) {
  const double x[] = {1, 2, 3, 4, 5, 6};
  double y[] = {std::nan(""), 100};
  // The pieces (1, 2), (3, 4) and (5, 6) add up to 9 and 12. beta 0 discards the NaN and the 100
  // that y held before.
  foldAddStrided(6, 2, y, 1, x, 1, 1.0, 0.0);
  EXPECT_EQ(y[0], 9.0);
  EXPECT_EQ(y[1], 12.0);
}

}  // namespace
}  // namespace tamrix
