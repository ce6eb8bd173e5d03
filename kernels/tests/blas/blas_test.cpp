/*
 * Runs the blas:: wrappers on pseudo-random data and compares them with plain loops written out in
 * the tests. The strided tests build an operand, copy it for the expected result, update that copy
 * element by element, call the wrapper on the original or on another copy, and then compare whole
 * storage arrays, so a write outside the strided elements shows up as well. Exact equality is
 * asked where an element is copied or only scaled; sums get a tolerance that grows with the number
 * and size of their terms. The sparse routines are checked on small fixed lists whose results can
 * be worked out by hand.
 */
#include "kernels/blas/blas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tamrix {
namespace {

constexpr int32_t kLengths[] = {0, 1, 7, 1000};
// Stride 0 puts each element of a vector on one location, so results there depend on repeated
// reads and writes of the same double.
constexpr int32_t kStrides[] = {-3, -2, -1, 0, 1, 2, 3};
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// n doubles at stride inc in storage of their own: element k is at
// base + k*inc, so a negative stride starts at the high end.
struct Vec {
  // Two spare doubles lie at each end of the strided span; they hold random values too, so a stray
  // write there changes the comparison.
  std::vector<double> storage;
  ptrdiff_t offset = 0;
  int32_t inc = 1;

  Vec(int32_t n, int32_t stride, std::mt19937_64& rng) : inc(stride) {
    const ptrdiff_t step = std::abs(stride);
    // For n = 7 and stride -3 the span is 6*3 + 1 = 19 doubles, 23 with the spares. Element 0 then
    // sits at offset 2 + 18 = 20 and element 6 at 20 - 18 = 2. An empty vector still gets 5
    // doubles, so base() points into real storage.
    storage.resize(static_cast<size_t>((n > 0 ? (n - 1) * step + 1 : 1) + 4));
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (double& v : storage) v = value(rng);
    offset = 2 + (stride < 0 && n > 0 ? (n - 1) * step : 0);
  }
  // Address of element 0, which for a negative stride is the highest one used. The customary BLAS
  // interface takes the lowest address instead, so this is the convention the wrappers are tested
  // for.
  double* base() { return storage.data() + offset; }
  double& operator[](ptrdiff_t k) { return storage[static_cast<size_t>(offset + k * inc)]; }
};

// Equal within `ulps` units of `scale` at every storage position; untouched
// positions must match exactly, which a scale of 0 there says.
::testing::AssertionResult closeTo(const std::vector<double>& actual, const std::vector<double>& expected,
                                   const std::vector<double>& scale, double ulps) {
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(expected[i]) && std::isnan(actual[i])) continue;
    if (std::fabs(actual[i] - expected[i]) > ulps * kEpsilon * scale[i]) {
      return ::testing::AssertionFailure()
             << "position " << i << ": " << actual[i] << " expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BlasWrapper, LevelOneRoutinesFollowOurStrideConvention) {
  std::mt19937_64 rng(9);
  for (int32_t n : kLengths) {
    for (int32_t incx : kStrides) {
      for (int32_t incy : kStrides) {
        SCOPED_TRACE("n=" + std::to_string(n) + " incx=" + std::to_string(incx) +
                     " incy=" + std::to_string(incy));
        Vec x(n, incx, rng);
        Vec y(n, incy, rng);

        Vec copied = y;
        Vec expectedCopy = y;
        // With incy = 0 the writes all land on one double and the last one stays, so for n = 7 the
        // expected value is x[6].
        for (ptrdiff_t k = 0; k < n; ++k) expectedCopy[k] = x[k];
        blas::dcopy(n, x.base(), incx, copied.base(), incy);
        EXPECT_EQ(copied.storage, expectedCopy.storage) << "dcopy";

        const double alpha = -0.75;
        Vec sum = y;
        Vec expectedSum = y;
        std::vector<double> scale(y.storage.size(), 0.0);
        for (ptrdiff_t k = 0; k < n; ++k) {
          // The pointer difference turns element k into its storage position. Positions not
          // visited keep scale 0 and so must match exactly. Each visited one allows 4 * 4n
          // epsilons, 112 for n = 7, which also covers incy = 0, where n updates pile up on one
          // double.
          scale[static_cast<size_t>(&expectedSum[k] - expectedSum.storage.data())] = 4.0 * n;
          expectedSum[k] += alpha * x[k];
        }
        blas::daxpy(n, alpha, x.base(), incx, sum.base(), incy);
        EXPECT_TRUE(closeTo(sum.storage, expectedSum.storage, scale, 4.0)) << "daxpy";

        double dot = 0;
        double magnitude = 0;
        for (ptrdiff_t k = 0; k < n; ++k) {
          dot += x[k] * y[k];
          magnitude += std::fabs(x[k] * y[k]);
        }
        // The bound follows the sum of absolute products rather than the dot product, which may
        // cancel to almost nothing. For n = 0 both sides are 0, so the result must be exactly 0.
        EXPECT_LE(std::fabs(blas::ddot(n, x.base(), incx, y.base(), incy) - dot),
                  2.0 * (n + 1) * kEpsilon * magnitude)
            << "ddot";
      }
      // dscal takes one vector; a zero stride scales one element n times.
      for (double alpha : {0.0, 1.0, -2.5}) {
        SCOPED_TRACE("dscal n=" + std::to_string(n) + " incx=" + std::to_string(incx) +
                     " alpha=" + std::to_string(alpha));
        Vec x(n, incx, rng);
        // NaN times 0 is NaN, so with alpha = 0 the routine has to multiply; storing zeros
        // outright would fail here.
        if (n > 0) x[0] = std::numeric_limits<double>::quiet_NaN();
        Vec expected = x;
        for (ptrdiff_t k = 0; k < n; ++k) expected[k] *= alpha;
        blas::dscal(n, alpha, x.base(), incx);
        for (size_t i = 0; i < x.storage.size(); ++i) {
          const bool bothNaN = std::isnan(x.storage[i]) && std::isnan(expected.storage[i]);
          EXPECT_TRUE(bothNaN || x.storage[i] == expected.storage[i]) << "position " << i;
        }
      }
    }
  }
}

// The matrix-vector products against plain sums, over shapes, transposition,
// strides (negative and zero included) and the special alpha and beta.
TEST(BlasWrapper, MatrixVectorProductsFollowOurStrideConvention) {
  std::mt19937_64 rng(10);
  const std::pair<int32_t, int32_t> shapes[] = {{0, 3}, {3, 0}, {1, 1}, {7, 5}, {40, 3}};
  for (auto [m, n] : shapes) {
    for (bool transposed : {false, true}) {
      for (int32_t incx : kStrides) {
        // Stride 0 is left out for y, since its elements would then overwrite one another.
        for (int32_t incy : {-3, -1, 1, 2}) {
          for (auto [alpha, beta] :
               {std::pair{1.0, 0.0}, std::pair{-0.5, 1.0}, std::pair{0.0, 2.0}, std::pair{2.0, 0.5}}) {
            SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n) + (transposed ? " T" : " N") +
                         " incx=" + std::to_string(incx) + " incy=" + std::to_string(incy) +
                         " alpha=" + std::to_string(alpha) + " beta=" + std::to_string(beta));
            // One row more than the matrix has, so the columns are not contiguous. With m = 7, lda
            // is 8 and element (2, 3) is at 2 + 3*8 = 26.
            const int32_t lda = std::max(m, 1) + 1;
            Vec a(lda * n, 1, rng);
            const int32_t lenX = transposed ? m : n;
            const int32_t lenY = transposed ? n : m;
            Vec x(lenX, incx, rng);
            Vec y(lenY, incy, rng);
            if (beta == 0.0 && lenY > 0) y[0] = std::numeric_limits<double>::quiet_NaN();
            Vec expected = y;
            std::vector<double> scale(y.storage.size(), 0.0);
            // With an empty dimension y must stay as it was, beta not applied: a 0x3 matrix
            // transposed has three elements in y, and beta = 2 does not double them. The
            // expectation and its zero scale are then left alone.
            const bool quick = m == 0 || n == 0 || (alpha == 0.0 && beta == 1.0);
            for (ptrdiff_t k = 0; k < lenY && !quick; ++k) {
              double sum = 0;
              double magnitude = 0;
              if (alpha != 0.0) {
                for (ptrdiff_t l = 0; l < lenX; ++l) {
                  const double aij = transposed ? a[l + k * lda] : a[k + l * lda];
                  sum += aij * x[l];
                  magnitude += std::fabs(aij * x[l]);
                }
              }
              // Beta = 0 drops the old value instead of multiplying it, because 0 times a NaN
              // would carry the NaN into the expectation.
              const double old = beta == 0.0 ? 0.0 : beta * expected[k];
              scale[static_cast<size_t>(&expected[k] - expected.storage.data())] =
                  (lenX + 2) * (std::fabs(alpha) * magnitude + std::fabs(old)) + 1.0;
              expected[k] = alpha * sum + old;
            }
            blas::dgemv(transposed ? 'T' : 'N', m, n, alpha, a.base(), lda, x.base(), incx, beta, y.base(),
                        incy);
            EXPECT_TRUE(closeTo(y.storage, expected.storage, scale, 4.0));
          }
        }
      }
    }
  }
}

