#pragma once
// Dense double storage and what every numeric matrix object shares: the
// elements in the object's own block directly behind the object header,
// column by column (element (i, j) at i + j x rows), the element count and
// capacity, element addressing, filling, replacing, copying, the check for
// missing values, views of the matrix engine over the elements, the record
// form of the elements and the page's value lookups.
//
// Matrices (and their vectors and series) keep a table of column starts at
// the end of the block, behind the elements; symmetric matrices keep their
// packed lower triangle and no table.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "objects/nv_matrix.h"
#include "objects/page_values.h"
#include "runtime/error_codes.h"

namespace tamrix {

class MultiKeySort;
class SampleObservations;
struct DescStats;

class DblMatrix;
class ElementReadBatch;
class Matrix;
class Table;
class viewObject;
class TriangularMatrix;
class Vector;
class bufferObject;
class diskBuffer;
class series;
class vsample;
struct ObjRef;

// The lead (positive) or lag (negative) with which a series is read in a
// conversion between series and matrices.
struct LagSpecification {
  int32_t offset = 0;
};

// Operator characters of the element-wise family and the products.
namespace matrixop {
inline constexpr char kAdd = '+';
inline constexpr char kSubtract = '-';
inline constexpr char kElementProduct = '$';
inline constexpr char kElementQuotient = '#';
inline constexpr char kProduct = '*';
inline constexpr char kDivide = '/';
}  // namespace matrixop

// The element-wise comparisons, by their function codes.
namespace comparisoncode {
inline constexpr int32_t kEqual = 1526;
inline constexpr int32_t kEqualNA = 1527;
inline constexpr int32_t kGreaterEqual = 1528;
inline constexpr int32_t kGreater = 1529;
inline constexpr int32_t kLessEqual = 1533;
inline constexpr int32_t kLess = 1534;
inline constexpr int32_t kNotEqual = 1536;
inline constexpr int32_t kNotEqualNA = 1537;
}  // namespace comparisoncode

// Errors of assignment, arithmetic and products.
inline constexpr int32_t kMatrixSizeMismatch = errorcode::kMatrixSizeMismatch;
inline constexpr int32_t kObjectsOfDifferentType = 18;
inline constexpr int32_t kInvalidMatrixIndex = 33;
inline constexpr int32_t kInvalidKroneckerOperand = 114;
inline constexpr int32_t kResizeNotAllowed = 116;
inline constexpr int32_t kMatrixSizeErrorCode = 125;
inline constexpr int32_t kNotSameLengthAsSample = 129;
inline constexpr int32_t kGroupColumnsDiffer = 131;
inline constexpr int32_t kTwoDimensional = 134;
inline constexpr int32_t kLagsInConversion = 135;
inline constexpr int32_t kNoSourceToAssign = 158;
inline constexpr int32_t kIncorrectFillCount = 282;
inline constexpr int32_t kFillOptionNotAvailable = 285;
inline constexpr int32_t kInvalidStartingObservation = 286;

// A shape of columns and rows, columns first as the dense constructors take them.
struct MatrixShape {
  int32_t columns = 0;
  int32_t rows = 0;
};

// The shape after the size rule: a shape whose bytes pass the limit (or
// with a negative size) is error 1769 and becomes 1 x 1.
MatrixShape checkedDenseShape(int32_t columns, int32_t rows);
// The payload of a dense matrix of the shape with its table of column starts.
int32_t denseMatrixPayload(MatrixShape shape);

// The word of a display format that shows values of the kind (the one
// DisplayFormat::wordFor reads), for SETFORMAT to replace.
int16_t& displayFormatWordFor(DisplayFormat& format, int32_t valueKind);

class BaseMatrix : public nvMatrix, public PageValueObject {
 public:
  ~BaseMatrix() override;

  // The elements, column by column; a series that shares the page's scratch
  // series reads that one's.
  double* elements() const {
    return sharedElements_ != nullptr ? sharedElements_ : static_cast<double*>(data());
  }
  std::span<double> elementSpan() const {
    int32_t n = elements() == nullptr ? 0 : std::max(elementCountWord(), 0);
    if (sharing_) n = std::min(n, sharedCount_);
    return {elements(), static_cast<size_t>(n)};
  }
  // Whether the elements are the block's own, not shared, and no batch
  // still reads into them.
  bool ownsSettledElements() const {
    return !sharing_ && sharedElements_ == nullptr && pendingRead_ == nullptr;
  }
  // The element count word (PageValueObject: the element count as well).
  int32_t elementCount() const final { return elementCountWord(); }
  // The doubles the block can hold, the table of column starts left out.
  virtual int32_t capacity() const;
  // The position of an element in the storage; 0 while an error is pending.
  virtual int32_t linearIndex(int32_t column, int32_t row) const;
  // The record type the workfile stores the object under; the base class
  // has none (error 10001, 9).
  virtual int16_t recordTypeCode() const;
  // Whether the element exists; with report, a missing one is error 132
  // naming "(row,column)" from 1 and "matrix " with the object's name.
  virtual bool isValidCell(int32_t column, int32_t row, bool report) const;
  // Element (i, j) of packed symmetric storage of order rows(); (i, j) with
  // i < j is element (j, i).
  double* packedElementAt(int32_t i, int32_t j) const;

