/*
 * Compares the dense matrix kernels with naive loops over a grid of shapes, leading dimensions,
 * strides, transpositions and NA placements. A table holds one check per kernel or pair of
 * kernels; forEachMatrixPoint walks the grid and hands each point to the check. A check fills
 * random blocks, applies the operation to a copy with plain loops, runs the kernel on the original
 * and compares the two. One random generator runs through the whole table, so the data a check
 * sees depends on the draws made before it. Separate tests with fixed values cover powerOf, which
 * the references themselves rely on, and a few small blocks worked out by hand.
 */
#include "kernels/dense_matrix_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kernels/double_loops.h"
#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_loops::powerOf;
using kernel_testing::Block;
using kernel_testing::kNaPlacements;
using kernel_testing::kStrides;
using kernel_testing::multipliedByPower;
using kernel_testing::NaPlacement;
using kernel_testing::naPlacementName;
using kernel_testing::nearDoubles;
using kernel_testing::randomPositions;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;
using kernel_testing::sumTolerance;

// The references use the base itself for power 1 and call powerOf for the rest. The negative
// powers turn a zero base into infinity, which some checks provoke on purpose.
constexpr double kPowers[] = {1.0, 2.0, -1.0, 0.5, -2.0, -0.5, 0.0, 1.7};

// One point of the matrix grid: the written block's shape, the spare rows
// of every leading dimension, the stride of a vector argument, whether A
// is read transposed, and where NA sits in A.
struct MatrixPoint {
  int32_t m;
  int32_t n;
  int32_t spare;
  int32_t inc;
  bool transA;
  bool transB;
  NaPlacement na;

  std::string describe() const {
    return std::to_string(m) + "x" + std::to_string(n) + " spare " + std::to_string(spare) + " inc " +
           std::to_string(inc) + (transA ? " A'" : "") + (transB ? " B'" : "") + " " + naPlacementName(na);
  }
  // Upper case for A and lower case for B, so the kernels that take both flags must accept either
  // case.
  const char* transAFlag() const { return transA ? "T" : "N"; }
  const char* transBFlag() const { return transB ? "t" : "n"; }
};

// Shapes on both sides of the direct-loop thresholds (32 and 30 for row
// scaling, 35 for the bilinear form), empty ones and a tall one.
const std::pair<int32_t, int32_t> kShapes[] = {{0, 3}, {3, 0},  {1, 1},  {7, 5},
                                               {5, 7}, {36, 3}, {3, 40}, {1000, 2}};

// Calls body for every shape, spare rows 0 or 2, vector stride (when the
// kernel has a vector), transposition of each operand it reads and NA placement.
template <typename Body>
void forEachMatrixPoint(bool hasVector, int transposable, Body body) {
  // The count is compared after each point, and a rise leaves all the loops at once: one broken
  // kernel reports its first failing point instead of hundreds. The next kernel takes a fresh
  // count and still runs.
  const int failuresBefore = kernel_testing::failuresSoFar();
  // A kernel without a vector gets the single stride 1, as other strides would only repeat the
  // same point.
  const std::vector<int32_t> strides =
      hasVector ? std::vector<int32_t>(std::begin(kStrides), std::end(kStrides)) : std::vector<int32_t>{1};
  for (auto [m, n] : kShapes) {
    for (int32_t spare : {0, 2}) {
      for (int32_t inc : strides) {
        // Bit 0 of t transposes A and bit 1 transposes B. With transposable 0 only t = 0 runs,
        // with 1 A is read both ways, and with 2 all four combinations run: t = 2 is plain A with
        // transposed B.
        for (int t = 0; t < (1 << transposable); ++t) {
          for (NaPlacement na : kNaPlacements) {
            const MatrixPoint p{m, n, spare, inc, (t & 1) != 0, (t & 2) != 0, na};
            SCOPED_TRACE(p.describe());
            body(p);
            if (kernel_testing::failuresSoFar() != failuresBefore) return;
          }
        }
      }
    }
  }
}

// op(A) for an m x n result: A stored n x m when transposed.
Block operandFor(const MatrixPoint& p, bool transposed, std::mt19937_64& rng, NaPlacement na) {
  const int32_t rows = transposed ? p.n : p.m;
  const int32_t cols = transposed ? p.m : p.n;
  // A leading dimension has to be at least 1 even when there are no rows. For the 36 x 3 shape
  // with 2 spare rows, a plain operand gets 38 and a transposed one, stored as 3 x 36, gets 5.
  return Block(rows, cols, std::max(rows, 1) + p.spare, rng, na);
}

