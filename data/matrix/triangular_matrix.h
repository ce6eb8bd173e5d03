#pragma once
// The symmetric matrix object (type 40) of order n: its lower triangle
// packed by columns, n(n+1)/2 doubles, the order the matrix engine's
// symmetric views use. Element (i, j) with i >= j is at j n - j(j+1)/2 + i,
// and (i, j) with i < j reads (j, i). It has no table of column starts, and
// its block only grows: shrinking keeps the larger block.

#include <cstdint>
#include <memory>
#include <span>

#include "data/matrix/base_matrix.h"

namespace tamrix {

class SymmMatrix;

// The order after the size rule: a negative order or one past the limit is
// error 1769 and becomes 1.
int32_t checkedSymmetricOrder(int32_t order);

class TriangularMatrix : public BaseMatrix {
 public:
  // An n x n symmetric matrix of zeros.
  explicit TriangularMatrix(int32_t order);
  // Order = the source's row count: a symmetric source is copied, a square
  // dense one gives its lower triangle; any other source is error 124.
  static std::unique_ptr<TriangularMatrix> constructFrom(const nvMatrix& source);

  int32_t typeCode() const override;
  int16_t recordTypeCode() const override;
  std::unique_ptr<BaseMatrix> duplicate() const override;
  // The statistics of the expanded square matrix (nothing, or NA, when the
  // expansion fails).
  void computeStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag, int32_t column,
                    bool noNA) const override;
  double medianOfRun(const MultiKeySort& sort, int32_t start, int32_t count, int32_t column) const override;
  double quantileOfRun(double probability, int32_t method, const MultiKeySort& sort, int32_t start,
                       int32_t count, int32_t column) const override;

  // The quantile over the expanded square matrix: off-diagonal values count
  // twice.
  double quantile(double p, int32_t method) const override;
  // The covariance of the columns of the expanded square matrix.
  std::unique_ptr<TriangularMatrix> covariance(const vsample* sample, bool divideByN) const override;
  int32_t order() const { return rows(); }
  // The packed position (i and j taken in either order).
  int32_t linearIndex(int32_t column, int32_t row) const override;
  double* elementAddress(int32_t column, int32_t row) const override;

  // Order n, every element `value`; with preserve the overlapping lower
  // triangle keeps its elements. Below 1 is error 113; past the limit error
  // 1769 gives order 1. The block is grown, never shrunk.
  int32_t resize(int32_t order, double value, bool preserve);
  // resize, for a square shape only (error 124 otherwise).
  int32_t resizeFill(int32_t columns, int32_t rows, double value, bool preserve) override;
  void setIdentity(int32_t n) override;

  // Fills the packed lower triangle, column by column, from a comma-separated
  // list of numeric expressions: options "L" and "O=k" as for matrices; "B"
  // and "S" are refused (285).
  void fillFromList(const vstring& values, std::span<const vstring> options);
  // The Kronecker product of the unpacked matrix.
  BaseMatrix* kronecker(nobject* other, BaseMatrix* target) override;
  // S'S = S S in the target (resized to the order) or a new symmetric matrix.
  TriangularMatrix* crossProductToSymmetric(TriangularMatrix* target) override;

  // The inverse in place: closed forms for orders 1 and 2 (error 15 when
  // singular), else through the Cholesky factor, falling back to the general
  // inverse for a matrix that is invertible but not positive definite.
  void invertInPlace();
  // The same through a work matrix of the same order (error 16 otherwise);
  // a failing factorisation leaves error 15 and this matrix unchanged.
  void invertWithWork(TriangularMatrix& work);
  // A new matrix holding the inverse; null after an error.
  std::unique_ptr<TriangularMatrix> inverse() const;

  // x' S x; error 127 and NA when x does not have n rows.
  double quadraticValue(const BaseMatrix& x) const;
  // result = X S X, all packed of this order (error 127 "in quadratic form").
  void sandwichProduct(const BaseMatrix& x, BaseMatrix& result, BaseMatrix* work) const;
  // A new packed matrix of correlations; NA where a variance is not positive.
  std::unique_ptr<TriangularMatrix> correlationMatrix() const;

  // The eigenvector columns scaled by the square root of their eigenvalue
  // (or divided by it with inverse) for the eigenvalues at or above
  // n * largest * relTol; the others' columns stay 0. Answers the count
  // kept, -1 when an error is pending or arises before the decomposition.
  int32_t eigenScaledFactor(Matrix& result, bool inverse, double relTol) const;
  // The symmetric generalised inverse from the eigen decomposition; all NA
  // (without an error) when skipWhenNA is set and an element is NA.
  void eigenGeneralizedInverse(TriangularMatrix& result, double relTol, bool skipWhenNA) const;

  // A view of the matrix engine over the packed elements; it must not
  // outlive a resize of the object.
  SymmMatrix symmetricView() const;

 protected:
  int64_t recordStorageBytes(int32_t rows, int32_t columns, int32_t count) const override;
};

}  // namespace tamrix