  // Descriptive statistics (desc_stats.h): fills the fields the flags select.
  // Matrices take the column (0 .. cols - 1) or, with -1, every element in
  // storage order (another column is error 33); series take the sample's
  // observations, each reading the value at t + lag, and ignore the column.
  // noNA: the caller guarantees no NA, every value counts.
  virtual void computeStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag,
                            int32_t column, bool noNA) const;
  // The median (quantile at the probability with a method of quantiles.h)
  // of the values at the `count` sorted positions of `sort` from `start` on,
  // in the column for matrices; NA skipped. A bad run or column is error 33
  // and NA; NA while an error is pending.
  virtual double medianOfRun(const MultiKeySort& sort, int32_t start, int32_t count, int32_t column) const;
  virtual double quantileOfRun(double probability, int32_t method, const MultiKeySort& sort, int32_t start,
                               int32_t count, int32_t column) const;

  // vmatrix.
  int32_t columnCount() const override { return columns(); }
  int32_t rowCount() const override { return rows(); }
  bool isValidIndex(int32_t column, int32_t row, bool report) const override {
    return isValidCell(column, row, report);
  }
  // Null for an element the object does not have.
  double* elementAddress(int32_t column, int32_t row) const override;

  // Every element takes the value (as its bit pattern, so NA fills exactly)
  // and the object is touched; nothing while an error is pending.
  void fill(double value) override;
  // Every element equal to the old value (NA equal to NA) becomes the new
  // one; then the object is touched.
  void replaceValue(double oldValue, double newValue);
  void replaceNA(double value);
  // n x n, zeros with ones on the diagonal.
  virtual void setIdentity(int32_t n);
  // A new object of the same class holding the elements, with this object's
  // display settings, named into the page when a name is given; null for a
  // class that cannot be copied or after an error.
  nobject* copy(const vstring& name) const override;
  // The new unnamed object that copy names; null for the base class.
  virtual std::unique_ptr<BaseMatrix> duplicate() const { return nullptr; }
  // True, after reporting error 265, when any element is NA; false after an
  // earlier error.
  bool reportIfHasNA() const;

  // A view of the matrix engine over the elements (rows x columns, leading
  // dimension rows). It holds none of the object's storage and must not
  // outlive a resize of the object.
  DblMatrix matrixView() const;

  // The record hooks of the workfile's matrix and series records.
  // The elements as the record stores them, NA written as 1e-37, into
  // `out` (elementCount() doubles); the object stays exactly as it is.
  void encodeNA(std::span<double> out) const;
  // After a record has been read: every element exactly 1e-37 is NA.
  void decodeNA();
  // Finishes the record with the elements as its trailing part (little-
  // endian doubles, NA as 1e-37); the record's total size.
  int32_t finishRecordWithElements(diskBuffer& record, ObjRef& ref) const;
  // Gives the object the shape words a record stores (rows, columns,
  // element count, flags) and storage for them, without the refusals of a
  // resize: a loader, not a user, sizes it. Words that do not describe the
  // class's storage (negative, a count that is not rows x columns, or n(n+1)/2
  // of a square order for symmetric matrices, a size past the limit) are
  // error 51 and leave the object as it was. With `elementsFollow` the
  // elements are left unset for the caller to write every one of them.
  [[nodiscard]] bool takeRecordShape(int32_t rows, int32_t columns, int32_t count, int16_t flags,
                                     bool elementsFollow = false);
  // Reads the elementCount() doubles of the record's trailing part into the
  // elements, reversed for a big-endian file, 1e-37 turned into NA. A
  // trailing part of another length is error 502 and nothing is read.
  // While an ElementReadBatch is open on the thread, a large read is handed
  // to it and the elements are set only when the batch finishes.
  [[nodiscard]] bool readElementsFromRecord(diskBuffer& record);
  // Workfile records (data/records/matrix_records.cpp). Writes the object as
  // its record type: the 22-byte header block, then the values (packed for
  // a series of a save with compression when they pack; singles for type
  // 10, where a value beyond single precision is error 1797 and nothing is
  // written; else doubles). NA is stored as 1e-37.
  void write(workIOFile& file, ObjRef& ref) override;
  // Whether a save tries to pack the values: never for matrices.
  virtual bool compressionWanted() const { return false; }
  // Reads a record of type 10 to 15 or 60 opened in the buffer: every count
  // is checked against the record before storage is sized (502 for a
  // variable part of another length, 51 for shape words that describe no
  // storage, 2101 for a variable part beyond the file).
  [[nodiscard]] bool readMatrixRecord(diskBuffer& record);
  // The display record (type 55): the 16-byte display block.
  void writeDataRecord(workIOFile& file, ObjRef& ref) override;
  void readDataRecord(workIOFile& file, const ObjRef& ref) override;
  void writeDisplayBlock(diskBuffer& record) const;
  void readDisplayBlock(diskBuffer& record);

