#pragma once
// The one solver of regression normal equations held as a cross-product
// matrix, for estimators that accumulate X'X group by group instead of
// forming the design. Columns are taken in order by an incremental Cholesky
// factorisation; a column whose residual diagonal is at most 1e-9 of its own
// diagonal is collinear with the earlier ones.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class Matrix;
class TriangularMatrix;
class Vector;

inline constexpr double kCollinearityTolerance = 1e-9;

// Solves A b = c for the packed symmetric A of order K. With dropCollinear,
// collinear columns are dropped: their coefficients and their rows and
// columns of the inverse are 0, and kept (when given) lists the retained
// positions; without it a collinear column is error 15 ("Near singular
// matrix"). Writes K coefficients and the K x K inverse of the retained
// columns' cross product. Returns the number of retained columns; 0 while
// an error is pending.
[[nodiscard]] int32_t solveNormalEquations(const TriangularMatrix& a, std::span<const double> c,
                                           Vector& coefficients, Matrix& inverse, bool dropCollinear,
                                           std::vector<int32_t>* kept);

// The same for an augmented cross product whose first row and column
// belong to the dependent variable: K = order - 1 regressors. kept receives
// position 0 followed by the retained positions in the augmented matrix.
[[nodiscard]] int32_t solveAugmentedNormalEquations(const TriangularMatrix& augmented, Vector& coefficients,
                                                    Matrix& inverse, bool dropCollinear,
                                                    std::vector<int32_t>* kept);

// Replaces the square matrix by its inverse; it need not be symmetric.
// Error 126 for a non-square matrix, 15 for a singular one (the matrix then
// keeps its values).
void invertPositiveDefinite(Matrix& m);

}  // namespace tamrix
