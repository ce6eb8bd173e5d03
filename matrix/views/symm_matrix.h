#pragma once
// Symmetric matrices of order n held as their lower triangle packed by columns
// (LAPACK's packed storage with uplo "L"): element (i, j), i >= j, is at
// j*n + i - j(j+1)/2, and (j, i) is the same element; column j starts at
// j*n - j(j-1)/2 and holds rows j..n-1. The sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class DblMatrix;
class IntVector;
class ColumnList;
class workIOFile;
class diskBuffer;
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
  // The packed identity of order n (new storage from the default allocator).
  void initIdentity(int32_t n);
  // Order length(v): zeros with v on the diagonal.
  void initDiagonal(const DblVector& v);
  // Order m over another view's block and data.
  void initOverStorage(const DblVector& view, int32_t m);
  void initOverStorage(const DblMatrix& view, int32_t m);
  // The same data read as order m.
  [[nodiscard]] SymmMatrix withOrder(int32_t m) const;
  // New storage (default allocator) of order = the columns of x, holding the
  // lower triangle of X'WX (cross_products.h) over its leading columns.
  void initCrossProduct(const ColumnList& x, const IntVector* idxX, const DblVector* w, const IntVector* idxW,
                        double p, int32_t skip);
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
  // Subtracts the packed elements of s, of the same order.
  void subtract(const SymmMatrix& s);
  // Adds the value to every stored element (n(n+1)/2 of them); 0 changes nothing.
  void addScalar(double value);
  void subtractScalar(double value);
  // Each stored element S_ij *= X_ij^p, X of the same order.
  void multiplyByPower(const SymmMatrix& x, double p);

  // Products.
  // y = alpha*s*x + beta*y.
  static void multiplyVector(DblVector& y, const SymmMatrix& s, const DblVector& x, double alpha,
                             double beta);
  // this += alpha*x*x'.
  void rankOneUpdate(const DblVector& x, double alpha);
  // this = b*this + a*x*x' (b = 0 never reads this, b = 1 leaves it).
  void scaledRankOneUpdate(double b, double a, const DblVector& x);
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

  // Sweeps and diagonal preparation for stepwise and factor-analytic work.
  // Sweeps pivot k in (reverse flag clear) or out (set); work is contiguous
  // with one element per row and receives row k, which is cleared in S. With
  // y the right-hand side follows, and the scalar (a residual sum) with it.
  // False, with row k left cleared, when the pivot is 0.
  [[nodiscard]] bool sweep(int32_t k, DblVector& work, bool reverse, DblVector* y, double* scalar);
  // What sweeping a would leave on the diagonal (d) and in column 0 (t),
  // without changing s. False, writing nothing, when s(a, a) is 0.
  [[nodiscard]] static bool trialSweep(DblVector& d, DblVector& t, const SymmMatrix& s, int32_t a);
  // out = the indices with an exactly zero diagonal, then the others, each in
  // ascending order; answers the number of the former.
  int32_t orderZeroDiagonalFirst(IntVector& out) const;
  // s[i] = 1/sqrt|S(i, i)| for i below s's length (1 where that is 0,
  // infinite or NA), with the smallest and largest |S(i, i)| met (NA skipped).
  void diagonalScaling(double& min, double& max, DblVector& s) const;
  // This holds a packed Cholesky factor whose leading k columns are kept: they
  // become the inverse of the leading block, everything else 0.
  void invertLeadingFromCholesky(int32_t k);
  // The same for a factor with the interchange list p of a pivoted
  // factorisation, undone afterwards so the inverse lands where the
  // variables stood before.
  void invertLeadingFromPivotedCholesky(const IntVector& p, int32_t k);

  // Factorisations, determinants and checked inverses. A Cholesky factor L
  // (A = L*L') sits in the same packed storage; a Bunch-Kaufman factor is the
  // library's packed lower form with its 1-based pivots (a negative pair marks
  // a 2 x 2 block). A determinant is mantissa * 2^exponent: from a Cholesky
  // factor |mantissa| lies in [1, 2], from a Bunch-Kaufman factor in [0.5, 1);
  // the empty matrix gives 1.

  // The one-norm (equal to the infinity norm).
  [[nodiscard]] double oneNorm() const;
  // The engine's own Cholesky in place. A pivot is accepted when the updated
  // diagonal is above 0 and above tolerance times the initial diagonal. The
  // last `trailing` columns are only updated, leaving the Schur complement of
  // the leading block there. Answers 0; with tolerateDeficiency clear the
  // 1-based number of the first failing column (the matrix then partly
  // updated); with it set the number of columns zeroed instead.
  [[nodiscard]] int32_t choleskyFactor(int32_t trailing, bool tolerateDeficiency, double tolerance);
  // The same on [[s, b'], [b, c]] held as three blocks (s of order k, b n x k,
  // c of order n); column numbers count over the whole matrix.
  [[nodiscard]] static int32_t choleskyFactorBordered(SymmMatrix& s, DblMatrix& b, SymmMatrix& c,
                                                      int32_t trailing, bool tolerateDeficiency,
                                                      double tolerance);
  // The determinant of the leading k x k block (k = -1: all) of L*L' for this
  // factor L, and its logarithm.
  void choleskyDeterminant(double& mantissa, int32_t& exponent, int32_t k = -1) const;
  [[nodiscard]] double logDeterminantFromCholesky(int32_t k = -1) const;
  // This factor becomes the inverse of L*L'.
  void invertFromCholesky();
  // b = (L*L')^-1 b, b contiguous; b = (L*L')^-1 B for every column.
  static void solveCholeskyVector(DblVector& b, const SymmMatrix& l);
  static void solveCholeskyMatrix(DblMatrix& b, const SymmMatrix& l);
  // b = A^-1 b from a Bunch-Kaufman factor; b contiguous.
  static void solveIndefiniteVector(DblVector& b, const SymmMatrix& factor, const IntVector& pivots);
  // The library's packed Cholesky in place; answers its info. rcond, when
  // given, receives the reciprocal condition estimate, 0 after a failure.
  [[nodiscard]] int32_t choleskyLapack(double* rcond = nullptr);
  // Bunch-Kaufman in place; pivots (n, contiguous) receive the library's
  // 1-based pivots. Answers its info; rcond as above.
  [[nodiscard]] int32_t factorIndefinite(IntVector& pivots, double* rcond = nullptr);
  // Reciprocal condition estimates from a factor and the one-norm of A; 0
  // with the singular-matrix error when the estimate cannot be made.
  [[nodiscard]] double choleskyConditionEstimate(double anorm) const;
  [[nodiscard]] double indefiniteConditionEstimate(const IntVector& pivots, double anorm) const;
  // This Bunch-Kaufman factor becomes A^-1.
  void invertFromIndefinite(const IntVector& pivots);
  // The determinant of this matrix, left unchanged: Cholesky when it is
  // positive definite, else Bunch-Kaufman; (0, 0) when exactly singular.
  void determinant(double& mantissa, int32_t& exponent) const;
  // The determinant from this Bunch-Kaufman factor.
  void indefiniteDeterminant(double& mantissa, int32_t& exponent, const IntVector& pivots) const;
  // A new matrix holding A^-1 (Cholesky, else Bunch-Kaufman), or all NA with
  // the near-singular error when the reciprocal condition is below minRcond.
  [[nodiscard]] SymmMatrix inverseChecked(double minRcond) const;
  // A new matrix holding the library's Cholesky factor, or all NA with the
  // Cholesky error when the factorisation fails or is below minRcond.
  [[nodiscard]] SymmMatrix choleskyFactorChecked(double minRcond) const;
  // b = A^-1 b and a = A^-1, after scaling A to a unit diagonal when a scaling
  // vector is given (filled here). False, with b all NA and a holding
  // intermediate values, when A is not finite, not positive definite or below
  // minRcond; no error is set.
  [[nodiscard]] static bool solveAndInvertScaled(DblVector& b, SymmMatrix& a, DblVector* scaling,
                                                 double minRcond);
  // x'A^-1 x, or NA with the near-singular error.
  [[nodiscard]] double inverseQuadraticForm(const DblVector& x, double minRcond) const;
  // On the blocks A11 (order a), B ((n-a) x a) and T (order n-a) of a
  // partitioned matrix: T is Cholesky-factored (tolerance 1e-12), A11 becomes
  // A11 - B'T^-1 B, B becomes T^-1 B, and T its inverse with invertTrailing,
  // else its factor. Answers 0 or the failing column of T, nothing else changed.
  [[nodiscard]] static int32_t choleskySolveBlock(SymmMatrix& a11, DblMatrix& b, SymmMatrix& t,
                                                  bool invertTrailing);
  // choleskySolveBlock on this matrix split after its first a variables; -1,
  // with nothing changed, when the scratch of the layout change cannot be had.
  [[nodiscard]] int32_t schurComplement(int32_t a, bool invertTrailing);
  // This (order n) = the sum of v_i*v_i'/lambda_i over the eigenvalues with
  // |lambda_i| >= n*lambda_1*tolerance and lambda_i != 0 (values descending,
  // vectors n x m); answers the number of terms, the numerical rank.
  int32_t setPseudoInverseFromEigen(const DblVector& values, const DblMatrix& vectors, double tolerance);

  // Writes the matrix as a matrix data record (the packed lower triangle).
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // Reads a matrix data record of a packed symmetric matrix (its second
  // dimension is read and not used); left as it was on any failure.
  void readRecord(diskBuffer& buffer);

  // Element utilities on packed storage. Vectors are read and written with
  // their stride. Row/column k means the n elements S(k, 0..n-1). Diagonal d
  // (d <= 0) holds the n + d elements S(i - d, i): 0 the main diagonal, -1
  // the first subdiagonal.

  // Rows and columns.
  void fillRowCol(int32_t k, double value);
  void copyRowColTo(int32_t k, DblVector& y) const;
  void setRowColFrom(int32_t k, const DblVector& v);
  // The symmetric update S + x*(e_k v' + v e_k'): S(k, j) += x*v[j] for
  // j != k and S(k, k) += 2x*v[k].
  void addScaledVectorToRowCol(int32_t k, const DblVector& v, double x);
  // y[i] = sum over j of S(i, j), over the full symmetric matrix.
  void rowSums(DblVector& y) const;

  // Diagonals.
  void fillDiagonal(int32_t d, double value);
  // 0 stores zeros (NA included), 1 writes nothing.
  void scaleDiagonal(int32_t d, double x);
  void copySubdiagonal(int32_t d, DblVector& v) const;
  void copyDiagonalTo(DblVector& v) const;
  void setDiagonalFrom(int32_t d, const DblVector& v);
  void addScalarToDiagonal(int32_t d, double x);
  void addScaledVectorToDiagonal(int32_t d, const DblVector& v, double x);
  // Elements (k + i, i) in a new vector of length n - k (default allocator);
  // empty for k outside 0..n.
  [[nodiscard]] DblVector subdiagonal(int32_t k) const;

  // Reductions and tests.
  // The sum over the full matrix: the diagonal plus twice the elements below it.
  [[nodiscard]] double sumOfElements() const;
  // The plain sum of the n(n+1)/2 stored elements.
  [[nodiscard]] double sumOfPackedElements() const;
  // trace(A*B) for two matrices of the same order.
  [[nodiscard]] static double traceOfProduct(const SymmMatrix& a, const SymmMatrix& b);
  // True at the first stored element whose exponent bits are all set.
  [[nodiscard]] bool containsNA() const;
  // Index of the first smallest of S(a, a) .. S(n-1, n-1); a when none is smaller.
  [[nodiscard]] int32_t argMinDiagonalFrom(int32_t a) const;

  // Reordering by interchanges of rows and columns. Permutation lists hold
  // each of 0..n-1 once; they are marked while their cycles are walked and
  // are unchanged afterwards.
  // Interchanges lo with hi, lo+1 with hi-1, ... (lo, hi = the smaller and larger of a, b).
  void reverseRange(int32_t a, int32_t b);
  // For i from the list's end down to 0: interchange i with p[i], undoing
  // interchanges that a pivoted factorisation applied in increasing order.
  void undoInterchanges(const IntVector& p);
  // New S(i, j) = old S(p[i], p[j]).
  void permute(IntVector& p);
  // New S(p[i], p[j]) = old S(i, j).
  void permuteInverse(IntVector& p);

  // Blocks and sub-matrices.
  // The leading principal block of order m = b's order becomes b, or is copied into b.
  void setLeadingFrom(const SymmMatrix& b);
  void copyLeadingTo(SymmMatrix& b) const;
  // The rectangle below the leading block of order m = M's columns:
  // S(m + r, c) = M(r, c) for r < n - m, c < m, and the reverse copy.
  void setLowerRectangleFrom(const DblMatrix& m);
  void copyLowerRectangleTo(DblMatrix& m) const;
  // S(r + i, c + j) = x*M(i, j) for the whole of M, which must lie on or below
  // the diagonal (r >= c + cols - 1); x = 1 copies bits.
  void setBlock(int32_t r, int32_t c, const DblMatrix& m, double x);
  // M(i, j) = S(r + i, c + j) for any block position.
  void copyBlockTo(int32_t r, int32_t c, DblMatrix& m) const;
  // Places x*A (order m): the full square when r >= c + m - 1, else (a block
  // on the diagonal, r = c) the packed triangle.
  void setSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& a, double x);
  // B(i + k, i) = S(r + i + k, c + i) over B's order.
  void copyPrincipalBlockTo(int32_t r, int32_t c, SymmMatrix& b) const;
  // out (order = idx's length) = S(idx[i], idx[j]), indices in any order.
  static void extractSubmatrix(SymmMatrix& out, const SymmMatrix& s, const IntVector& idx);

  // The two moves between packed storage and the partitioned layout (leading
  // triangle of order m, then the (n - m) x m rectangle by columns, then the
  // trailing triangle). extractRectangleInPlace copies the rectangle into r
  // (n - m rows, m = r's columns) and packs the leading triangle at the
  // front; compactLeadingInPlace copies the leading triangle into b (order m)
  // and moves the rectangle to its partitioned place, which leaves the first
  // m(m+1)/2 slots for the triangle.
  void extractRectangleInPlace(DblMatrix& r);
  void compactLeadingInPlace(SymmMatrix& b);

  // Structured products.
  // out (order nA*nB) = x*(A kron B); out is sized by the caller.
  static void kroneckerProduct(SymmMatrix& out, const SymmMatrix& a, const SymmMatrix& b, double x);
  // s = (S + diag(S))*x, written contiguously.
  static void multiplyVectorDoubledDiagonal(DblVector& s, const SymmMatrix& m, const DblVector& x);
  // For each of the first count columns i (all when count < 0):
  // out(j, i) = sum over k >= i of T(j, k)*O(k, i) for j >= i, T being S with
  // its diagonal doubled and O read from its lower triangle.
  static void multiplyDoubledDiagonalPacked(SymmMatrix& out, const SymmMatrix& s, const SymmMatrix& o,
                                            int32_t count);
  // y[j] = (sum over i of S(i, j)*V(i, j) + S(j, j)*V(j, j)) / (2*S(j, j)).
  static void scaledElementwiseRowSums(DblVector& y, const SymmMatrix& v, const SymmMatrix& s);

  // Rearrangements of the variables.
  // Variable `from` moves to position `to`; those between shift by one.
  void moveRowCol(int32_t from, int32_t to);
  // Variables range.first..range.last move to start at `start`; the
  // displaced ones shift to fill.
  void moveBlock(const IndexRange& range, int32_t start);
  // The storage re-arranged into the partitioned layout at split a, and back
  // (nothing for a <= 1 or a >= n).
  void toPartitionedLayout(int32_t a);
  void fromPartitionedLayout(int32_t a);
  // S(i, j) *= d(i)*d(j) with d(i) = v[i]^e.
  void scaleByVectorPower(const DblVector& v, double e);
  // New storage for order n, contents not kept, when the order differs.
  // Order 0 on the shared empty block after error 1 or 2.
  void setOrder(int32_t n, IAllocator& allocator = defaultAllocator());

  // Eigen decompositions and spectral functions (eigen_decompositions.h has
  // the general-matrix forms). Values come descending in a contiguous vector
  // of n, vectors as the columns of an n x n matrix in the same order.

  // Values and vectors of s, which is destroyed, by divide and conquer or,
  // with the flag clear, by QR iteration. Answers LAPACK's info: after a
  // failure to converge (> 0) values and vectors are all NA;
  // kNoWorkspaceInfo (lapack.h), likewise NA, when the workspace cannot be had.
  [[nodiscard]] static int32_t eigenDecompose(DblVector& values, DblMatrix& vectors, SymmMatrix& s,
                                              bool divideAndConquer);
  // The values alone, by divide and conquer; s is destroyed.
  [[nodiscard]] static int32_t eigenvalues(DblVector& values, SymmMatrix& s);
  // This (order n) = the pseudo-inverse of s, which is unchanged: the terms
  // z z'/lambda over the eigenvalues with |lambda| >= n*lambda_1*tol and
  // lambda != 0. z is n x n scratch. All NA with error 5 when the
  // decomposition fails.
  void setPseudoInverse(const SymmMatrix& s, DblMatrix& z, double tol);
  // Makes this the pseudo-inverse of s in storage from the calling thread's
  // stack allocator: release it before any storage taken from that
  // allocator earlier.
  void initPseudoInverse(const SymmMatrix& s, double tol);
  // This becomes f(S), rebuilt from the eigen decomposition with z (n x n)
  // and values (n) as scratch. Answers 0; -1 when the decomposition failed;
  // i + 1 when f gave NA at the i-th eigenvalue (descending), the matrix then
  // only partly rebuilt.
  [[nodiscard]] int32_t applyEigenFunction(DblMatrix& z, DblVector& values, double (*f)(double));
  // This = f(s) in new storage; all NA with error 5 when the decomposition
  // fails, with error 4 when f gives NA.
  void initEigenFunction(const SymmMatrix& s, double (*f)(double));
  // The same with f(lambda) = lambda^x (a negative eigenvalue with a
  // fractional x gives NA).
  [[nodiscard]] int32_t applyEigenPower(DblMatrix& z, DblVector& values, double x);
  void initEigenPower(const SymmMatrix& s, double x);

  // Congruence transforms and related symmetric products. This is the
  // result C of order n; products accumulate as C = alpha*product + beta*C,
  // beta = 0 never reading C. Only the lower triangle is formed.

  // c = B'SB in new storage of order b's cols; c is returned.
  static SymmMatrix& congruence(SymmMatrix& c, const SymmMatrix& s, const DblMatrix& b);
  // C = alpha*B'SB + beta*C: s of order m, b m x n.
  void setCongruence(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta);
  // C = alpha*BSB' + beta*C: s of order k, b n x k.
  void setCongruenceTransposed(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta);
  // C = alpha*BSB + beta*C for the symmetric s and b of order n.
  void setSymmetricTripleProduct(const SymmMatrix& s, const SymmMatrix& b, double alpha, double beta);
  // C = alpha*X diag(w) X' + beta*C: x n x p, w p weights.
  void setWeightedOuterProducts(const DblMatrix& x, const DblVector& w, double alpha, double beta);
  // C = alpha*S diag(w) S + beta*C.
  void setWeightedSquare(const SymmMatrix& s, const DblVector& w, double alpha, double beta);
  // C = alpha*B'S^-1 B + beta*C from the packed Cholesky factor l of S (order
  // m) and b m x n. A zero on l's diagonal gives C all NA with error 15.
  void setInverseCongruence(const SymmMatrix& l, const DblMatrix& b, double alpha, double beta);
  // C = alpha*B'(Sb kron Sa)B + beta*C: sb of order q, sa of order p, b pq x n.
  void setKroneckerCongruence(const SymmMatrix& sb, const SymmMatrix& sa, const DblMatrix& b, double alpha,
                              double beta);
  // C = beta*C + alpha*(BS + SB') with b's first n columns.
  void addSymmetrizedProduct(const SymmMatrix& s, const DblMatrix& b, double alpha, double beta);

  // Transforms with a packed lower Cholesky factor l of Sigma = l*l' (same
  // order), sweeps over ranges of pivots, and the pivoted Cholesky.

  // This (a change dSigma) becomes the first-order change dL of the factor:
  // L*Phi(L^-1 dSigma L^-T), Phi taking the lower triangle with the diagonal
  // halved. Held as a lower triangle.
  void setCholeskyDerivative(const SymmMatrix& l);
  // S = L^-1 S L^-T, S = L^-T S L^-1 and S = Sigma^-1 S Sigma^-1.
  void lowerInverseCongruence(const SymmMatrix& l);
  void upperInverseCongruence(const SymmMatrix& l);
  void inverseSandwich(const SymmMatrix& l);
  // With the trailing k pivots swept and the middle columns a..n-k-1 already
  // swept on them, completes that sweep for the leading a columns.
  void sweepLeadingColumnsOnTrailing(int32_t a, int32_t k);
  // Sweeps the pivots first, first + step, ... <= last (sweep's flags, y and
  // scalar). Answers 0 when all were swept (also for an empty range or a
  // step below 1), else 1 + the first pivot found zero; kNoWorkspaceInfo
  // (lapack.h) when the scratch cannot be had, here and below.
  [[nodiscard]] int32_t sweepRange(const IndexRange& range, bool reverse, DblVector* y, double* scalar);
  // Sweeps each pivot p of the range whose current |S(p, p)| is above tol
  // times its value before any sweep. At the first other pivot: with
  // allowSkip clear, answers p + 1 at once; with it set, row and column p
  // become 0 and the pivot is counted. Answers 0 or that count.
  [[nodiscard]] int32_t sweepRangeWithTolerance(const IndexRange& range, bool allowSkip, double tol);
  // Cholesky with complete diagonal pivoting: this becomes the factor of
  // P S P', pivots the interchanges (at step l, l and pivots[l] >= l). Answers
  // 0, or l + 1 when the largest remaining diagonal at step l is not
  // positive (the pivots from l on then name themselves). rcond, when given,
  // receives the reciprocal condition estimate, 0 after a failure.
  [[nodiscard]] int32_t choleskyPivoted(IntVector& pivots, double* rcond);

  // Drivers. The discrete Lyapunov (Stein) equation Y = A Y A' + Q: this
  // holds Q on entry, Y on return; a is unchanged; z (n x n) receives the
  // Schur vectors, wr and wi (contiguous, n) the eigenvalues of a. False,
  // with this all NA, when an eigenvalue's modulus is above 1; also when one
  // is exactly 1 or not a number (the equation has no finite solution), with
  // error 15, and with error 122 when the Schur form cannot be computed.
  [[nodiscard]] bool solveStein(const DblMatrix& a, DblMatrix& z, DblVector& wr, DblVector& wi);
};

// Adds a to T(idx[k], idx[j]) for all k >= j of the packed symmetric matrix of
// 32-bit integers T (order n, packed like SymmMatrix); idx ascending.
void addToPackedIntSubmatrix(IntVector& t, int32_t order, const IntVector& idx, int32_t a);

// Turns the covariance matrix s into its correlation matrix. Lenient: a
// variable whose variance is NA or 0 is left unscaled; strict: its diagonal
// becomes NA and its correlations are not finite.
void covarianceToCorrelationPacked(SymmMatrix& s, uint8_t lenient);

// Solves in place with the packed lower triangular factor l.
// x = L^-1*x.
void solveLowerPackedTriangular(DblVector& x, const SymmMatrix& l);
// x = L^-T*x.
void solveLowerPackedTransposed(DblVector& x, const SymmMatrix& l);

}  // namespace tamrix