  // Assignment and conversion. Results of the operations below that are not
  // given targets are new unnamed objects that the caller owns.

  // This object takes the source's contents. A sample of null means the
  // active page's current sample. Raw copies between matrices, vectors and
  // coefficient vectors (and between symmetric matrices, and between
  // series), symmetric to full and back, vector or matrix to series over the
  // sample, series to vector or matrix; any other pair is the "=" operand
  // type error. A failed assignment leaves this object exactly as it was.
  void assignFrom(nvMatrix* source, bool resizeAllowed, const vsample* sample,
                  const LagSpecification* sourceLag, const LagSpecification* targetLag, bool adjust);
  // This object takes the source's elements where a filter's result may
  // write: a series only at the observations of the active page's current
  // sample (the others keep their values), any other object everywhere. The
  // shapes must agree (error 116); an object that may not be modified is
  // error 481.
  void assignFromPageSample(const BaseMatrix& source);
  // This object when it is a dense matrix object (a symmetric one too unless
  // convertSymmetric is set); otherwise a new Matrix holding it; null after
  // an error.
  BaseMatrix* asNumericMatrix(bool convertSymmetric);
  // asNumericMatrix of a matrix object; a group becomes a new matrix over the
  // active page's sample (the caller owns it); null for anything else.
  static BaseMatrix* asNumericMatrixOf(nvMatrix& o, bool convertSymmetric);
  // A new vector of a one-dimensional object's elements (error 134 for two
  // dimensions).
  std::unique_ptr<Vector> toVector() const;
  // The lower triangle of this square object in the target (resized to the
  // order) or a new symmetric matrix; with checkSymmetry an asymmetric
  // object is refused too (error 124). Null after an error.
  TriangularMatrix* toTriangular(TriangularMatrix* target, bool checkSymmetry) const;
  // The elements at the included observations of the sample, in order, in
  // the target or a new series of the active page. Observations past the
  // last element and outside the sample keep their values.
  series* toSeries(const vsample* sample, const LagSpecification* lag, series* target) const;
  // Groups as matrices (matrix_groups.cpp). The series or group's members
  // over the sample (null: the active page's) as columns, one row per
  // included observation; a member read with a lag gives NA where the lag
  // leaves the page's sample. With append the columns go behind the
  // existing ones (whose rows must number the observations, error 125).
  // Errors 481, 29 and 75.
  void fromGroup(nvMatrix* group, const vsample* sample, bool append);
  // The same over a copy of the sample narrowed to where the members' lags
  // and leads exist, unless keep is set.
  void fromGroupAdjusted(nvMatrix* group, const vsample* sample, bool append, bool keep);
  // The elements of a one-dimensional object in the buffer: a 1 x 1 object
  // fills it whole unless scalar is set (704 for NA); otherwise the lengths
  // must agree (16), and an NA copied is error 704 after the copy.
  void copyToDoubleBuffer(bufferObject& buffer, bool scalar) const;

  // Element-wise operations. Each writes into a given target when the rules
  // allow it, else returns a new object; a result handed back in place of a
  // target is the target itself. Null after an error, which leaves a given
  // target exactly as it was.

  // "+", "-", "$" (product, NA when either is NA), "#" (quotient, NA for a
  // divisor that is NA or 0) and "*" (the matrix product).
  BaseMatrix* arithmetic(nvMatrix* other, BaseMatrix* target, char op);
  // Every element combined with the scalar by "*", "+", "-" or "/".
  BaseMatrix* scalarOperation(double scalar, BaseMatrix* target, char op);
  // Every element's reciprocal; NA for NA or 0.
  BaseMatrix* elementInverse(BaseMatrix* target);
  // 1 or 0 (or NA) for each pair of elements under the comparison code.
  BaseMatrix* compare(nvMatrix* other, int32_t code, BaseMatrix* target);
  void negate();
  void scale(double factor);
  // this += other (sign 1) or this -= other, over this object's elements.
  void addMatrix(const BaseMatrix& other, int32_t sign);
  // With transpose, element (i, j) of this takes (j, i) of the other.
  void addMatrixOrTranspose(const BaseMatrix& other, int32_t sign, bool transpose);
  // target = this +/- other; the target must have this object's element count.
  void sumInto(const BaseMatrix& other, BaseMatrix& target, int32_t sign) const;
  void sumIntoWithTranspose(const BaseMatrix& other, BaseMatrix& target, int32_t sign, bool transpose) const;

