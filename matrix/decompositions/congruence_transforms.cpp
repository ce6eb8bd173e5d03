// Congruence transforms and other products with a packed symmetric result:
// B'SB, BSB', BSB, X diag(w) X', S diag(w) S, B'S^-1 B, B'(Sb kron Sa)B and
// BS + SB'. Only the lower triangle is formed, column by column; small
// problems run the engine's own loops, larger ones level-2 BLAS. Both paths
// give the same result to rounding.

#include <algorithm>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::hasZeroOnPackedDiagonal;
using factorisation::scratchDoubles;

// Sizes from which the products go to BLAS.
constexpr int32_t kCongruenceBlasOrder = 20;
// Compared with the order of S, the inner dimension, not with the order of the result.
constexpr int32_t kTransposedCongruenceBlasOrder = 18;
constexpr int32_t kTripleProductBlasOrder = 20;
// An upper bound, unlike the sizes above: n = 10 with 10 columns runs the own loops, while 11
// columns go to dgemv.
constexpr int32_t kOuterProductsOwnLoopsOrder = 20;

// Only the lower triangle is stored, so a pair above the diagonal is swapped: (1, 3) reads element
// (3, 1).
double symmetricElement(const SymmMatrix& s, int32_t i, int32_t j) {
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

// y = S x for contiguous x and y, by the engine's own loop over the packed
// columns.
void packedTimes(const SymmMatrix& s, const double* x, int32_t incx, double* y) {
  const int32_t n = s.order;
  for (int32_t i = 0; i < n; ++i) y[i] = 0.0;
  // A stored off-diagonal element stands for two of S, so one pass down column j adds S(i, j)*x(j)
  // to y(i) and gathers S(i, j)*x(i) for y(j). With S = [2 1; 1 3] and x = (1, 2), column 0 gives
  // y(1) = 1 and y(0) = 2 + 2 = 4; column 1 adds 6 to y(1), so y = (4, 7).
  for (int32_t j = 0; j < n; ++j) {
    const double* column = s.elementAddress(j, j);
    const double xj = x[static_cast<ptrdiff_t>(j) * incx];
    double sum = column[0] * xj;
    for (int32_t i = j + 1; i < n; ++i) {
      y[i] += column[i - j] * xj;
      sum += column[i - j] * x[static_cast<ptrdiff_t>(i) * incx];
    }
    y[j] += sum;
  }
}

// c = alpha*sum + beta*c, reading c only when beta is not 0.
void accumulate(double& c, double sum, double alpha, double beta) {
  // The old c may hold NaN, and 0*NaN would carry it into the result.
  c = beta == 0.0 ? alpha * sum : alpha * sum + beta * c;
}

// Packed column j of C (rows j..n-1) = alpha*B(:, j..n-1)'*t + beta*(it),
// B with m rows.
void transposedProductIntoColumn(SymmMatrix& c, int32_t j, const DblMatrix& b, int32_t m, const double* t,
                                 double alpha, double beta, bool useBlas) {
  const int32_t n = c.order;
  double* column = c.elementAddress(j, j);
  // dgemv returns at once when a dimension is 0, without applying beta; the loops below still
  // scale the column in that case.
  if (useBlas && m > 0) {
    blas::dgemv('T', m, n - j, alpha, &b.at(0, j), b.ld, t, 1, beta, column, 1);
    return;
  }
  for (int32_t k = j; k < n; ++k) {
    const double* bk = &b.at(0, k);
    double sum = 0.0;
    for (int32_t i = 0; i < m; ++i) sum += bk[i] * t[i];
    accumulate(column[k - j], sum, alpha, beta);
  }
}

}  // namespace

SymmMatrix& SymmMatrix::congruence(SymmMatrix& c, const SymmMatrix& s, const DblMatrix& b) {
  c.allocate(b.cols);
  // Skipped when the allocation did not give the wanted order. With beta = 0 the contents of the
  // new storage do not matter.
  if (c.order == b.cols) c.setCongruence(s, b, 1.0, 0.0);
  return c;
}

// C = alpha*B'SB + beta*C. For each j, t = S*b_j is formed once, and its products with columns
// j..n-1 of B give packed column j. S must not share this matrix's storage, because columns are
// written while later passes still read S. Columns of B past n are ignored.
void SymmMatrix::setCongruence(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta) {
  const int32_t n = order;
  const int32_t m = s.order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(b.rows == m && b.cols >= n, "B has a row per order of S, a column per order of C");
  // The product over an empty inner dimension is zero, which leaves just the beta term.
  if (m == 0) return scale(beta);
  DblVector t = scratchDoubles(m);
  if (!hasRoom(t, m)) return fill(NA);
  const bool useBlas = m >= kCongruenceBlasOrder;
  for (int32_t j = 0; j < n; ++j) {
    if (useBlas)
      blas::dspmv(m, 1.0, s.data, &b.at(0, j), 1, 0.0, t.data, 1);
    else
      packedTimes(s, &b.at(0, j), 1, t.data);
    transposedProductIntoColumn(*this, j, b, m, t.data, alpha, beta, useBlas);
  }
}

