/*
 * Checks kernels for symmetric and triangular matrices stored as a packed lower triangle, column
 * after column. A table of cases builds random input, computes the expected result entry by entry
 * through one index formula, runs the kernel and compares whole buffers, so stray writes show too.
 * Packing and unpacking are compared without a tolerance; the kernels that sum many products are
 * compared within a rounding bound derived from the size of their terms. Two further tests fix
 * small results by hand and the behaviour for empty sizes.
 */
#include "kernels/packed_matrix_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::Block;
using kernel_testing::kNaPlacements;
using kernel_testing::kStrides;
using kernel_testing::NaPlacement;
using kernel_testing::nearDoubles;
using kernel_testing::randomValue;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;
using kernel_testing::sumTolerance;

// Orders on both sides of the quadratic form's threshold of 100.
constexpr int32_t kOrders[] = {0, 1, 7, 40, 101};

// Needs i >= j. The columns before j hold n, n-1, ... entries, which add up to j*n - j*(j-1)/2,
// and i - j steps down from the diagonal. For n = 4, entry (2, 1) is at 4 - 0 + 1 = 5: column 0
// fills 0 to 3 and the diagonal (1, 1) is at 4.
ptrdiff_t packedAt(ptrdiff_t i, ptrdiff_t j, ptrdiff_t n) { return j * n - j * (j - 1) / 2 + (i - j); }
// The cast comes first, so the product is formed in size_t and not in 32 bits.
size_t packedSize(int32_t n) { return static_cast<size_t>(n) * (n + 1) / 2; }

std::vector<double> randomPacked(int32_t n, std::mt19937_64& rng) {
  // Two values beyond the triangle act as a guard: they are part of the comparison and must come
  // back unchanged.
  std::vector<double> v(packedSize(n) + 2);
  for (double& e : v) e = randomValue(rng);
  return v;
}

// S(i, j) of a lower packed symmetric matrix, for any i and j.
double symmetricAt(const std::vector<double>& sp, ptrdiff_t i, ptrdiff_t j, ptrdiff_t n) {
  // Only the lower triangle is stored, so an entry above the diagonal is read from its mirror
  // image.
  return i >= j ? sp[packedAt(i, j, n)] : sp[packedAt(j, i, n)];
}

// Expected values in long double with the absolute magnitude of their terms,
// compared within the rounding that any order of summation may give.
struct Expected {
  // Both vectors run parallel to the kernel's output buffer. A position the kernel must leave
  // alone keeps its old value here with a tolerance of 0.
  std::vector<double> value;
  std::vector<double> tolerance;
};

struct PackedCase {
  // The name goes into the failure trace; check makes its own loops and assertions and draws from
  // the generator shared by the table.
  const char* name;
  std::function<void(std::mt19937_64&)> check;
};