TEST(BlasWrapper, PackedSymmetricProductUsesTheLowerTriangle) {
  std::mt19937_64 rng(11);
  for (int32_t n : {0, 1, 7, 40}) {
    for (int32_t incx : kStrides) {
      for (int32_t incy : {-2, 1, 3}) {
        SCOPED_TRACE("n=" + std::to_string(n) + " incx=" + std::to_string(incx) +
                     " incy=" + std::to_string(incy));
        Vec ap(n * (n + 1) / 2, 1, rng);
        Vec x(n, incx, rng);
        Vec y(n, incy, rng);
        Vec expected = y;
        std::vector<double> scale(y.storage.size(), 0.0);
        const double alpha = 1.5;
        const double beta = -1.0;
        // Reads S(i, j) from the lower packed triangle, swapping the indices for an element above
        // the diagonal. For n = 3, both (2, 1) and (1, 2) give 1*3 - 0 + 1 = 4.
        auto s = [&](ptrdiff_t i, ptrdiff_t j) {
          if (i < j) std::swap(i, j);
          return ap[j * n - j * (j - 1) / 2 + (i - j)];
        };
        for (ptrdiff_t i = 0; i < n; ++i) {
          double sum = 0;
          double magnitude = 0;
          for (ptrdiff_t j = 0; j < n; ++j) {
            sum += s(i, j) * x[j];
            magnitude += std::fabs(s(i, j) * x[j]);
          }
          // Must come before the update below, as the bound uses the old value of y; beta is -1,
          // so its magnitude needs no factor.
          scale[static_cast<size_t>(&expected[i] - expected.storage.data())] =
              (n + 2) * (alpha * magnitude + std::fabs(expected[i]));
          expected[i] = alpha * sum + beta * expected[i];
        }
        blas::dspmv(n, alpha, ap.base(), x.base(), incx, beta, y.base(), incy);
        EXPECT_TRUE(closeTo(y.storage, expected.storage, scale, 4.0));
      }
    }
  }
}