// Element (i, j) of op(A), with i and j counted in the result's shape, so the reference loops need
// no transposed version.
double opAt(const Block& a, bool transposed, ptrdiff_t i, ptrdiff_t j) {
  return transposed ? a.at(j, i) : a.at(i, j);
}

// One row of the table. The name labels failures, hasVector turns on the stride loop, and
// transposable is the number of operands (0 to 2) that are read both plain and transposed. A check
// must take its shapes and flags from the point it is given.
struct DenseCase {
  const char* name;
  bool hasVector;
  int transposable;
  std::function<void(const MatrixPoint&, std::mt19937_64&)> check;
};

// Kernels whose every element is one exact operation compare bit for bit;
// those through the BLAS's sums and fused operations within a few ulps.
const DenseCase kDenseCases[] = {
    {"fillDoubleMatrix", false, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       Block a = operandFor(p, false, rng, p.na);
       Block expected = a;
       const double value = 3.5;
       for (int32_t j = 0; j < p.n; ++j)
         for (int32_t i = 0; i < p.m; ++i) expected.at(i, j) = value;
       fillDoubleMatrix(&p.m, &p.n, &value, a.data(), a.ld());
       EXPECT_TRUE(sameDoubles(a, expected));
     }},
    {"scaleDoubleMatrix", false, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       // Scaling by 0 stores zeros rather than multiplying, because 0 * NaN is NaN and an NA would
       // survive. The other factors do multiply, so NA stays.
       for (double alpha : {1.0, 0.0, -1.5}) {
         Block a = operandFor(p, false, rng, p.na);
         Block expected = a;
         for (int32_t j = 0; j < p.n; ++j)
           for (int32_t i = 0; i < p.m; ++i)
             expected.at(i, j) = alpha == 0.0 ? 0.0 : alpha * expected.at(i, j);
         scaleDoubleMatrix(&p.m, &p.n, &alpha, a.data(), a.ld());
         EXPECT_TRUE(sameDoubles(a, expected)) << "alpha=" << alpha;
       }
     }},
    {"addScalarDoubleMatrix", false, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (double alpha : {0.0, 2.5}) {
         Block a = operandFor(p, false, rng, p.na);
         Block expected = a;
         // Adding 0 must leave the block as it was, so the expected copy is not touched.
         if (alpha != 0.0) {
           for (int32_t j = 0; j < p.n; ++j)
             for (int32_t i = 0; i < p.m; ++i) expected.at(i, j) = alpha + expected.at(i, j);
         }
         addScalarDoubleMatrix(&p.m, &p.n, &alpha, a.data(), a.ld());
         EXPECT_TRUE(sameDoubles(a, expected)) << "alpha=" << alpha;
       }
     }},
    {"addScaledVectorToColumns", true, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       Block a = operandFor(p, false, rng, p.na);
       StridedDoubles x(p.m, p.inc, rng);
       if (p.m > 0) x[0] = 0.0;  // a row whose addend is zero is left alone
       Block expected = a;
       const double alpha = -0.75;
       for (int32_t i = 0; i < p.m; ++i) {
         const double add = alpha * x[i];
         // With x[0] = 0 the addend is -0.75 * 0 = -0.0, which still compares equal to 0.0, so the
         // row is skipped.
         if (add == 0.0) continue;
         for (int32_t j = 0; j < p.n; ++j) expected.at(i, j) = add + expected.at(i, j);
       }
       addScaledVectorToColumns(&p.m, &p.n, &alpha, x.base(), &p.inc, a.data(), a.ld());
       EXPECT_TRUE(sameDoubles(a, expected));
     }},
    {"scaleMatrixRowsByStridedPower", true, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (double power : kPowers) {
         Block a = operandFor(p, false, rng, p.na);
         StridedDoubles x(p.m, p.inc, rng, NaPlacement::None, 0.0, 3.0);
         // A zero base under a negative power gives an infinite factor, so this row has to
         // overflow in the kernel just as it does in the reference.
         if (p.m > 1) x[1] = 0.0;
         Block expected = a;
         for (int32_t i = 0; i < p.m; ++i) {
           const double v = power == 1.0 ? x[i] : powerOf(x[i], power);
           for (int32_t j = 0; j < p.n; ++j) expected.at(i, j) *= v;
         }
         scaleMatrixRowsByStridedPower(&p.m, &p.n, &power, x.base(), &p.inc, a.data(), a.ld());
         EXPECT_TRUE(sameDoubles(a, expected)) << "p=" << power;
       }
     }},
    {"scaleMatrixRowsByVectorPower", false, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (bool withList : {false, true}) {
         for (double power : kPowers) {
           Block a = operandFor(p, false, rng, p.na);
           // The vector serves both ways of reading it: directly it needs m elements, through the
           // list it needs 20. A 3-row block therefore still gets 20 elements, and a 1000-row
           // block gets 1000.
           const StridedDoubles x(std::max(p.m, 20), 1, rng, NaPlacement::None, 0.0, 3.0);
           const std::vector<int32_t> idx = randomPositions(p.m, 20, rng);
           Block expected = a;
           for (int32_t i = 0; i < p.m; ++i) {
             // With a list, row i is scaled by x[idx[i]]; a null list means x[i].
             const double w = withList ? x[idx[i]] : x[i];
             const double v = power == 1.0 ? w : powerOf(w, power);
             for (int32_t j = 0; j < p.n; ++j) expected.at(i, j) *= v;
           }
           scaleMatrixRowsByVectorPower(&p.m, &p.n, &power, x.base(), withList ? idx.data() : nullptr,
                                        a.data(), a.ld());
           EXPECT_TRUE(sameDoubles(a, expected)) << "p=" << power << (withList ? " list" : "");
         }
       }
     }},
    {"scaleColumnsByPower", true, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (double power : kPowers) {
         Block a = operandFor(p, false, rng, p.na);
         // One factor per column, so the length is n here, where the row kernels take m.
         StridedDoubles d(p.n, p.inc, rng, NaPlacement::None, 0.0, 3.0);
         Block expected = a;
         for (int32_t j = 0; j < p.n; ++j) {
           const double v = power == 1.0 ? d[j] : powerOf(d[j], power);
           for (int32_t i = 0; i < p.m; ++i) expected.at(i, j) *= v;
         }
         scaleColumnsByPower(&p.m, &p.n, &power, d.base(), &p.inc, a.data(), a.ld());
         EXPECT_TRUE(sameDoubles(a, expected)) << "p=" << power;
       }
     }},
    {"multiplyMatrixByPower", false, 1,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (double power : kPowers) {
         const Block a = operandFor(p, p.transA, rng, p.na);
         Block b = operandFor(p, false, rng, NaPlacement::None);
         Block expected = b;
         // When multipliedByPower returns no value, the expected element keeps its old content, so
         // the kernel must leave that element of B alone.
         for (int32_t j = 0; j < p.n; ++j)
           for (int32_t i = 0; i < p.m; ++i)
             if (auto v = multipliedByPower(expected.at(i, j), opAt(a, p.transA, i, j), power))
               expected.at(i, j) = *v;
         multiplyMatrixByPower(p.transAFlag(), &p.m, &p.n, &power, a.data(), a.ld(), b.data(), b.ld());
         EXPECT_TRUE(sameDoubles(b, expected)) << "p=" << power;
       }
     }},
    {"axpyDoubleMatrix", false, 1,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (double alpha : {0.0, 1.0, -0.3}) {
         const Block a = operandFor(p, p.transA, rng, p.na);
         Block b = operandFor(p, false, rng, NaPlacement::None);
         Block expected = b;
         // Tolerances start at zero, and only elements that are really updated get a larger one.
         // Any other element of the storage has to match exactly, including the whole of B when
         // alpha is 0.
         std::vector<double> tolerance(b.storage().size(), 0.0);
         for (int32_t j = 0; j < p.n; ++j) {
           for (int32_t i = 0; i < p.m; ++i) {
             // With alpha 0 the matrix A must not count at all: multiplying would carry its NAs
             // into B.
             if (alpha == 0.0) continue;
             const double t = alpha * opAt(a, p.transA, i, j);
             // The bound uses the sizes of both terms, not of their sum, since t and b may nearly
             // cancel. B still holds its old values here, because the kernel runs only after this
             // loop.
             tolerance[static_cast<size_t>(&b.at(i, j) - b.data())] =
                 sumTolerance(2, std::fabs(t) + std::fabs(b.at(i, j)));
             expected.at(i, j) = t + expected.at(i, j);
           }
         }
         axpyDoubleMatrix(p.transAFlag(), &p.m, &p.n, &alpha, a.data(), a.ld(), b.data(), b.ld());
         EXPECT_TRUE(nearDoubles(b.storage(), expected.storage(), tolerance)) << "alpha=" << alpha;
       }
     }},
    {"copyDoubleMatrix", false, 1,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       const Block a = operandFor(p, p.transA, rng, p.na);
       Block b = operandFor(p, false, rng, NaPlacement::None);
       Block expected = b;
       for (int32_t j = 0; j < p.n; ++j)
         for (int32_t i = 0; i < p.m; ++i) expected.at(i, j) = opAt(a, p.transA, i, j);
       copyDoubleMatrix(p.transAFlag(), &p.m, &p.n, a.data(), a.ld(), b.data(), b.ld());
       EXPECT_TRUE(sameDoubles(b, expected));
     }},
    {"scaleCopyDoubleMatrix", false, 1,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       const Block a = operandFor(p, p.transA, rng, p.na);
       Block b = operandFor(p, false, rng, NaPlacement::None);
       Block expected = b;
       const double alpha = 0.0;  // multiplies: NA stays NA
       // Unlike scaleDoubleMatrix, where a zero factor clears the block, the copy has to compute
       // each product.
       for (int32_t j = 0; j < p.n; ++j)
         for (int32_t i = 0; i < p.m; ++i) expected.at(i, j) = alpha * opAt(a, p.transA, i, j);
       scaleCopyDoubleMatrix(p.transAFlag(), &p.m, &p.n, &alpha, a.data(), a.ld(), b.data(), b.ld());
       EXPECT_TRUE(sameDoubles(b, expected));
     }},
    {"addDoubleMatrices and subtractDoubleMatrices", false, 2,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       for (bool subtract : {false, true}) {
         const Block a = operandFor(p, p.transA, rng, p.na);
         const Block b = operandFor(p, p.transB, rng, p.na);
         Block c = operandFor(p, false, rng, NaPlacement::None);
         Block expected = c;
         for (int32_t j = 0; j < p.n; ++j) {
           for (int32_t i = 0; i < p.m; ++i) {
             const double u = opAt(a, p.transA, i, j);
             const double v = opAt(b, p.transB, i, j);
             expected.at(i, j) = subtract ? u - v : u + v;
           }
         }
         (subtract ? subtractDoubleMatrices : addDoubleMatrices)(p.transAFlag(), p.transBFlag(), &p.m, &p.n,
                                                                 a.data(), a.ld(), b.data(), b.ld(), c.data(),
                                                                 c.ld());
         EXPECT_TRUE(sameDoubles(c, expected)) << (subtract ? "subtract" : "add");
       }
     }},
    {"symmetrizeSum", false, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       // The kernel works on a square block, so n comes from the rows alone. The cap of 40 keeps
       // the 1000-row shape from becoming a million elements per case.
       const int32_t n = std::min(p.m, 40);
       for (double alpha : {1.0, 0.5, 0.0}) {
         Block a(n, n, std::max(n, 1) + p.spare, rng, p.na);
         Block expected = a;
         for (int32_t j = 0; j < n; ++j) {
           for (int32_t i = j; i < n; ++i) {
             // Both terms come from the untouched a, so writing the mirrored pair into expected
             // cannot disturb later sums. With 3 and 5 as mirror elements, both become 8 for alpha
             // 1 and 4 for alpha 0.5. A diagonal element is added to itself, so alpha 0.5 gives it
             // back unchanged. Alpha 0 stores zeros, even over NA.
             const double sum = a.at(i, j) + a.at(j, i);
             expected.at(i, j) = alpha == 0.0 ? 0.0 : alpha == 1.0 ? sum : alpha * sum;
             expected.at(j, i) = expected.at(i, j);
           }
         }
         symmetrizeSum(n, alpha, a.data(), *a.ld());
         EXPECT_TRUE(sameDoubles(a, expected)) << "alpha=" << alpha;
       }
     }},
    {"bilinearFormColumns", true, 0,
     [](const MatrixPoint& p, std::mt19937_64& rng) {
       // X is n x m here: p.m inner rows, p.n columns.
       const Block x = operandFor(p, false, rng, p.na);
       const StridedDoubles a(p.m, p.inc, rng);
       // The weights run with the opposite stride to a, so a kernel that mixes up its two
       // increments reads the wrong elements.
       const StridedDoubles w(p.n, -p.inc, rng);
       // The reference sums in long double, so its own rounding hardly counts against the
       // tolerance. The magnitude adds absolute values along the same path: when the terms cancel,
       // the result may be tiny while the rounding error still follows the size of the terms. With
       // no rows or no columns both stay 0.
       long double expected = 0;
       long double magnitude = 0;
       for (int32_t c = 0; c < p.n; ++c) {
         long double inner = 0;
         long double innerMagnitude = 0;
         for (int32_t i = 0; i < p.m; ++i) {
           inner += static_cast<long double>(a[i]) * x.at(i, c);
           innerMagnitude += std::fabs(a[i] * x.at(i, c));
         }
         expected += w[c] * inner;
         magnitude += std::fabs(w[c]) * innerMagnitude;
       }
       const int32_t incw = -p.inc;
       const double actual =
           bilinearFormColumns(&p.m, &p.n, x.data(), x.ld(), a.base(), &p.inc, w.base(), &incw);
       // The kernel may sum in another order than the loops, so the bound grows with the m terms
       // of an inner sum plus the n of the outer one: 39 for the 36 x 3 shape.
       const std::vector<double> tolerance = {sumTolerance(p.m + p.n, static_cast<double>(magnitude))};
       EXPECT_TRUE(nearDoubles({actual}, {static_cast<double>(expected)}, tolerance));
     }},
};

