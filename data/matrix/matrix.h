#pragma once
// The matrix object (type 41): dense rows x columns storage with a table of
// column starts behind the elements, resizing with or without the old
// contents, and the base of vectors, coefficient vectors and series.

#include <cstdint>
#include <memory>
#include <span>

#include "data/matrix/base_matrix.h"

namespace tamrix {

class Matrix : public BaseMatrix {
 public:
  // A 0 x 0 matrix.
  Matrix();
  // A rows x columns matrix (the columns first); its elements are 0. A size
  // past the limit is error 1769 and gives 1 x 1.
  Matrix(int32_t columns, int32_t rows, bool fill);
  // As above, then named into the active page (which owns it) through the
  // rename operation; null, the object deleted, when that fails.
  static Matrix* constructNamed(const vstring& name, int32_t columns, int32_t rows, bool validate,
                                bool listed, bool fill);
  // A matrix of the source's shape holding its elements.
  static std::unique_ptr<Matrix> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;

  // The doubles the block holds besides the table of column starts.
  int32_t capacity() const override;
  // The table lives in the block, behind the elements: building it
  // allocates nothing.
  double* const* columnPointers(int32_t rowOffset) override;
  double* const* buildColumnPointers(int32_t rowOffset) override;

  // The address of element (row, column): row first, unlike elementAddress.
  double* elementAt(int32_t row, int32_t column) const;

  // Refused with error 113 for a size below 1, with error 11 for a series or
  // a page's own object whose shape would change; error 1769 gives 1 x 1.
  int32_t resizeFill(int32_t columns, int32_t rows, double value, bool preserve) override;

  // The matrix transposed in its own object (header kept); error 481 for a
  // matrix that may not be modified, and a series keeps its shape (11).
  void transposeInPlace();
  // Fills the elements from a comma-separated list of numeric expressions:
  // options "L" (start the list again when it runs out), "B=R" or "B=C" (row
  // or column order), "O=k" (start at element k counted from 1).
  void fillFromList(const vstring& values, std::span<const vstring> options);

  // A new matrix holding the general inverse; null after an error.
  std::unique_ptr<Matrix> inverse() const;
  // target (n x m, sized by the caller) = the Moore-Penrose inverse of this
  // m x n matrix (m >= n), which is overwritten by U. The default tolerance
  // is max(m, n) eps times the largest singular value; a given one that is
  // NA or negative is error 603.
  void pseudoInverseInPlace(Matrix& target, double tolerance, bool useDefault);
  // This m x n matrix (m >= n, else error 16) becomes U, w the n singular
  // values and v the n x n V with this = U diag(w) V'.
  void svdInPlace(Matrix& w, Matrix& v);
  // result = X M X' (transpose) or X' M X, M this square matrix; errors 127
  // and 622 with "in quadratic form".
  void quadraticForm(const BaseMatrix& x, BaseMatrix& result, bool transpose, BaseMatrix* work) const;

  // out (resized to n x n) = the cross-covariances of the columns at lag k
  // (a negative k counts as |k|): out(p, i) pairs column p at row t with
  // column i at row t - k, over the rows t >= k where no column is NA at t
  // nor at t - k, divided by their count. All NA when there is none.
  void laggedAutocovariance(Matrix& out, int32_t lag) const;
  BaseMatrix* kronecker(nobject* other, BaseMatrix* target) override;
  TriangularMatrix* crossProductToSymmetric(TriangularMatrix* target) override;

  // Solvers of the estimators (matrix_solvers.cpp).

  // x = the least-squares solution of this m x n matrix against b by the
  // singular value decomposition (this matrix is overwritten). Error 16 for
  // an empty matrix, b without m rows or x without n rows; when the
  // decomposition fails x is all NA and the error is 122.
  void leastSquaresSVD(const BaseMatrix& b, BaseMatrix& x);
  // Gauss-Jordan elimination with column pivoting along each row of this
  // r x n matrix against b (r values); perm (n entries) records the column
  // exchanges. 1, or 0 at a zero pivot; this matrix, b and perm are
  // overwritten. Error 16 when b or perm is too short.
  int32_t solveGaussJordan(std::span<double> b, std::span<int32_t> perm);

  // Element counts, searches and moments (matrix_norms.cpp).

  // The elements equal to x; with x NA the NA elements.
  int32_t countEqual(double x) const;
  // The largest |a - c| / max(1, |a|, |c|) over the element pairs (pairs
  // holding NA left out), -1 without elements; error 16 and NA for another
  // shape.
  double maxRelativeDifference(const Matrix& other) const;
  // The first largest (smallest with findMin) non-NA element in row-major
  // order; without one value stays at -+DBL_MAX and row and column at -1.
  void extremeElement(bool findMin, double& value, int32_t& row, int32_t& column) const;
  // The largest |x|; -1 without elements.
  double maxAbsElement() const;
  // Sum over the rows of the products of columns a, b, c (and d), divided by
  // the row count; error 119 and NA for a column outside.
  double thirdMoment(int32_t a, int32_t b, int32_t c) const;
  double fourthMoment(int32_t a, int32_t b, int32_t c, int32_t d) const;
  // Each block of b rows becomes the sum of itself and the blocks above it;
  // error 19 for b below 1 or rows not a multiple of b.
  void cumulateBlocks(int32_t b);

 protected:
  // Takes the block of a checked shape; the shape words follow it.
  explicit Matrix(MatrixShape shape);
  // The same with a payload of the caller's choosing, for objects whose
  // elements live elsewhere (the block then holds only the column table).
  Matrix(MatrixShape shape, int32_t payloadBytes);
  // The table of column starts at the end of the block; null without room.
  double** columnTable() const;
};

}  // namespace tamrix
