#pragma once
// Singular values alone (divide and conquer), the thin singular value
// decomposition (QR iteration) and the condition number in the 2-norm of a
// dense m x n matrix, k = min(m, n). Singular values come in a contiguous
// vector of k entries, descending. Workspaces have fixed sizes and come from
// the calling thread's stack allocator.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;

// Doubles and integers of workspace of singularValues: max(max(m, n), 6k) + 4k
// and 8k; doubles of singularValueDecompose: max(3k + max(m, n), 5k).
[[nodiscard]] int32_t singularValueWorkspaceLength(int32_t m, int32_t n);
[[nodiscard]] int32_t singularValueIntWorkspaceLength(int32_t m, int32_t n);
[[nodiscard]] int32_t svdWorkspaceLength(int32_t m, int32_t n);

// s = the singular values of a, which is destroyed. Answers LAPACK's info
// (> 0 no convergence, < 0 a refused argument or a matrix holding NaN), or
// kNoWorkspaceInfo (lapack.h) when the workspace cannot be had; s is then
// all NA.
[[nodiscard]] int32_t singularValues(DblMatrix& a, DblVector& s);

// a = U diag(s) V': U (m x k) replaces the first k columns of a and the first
// k rows of V' go to vt (leading dimension at least k). Answers LAPACK's info;
// after any failure s, a and vt are all NA.
[[nodiscard]] int32_t singularValueDecompose(DblMatrix& a, DblVector& s, DblMatrix& vt);

// The largest over the smallest singular value of a, which is unchanged.
// Infinite (NA) for a singular matrix; NA with error 6 when the values do not
// converge; NA without an error for a matrix holding NA or without rows or
// columns.
[[nodiscard]] double conditionNumberSvd(const DblMatrix& a);

}  // namespace tamrix