  // Products.

  // C = op(A) op(B) with A this object, op the transpose when its flag is
  // set, accumulated in extended precision in increasing inner index. The
  // shapes must agree (error 127, C unchanged). Answers C's row count.
  int32_t multiplyInto(const BaseMatrix& b, BaseMatrix& c, bool transposeA, bool transposeB) const;
  int32_t multiplyPlain(const BaseMatrix& b, BaseMatrix& c) const;
  // C = S B' (transpose) or S B, S this symmetric matrix; shapes checked (127).
  void symmetricTimesMatrix(const BaseMatrix& b, BaseMatrix& c, bool transpose) const;
  // C = A' S (transpose) or A S, A this object, S symmetric; shapes checked (127).
  void matrixTimesSymmetric(const BaseMatrix& s, BaseMatrix& c, bool transpose) const;
  // The Kronecker product this (x) other in the target or a new matrix;
  // another operand than a matrix object is error 114.
  virtual BaseMatrix* kronecker(nobject* other, BaseMatrix* target);
  // A new matrix x y' (x this object); both must have n elements (127).
  std::unique_ptr<Matrix> outerProduct(const BaseMatrix& y) const;
  // C = x y'; C must be n x n (127).
  void outerProductInto(const BaseMatrix& y, BaseMatrix& c) const;
  // X'X packed, X this object, in the target (of order k, error 125) or a
  // new symmetric matrix; null after an error or a break, which leaves the
  // target as it was.
  virtual TriangularMatrix* crossProductToSymmetric(TriangularMatrix* target);
  // This symmetric matrix becomes X'X of the columns of X over the sample
  // (null: the active page's) on the thread pool; a matrix X is taken whole
  // and the sample ignored. Its capacity must hold k(k+1)/2 elements (16).
  void multiplyCrossProductThreaded(nvMatrix& x, const vsample* sample);
  // This symmetric matrix becomes X'WX over the sample from the first
  // column on, W the weights' first column at each observation; a matrix
  // X's rows go in order to the included observations. Without weights as
  // multiplyCrossProductThreaded.
  void weightedCrossProduct(nvMatrix* x, const vsample* sample, nvMatrix* weights, int32_t firstColumn);

  // This object takes the shape and elements of `work`, an object of the
  // same storage kind (dense or symmetric), and `work` is left with what
  // this object had. The header (name, labels, stamps) stays. Refused as a
  // resize would be: an object that may not be modified (481), a series or
  // a page's own object that would change its shape (11), a vector that
  // would become two-dimensional (429), a symmetric object given another
  // kind (124). False, unchanged, on refusal.
  [[nodiscard]] bool adoptContents(BaseMatrix& work);

  // Cholesky factorisation, inverses and collinearity (matrix_cholesky.cpp).
  // These read this object as packed symmetric storage of order rows().

  // The packed lower Cholesky factor in place; with skipFirst the first
  // column is left as it is and the trailing block is factorised. A pivot
  // that is NA, not positive or not above tolerance times the column's
  // initial diagonal is error 15, answered as the column's position; -1 on
  // success.
  int32_t choleskyInPlace(bool skipFirst, double tolerance);
  // The same, with failing columns dropped instead: flags receives one int
  // per column (1 for a dropped one) and the matrix is compacted to the kept
  // rows and columns. Answers the number dropped.
  int32_t choleskyDropCollinear(bool skipFirst, bufferObject& flags, double tolerance);
  // Solves L L' b = c, L this factor: c is the first column below its first
  // element (augmented form) without rhs, else rhs's first elements. The
  // solution goes along the output's first row when it is wide enough, else
  // down its first column (error 125 when neither fits).
  void packedBackSubstitute(BaseMatrix& output, const BaseMatrix* rhs) const;
  // target = (L L')^-1 of the factored block (the trailing one with
  // skipFirst); error 16 when the target cannot hold it.
  void symmetricInverseFromCholesky(TriangularMatrix& target, bool skipFirst) const;
  // The least-squares solve of the augmented cross product [y'y, X'y; X'y,
  // X'X] (order k + 1): coefficients and their unscaled covariance. With
  // drop, collinear regressors get coefficient 0 and zero covariance rows
  // and columns, and kept (when given) lists the kept positions (0 for y).
  // Answers the number of coefficients kept; 0 after an error in the drop
  // branch.
  int32_t solveAugmented(BaseMatrix& coefficients, TriangularMatrix& covariance, bool drop,
                         bufferObject* kept);
  // The same for a plain X'X (this, order k) and a separate X'y.
  int32_t solveWithRightHandSide(const BaseMatrix& rhs, BaseMatrix& coefficients,
                                 TriangularMatrix& covariance, bool drop, bufferObject* kept);
  // This symmetric matrix becomes a generalised inverse: the inverse of the
  // columns kept under the tolerance, zeros elsewhere. Answers the rank.
  int32_t generalizedInverse(double tolerance);
  // The general inverse of this square object in place by LU; error 126 for
  // a non-square object and 15 for a singular one or one whose reciprocal
  // condition estimate lies below 2^-52 (the object then keeps its values).
  void invertInPlaceLU();
  // A full n x n matrix holding the Cholesky factor of this symmetric
  // matrix (upper part 0), in the target (resized) or a new matrix; null
  // after an error (a matrix built here is destroyed).
  Matrix* choleskyFactor(Matrix* target) const;