const PackedCase kPackedCases[] = {
    {"packTriangle",
     [](std::mt19937_64& rng) {
       for (int32_t n : kOrders) {
         // Both cases of U select the upper triangle, and any other letter, here x, the lower one.
         for (const char* uplo : {"U", "u", "L", "x"}) {
           for (const char* diag : {"U", "N"}) {
             for (NaPlacement na : kNaPlacements) {
               SCOPED_TRACE(std::to_string(n) + " uplo " + uplo + " diag " + diag);
               const Block a(n, n, n + 2, rng, na);
               std::vector<double> ap = randomPacked(n, rng);
               std::vector<double> expected = ap;
               const bool upper = *uplo == 'U' || *uplo == 'u';
               for (int32_t j = 0; j < n; ++j) {
                 for (int32_t i = j; i < n; ++i) {
                   // The packed result is in lower column order for either triangle, so an upper
                   // source is read transposed: row j of A becomes packed column j. A unit
                   // diagonal is written as 1 whatever A holds there.
                   expected[packedAt(i, j, n)] = i == j && *diag == 'U' ? 1.0
                                                 : upper                ? a.at(j, i)
                                                                        : a.at(i, j);
                 }
               }
               packTriangle(uplo, diag, &n, a.data(), a.ld(), ap.data());
               EXPECT_TRUE(sameDoubles(ap, expected));
             }
           }
         }
       }
     }},
    {"unpackTriangle and unpackSymmetric",
     [](std::mt19937_64& rng) {
       for (int32_t n : kOrders) {
         for (const char* uplo : {"L", "l", "U"}) {
           SCOPED_TRACE(std::to_string(n) + " uplo " + uplo);
           const std::vector<double> ap = randomPacked(n, rng);
           Block a(n, n, n + 1, rng);
           // Copied before unpacking, so the triangle opposite the chosen one and the spare rows
           // are expected to stay as they were.
           Block expected = a;
           const bool lower = *uplo == 'L' || *uplo == 'l';
           for (int32_t j = 0; j < n; ++j) {
             for (int32_t i = j; i < n; ++i) {
               (lower ? expected.at(i, j) : expected.at(j, i)) = ap[packedAt(i, j, n)];
             }
           }
           unpackTriangle(&n, ap.data(), uplo, a.data(), a.ld());
           EXPECT_TRUE(sameDoubles(a, expected));

           // The symmetric form fills both triangles and takes no uplo, so it gets a block of its
           // own instead of reusing the half-filled one.
           Block whole(n, n, n + 1, rng);
           Block expectedWhole = whole;
           for (int32_t j = 0; j < n; ++j)
             for (int32_t i = 0; i < n; ++i) expectedWhole.at(i, j) = symmetricAt(ap, i, j, n);
           unpackSymmetric(&n, ap.data(), whole.data(), whole.ld());
           EXPECT_TRUE(sameDoubles(whole, expectedWhole));
         }
       }
     }},
    {"packSymmetrizedSum",
     [](std::mt19937_64& rng) {
       for (int32_t n : kOrders) {
         for (double beta : {0.0, 1.0, 0.5}) {
           SCOPED_TRACE(std::to_string(n) + " beta " + std::to_string(beta));
           // Missing values are harmless to the exact comparison, because each output combines
           // just two entries of A and at most one old value.
           const Block a(n, n, n + 2, rng, NaPlacement::Scattered);
           std::vector<double> cp = randomPacked(n, rng);
           if (beta == 0.0 && n > 0) cp[0] = NA;  // not read
           std::vector<double> expected = cp;
           const double alpha = 0.5;
           for (int32_t j = 0; j < n; ++j) {
             for (int32_t i = j; i < n; ++i) {
               double& e = expected[packedAt(i, j, n)];
               // The two mirrored entries are added before scaling, and the comparison depends on
               // that order. With alpha 0.5 the result is their average, and a diagonal entry
               // comes back as itself.
               const double sum = alpha * (a.at(i, j) + a.at(j, i));
               e = beta == 0.0 ? sum : sum + beta * e;
             }
           }
           packSymmetrizedSum(n, cp.data(), a.data(), *a.ld(), alpha, beta);
           EXPECT_TRUE(sameDoubles(cp, expected));
         }
       }
     }},
    {"symmetricRankKUpdatePacked",
     [](std::mt19937_64& rng) {
       struct Shape {
         int32_t n;
         int32_t k;
       };
       // 2000 takes the smallest chunk (4 rows), 100 chunks of 81 over 200.
       for (Shape s : {Shape{0, 3}, Shape{1, 1}, Shape{7, 5}, Shape{100, 200}, Shape{2000, 9}, Shape{5, 0}}) {
         // The two bits of t run through the four combinations of transposed and plain A and B.
         for (int t = 0; t < 4; ++t) {
           for (double beta : {0.0, 1.0, 0.5}) {
             // The largest order runs once, with both factors transposed and beta 0.5, since its
             // plain loop already has 2001000 entries of 9 terms each, about 18 million.
             if (s.n == 2000 && (t != 3 || beta != 0.5)) continue;
             const bool ta = t & 1;
             const bool tb = t & 2;
             SCOPED_TRACE(std::to_string(s.n) + "x" + std::to_string(s.k) + (ta ? " A'" : "") +
                          (tb ? " B'" : "") + " beta " + std::to_string(beta));
             // P = op(A) is n x k, Q = op(B) is k x n.
             const Block a =
                 ta ? Block(s.k, s.n, std::max(s.k, 1) + 1, rng) : Block(s.n, s.k, std::max(s.n, 1) + 1, rng);
             // The leading dimensions differ between A and B, so a kernel that mixes them up reads
             // wrong elements.
             const Block b =
                 tb ? Block(s.n, s.k, std::max(s.n, 1), rng) : Block(s.k, s.n, std::max(s.k, 1) + 2, rng);
             std::vector<double> cp = randomPacked(s.n, rng);
             if (beta == 0.0 && s.n > 0) cp[0] = NA;  // not read
             // Starts as a copy of cp with zero tolerances. The loops replace just the triangle,
             // so the two guard values must match exactly.
             Expected e{cp, std::vector<double>(cp.size(), 0.0)};
             const double alpha = -1.25;
             // Only entries on or below the diagonal are formed, even though P*Q of random factors
             // is not symmetric. The kernel must therefore compute the lower half and not its
             // mirror image.
             for (int32_t j = 0; j < s.n; ++j) {
               for (int32_t i = j; i < s.n; ++i) {
                 long double sum = 0;
                 long double magnitude = 0;
                 for (int32_t l = 0; l < s.k; ++l) {
                   const double term = (ta ? a.at(l, i) : a.at(i, l)) * (tb ? b.at(j, l) : b.at(l, j));
                   sum += term;
                   magnitude += std::fabs(term);
                 }
                 const size_t pos = static_cast<size_t>(packedAt(i, j, s.n));
                 const double old = cp[pos];
                 // For beta 0 the old value is dropped, not multiplied, because the NA planted in
                 // cp[0] would otherwise make the expected value NaN.
                 e.value[pos] = static_cast<double>(alpha * sum + (beta == 0.0 ? 0.0 : beta * old));
                 // The bound grows with the number of terms and with the sum of their absolute
                 // values, not with the result: large terms that cancel leave a small sum with a
                 // comparatively large rounding error.
                 e.tolerance[pos] = sumTolerance(s.k + 2, static_cast<double>(std::fabs(alpha) * magnitude) +
                                                              (beta == 0.0 ? 0.0 : std::fabs(beta * old)));
               }
             }
             // The transpose letters are mixed in case, so both upper and lower case must be
             // accepted.
             symmetricRankKUpdatePacked(ta ? "T" : "N", tb ? "t" : "n", &s.n, &s.k, &alpha, a.data(), a.ld(),
                                        b.data(), b.ld(), &beta, cp.data());
             EXPECT_TRUE(nearDoubles(cp, e.value, e.tolerance));
           }
         }
       }
     }},
    {"symmPackedTimesColumns",
     [](std::mt19937_64& rng) {
       // An empty result in each direction, a single element, and shapes where the order of S is
       // the smaller or the larger dimension, depending on the side.
       const std::pair<int32_t, int32_t> shapes[] = {{0, 2}, {2, 0}, {1, 1}, {7, 4}, {4, 7}};
       for (auto [n, m] : shapes) {
         for (const char* side : {"L", "l", "R"}) {
           for (const char* trans : {"N", "T"}) {
             for (double beta : {0.0, 1.0, 0.5}) {
               SCOPED_TRACE(std::to_string(n) + "x" + std::to_string(m) + " side " + side + " trans " +
                            trans + " beta " + std::to_string(beta));
               const bool left = *side == 'L' || *side == 'l';
               const bool transposed = *trans == 'T';
               // S multiplies the columns of op(X) from the left, so it has order n, or its rows
               // from the right, so it has order m.
               const int32_t order = left ? n : m;
               const std::vector<double> sp = randomPacked(order, rng);
               // Y is n x m; X is op(X) of that shape.
               const Block x =
                   transposed ? Block(m, n, std::max(m, 1) + 1, rng) : Block(n, m, std::max(n, 1) + 1, rng);
               Block y(n, m, std::max(n, 1) + 2, rng);
               Expected e{y.storage(), std::vector<double>(y.storage().size(), 0.0)};
               // Gives op(X) in the shape of Y either way, so the sum below needs no case for
               // trans.
               auto opX = [&](int32_t i, int32_t j) { return transposed ? x.at(j, i) : x.at(i, j); };
               const double alpha = 0.75;
               for (int32_t j = 0; j < m; ++j) {
                 for (int32_t i = 0; i < n; ++i) {
                   long double sum = 0;
                   long double magnitude = 0;
                   for (int32_t l = 0; l < order; ++l) {
                     const double term =
                         left ? symmetricAt(sp, i, l, n) * opX(l, j) : opX(i, l) * symmetricAt(sp, l, j, m);
                     sum += term;
                     magnitude += std::fabs(term);
                   }
                   // The offset from y.data() serves as an index into e, so storage() has to begin
                   // at data().
                   const size_t pos = static_cast<size_t>(&y.at(i, j) - y.data());
                   const double old = y.at(i, j);
                   e.value[pos] = static_cast<double>(alpha * sum + (beta == 0.0 ? 0.0 : beta * old));
                   // The old value enters the bound even when beta is 0, so y must hold finite
                   // numbers here, unlike cp in the rank-k case. alpha is positive, so its
                   // magnitude needs no fabs.
                   e.tolerance[pos] = sumTolerance(
                       order + 2, static_cast<double>(alpha * magnitude) + std::fabs(beta * old));
                 }
               }
               symmPackedTimesColumns(side, trans, &n, &m, &alpha, sp.data(), x.data(), x.ld(), &beta,
                                      y.data(), y.ld());
               EXPECT_TRUE(nearDoubles(y.storage(), e.value, e.tolerance));
             }
           }
         }
       }
     }},
    {"quadraticFormPacked",
     [](std::mt19937_64& rng) {
       // 100 and 101 lie next to each other on the two sides of the threshold, so each path is
       // tested right at the switch.
       for (int32_t n : {0, 1, 7, 100, 101, 300}) {
         for (int32_t inc : kStrides) {
           for (NaPlacement na : kNaPlacements) {
             SCOPED_TRACE(std::to_string(n) + " inc " + std::to_string(inc) + " " +
                          kernel_testing::naPlacementName(na));
             const std::vector<double> sp = randomPacked(n, rng);
             const StridedDoubles x(n, inc, rng, na);
             long double sum = 0;
             long double magnitude = 0;
             for (int32_t i = 0; i < n; ++i) {
               for (int32_t j = 0; j < n; ++j) {
                 // The full square is summed, both triangles, so an off-diagonal entry counts
                 // twice. A kernel that walks the packed half has to double it.
                 const double term = x[i] * symmetricAt(sp, i, j, n) * x[j];
                 sum += term;
                 magnitude += std::fabs(term);
               }
             }
             const double actual = quadraticFormPacked(&n, sp.data(), x.base(), &inc);
             if (isNA(static_cast<double>(sum))) {
               // Infinite terms of both signs meet in another association
               // here; the form is NA either way.
               EXPECT_TRUE(isNA(actual)) << actual;
               continue;
             }
             // The form is a double sum, with n terms along each index, hence 2n + 2 in place of
             // the n + 2 of a single product.
             const std::vector<double> tolerance = {sumTolerance(2 * n + 2, static_cast<double>(magnitude))};
             EXPECT_TRUE(nearDoubles({actual}, {static_cast<double>(sum)}, tolerance));
           }
         }
       }
     }},
    {"packedCrossProductBlock",
     [](std::mt19937_64& rng) {
       struct Shape {
         int32_t k;
         int32_t r;
         int32_t order;
         int32_t skip;
       };
       // order may exceed k, in which case the block fills only the leading part of a larger
       // packed triangle. In the last shape skip equals k, so nothing at all is written.
       for (Shape s : {Shape{0, 3, 2, 0}, Shape{3, 0, 3, 0}, Shape{1, 1, 1, 0}, Shape{5, 7, 5, 0},
                       Shape{5, 40, 8, 2}, Shape{4, 3, 4, 4}}) {
         for (bool weighted : {false, true}) {
           for (double beta : {0.0, 1.0, 0.5}) {
             SCOPED_TRACE("k " + std::to_string(s.k) + " r " + std::to_string(s.r) + " order " +
                          std::to_string(s.order) + " skip " + std::to_string(s.skip) +
                          (weighted ? " weighted" : "") + " beta " + std::to_string(beta));
             const Block x(s.r, s.k, std::max(s.r, 1) + 1, rng);
             const StridedDoubles w(s.r, 1, rng, NaPlacement::None, 0.0, 2.0);
             std::vector<double> work(static_cast<size_t>(std::max(s.r, 1)));
             std::vector<double> sp = randomPacked(s.order, rng);
             Expected e{sp, std::vector<double>(sp.size(), 0.0)};
             const double alpha = 2.0;
             // With no rows sp stays untouched, even for beta 0. This differs from the rank-k
             // update, which applies beta when it has no terms.
             if (s.r > 0) {
               // The last skip columns of the triangle are left out, though they still appear as
               // rows of the earlier ones. For k = 5 and skip = 2, columns 0 to 2 get 5 + 4 + 3 =
               // 12 entries.
               for (int32_t i = 0; i < s.k - s.skip; ++i) {
                 for (int32_t j = i; j < s.k; ++j) {
                   long double sum = 0;
                   long double magnitude = 0;
                   for (int32_t row = 0; row < s.r; ++row) {
                     const double term = x.at(row, j) * (weighted ? w[row] * x.at(row, i) : x.at(row, i));
                     sum += term;
                     magnitude += std::fabs(term);
                   }
                   // j is the row and i the column here, and the offset uses the order of the
                   // whole packed matrix, not k.
                   const size_t pos = static_cast<size_t>(packedAt(j, i, s.order));
                   const double old = sp[pos];
                   e.value[pos] = static_cast<double>(alpha * sum + (beta == 0.0 ? 0.0 : beta * old));
                   e.tolerance[pos] =
                       sumTolerance(s.r + 2, static_cast<double>(alpha * magnitude) + std::fabs(beta * old));
                 }
               }
             }
             // A null weight pointer means an unweighted product. The work buffer has one element
             // per row of X.
             packedCrossProductBlock(s.k, s.r, alpha, x.data(), *x.ld(), beta, sp.data(), s.order, s.skip,
                                     weighted ? w.base() : nullptr, work.data());
             EXPECT_TRUE(nearDoubles(sp, e.value, e.tolerance));
           }
         }
       }
     }},
};