TEST(DenseMatrixKernels, MatchNaiveLoopsOverShapesStridesAndNAs) {
  // The fixed seed makes a failure repeatable, but adding, moving or cutting short a case changes
  // the data of the cases after it.
  std::mt19937_64 rng(123);
  for (const DenseCase& c : kDenseCases) {
    SCOPED_TRACE(c.name);
    forEachMatrixPoint(c.hasVector, c.transposable, [&](const MatrixPoint& p) { c.check(p, rng); });
  }
}

// The references above raise with the kernels' own powerOf, whose direct
// formulas must agree with pow to within rounding.
TEST(DenseMatrixKernels, PowerShortcutsAgreeWithPow) {
  // Only positive bases: the tolerance is a multiple of the exact power, so it has to be positive
  // and finite. For 3.7^2 = 13.69 it is about 5.5e-15.
  for (double x : {0.25, 1.0, 2.0, 3.7}) {
    for (double power : kPowers) {
      const double exact = std::pow(x, power);
      EXPECT_NEAR(powerOf(x, power), exact, 4e-16 * exact) << x << "^" << power;
    }
  }
  // A zero base is checked on its own, as a relative tolerance means nothing at infinity.
  EXPECT_TRUE(std::isinf(powerOf(0.0, -1.0)));
  EXPECT_EQ(powerOf(4.0, -0.5), 0.5);
}

