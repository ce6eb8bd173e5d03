#pragma once
// The containers and small numeric pieces of the multivariate ARCH code: the
// parameter count of a coefficient-matrix type, stacks of equal matrices for
// derivative copies of the lag buffers, a cursor that cuts blocks out of a
// coefficient vector, bit vectors built from value tests, and the
// per-observation pieces of the robust (sandwich) coefficient covariance.

#include <cstdint>

#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

// The free parameters of a coefficient matrix of order n of the type code
// with rank r (r = n or r = -1: full rank): 0 none, 1 scalar, 2 diagonal;
// 3 and 4 strictly lower triangles, 5 and 6 symmetric, 7 general matrices of
// that rank; any other code counts itself.
[[nodiscard]] int32_t vechTermParameterCount(int32_t type, int32_t n, int32_t r);

// M := A·M·B in place for the n x m matrix M held column by column in
// `storage`, B symmetric of order m and A of order n.
void sandwichInPlace(const DblVector& storage, int32_t n, const SymmMatrix& b, const SymmMatrix& a);

// A stack of equal rows x cols matrices held in one matrix whose column s is
// slice s stored column by column, so that one slice is one contiguous block.
class MatrixArray3 {
 public:
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t slices = 0;
  DblMatrix storage;

  MatrixArray3() = default;
  MatrixArray3(int32_t rows, int32_t cols, int32_t slices) { resize(rows, cols, slices); }

  // Keeps the overlapping part of the storage matrix; new elements are not set.
  void resize(int32_t rows, int32_t cols, int32_t slices);
  [[nodiscard]] int32_t sliceColumns() const { return cols; }
  // Views that share the storage.
  [[nodiscard]] DblMatrix slice(int32_t s) const;
  [[nodiscard]] DblVector column(int32_t j, int32_t s) const;
  // Slice s read as a packed symmetric matrix of the given order.
  [[nodiscard]] SymmMatrix packedSlice(int32_t s, int32_t order) const;
  void setColumn(const DblVector& v, int32_t j, int32_t s);
  void fillSlice(const DblVector& v, int32_t s);
  void fillAll(const DblVector& v);
  // Adds v, read column-major over the slice's rows·cols elements.
  void addToSlice(const DblVector& v, int32_t s);
  // For s = firstSlice..lastSlice: the block rows firstRow..lastRow, columns
  // firstCol..lastCol of slice s, column-major, into column s of the
  // collector. A last bound of -1 means the last one; nothing when the first
  // slice is past the last.
  void gatherBlocks(class ColumnCollector& collector, int32_t firstRow, int32_t firstCol, int32_t firstSlice,
                    int32_t lastRow, int32_t lastCol, int32_t lastSlice) const;
};

// A matrix whose columns receive flattened blocks.
class ColumnCollector {
 public:
  DblMatrix matrix;

  // Copies m, column-major, into column j.
  void setColumn(const DblMatrix& m, int32_t j);
};

// Consecutive blocks of a coefficient vector, from position 0 on.
class CoefficientCursor {
 public:
  explicit CoefficientCursor(const DblVector& values) : values_(values) {}

  // A view of the next n values; the position advances by n.
  [[nodiscard]] DblVector takeVector(int32_t n);
  // The next n(n+1)/2 values as a packed symmetric matrix of order n.
  [[nodiscard]] SymmMatrix takeSymmetric(int32_t n);
  [[nodiscard]] int32_t position() const { return position_; }

 private:
  DblVector values_;
  int32_t position_ = 0;
};

[[nodiscard]] double diagonalElement(const SymmMatrix& s, int32_t i);
// Bit i set when c >= x_i, and when x_i = c.
[[nodiscard]] BitVector bitsAtMost(const DblVector& x, double c);
[[nodiscard]] BitVector bitsEqual(const DblVector& x, double c);
// Reallocates to n bits keeping the leading words; new bits are clear.
void resizeBits(BitVector& bits, int32_t n);
// New storage for n entries when n differs; the contents are not kept.
void resizeIndices(IntVector& indices, int32_t n);

// The robust covariance of K coefficients from n equations. X (n x K) holds
// the mean derivatives of one observation, H its conditional covariance, D
// (n^2 x K) in column k vec(dH/dtheta_k). A += X'H^-1 X + 0.5 T with
// T_kl = trace(H^-1 D_k H^-1 D_l).
void addObservationInformation(SymmMatrix& a, const DblMatrix& x, const SymmMatrix& h, const DblMatrix& d);
// B += g g' for the score g = X'H^-1 e + 0.5 D' vec(H^-1 (e e' - H) H^-1).
void addObservationScoreProduct(SymmMatrix& b, const DblMatrix& x, const SymmMatrix& h, const DblVector& e,
                                const DblMatrix& d);
// V := A^-1 B A^-1, divided by T with the flag. The inverse raises the
// engine's near-singular error.
void robustCovariance(SymmMatrix& v, const SymmMatrix& a, const SymmMatrix& b, int32_t observations,
                      bool divide);
// A new matrix S X S.
[[nodiscard]] SymmMatrix congruence(const SymmMatrix& x, const SymmMatrix& s);
// Column j of a lag buffer moves to j + 1; the last column drops.
void shiftLagColumns(DblMatrix& buffer);

}  // namespace tamrix