// C = alpha*BSB' + beta*C, one row of B at a time: t = S times row i, then rows i..n-1 of B times
// t give packed column i. S must not share C's storage here either.
void SymmMatrix::setCongruenceTransposed(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta) {
  const int32_t n = order;
  const int32_t k = s.order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(b.rows >= n && b.cols >= k, "B has a row per order of C, a column per order of S");
  DblVector x = scratchDoubles(k);
  DblVector t = scratchDoubles(k);
  if (!hasRoom(x, k) || !hasRoom(t, k)) return fill(NA);
  const bool useBlas = k >= kTransposedCongruenceBlasOrder;
  for (int32_t i = 0; i < n; ++i) {
    double* column = elementAddress(i, i);
    if (!useBlas) {
      packedTimes(s, &b.at(i, 0), b.ld, t.data);
      for (int32_t r = i; r < n; ++r) {
        double sum = 0.0;
        for (int32_t c = 0; c < k; ++c) sum += b.at(r, c) * t[c];
        accumulate(column[r - i], sum, alpha, beta);
      }
      continue;
    }
    // A row of B lies ld elements apart, so it is gathered once into contiguous x before the
    // product.
    blas::dcopy(k, &b.at(i, 0), b.ld, x.data, 1);
    blas::dspmv(k, 1.0, s.data, x.data, 1, 0.0, t.data, 1);
    blas::dgemv('N', n - i, k, alpha, &b.at(i, 0), b.ld, t.data, 1, beta, column, 1);
  }
}

// C = alpha*BSB + beta*C. Column j of B gives t = S*b_j, and rows j..n-1 of B*t become packed
// column j. Neither S nor B may share C's storage, since later passes read both.
void SymmMatrix::setSymmetricTripleProduct(const SymmMatrix& s, const SymmMatrix& b, double alpha,
                                           double beta) {
  const int32_t n = order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(s.order == n && b.order == n, "S, B and C of one order");
  DblVector column = scratchDoubles(n);
  DblVector t = scratchDoubles(n);
  if (!hasRoom(column, n) || !hasRoom(t, n)) return fill(NA);
  const bool useBlas = n >= kTripleProductBlasOrder;
  for (int32_t j = 0; j < n; ++j) {
    b.copyRowColTo(j, column);
    double* cj = elementAddress(j, j);
    if (!useBlas) {
      packedTimes(s, column.data, 1, t.data);
      for (int32_t k = j; k < n; ++k) {
        double sum = 0.0;
        for (int32_t i = 0; i < n; ++i) sum += symmetricElement(b, k, i) * t[i];
        accumulate(cj[k - j], sum, alpha, beta);
      }
      continue;
    }
    blas::dspmv(n, 1.0, s.data, column.data, 1, 0.0, t.data, 1);
    // Rows j.. of B*t: the trailing block of B from j with t(j..), then the
    // columns before j, which lie below the diagonal.
    blas::dspmv(n - j, alpha, b.elementAddress(j, j), &t[j], 1, beta, cj, 1);
    // The dspmv above has already applied beta, so these terms only add. For n = 3 and j = 1 it
    // covered columns 1 and 2 of B, and this loop adds t(0) times B(1, 0) and B(2, 0).
    for (int32_t i = 0; i < j; ++i) blas::daxpy(n - j, alpha * t[i], b.elementAddress(j, i), 1, cj, 1);
  }
}

// C = alpha*X*diag(w)*X' + beta*C, a sum of w(i)*x_i*x_i' over the columns of X. No square root of
// a weight is taken, so weights may be negative.
void SymmMatrix::setWeightedOuterProducts(const DblMatrix& x, const DblVector& w, double alpha, double beta) {
  const int32_t n = order;
  const int32_t p = x.cols;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(x.rows >= n && w.length >= p, "X has a row per order of C, w a weight per column");
  // With no columns the loop below does not run and C is just scaled by beta.
  if (p <= 0 || (n <= kOuterProductsOwnLoopsOrder && p <= n)) {
    scale(beta);
    for (int32_t i = 0; i < p; ++i) {
      const double* xi = &x.at(0, i);
      for (int32_t j = 0; j < n; ++j) {
        const double coefficient = alpha * w[i] * xi[j];
        double* cj = elementAddress(j, j);
        for (int32_t k = j; k < n; ++k) cj[k - j] += coefficient * xi[k];
      }
    }
    return;
  }
  // Blocks of columns small enough that one row range of X stays in cache.
  const int32_t blockColumns = std::min(p, std::max(8, 32000 / (n + 1)));
  // For n = 99 a block has at most 32000/100 = 320 columns; for n = 7999 the quotient 4 is raised
  // to 8.
  DblVector s = scratchDoubles(blockColumns);
  if (!hasRoom(s, blockColumns)) return fill(NA);
  for (int32_t first = 0; first < p; first += blockColumns) {
    const int32_t width = std::min(blockColumns, p - first);
    // Beta belongs to the old C alone, so the first block applies it and later blocks add to the
    // running sum. With n = 99 and p = 700 the blocks start at 0, 320 and 640, the last 60 wide.
    const double blockBeta = first == 0 ? beta : 1.0;
    for (int32_t d = 0; d < n; ++d) {
      for (int32_t i = 0; i < width; ++i) s[i] = w[first + i] * x.at(d, first + i);
      blas::dgemv('N', n - d, width, alpha, &x.at(d, first), x.ld, s.data, 1, blockBeta, elementAddress(d, d),
                  1);
    }
  }
}