  // Quadratic forms, blocks and derived operations (matrix_quadratic.cpp).

  // S = S + x x' (sign 1) or S - x x', S this packed matrix.
  void rankOneUpdatePacked(const BaseMatrix& x, int32_t sign);
  // A = A + x y' (sign 1) or A - x y', A this dense matrix.
  void rankOneUpdate(const BaseMatrix& x, const BaseMatrix& y, int32_t sign);
  // result = X M X' (transpose) or X' M X with M this packed matrix and a
  // packed result; error 127 "in quadratic form" for sizes that differ.
  void quadraticForm(const BaseMatrix& x, BaseMatrix& result, bool transpose, BaseMatrix* work) const;
  // Column (column set) or row `index` takes the vector's elements; an index
  // or vector that does not fit is error 127 and nothing is written.
  void setColumnOrRow(const BaseMatrix& v, int32_t index, bool column);
  // this(i, k) = S(a + i, b + k) with the flag, S(b + i, a + k) without; a
  // block that leaves S is error 127 and nothing is written.
  void extractBlock(const BaseMatrix& s, int32_t a, int32_t b, bool flag);
  // Places the source (transposed with the flag) into this packed matrix at
  // (startRow, startColumn), writing the symmetric position; 127 when it
  // does not fit.
  void setRectangularBlock(const BaseMatrix& source, int32_t startColumn, int32_t startRow, bool transpose);
  // this(start + i, start + j) = S(i, j), both packed; 127 when it does not fit.
  void setSymmetricBlock(const BaseMatrix& s, int32_t start);
  // this(i, j) = S(start + i, start + j), both packed; 127 when it does not fit.
  void extractSymmetricBlock(const BaseMatrix& s, int32_t start);
  // v(i) = S(i, i) of this packed matrix; NA or negative gives NA, and with
  // zeroNegatives a negative value gives 0.
  void diagonalToVector(BaseMatrix& v, bool zeroNegatives) const;

  // Decompositions (matrix_decompositions.cpp).

  // A new vector of the eigenvalues of this tridiagonalised symmetric object
  // by the QL algorithm with implicit shifts: d the diagonal, e the
  // subdiagonal (neither changed), z null or the accumulated transformation,
  // updated into the eigenvectors. Error 122 after 30 iterations on one
  // eigenvalue, the values reached so far returned.
  std::unique_ptr<Vector> tridiagonalQL(const BaseMatrix& d, const BaseMatrix& e, Matrix* z) const;
  // A new column vector of the eigenvalues of this symmetric object,
  // ascending (equal values in the QL order); null after an error.
  std::unique_ptr<Vector> symmetricEigenvalues() const;
  // values and vectors of this square object's lower triangle.
  void symmetricEigenInto(BaseMatrix& values, BaseMatrix& vectors) const;
  // out = the singular values (descending) in the first min(rows, columns)
  // elements of a column vector of columns() elements, the rest 0.
  void singularValues(BaseMatrix& out) const;
  // The Moore-Penrose inverse of a copy of this object into target.
  void pseudoInverse(Matrix& target, double tolerance, bool useDefault) const;

  // Element-wise functions, sorting, ranks and quantiles of all elements
  // (matrix_element_functions.cpp).

