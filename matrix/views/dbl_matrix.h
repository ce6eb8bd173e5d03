#pragma once
// Dense column-major matrices of doubles: element (i, j) is data[i + j*ld],
// ld >= rows; storage a matrix owns has ld = rows. Rows, columns, diagonals
// and blocks are views of the same storage. The sharing rules of dbl_vector.h
// hold, and sub-views check no bounds: the caller keeps indices inside.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class IntVector;
class RndGen;
class SymmMatrix;
class workIOFile;
class diskBuffer;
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

  double& at(int32_t i, int32_t j) const { return data[i + static_cast<ptrdiff_t>(j) * ld]; }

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
  static void multiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x, double alpha, double beta);
  // y = alpha*a'*x + beta*y.
  static void transposeMultiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x, double alpha,
                                      double beta);
  // c = alpha*a*b + beta*c over c's shape, inner dimension a's cols.
  static void multiplyMatrix(DblMatrix& c, const DblMatrix& a, const DblMatrix& b, double alpha, double beta);
  // c = a*b in new storage of a's rows and b's cols from the default
  // allocator (ld = rows); c is returned.
  static DblMatrix& product(DblMatrix& c, const DblMatrix& a, const DblMatrix& b);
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
  [[nodiscard]] static double luReciprocalCondition(const DblMatrix& lu, double anorm, int32_t normType);
  // The same for the leading square upper triangle of a (an R factor).
  [[nodiscard]] static double upperTriangleReciprocalCondition(const DblMatrix& a, int32_t normType);

  // One Gauss-Jordan pivot on element (r, c), with optional border vectors:
  // u one value per column (a cost row), v one per row (a right-hand side),
  // both contiguous. The reverse flag pivots back out. False, with nothing
  // changed, when the pivot element is 0.
  [[nodiscard]] bool pivot(int32_t r, int32_t c, bool reverse, DblVector* u, DblVector* v);

  // Writes the matrix as a matrix data record.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // Reads a matrix data record of a dense matrix; left as it was on any failure.
  void readRecord(diskBuffer& buffer);

  // Random fills in column-major order (all rows of column 0 first).
  void fillUniform(RndGen& g);
  void fillNormal(RndGen& g);
  // True at the first element whose exponent bits are all set.
  [[nodiscard]] bool containsNA() const;
  // The columns one after the other, rows doubles each.
  void copyToContiguous(double* buffer) const;

  // Column moves and reorderings. Block k = 1 reverses the column order;
  // k > 1 reverses the order of the cols/k blocks of k columns (columns after
  // the last whole block stay); k < -1 reverses the columns inside each block
  // of -k (cols a multiple of -k); 0 and -1 do nothing.
  void reverseColumnBlocks(int32_t k);
  // The same rule applied to the elements of every column.
  void reverseRows(int32_t k);
  // Columns 0..last-by move to by..last; columns 0..by-1 keep their contents.
  void shiftColumnsRight(int32_t last, int32_t by);
  // Columns first+by..cols-1 move to first..cols-by-1; the last by columns
  // keep their contents.
  void shiftColumnsLeft(int32_t first, int32_t by);
  // New column j = old column p[j] (0-based p, contiguous, unchanged afterwards).
  void permuteColumns(IntVector& p);
  // Column i = rows first, first + step, ... (this matrix's row count) of
  // src's column cols[i], for i below cols' length.
  void gatherColumns(const DblMatrix& src, const IndexRange& rows, const IntVector& cols);
  // this(k, i) = src(rowIdx[k], colIdx[i]); rowIdx contiguous.
  void gatherRowsAndColumns(const DblMatrix& src, const IntVector& rowIdx, const IntVector& colIdx);

  // Sums and products.
  // Column j = b*column j + a*(sum of src's column j folded onto this row
  // count); with equal row counts this = a*src + b*this.
  void foldAddColumns(const DblMatrix& src, double a, double b);
  // out = alpha*(A kron B) + beta*out: block (j, i) (rows j*rows(B).., columns
  // i*cols(B)..) is alpha*A(j, i)*B. beta = 0 never reads out; otherwise
  // blocks whose A element is 0 are only scaled by beta.
  static void kroneckerAccumulate(DblMatrix& out, const DblMatrix& a, const DblMatrix& b, double alpha,
                                  double beta);
  // The position of the first largest |M(j, i)| with j != i, scanning column
  // by column; (-1, -1) when there is no off-diagonal element.
  void largestOffDiagonal(int32_t& row, int32_t& col) const;
  // The determinant of a matrix holding an LU factorisation with 0-based
  // pivots p, as mantissa*2^exponent.
  void luDeterminant(double& mantissa, int32_t& exponent, const IntVector& p) const;

  // The transpose in this matrix's own storage (contiguous: ld = rows); rows
  // and columns exchange.
  void transposeInPlace();
  // Symmetric blocks of a packed matrix into this one: M(r + i + k, c + i) =
  // x*S(i + k, i), set or added. When r >= c + n - 1 (a block wholly below
  // the diagonal) the upper triangle of the block gets the same values.
  void setSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& s, double x);
  void addSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& s, double x);

  // Products with a square or symmetric matrix in place (the square b of the
  // order that the product needs): A = alpha*B*A, alpha*B'*A, alpha*A*B,
  // alpha*A*B', alpha*S*A (s of order rows) and alpha*A*S (s of order cols).
  void premultiplyByMatrix(const DblMatrix& b, double alpha);
  void premultiplyByTransposed(const DblMatrix& b, double alpha);
  void postmultiplyByMatrix(const DblMatrix& b, double alpha);
  void postmultiplyByTransposed(const DblMatrix& b, double alpha);
  void leftMultiplyBySymmetric(const SymmMatrix& s, double alpha);
  void premultiplyBySymm(const SymmMatrix& s, double alpha);
  // This n x n = alpha*S*B + beta*this for the symmetric s and b of order n.
  void setSymmetricProduct(const SymmMatrix& s, const SymmMatrix& b, double alpha, double beta);

  // Drivers over the LU and QR factorisations.
  // The determinant of this square matrix, unchanged, as mantissa*2^exponent
  // from the LU factors of a copy; (0, 0) when the factorisation meets a
  // singular matrix, NA mantissa when no copy can be made.
  void determinantLU(double& mantissa, int32_t& exponent) const;
  // This square matrix becomes its inverse. Answers the LU code: non-zero
  // when the matrix is singular, this then holding its LU factors; -1, with
  // this all NA, when regular factors give no inverse (values that are not
  // finite, or no workspace), and kNoWorkspaceInfo (lapack.h) when the
  // pivots cannot be had.
  [[nodiscard]] int32_t invertLU();
  // r = (x*C + c*I)'^-1 * (the block-lagged product of b and C with x and
  // c, accumulateBlockLaggedProducts), with w (square, the order of C's
  // columns) as work: C is read as square blocks whose sum enters x*C. C is
  // reordered during the call and restored. False, with r all +infinity and
  // error 15, when x*C + c*I is singular.
  [[nodiscard]] static bool regularisedInverseProduct(DblMatrix& r, DblMatrix& w, const DblMatrix& b,
                                                      DblMatrix& cMatrix, double x, double c);
  // This (rows >= cols) becomes a random matrix with orthonormal columns,
  // uniformly distributed: the orthogonal factor of a matrix of standard
  // normal draws of g, each column turned so that R's diagonal is positive.
  void setRandomOrthogonal(RndGen& g);
};

// a kron b in new storage from the default allocator; empty, with error 1
// pending, when the product is too large.
[[nodiscard]] DblMatrix kroneckerProduct(const DblMatrix& a, const DblMatrix& b);

// trace(X*M) = sum over i, k of X(i, k)*M(k, i), summed row by row of X; 0
// when X has no rows.
[[nodiscard]] double traceOfProduct(const DblMatrix& x, const DblMatrix& m);

// How far x and y lie apart relative to their size: with
// d_i = |x_i - y_i| / max(floor, |x_i|, |y_i|), type 0 gives the sum of d_i,
// type 1 the square root of the sum of squares, type 2 the largest d_i (0
// for no elements). x_i is x[xIdx[i]] or x[i], y_i alike; the count is
// xIdx's length, else x's.
[[nodiscard]] double relativeDifferenceNorm(const DblVector& x, const IntVector* xIdx, const DblVector& y,
                                            const IntVector* yIdx, int32_t type, double floor);

}  // namespace tamrix