TEST(PackedMatrixKernels, MatchNaiveLoopsOverOrdersAndFlags) {
  // One generator passes through the cases in table order, so inserting a case changes the random
  // data of those after it.
  std::mt19937_64 rng(1231);
  for (const PackedCase& c : kPackedCases) {
    SCOPED_TRACE(c.name);
    c.check(rng);
  }
}

TEST(PackedMatrixKernels, KnownValues) {
  // Columns of A: (a00, a10, a20), (a01, a11, a21), (a02, a12, a22).
  const double a[] = {0, 10, 20, 1, 11, 21, 2, 12, 22};
  const int32_t three = 3;
  double ap[6];
  // The upper triangle is read row by row, with 1 for each diagonal entry: 1, 1, 2, then 1, 12,
  // then 1.
  packTriangle("U", "U", &three, a, &three, ap);
  EXPECT_EQ(std::vector<double>(ap, ap + 6), (std::vector<double>{1, 1, 2, 1, 12, 1}));
  // The lower triangle is read down its columns, with the real diagonal: 0, 10, 20, then 11, 21,
  // then 22.
  packTriangle("L", "N", &three, a, &three, ap);
  EXPECT_EQ(std::vector<double>(ap, ap + 6), (std::vector<double>{0, 10, 20, 11, 21, 22}));

  // The lower triangle of (2, 1; 1, 3) and x = (1, 2): x'Sx = 18.
  const double s[] = {2, 1, 3};
  const double x[] = {1, 2};
  const int32_t two = 2;
  const int32_t one = 1;
  // 2*1*1 + 2*(1*1*2) + 3*2*2 = 2 + 4 + 12. Small integers are exact in double, so plain equality
  // holds.
  EXPECT_EQ(quadraticFormPacked(&two, s, x, &one), 18.0);

  // Unpacking a packed symmetric matrix restores it exactly.
  const double symmetric[] = {4, 1, 2, 1, 5, 3, 2, 3, 6};
  packTriangle("L", "N", &three, symmetric, &three, ap);
  double restored[9];
  unpackSymmetric(&three, ap, restored, &three);
  EXPECT_EQ(std::vector<double>(restored, restored + 9), std::vector<double>(symmetric, symmetric + 9));
}

TEST(PackedMatrixKernels, RankUpdateWithoutTermsScalesByBeta) {
  std::vector<double> cp = {1, 2, 3, NA, 5, 6};
  const int32_t three = 3;
  const int32_t zero = 0;
  const double alpha = 1;
  const double a[] = {0};
  const double beta = 0;
  // With k = 0 the product adds nothing and beta 0 clears the triangle. The NA must turn into 0,
  // so the kernel has to assign zeros and not multiply by them.
  symmetricRankKUpdatePacked("N", "N", &three, &zero, &alpha, a, &three, a, &three, &beta, cp.data());
  EXPECT_EQ(cp, std::vector<double>(6, 0.0));
  const int32_t none = 0;
  std::vector<double> untouched = {7};
  // With order 0 there is no triangle, so even beta 0 must not write to the buffer.
  symmetricRankKUpdatePacked("N", "N", &none, &three, &alpha, a, &three, a, &three, &beta, untouched.data());
  EXPECT_EQ(untouched[0], 7.0);
}

}  // namespace
}  // namespace tamrix