// C = alpha*S*diag(w)*S + beta*C. Row i of a symmetric S equals its column i, so the product is a
// sum of rank-one updates w(i)*s_i*s_i'. S must not share C's storage, which is scaled before S is
// read.
void SymmMatrix::setWeightedSquare(const SymmMatrix& s, const DblVector& w, double alpha, double beta) {
  const int32_t n = order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(s.order == n && w.length >= n, "S of the order of C, a weight per column");
  DblVector column = scratchDoubles(n);
  if (!hasRoom(column, n)) return fill(NA);
  scale(beta);
  for (int32_t i = 0; i < n; ++i) {
    s.copyRowColTo(i, column);
    blas::dspr(n, alpha * w[i], column.data, 1, data);
  }
}

// C = alpha*B'*S^-1*B + beta*C, where l is the lower Cholesky factor of S. The inverse is not
// formed: each column of B is solved against the factor, then multiplied by columns i..n-1 of B.
void SymmMatrix::setInverseCongruence(const SymmMatrix& l, const DblMatrix& b, double alpha, double beta) {
  const int32_t n = order;
  const int32_t m = l.order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(b.rows == m && b.cols >= n, "B has a row per order of L, a column per order of C");
  if (hasZeroOnPackedDiagonal(l)) return failWithNA(kEngineSingular, *this);
  if (m == 0) return scale(beta);
  DblVector x = scratchDoubles(m);
  if (!hasRoom(x, m)) return fill(NA);
  for (int32_t i = 0; i < n; ++i) {
    // The solve overwrites its vector, and B must stay intact for the products, so it works on a
    // copy.
    blas::dcopy(m, &b.at(0, i), 1, x.data, 1);
    solveCholeskyVector(x, l);
    transposedProductIntoColumn(*this, i, b, m, x.data, alpha, beta, true);
  }
}

// Reads each column of B as a p x q matrix M, stored column by column, and applies Sa and Sb to M
// instead of forming their Kronecker product. Orders 30 and 20 then need 600 doubles of work space
// rather than 600*600 = 360000.
void SymmMatrix::setKroneckerCongruence(const SymmMatrix& sb, const SymmMatrix& sa, const DblMatrix& b,
                                        double alpha, double beta) {
  const int32_t n = order;
  const int32_t p = sa.order;
  const int32_t q = sb.order;
  const int32_t pq = p * q;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(b.rows == pq && b.cols >= n, "B has a row per order of the Kronecker product");
  if (pq == 0) return scale(beta);
  DblMatrix m;
  m.allocate(p, q, threadStackAllocator());
  // A failed allocation leaves a 0 x 0 matrix, and p is at least 1 here, so the row count tells
  // the two apart.
  if (m.rows != p) return fill(NA);
  for (int32_t i = 0; i < n; ++i) {
    // Storage that m owns has ld = p, so its pq elements are contiguous and one copy fills them.
    blas::dcopy(pq, &b.at(0, i), 1, m.data, 1);
    // vec(Sa M Sb) = (Sb kron Sa) vec(M).
    m.leftMultiplyBySymmetric(sa, 1.0);
    m.premultiplyBySymm(sb, 1.0);
    transposedProductIntoColumn(*this, i, b, pq, m.data, alpha, beta, true);
  }
}

// C = alpha*(BS + SB') + beta*C. In pass i, t is row i of BS, which is also column i of SB'. An
// off-diagonal C(i, j) therefore collects one term in pass i and the other in pass j.
void SymmMatrix::addSymmetrizedProduct(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta) {
  const int32_t n = order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(s.order == n && b.rows >= n && b.cols >= n, "S of the order of C, B at least n x n");
  DblVector t = scratchDoubles(n);
  if (!hasRoom(t, n)) return fill(NA);
  // Scaling comes first because two passes add to the same off-diagonal element; applied later,
  // beta would also scale sums already added.
  scale(beta);
  for (int32_t i = 0; i < n; ++i) {
    blas::dspmv(n, 1.0, s.data, &b.at(i, 0), b.ld, 0.0, t.data, 1);
    addScaledVectorToRowCol(i, t, alpha);
  }
}

}  // namespace tamrix
