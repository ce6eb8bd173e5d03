#pragma once
// Dense column-major matrices of doubles: element (i, j) is data[i + j*ld],
// ld >= rows; storage a matrix owns has ld = rows. Rows, columns, diagonals
// and blocks are views of the same storage. The sharing rules of dbl_vector.h
// hold, and sub-views check no bounds: the caller keeps indices inside.

#include <cstddef>
#include <cstdint>

#include "matrix/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class IntVector;
class SymmMatrix;
class workIOFile;
struct ObjRef;

class DblMatrix : public VecView {
 public:
  double* data = nullptr;
  int32_t rows = 0;
  int32_t ld = 0;
  int32_t cols = 0;

  DblMatrix() = default;
  // A view of a rows x cols block at `data` (leading dimension ld, at least
  // rows) that the engine does not own.
  static DblMatrix overData(double* data, int32_t rows, int32_t cols, int32_t ld);

  double& at(int32_t i, int32_t j) const {
    return data[i + static_cast<ptrdiff_t>(j) * ld];
  }

  // Making and sharing. A failed size check (error 1) or allocation (error 2)
  // leaves a 0 x 0 matrix on the shared empty block.
  void allocate(int32_t rows, int32_t cols, IAllocator& allocator = defaultAllocator());
  // New storage (contents lost) only when the byte size changes; the matrix
  // then reads its storage as rows x cols with ld = rows.
  void setSize(int32_t rows, int32_t cols, IAllocator& allocator = defaultAllocator());
  void initShared(const DblMatrix& source);
  // A matrix over a contiguous vector's data: rows x cols, ld = rows.
  void initReshaped(const DblVector& vector, int32_t rows, int32_t cols);
  // New storage from the default allocator, ld = rows.
  [[nodiscard]] DblMatrix clone() const;
  void initTranspose(const DblMatrix& m);
  // n x n: the lower triangle of s, zeros above the diagonal.
  void initLowerFromPacked(const SymmMatrix& s);
  // n x n holding both triangles of s.
  void initFromSymm(const SymmMatrix& s);
  // Keeps element (i, j) for i and j below both the old and the new sizes;
  // new elements are not initialised. The result owns new storage with
  // ld = rows, so other views of the old storage keep what they see.
  void resize(int32_t newRows, int32_t newCols, IAllocator& allocator = defaultAllocator());

  // Sub-views.
  [[nodiscard]] DblVector column(int32_t j) const;
  [[nodiscard]] DblVector row(int32_t i) const;
  // Diagonal k: below the main one for k < 0 (from (-k, 0)), above for k > 0 (from (0, k)).
  [[nodiscard]] DblVector diagonal(int32_t k) const;
  // Consecutive rows (the range's step must be 1), all columns.
  [[nodiscard]] DblMatrix rowRange(const IndexRange& range) const;
  // Rows first, first + step, ... of column j.
  [[nodiscard]] DblVector columnSegment(const IndexRange& range, int32_t j) const;
  // Columns first, first + step, ... of row i.
  [[nodiscard]] DblVector rowView(int32_t i, const IndexRange& range) const;
  // Rows first.. (consecutive; the row step only enters the count) of columns
  // first, first + step, ...: leading dimension step*ld.
  [[nodiscard]] DblMatrix submatrix(const IndexRange& rowRange, const IndexRange& columnRange) const;
  // All rows of columns first, first + step, ...: leading dimension step*ld.
  [[nodiscard]] DblMatrix columnRange(const IndexRange& range) const;
  // Block a of a stack of k x k blocks down the rows (k = cols).
  [[nodiscard]] DblMatrix rowBlock(int32_t a) const;
  // Blocks first..last of that stack together (step 1).
  [[nodiscard]] DblMatrix rowBlocks(const IndexRange& range) const;

  // Fills, copies and scaling.
  void fill(double value);
  void assign(const DblMatrix& m);
  // This n x n = both triangles of s (n = s's order).
  void setFromSymm(const SymmMatrix& s);
  // 0 stores zeros, 1 writes nothing.
  void scale(double x);
  // Column j multiplied by d[j]^p.
  void scaleColumnsByPower(const DblVector& d, double p);
  // Square matrix: (i, j) and (j, i) both become their sum (the diagonal
  // doubles), then everything is scaled by x unless x is 1.
  void symmetrize(double x);
  // Transposes in place each square block of order cols down the rows (rows a multiple of cols).
  void transposeSquareBlocks();

  // Arithmetic and norms.
  void addScaled(const DblMatrix& b, double a);
  void add(const DblMatrix& b);
  void subtract(const DblMatrix& b);
  [[nodiscard]] double oneNorm() const;
  [[nodiscard]] double frobeniusNorm() const;

  // Products and solves through BLAS and LAPACK.
  // y = alpha*a*x + beta*y; beta = 0 does not read y.
  static void multiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x, double alpha,
                             double beta);
  // y = alpha*a'*x + beta*y.
  static void transposeMultiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x,
                                      double alpha, double beta);
  // c = alpha*a*b + beta*c over c's shape, inner dimension a's cols.
  static void multiplyMatrix(DblMatrix& c, const DblMatrix& a, const DblMatrix& b, double alpha,
                             double beta);
  // y = U*x with U the upper triangle of u (order u's cols).
  static void upperTriangularMultiply(DblVector& y, const DblMatrix& u, const DblVector& x);
  // B = L^-1*B and B = L^-T*B for the packed lower factor L, all columns at
  // once; nothing when B has no rows. A zero on L's diagonal leaves B unchanged.
  static void solveLowerPacked(DblMatrix& b, const SymmMatrix& l);
  static void solveLowerPackedTransposed(DblMatrix& b, const SymmMatrix& l);

  // Solves, inverse and condition estimates from LU factors (factorLuInPlace
  // in lu_factorisation.h makes them). Pivots are 0-based and contiguous; they
  // are 1-based only while the library reads them, and hold their values again
  // on return. A singular or non-square factor, or a call the library refuses,
  // reports the singular-matrix error and leaves NA in the output instead of a
  // result.
  static void solveLUVector(DblVector& b, const DblMatrix& lu, IntVector& pivots);
  // Solves every column of b (rows = the order, any leading dimension).
  static void solveLUMatrix(DblMatrix& b, const DblMatrix& lu, IntVector& pivots);
  // a (holding LU factors) becomes the inverse of the factored matrix.
  static void inverseFromLU(DblMatrix& a, IntVector& pivots);
  // The reciprocal condition estimate of the factored matrix from its norm
  // before factoring, in the norm of the type code (normTypeLetter); 0 with
  // the singular-matrix error when the estimate cannot be made.
  [[nodiscard]] static double luReciprocalCondition(const DblMatrix& lu, double anorm,
                                                    int32_t normType);
  // The same for the leading square upper triangle of a (an R factor).
  [[nodiscard]] static double upperTriangleReciprocalCondition(const DblMatrix& a,
                                                               int32_t normType);

  // One Gauss-Jordan pivot on element (r, c), with optional border vectors:
  // u one value per column (a cost row), v one per row (a right-hand side),
  // both contiguous. The reverse flag pivots back out. False, with nothing
  // changed, when the pivot element is 0.
  [[nodiscard]] bool pivot(int32_t r, int32_t c, bool reverse, DblVector* u, DblVector* v);

  // Writes the matrix as a matrix data record.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
};

}  // namespace tamrix