  // Each stored element i of this object, which the caller has sized,
  // receives a numeric function by code (scalar_function_dispatch.h). With
  // own set its current value x is the first argument; with own clear it is
  // overwritten from the other arguments alone:
  //   (code)            random draw           | one-argument(x)
  //   (a, code)         one-argument(a)       | two-argument(x, a)
  //   (a, b, code)      two-argument(a, b)    | three-argument(x, a, b)
  //   (M, code)         one-argument(M[i])    | two-argument(x, M[i])
  //   (M, a, code)      two-argument(M[i], a) | three-argument(x, M[i], a)
  //   (M, a, b, code)   three-argument(M[i], a, b) | four-argument(x, M[i], a, b)
  //   (M, N, code)      two-argument(M[i], N[i])   | three-argument(x, M[i], N[i])
  //   (M, N, a, code)   three-argument(M[i], N[i], a) | four-argument(x, M[i], N[i], a)
  // Matrix arguments of another column or row count are error 127 and
  // nothing changes; otherwise the object is touched.
  void applyElementwise(int32_t code, bool own);
  void applyElementwise(double a, int32_t code, bool own);
  void applyElementwise(double a, double b, int32_t code, bool own);
  void applyElementwise(const BaseMatrix& m, int32_t code, bool own);
  void applyElementwise(const BaseMatrix& m, double a, int32_t code, bool own);
  void applyElementwise(const BaseMatrix& m, double a, double b, int32_t code, bool own);
  void applyElementwise(const BaseMatrix& m, const BaseMatrix& n, int32_t code, bool own);
  void applyElementwise(const BaseMatrix& m, const BaseMatrix& n, double a, int32_t code, bool own);
  // The incomplete beta derivative (code 711 only) of each element x:
  // four-argument(x, a, b, kind) and four-argument(x, M[i], N[i], P[i]).
  // Another code is error 281 "distribution <code>"; the object is touched
  // and nothing computed.
  void applyElementwise(double a, double b, double kind, int32_t code);
  void applyElementwise(const BaseMatrix& m, const BaseMatrix& n, const BaseMatrix& p, int32_t code);
  // All elements sorted by value (column by column in storage order), ties
  // by the sort's tie option (multi_key_sort.h). The work object is a full
  // matrix for a symmetric object, this object when it is the target, else a
  // copy. Without a target the work object is returned (a new object unless
  // it is this one); with one the work object is assigned into it (resizing
  // allowed) and the target returned. A user break writes nothing and
  // returns null with error 1 pending.
  BaseMatrix* sortElements(bool descending, int32_t tieOption, BaseMatrix* target);
  // The ranks 1..n of all elements in their places, by the tie rule: 0
  // ordinal, 1 lowest of a run of ties, 2 highest, 3 average, 4 ordinal
  // after shuffling the ties. Shown as fixed numbers of ten digits. Work
  // object and target as for sortElements.
  BaseMatrix* elementRanks(bool descending, int32_t tieRule, BaseMatrix* target);
  // The quantile of all elements at p by the method of quantiles.h, NA left
  // out. NA for an NA p; error 605 and NA for p outside [0, 1].
  virtual double quantile(double p, int32_t method) const;
  // The descriptive statistic of one flag bit (desc_stats.h) over all
  // elements, NA left out unless option says the caller guarantees none.
  double elementStatistic(int32_t flag, int32_t option) const;

  // Column statistics, covariance and correlation (matrix_column_stats.cpp).

  // One value per column into the target (which must hold at least one
  // element per column, else error 16 and nothing is written) or a new
  // column vector, over the column's values from the row offset on at the
  // current sample's observations for a series, at every row otherwise, NA
  // left out. Codes: 0 sum (0 when empty), 1 mean (NA), 2 count, 3 rows
  // minus count, 4 minimum (NA), 5 maximum (NA), 6 and 7 their 1-based
  // positions (0), 8 first value (NA), 9 last value (NA), 10 and 11 their
  // 1-based positions (0); the first wins ties. Another code is error 500.
  // A user break stops the loop: later elements keep their values.
  virtual BaseMatrix* columnStatistics(int32_t code, int32_t rowOffset, BaseMatrix* target);
  // The code's statistic of the first column; 0 while an error is pending.
  virtual double summaryValue(int32_t code, int32_t rowOffset);
  // The covariances of the columns over the rows where no column is NA,
  // divided by the count (divideByN) or the count - 1; all NA when that
  // divisor is below 1. The sample is not read.
  virtual std::unique_ptr<TriangularMatrix> covariance(const vsample* sample, bool divideByN) const;
  // The correlations of the columns from the covariance with divisor n; NA
  // where a variance is not positive.
  std::unique_ptr<TriangularMatrix> correlation() const;

  // Inverses, solves and determinants (matrix_solvers.cpp). A symmetric
  // object works through its full expansion.

  // x = A^-1 b with A this square object: b must be a vector and x a vector
  // or coefficient vector (error 205), A square (126), b of A's rows and x
  // of A's columns (127). x takes b's values first and keeps them when A is
  // near singular (15).
  void solve(nvMatrix* b, nvMatrix* x) const;
  // The determinant; NA with error 126 for a non-square object. A dense one
  // goes through LU (mantissa and exponent, NA on overflow); a symmetric one
  // gives its closed form for orders 1 and 2, else Cholesky or the
  // Bunch-Kaufman factor, 0 only when it is singular.
  double determinant() const;
  // The determinant of this square object read as symmetric (its lower
  // triangle) the way the estimators want it: orders 1 and 2 in closed form,
  // larger through a Cholesky factor in work (resized to the order) with
  // pivot tolerance 1e-11, and 0 when that fails.
  double symmetricDeterminant(TriangularMatrix& work) const;
  // out = A^-1 rhs through the Cholesky factor of this square object's lower
  // triangle (124 when not square, 15 when the factor fails, 127 when rhs
  // has fewer than n elements); the solution goes along out's first row when
  // it is wide enough, else down its first column (125 when neither fits).
  void choleskySolve(const BaseMatrix& rhs, BaseMatrix& out) const;

