#pragma once
// Gaussian elimination with partial pivoting on a square band matrix with q
// sub-diagonals and q super-diagonals. It serves the trend filter's smoothing
// system and the band-pass filters' banded systems, where a dense solve would
// cost n^3 for a matrix that is almost all zeros.

#include <span>
#include <vector>

namespace tamrix {

// The factors of one band matrix: the upper factor with its pivot first in
// each row and up to 2q entries to its right, the multipliers of the
// elimination (n x q) and the row exchanged with each row.
struct BandLUFactor {
  int n = 0;
  int q = 0;
  std::vector<double> upper;        // n x (2q + 1)
  std::vector<double> multipliers;  // n x q
  std::vector<int> interchanges;    // n
};

// Pivots of smaller magnitude make the system count as singular.
inline constexpr double kBandPivotFloor = 1e-20;

// Factors the n x n matrix held in band storage: n rows of 2q + 1 values,
// row i holding the columns i - q .. i + q with the diagonal at position q
// (entries outside the matrix are ignored). For each column the pivot is the
// entry of largest magnitude among the rows k .. min(k + q, n - 1), the first
// on ties. Returns false, with `out` unusable, when a pivot's magnitude is
// below kBandPivotFloor: a singular system must be reported, not solved with
// an arbitrary tiny pivot into huge values.
[[nodiscard]] bool bandLUDecompose(std::span<const double> band, int n, int q, BandLUFactor& out);

// Solves A x = b in place with the factors of A: `rhs` holds b on entry and x
// on return.
void bandLUSolve(const BandLUFactor& factor, std::span<double> rhs);

}  // namespace tamrix
