// Inverses, factors, solves and quadratic forms of packed symmetric matrices
// that check the reciprocal condition against the caller's threshold; the
// Schur complement of a trailing block; the pseudo-inverse from an eigen
// decomposition.

#include <algorithm>
#include <cmath>

#include "kernels/blas/blas.h"
#include "matrix/factorisations/factorisation_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::scaleBothSides;

}  // namespace

// Tries Cholesky first and the indefinite factorisation when that fails. A positive definite
// matrix whose estimate is below minRcond goes straight to the failure at the end, and so does a
// NaN estimate, since its comparison is false.
SymmMatrix SymmMatrix::inverseChecked(double minRcond) const {
  SymmMatrix result = clone();
  if (result.order != order) return result;  // the copy's error is pending
  double rcond = 0.0;
  if (result.choleskyLapack(&rcond) == 0) {
    if (minRcond <= rcond) {
      result.invertFromCholesky();
      return result;
    }
  } else {
    // Not positive definite: an indefinite matrix may still be well
    // conditioned.
    result.assign(*this);
    IntVector pivots;
    pivots.allocate(order);
    if (pivots.length == order && result.factorIndefinite(pivots, &rcond) == 0 && minRcond <= rcond) {
      result.invertFromIndefinite(pivots);
      return result;
    }
  }
  failWithNA(kEngineSingular, result);
  return result;
}

SymmMatrix SymmMatrix::choleskyFactorChecked(double minRcond) const {
  SymmMatrix result = clone();
  if (result.order != order) return result;
  double rcond = 0.0;
  // A NaN estimate fails as well.
  if (result.choleskyLapack(&rcond) != 0 || !(minRcond <= rcond)) {
    failWithNA(kEngineCholeskyFailed, result);
  }
  return result;
}

// With S = diag(scaling) this solves (S*A*S)*y = S*b; then x = S*y and A^-1 = S*(S*A*S)^-1*S. For
// A = 4 and b = 8 the scale is 0.5 and the scaled system 1*y = 4, so b ends as 2 and a as 0.25. On
// failure b is filled with NA, and a may be left scaled or factored.
bool SymmMatrix::solveAndInvertScaled(DblVector& b, SymmMatrix& a, DblVector* scaling, double minRcond) {
  const auto fail = [&b] {
    b.fill(NA);
    return false;
  };
  if (scaling != nullptr) {
    double smallest = 0.0;
    double largest = 0.0;
    a.diagonalScaling(smallest, largest, *scaling);
    if (std::isinf(largest)) return fail();
    scaleBothSides(a, *scaling);
    b.multiplyElementwise(*scaling);
  } else if (a.asVector().containsNA()) {
    return fail();
  }
  double rcond = 0.0;
  if (a.choleskyLapack(&rcond) != 0 || !(minRcond <= rcond)) return fail();
  solveLowerPackedTriangular(b, a);
  solveLowerPackedTransposed(b, a);
  if (scaling != nullptr) b.multiplyElementwise(*scaling);
  a.invertFromCholesky();
  if (scaling != nullptr) scaleBothSides(a, *scaling);
  return true;
}

double SymmMatrix::inverseQuadraticForm(const DblVector& x, double minRcond) const {
  SymmMatrix factor = clone();
  DblVector y = x.clone();
  if (factor.order != order || y.length != x.length) return NA;
  double rcond = 0.0;
  if (factor.choleskyLapack(&rcond) == 0) {
    if (minRcond < rcond) {
      // The form equals the squared length of L^-1*x, so one triangular solve is enough: A = 4 and
      // x = 6 give y = 3 and the result 9.
      solveLowerPackedTriangular(y, factor);
      return y.dot(y);
    }
    matrixEngineError(kEngineSingular);
    return NA;
  }
  // The failed Cholesky may have overwritten part of the copy.
  factor.assign(*this);
  IntVector pivots;
  pivots.allocate(order);
  if (pivots.length == order && factor.factorIndefinite(pivots, &rcond) == 0 && minRcond <= rcond) {
    solveIndefiniteVector(y, factor, pivots);
    return x.dot(y);
  }
  matrixEngineError(kEngineSingular);
  return NA;
}

int32_t SymmMatrix::choleskySolveBlock(SymmMatrix& a11, DblMatrix& b, SymmMatrix& t, bool invertTrailing) {
  const int32_t info = t.choleskyFactor(0, false, 1e-12);
  if (info != 0) return info;
  if (t.order > 0 && b.cols > 0) {
    DblMatrix::solveLowerPacked(b, t);
    // Has to stand between the two solves: b is now L^-1*B, whose cross-product is B'*T^-1*B, and
    // the second solve turns it into T^-1*B. With a11 = 5, b = 2 and t = 4, a11 becomes 4 and b
    // 0.5.
    a11.rankKUpdate(b, -1.0, 1.0);
    DblMatrix::solveLowerPackedTransposed(b, t);
  }
  if (invertTrailing) t.invertFromCholesky();
  return 0;
}

int32_t SymmMatrix::schurComplement(int32_t a, bool invertTrailing) {
  a = std::clamp(a, 0, order);
  // For a <= 1 (and a = n) the ordinary packed order already is the
  // partitioned one.
  const bool rearrange = a > 1 && a < order;
  // The block operations need a11 and b in separate storage. With order 3 and a = 2, packed slots
  // 0, 1, 3 belong to a11 and 2, 4 to b; with a = 1 the blocks already follow one another.
  if (rearrange) {
    toPartitionedLayout(a);
    if (threadErrorPending()) return -1;  // no scratch for the move
  }
  SymmMatrix a11 = withOrder(a);
  DblMatrix b = partitionedOffDiagonalBlock(a);
  SymmMatrix t = trailingSubmatrix(a);
  const int32_t result = choleskySolveBlock(a11, b, t, invertTrailing);
  // Runs after a failed factorisation too, so the storage returns to packed order either way.
  if (rearrange) fromPartitionedLayout(a);
  return result;
}

int32_t SymmMatrix::setPseudoInverseFromEigen(const DblVector& values, const DblMatrix& vectors,
                                              double tolerance) {
  fill(0.0);
  const int32_t count = std::min(values.length, vectors.cols);
  if (count <= 0) return 0;
  // Takes values[0] as the largest eigenvalue. Order 3, values 10, 2, 1e-9 and tolerance 1e-8 give
  // the threshold 3e-7, so two terms enter the sum; a NaN value fails the comparison and is left
  // out.
  const double threshold = order * values[0] * tolerance;
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double lambda = values[i];
    if (lambda == 0.0 || !(std::fabs(lambda) >= threshold)) continue;
    blas::dspr(order, 1.0 / lambda, &vectors.at(0, i), 1, data);
    ++used;
  }
  return used;
}

}  // namespace tamrix