  // Norms, rank, condition and element tests (matrix_norms.cpp). A symmetric
  // object answers as its full expansion (0 when that fails).

  // Vectors: 0 and 2 Euclidean, -1 the largest magnitude, p > 0 the p-norm;
  // below -1 error 122. Matrices: 0 Frobenius, 1 the largest column sum, -1
  // the largest row sum, 2 the spectral norm; others error 122.
  double norm(int32_t type) const;
  // The singular values above the tolerance (a negative one: 1e-12 times the
  // largest); a vector counts 1 when an element lies above it (error 121 for
  // an empty one). 0 for a tolerance of NA.
  int32_t rank(double tolerance) const;
  // 1 when the rank under the absolute tolerance 2^-52 is below the order;
  // error 126 for a non-square object.
  int32_t isSingular() const;
  // Type 2: the ratio of the extreme singular values; otherwise
  // norm(A^-1) norm(A), 2^52 when A is near singular.
  double conditionNumber(int32_t normType) const;
  // The sum of the diagonal (min(rows, columns) elements); a vector's first
  // element (error 121 for an empty one).
  double trace() const;
  // 1 when every pair of elements stands in the relation (0 equal with NA
  // equal to NA, 1 greater, 2 greater or equal, 3 less, 4 less or equal; a
  // pair holding NA never fails 1 to 4); error 127 for another shape.
  int32_t compareElements(const nvMatrix& other, int32_t relation) const;
  // The same for every element against the number.
  int32_t compareWithScalar(double x, int32_t relation) const;
  int32_t isIdentity() const;
  // Square and every pair within (|x(i, j)| + 1) 1e-10 of its mirror.
  int32_t isSymmetric() const;

  // Extraction, placement and reshaping (matrix_shaping.cpp). Indices from
  // 0; new results belong to the caller, null after an error.

  // Column j (row i) as a new column (row) vector; error 119 outside.
  std::unique_ptr<Vector> columnExtract(int32_t j) const;
  std::unique_ptr<Vector> rowExtract(int32_t i) const;
  // The block of columns c1..c2 and rows r1..r2 (-1: the last): a 1 x 1
  // matrix, a column or row vector, or a matrix; error 119 for a block
  // outside the object or reversed.
  std::unique_ptr<BaseMatrix> subExtract(int32_t c1, int32_t r1, int32_t c2, int32_t r2) const;
  // v's first column into column j, v's first row into row i, s into the
  // block from (r, c) of this dense object: error 117 for a source that is
  // not a dense matrix object, 119 for an index outside, 16 for sizes that do
  // not fit; nothing is written after an error.
  void columnPlace(const nvMatrix* v, int32_t j);
  void rowPlace(const nvMatrix* v, int32_t i);
  void matrixPlace(const nvMatrix* s, int32_t c, int32_t r);
  // All elements column by column; the lower triangle column by column.
  std::unique_ptr<Vector> vec() const;
  std::unique_ptr<Vector> vech() const;
  // The min(rows, columns) diagonal elements in out (resized to a column
  // vector) or in a new column vector, which is then returned.
  BaseMatrix* mainDiagonal(BaseMatrix* out) const;
  // A diagonal matrix of this vector's elements: symmetric for offset 0,
  // else square of n + |k| with element i at (i, i + k) or (i - k, i).
  std::unique_ptr<BaseMatrix> makeDiagonal(int32_t offset) const;
  // Rows (s a column vector) or columns (s a row vector) scaled by s^power;
  // a symmetric object both ways. In place when target is this object, else
  // on a copy assigned into the target (returned) or handed back. Error 16
  // for an s that is not a vector or does not fit.
  BaseMatrix* scaleByVectorPower(const nvMatrix* s, double power, BaseMatrix* target);
  // This object widened by other's columns (rows to the larger count, new
  // cells `fill`); unless allowRowMismatch the row counts must agree (16).
  void appendColumns(const nvMatrix* other, bool allowRowMismatch, double fill);
  // target zero-filled, then the lower triangle of this object; a target
  // smaller than this object is error 16 and is not written.
  void copyLowerTriangleInto(BaseMatrix& target) const;

  // Views, procedures and display settings (matrix_views.cpp). Codes below
  // 200 are views, from 200 procedures; the views and procedures that other
  // subsystems carry out go through the view entry table
  // (data/views/view_entries.h).

