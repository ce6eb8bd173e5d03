#pragma once
// Symmetric matrices of order n held as their lower triangle packed by columns
// (LAPACK's packed storage with uplo "L"): element (i, j), i >= j, is at
// j*n + i - j(j+1)/2, and (j, i) is the same element; column j starts at
// j*n - j(j-1)/2 and holds rows j..n-1. The sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class DblMatrix;
class workIOFile;
struct ObjRef;

class SymmMatrix : public VecView {
 public:
  double* data = nullptr;
  int32_t order = 0;

  SymmMatrix() = default;
  static SymmMatrix overData(double* data, int32_t order);

  // n(n+1)/2.
  [[nodiscard]] int64_t elementCount() const { return int64_t{order} * (order + 1) / 2; }
  // The address of element (i, j), i >= j.
  double* elementAddress(int32_t i, int32_t j) const {
    return data + (static_cast<ptrdiff_t>(j) * order + i - static_cast<ptrdiff_t>(j) * (j + 1) / 2);
  }

  // Making and sharing. A failed size check (error 1) or allocation (error 2)
  // leaves order 0 on the shared empty block.
  void allocate(int32_t n, IAllocator& allocator = defaultAllocator());
  // Order 0 over the shared empty block; the data address is its data area.
  void initEmpty();
  // Order m over another view's block and data.
  void initOverStorage(const DblVector& view, int32_t m);
  void initOverStorage(const DblMatrix& view, int32_t m);
  // The same data read as order m.
  [[nodiscard]] SymmMatrix withOrder(int32_t m) const;
  // A copy of the packed elements in new storage from the default allocator.
  [[nodiscard]] SymmMatrix clone() const;
  // Keeps the leading principal submatrix of order min(old, new) in new
  // storage; new elements are not initialised. Equal order changes nothing.
  void resize(int32_t newOrder, IAllocator& allocator = defaultAllocator());

  // Sub-views.
  // All packed elements as one contiguous vector.
  [[nodiscard]] DblVector asVector() const;
  // Rows j..n-1 of column j.
  [[nodiscard]] DblVector columnFromDiagonal(int32_t j) const;
  // Rows first, first + step, ... of column j (first >= j).
  [[nodiscard]] DblVector columnRange(const IndexRange& range, int32_t j) const;
  // Rows and columns a..n-1, contiguous in packed storage.
  [[nodiscard]] SymmMatrix trailingSubmatrix(int32_t a) const;
  // The (n - a) x a block of the partitioned layout: leading triangle of
  // order a, then this block by columns, then the trailing triangle.
  [[nodiscard]] DblMatrix partitionedOffDiagonalBlock(int32_t a) const;

  // Fills, copies, scaling and sums over the packed elements.
  void fill(double value);
  void assign(const SymmMatrix& s);
  // 0 stores zeros, 1 writes nothing.
  void scale(double x);
  void divideByScalar(double x);
  void add(const SymmMatrix& s);
  void addScaled(const SymmMatrix& s, double a);

  // Products.
  // y = alpha*s*x + beta*y.
  static void multiplyVector(DblVector& y, const SymmMatrix& s, const DblVector& x, double alpha,
                             double beta);
  // this += alpha*x*x'.
  void rankOneUpdate(const DblVector& x, double alpha);
  // The lower triangle of this = alpha*a'*b + beta*this, inner dimension a's rows.
  void rankKUpdate(const DblMatrix& a, const DblMatrix& b, double alpha, double beta);
  // this = alpha*a'*a + beta*this.
  void rankKUpdate(const DblMatrix& a, double alpha, double beta);
  // this = alpha*a*a' + beta*this, inner dimension a's cols.
  void rankKUpdateOuter(const DblMatrix& a, double alpha, double beta);

  // Storage moves in place.
  // P*S*P with P the transposition of i and j.
  void swapRowsCols(int32_t i, int32_t j);
  // Moves the leading triangle of order a into the first a(a+1)/2 slots,
  // packed as a matrix of order a.
  void compactLeadingTriangle(int32_t a);
  // The inverse move.
  void spreadLeadingTriangle(int32_t a);
  // Moves the (n - a) x a block, held by columns right after a compact
  // leading triangle, to its packed places.
  void spreadOffDiagonalBlock(int32_t a);
  // Rows a..n-1 of columns 0..a-1 set to value.
  void fillOffDiagonalBlock(int32_t a, double value);

  // Writes the matrix as a matrix data record (the packed lower triangle).
  void writeRecord(workIOFile& file, ObjRef& ref) const;
};

// Solves in place with the packed lower triangular factor l.
// x = L^-1*x.
void solveLowerPackedTriangular(DblVector& x, const SymmMatrix& l);
// x = L^-T*x.
void solveLowerPackedTransposed(DblVector& x, const SymmMatrix& l);

}  // namespace tamrix
