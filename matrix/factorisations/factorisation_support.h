#pragma once
// Private helpers of the factorisation files: scratch arrays from the calling
// thread's stack allocator, and the rule for a failed factorisation or solve:
// the engine error is set and the output holds NA, never a half-made result.

#include <algorithm>
#include <cstdint>

#include "kernels/kernel_checks.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix::factorisation {

// At least one element, since the library wants a real address even for an
// empty workspace. The scratch is empty when it could not be had (error 2 is
// set by then): check it with hasRoom before handing it to the library.
inline DblVector scratchDoubles(int32_t n) {
  DblVector v;
  v.allocate(std::max(n, 1), threadStackAllocator());
  return v;
}

inline IntVector scratchInts(int32_t n) {
  IntVector v;
  v.allocate(std::max(n, 1), threadStackAllocator());
  return v;
}

inline bool hasRoom(const DblVector& v, int32_t n) { return v.length >= std::max(n, 1); }
inline bool hasRoom(const IntVector& v, int32_t n) { return v.length >= std::max(n, 1); }

inline void failWithNA(int32_t engineCode, DblVector& out) {
  matrixEngineError(engineCode);
  out.fill(NA);
}

inline void failWithNA(int32_t engineCode, DblMatrix& out) {
  matrixEngineError(engineCode);
  out.fill(NA);
}

inline void failWithNA(int32_t engineCode, SymmMatrix& out) {
  matrixEngineError(engineCode);
  out.fill(NA);
}

// Whether the packed triangle of order n has a zero on its diagonal: a
// triangular solve with it would divide by zero.
inline bool hasZeroOnPackedDiagonal(const SymmMatrix& l) {
  const double* d = l.data;
  for (int32_t j = 0; j < l.order; ++j) {
    if (*d == 0.0) return true;
    d += l.order - j;
  }
  return false;
}

// Asserts that the library's pivot list is contiguous with one entry for
// each of the n rows.
inline void checkPivots(const IntVector& pivots, int32_t n) {
  TAMRIX_KERNEL_CHECK(pivots.stride == 1 && pivots.length >= n,
                      "pivots are contiguous with one entry per row");
  (void)pivots;
  (void)n;
}

// S(i, j) *= d[i]*d[j]: S = diag(d)*S*diag(d).
inline void scaleBothSides(SymmMatrix& s, const DblVector& d) {
  for (int32_t j = 0; j < s.order; ++j)
    for (int32_t i = j; i < s.order; ++i) *s.elementAddress(i, j) *= d[i] * d[j];
}

}  // namespace tamrix::factorisation
