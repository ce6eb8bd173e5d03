#pragma once
// Dense-output kernels on sparse matrices in compressed sparse row form, for
// the block elimination of the model solvers' Jacobians. Row i of a sparse
// matrix holds the entries rowBegin[i] .. rowEnd[i] - 1 of `values`, with
// 0-based column indices in `columns`; separate begin and end arrays let a
// caller use only part of each row. Dense operands are column-major with a
// leading dimension; where a kernel takes rowMajor, element (i, j) of its
// target is at i*ld + j instead of i + j*ld.
//
// The kernels allocate nothing and check nothing: callers guarantee that
// every index lies inside the dense operands.

#include <cstdint>

namespace tamrix {

// A sparse matrix of `rows` rows, borrowed from its owner.
struct CsrMatrixRef {
  int32_t rows = 0;
  const double* values = nullptr;
  const int32_t* columns = nullptr;
  const int32_t* rowBegin = nullptr;
  const int32_t* rowEnd = nullptr;
};

// out(i, columns[k]) = values[k] for every stored entry; nothing else changes.
void csrToDense(bool rowMajor, const CsrMatrixRef& a, double* out, int32_t ld);

// out(i, columns[k]) += alpha*values[k].
void csrAddToDense(bool rowMajor, double alpha, const CsrMatrixRef& a, double* out, int32_t ld);

// C = alpha*A*B + beta*C (A m x k with m = a.rows, B k x n, C m x n), or with
// transpose C = alpha*A'*B + beta*C (A k x m with k = a.rows, B k x n, C
// m x n). beta = 0 never reads C, so NA there does not survive.
void csrMultiplyDense(bool transpose, int32_t m, int32_t n, int32_t k, double alpha, const CsrMatrixRef& a,
                      const double* b, int32_t ldb, double beta, double* c, int32_t ldc);

// Solves L*X = X in place for the n columns of the m x n block X, L the lower
// triangle of a (m rows, entries of a row in ascending column order, the
// diagonal entry after those left of it; entries right of it are ignored).
// A missing or zero diagonal does not stop the solve: that row's values
// become infinite or NaN, and the answer is the 1-based number of the last
// such row; 0 when every diagonal entry is there and nonzero.
[[nodiscard]] int32_t csrLowerSolve(int32_t n, const CsrMatrixRef& a, double* x, int32_t ldx);

}  // namespace tamrix