TEST(BlasWrapper, SparseRoutinesCountListEntriesFromTheBase) {
  const double dense[] = {10, 20, 30, 40};
  const int32_t oneBased[] = {4, 1, 1};
  const int32_t zeroBased[] = {3, 0, 0};
  double gathered[3] = {};
  // Without a last argument the list counts from 1, so entry 4 is dense[3]; the zero-based call
  // passes 0 explicitly.
  blas::dgthr(3, dense, gathered, oneBased);
  EXPECT_EQ(std::vector<double>(gathered, gathered + 3), (std::vector<double>{40, 10, 10}));
  double again[3] = {};
  blas::dgthr(3, dense, again, zeroBased, 0);
  EXPECT_EQ(std::vector<double>(again, again + 3), (std::vector<double>{40, 10, 10}));

  double scattered[4] = {0, 0, 0, 0};
  const double values[] = {1, 2, 3};
  blas::dsctr(3, values, oneBased, scattered);
  EXPECT_EQ(std::vector<double>(scattered, scattered + 4), (std::vector<double>{3, 0, 0, 1}))
      << "a repeated entry keeps the last value";

  double target[4] = {1, 1, 1, 1};
  // Repeated entries accumulate here, unlike in the scatter: target[0] becomes 1 + 2*2 + 2*3 = 11
  // and target[3] becomes 1 + 2*1 = 3.
  blas::daxpyi(3, 2.0, values, zeroBased, target, 0);
  EXPECT_EQ(std::vector<double>(target, target + 4), (std::vector<double>{11, 1, 1, 3}));
  const double nan[] = {std::numeric_limits<double>::quiet_NaN()};
  blas::daxpyi(1, 0.0, nan, oneBased, target);
  EXPECT_TRUE(std::isnan(target[3])) << "alpha 0 still visits the element";

  EXPECT_EQ(blas::ddoti(3, values, oneBased, dense), 1 * 40.0 + 2 * 10.0 + 3 * 10.0);
  EXPECT_EQ(blas::ddoti(0, values, oneBased, dense), 0.0);
}

#ifndef NDEBUG
// Entry 0 in a list that counts from 1 means position -1. The check is expected only where NDEBUG
// is not defined, hence the guard around this test.
TEST(BlasWrapperDeathTest, ListEntryBeforeTheArrayStopsADebugBuild) {
  const double dense[] = {1, 2};
  const int32_t zeroInOneBased[] = {0};
  double out[1];
  EXPECT_DEATH(blas::dgthr(1, dense, out, zeroInOneBased), "before the array's start");
}
#endif

// A count above 1 would let the library spread a call over threads of its own.
TEST(BlasWrapper, LibraryRunsOnTheCallersThreadOnly) { EXPECT_EQ(blas::libraryThreadCount(), 1); }

}  // namespace
}  // namespace tamrix
