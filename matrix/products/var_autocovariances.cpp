/*
 * Computes the autocovariances of a vector autoregression and the long-run sums built from them.
 * The path runs from the coefficients to a companion matrix, then to the state covariance that
 * solves a Stein equation, whose first block column supplies the leading autocovariances; later
 * ones follow by recursion on the blocks before them. The long-run sums take finished
 * autocovariances, or the innovation covariance when there are none. Work matrices come from the
 * thread's stack allocator, and failure is returned as false after the output is filled with NA or
 * infinity.
 */
#include "matrix/products/var_autocovariances.h"

#include <algorithm>
#include <limits>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A failed allocation is not reported here; callers compare the dimensions with those they asked
// for.
DblMatrix scratchMatrix(int32_t rows, int32_t cols) {
  DblMatrix m;
  m.allocate(rows, cols, threadStackAllocator());
  return m;
}

}  // namespace

void varCompanionMatrix(DblMatrix& f, const DblMatrix& coefficients, int32_t, double b, double c) {
  const int32_t d = coefficients.rows;
  const int32_t k = coefficients.cols;
  f.fill(0.0);
  const double factor = c == 0.0 ? NA : -(b / c);
  // Coefficient row j becomes column j of F, so block A_j' turns into A_j, scaled by -(b/c). With
  // b = -1 and c = 1 the factor is 1.
  for (int32_t j = 0; j < d; ++j) {
    for (int32_t i = 0; i < k; ++i) f.at(i, j) = c == 0.0 ? NA : factor * coefficients.at(j, i);
  }
  // These ones carry the older lags down the state. With k = 2 and d = 4 they stand at (2,0) and
  // (3,1); with one lag, d = k and there are none.
  for (int32_t i = 0; i + k < d; ++i) f.at(i + k, i) = 1.0;
}

bool varStateCovariance(SymmMatrix& q, const SymmMatrix& s, const DblMatrix& coefficients, int32_t flags,
                        double b, double c, DblVector* eigRe, DblVector* eigIm) {
  const int32_t d = coefficients.rows;
  const int32_t k = s.order;
  TAMRIX_KERNEL_CHECK(q.order == d && (d == 0 || coefficients.cols == k),
                      "the state covariance has order p*k");
  DblMatrix f = scratchMatrix(d, d);
  DblMatrix z = scratchMatrix(d, d);
  DblVector re;
  DblVector im;
  if (eigRe != nullptr) {
    // Eigenvalues reach the caller through this view, so the assignment has to share the elements
    // rather than copy them.
    re = *eigRe;
  } else {
    re.allocate(d, threadStackAllocator());
  }
  if (eigIm != nullptr) {
    im = *eigIm;
  } else {
    im.allocate(d, threadStackAllocator());
  }
  // Catches both failed scratch allocations and caller vectors shorter than d, before anything is
  // written to them.
  if (f.cols != d || z.cols != d || re.length < d || im.length < d) {
    q.fill(NA);
    return false;
  }
  TAMRIX_KERNEL_CHECK(re.stride == 1 && im.stride == 1, "eigenvalue outputs are contiguous");
  varCompanionMatrix(f, coefficients, flags, b, c);
  // Q enters the solver as the right-hand side Q0, S in the leading block and zeros elsewhere, and
  // leaves it as the solution.
  q.fill(0.0);
  q.setSymmetricBlock(0, 0, s, 1.0);
  return q.solveStein(f, z, re, im);
}

bool varAutocovariances(DblMatrix& gamma, const SymmMatrix& s, DblMatrix& coefficients, int32_t flags,
                        double b, double c, DblVector* eigRe, DblVector* eigIm) {
  const int32_t k = s.order;
  const int32_t d = coefficients.rows;
  if (d == 0) {
    gamma.fill(0.0);
    if (gamma.rows >= k && k > 0) {
      DblMatrix first = gamma.rowBlock(0);
      first.setFromSymm(s);
    }
    return true;
  }
  SymmMatrix q;
  q.allocate(d, threadStackAllocator());
  if (q.order != d || !varStateCovariance(q, s, coefficients, flags, b, c, eigRe, eigIm)) {
    gamma.fill(kInfinity);
    return false;
  }
  // Gamma may ask for fewer blocks than there are lags: with d = 4 and 2 rows, only Gamma(0) is
  // copied.
  const int32_t known = std::min(gamma.rows, d);
  if (known > 0) {
    // Block j of Q's first block column is E[y_{t-j} y_t'] = Gamma(j)'.
    DblMatrix head = gamma.rowRange(IndexRange(0, known - 1));
    q.copyBlockTo(0, 0, head);
    head.transposeSquareBlocks();
  }
  if (gamma.rows > d) {
    // Reversed, the coefficients read [A_p'; ...; A_1'], which pairs with
    // the p preceding blocks [Gamma(i-p); ...; Gamma(i-1)] in one product.
    coefficients.reverseRows(k);
    const double factor = c == 0.0 ? NA : -(b / c);
    // Blocks must be filled in ascending order, since each product reads the d rows just above its
    // target, including blocks written by earlier passes. With k = 2, d = 4 and 8 rows, top = 4
    // reads rows 0 to 3 and top = 6 reads rows 2 to 5.
    for (int32_t top = d; top + k <= gamma.rows; top += k) {
      blas::dgemm('T', 'N', k, k, d, factor, coefficients.data, coefficients.ld, &gamma.at(top - d, 0),
                  gamma.ld, 0.0, &gamma.at(top, 0), gamma.ld);
    }
    // A second reversal undoes the first, giving the caller back the original block order.
    coefficients.reverseRows(k);
  }
  return true;
}

bool varLongRunSum(DblMatrix& d, DblMatrix& e, const DblMatrix& gamma, const SymmMatrix& s,
                   DblMatrix& coefficients, double b, double c, int32_t kind) {
  const int32_t k = s.order;
  // E = (c*I + b*sum of A_j)^-1 and D = E times the lagged sums: the
  // one-sided sum of all autocovariances.
  if (!DblMatrix::regularisedInverseProduct(d, e, gamma, coefficients, b, c)) return false;
  const bool hasGamma = gamma.rows > 0;
  DblMatrix first = scratchMatrix(k, k);
  if (first.cols != k) {
    d.fill(kInfinity);
    return false;
  }
  if (hasGamma) {
    first.assign(gamma.rowBlock(0));
  } else {
    first.setFromSymm(s);
  }

  // Without autocovariances the one-sided sum of white noise is S.
  if (!hasGamma && kind != 2 && kind != 4) d.add(first);
  switch (kind) {
    case 0:
      // Halving lag 0 before adding the transpose counts it once in the two-sided sum. For k = 1,
      // Gamma(0) = 2 and lagged sums of 3: D = 5, less 1 is 4, plus its transpose is 8 = 2 + 2*3.
      d.addScaled(first, -0.5);
      d.symmetrize(1.0);
      break;
    case 2:
      // Without autocovariances lag 0 was not added above for this kind, so there is nothing to
      // take off.
      if (hasGamma) d.subtract(first);
      break;
    case 3: d.transposeSquareBlocks(); break;
    case 4:
      if (hasGamma) d.subtract(first);
      d.transposeSquareBlocks();
      break;
    default: break;
  }
  return true;
}

}  // namespace tamrix