  // The view of the code (negative: the current one) attached to the
  // object's window under its final code.
  viewObject* showView(int32_t code, int32_t flags);
  // Opens the object's window through the window service of the object
  // model (the window classes belong to the user interface); 1 when a
  // window took the object.
  int32_t createWindow() override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The descriptive statistics table of the columns (a symmetric object
  // described in full): n + 1 columns, the statistics in rows 3 to 17 with
  // their labels in column 0, the headings C1, C2, ... in row 2, rows from
  // 18 on hidden. Null after an error.
  Table* makeStatsTable() const;
  // The display settings. Each first refuses option words (error 1510
  // "Unnecessary argument(s)," with the options and ", specified"); on an
  // error the display format stays as it was. True when stored.
  // Justification: "LEFT"/"L", "RIGHT"/"R", "CENTER"/"C", "AUTO"/"A", else 109.
  bool setJustification(std::span<const vstring> options, const vstring& argument);
  // Indentation: numeric text whose whole part lies in 0..200, else 1501.
  bool setIndent(std::span<const vstring> options, const vstring& argument);
  // The number format word of the object's value kind, read from the typed
  // first word of the argument (DisplayFormat::parse); empty is error 1502.
  bool setDisplayFormat(std::span<const vstring> options, const vstring& argument);
  // Column width: a number in 0..200 characters, stored in tenths; anything
  // else, NA included, is error 1506.
  bool setColumnWidth(std::span<const vstring> options, const vstring& argument);
  // Error 1510 when any option word is given (the display settings take
  // none); true when refused.
  static bool refuseDisplayOptions(std::span<const vstring> options);

  // PageValueObject: a one-element object fills every target element unless
  // all are required; otherwise the counts must agree (error 16).
  void copyToDoubles(std::span<double> target, bool allRequired) const override;
  // Element `index` counted from 1; outside the object error 119.
  void setElement(int32_t index, double value) override;

 protected:
  explicit BaseMatrix(int32_t payloadBytes);
  // The payload bytes that stored shape words need in this class; -1 when
  // they do not describe its storage.
  virtual int64_t recordStorageBytes(int32_t rows, int32_t columns, int32_t count) const;
  // The payload bytes of the block that the class may use (0 without one).
  int32_t ownPayloadBytes() const;
  // Without a block (the allocation error pending) the object takes a
  // payload of `bytes` and the shape 1 x 1.
  void fallBackToOneElement(int32_t bytes);
  // Sets every element without touching or checking for errors.
  void setAllElements(double value);
  // Points the elements at `available` doubles the object does not own
  // (none: null); the element span never reaches past them.
  void useSharedElements(double* shared, int32_t available);
  // The elements are the block's again.
  void useOwnElements();
  // Copies rows x columns elements of the source, read through its access
  // interface, into this object's elements of the same shape.
  void copyElementsFrom(const nvMatrix& source);
  // After adoptContents changed the shape: vectors set their orientation.
  virtual void followNewShape() {}

 private:
  friend class ElementReadBatch;

  double* sharedElements_ = nullptr;
  int32_t sharedCount_ = 0;
  bool sharing_ = false;
  // The batch that still reads this object's elements.
  ElementReadBatch* pendingRead_ = nullptr;
};

// The element reads of the directory entries' own records (not of records
// inside them) that a thread opens while the batch is open: each large read
// is queued as it comes, and finish() reads them all side by side on the
// pool's workers, a record (or a long record's part) each, so that the
// system's filling of the many objects' fresh storage spreads over the
// workers. The elements of a queued object may be used only after finish().
// Batches nest: the reads go to the innermost. Without workers, or on a
// worker, the reads happen in order as they come.
class ElementReadBatch {
 public:
  ElementReadBatch();
  // Finishes the batch.
  ~ElementReadBatch();
  ElementReadBatch(const ElementReadBatch&) = delete;
  ElementReadBatch& operator=(const ElementReadBatch&) = delete;

  // Reads every queued record side by side and waits for them; the batch is
  // then empty and may queue again. A read that could not get its bytes is done
  // again on this thread in record order, so that the first record that
  // fails reports its error exactly as a read in order does (replacing an
  // error raised by a later record, a user break excepted) and is left with
  // zeros, as is every later one that failed. True when nothing failed.
  bool finish();

  // The batch open on the calling thread; null when there is none.
  static ElementReadBatch* current();

 private:
  friend class BaseMatrix;
  class Reads;

  // Queues the read of `values` (the whole of target's elements) from the
  // record's trailing part at `position`; the file must stay open until
  // finish().
  void queue(BaseMatrix& target, workIOFile& file, int64_t position, std::span<double> values, bool turn);
  // The target's storage is going (destroyed or replaced): its read is dropped.
  void forget(BaseMatrix& target);

  std::unique_ptr<Reads> reads_;
  ElementReadBatch* outer_ = nullptr;
  bool registered_ = false;
};

}  // namespace tamrix