TEST(DenseMatrixKernels, CopyTransposesAKnownBlock) {
  // A is 2 x 3 (lda 2): columns (1, 2), (3, 4), (5, 6).
  const double a[] = {1, 2, 3, 4, 5, 6};
  double b[6] = {};
  const int32_t three = 3;
  const int32_t two = 2;
  // The sizes passed are those of the result, 3 x 2, not of A as stored. The columns of B are the
  // rows of A: (1, 3, 5) and (2, 4, 6).
  copyDoubleMatrix("T", &three, &two, a, &two, b, &three);
  EXPECT_EQ(std::vector<double>(b, b + 6), (std::vector<double>{1, 3, 5, 2, 4, 6}));
}

TEST(DenseMatrixKernels, ZeroScaleClearsNAAndUnitScaleKeepsIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2 x 2 inside a leading dimension of 3: the third row is never touched.
  double a[] = {nan, 1, nan, 2, nan, nan};
  const int32_t two = 2;
  const int32_t three = 3;
  const double one = 1.0;
  // The order matters: the unit scale must run while the NaN is still in a[0], as the zero scale
  // then wipes it.
  scaleDoubleMatrix(&two, &two, &one, a, &three);
  EXPECT_TRUE(std::isnan(a[0]));
  const double zero = 0.0;
  scaleDoubleMatrix(&two, &two, &zero, a, &three);
  EXPECT_EQ(a[0], 0.0);
  // a[4] is row 1 of column 1 (1 + 1 * 3), the block's other NaN. The entries between the columns
  // are a[2] and a[5].
  EXPECT_EQ(a[4], 0.0);
  EXPECT_TRUE(std::isnan(a[2])) << "the row between m and lda";
}

}  // namespace
}  // namespace tamrix
