#pragma once
// The exchange step of a condensed simplex tableau, the pivot of the L1
// solvers: the basic variable of row p and the nonbasic variable of column q
// trade places.

#include <cstdint>

namespace tamrix {

class DblMatrix;

// Pivots T on e = T(p, q). With g = -1 when signFlag is set and 1 otherwise:
// T(i, l) -= T(p, l) T(i, q) / e for i != p and l != q; T(p, l) = -g T(p, l) / e;
// T(i, q) = g T(i, q) / e; T(p, q) = 1 / e. The cost row (cols entries) is
// updated as an extra row, c(l) -= c(q) T(p, l) / e and c(q) = g c(q) / e,
// and the right-hand side (rows entries) as an extra column, r(i) -= r(p)
// T(i, q) / e and r(p) = -g r(p) / e; the objective, when given, decreases
// by (-r(p) / e) times the new c(q). False, changing nothing, when e is
// exactly 0.
[[nodiscard]] bool condensedTableauPivot(DblMatrix& tableau, int32_t p, int32_t q, bool signFlag, double* cost,
                                         double* rhs, double* objective);

}  // namespace tamrix
