// The matrix @-functions and statement words of the command language. Each
// handler checks its argument count and kinds, hands the numeric work to
// the matrix objects and returns a new owned result or a number. Owned
// arguments and half-built results are held by NodeValue and unique_ptr, so
// every path frees them.

#include "lang/eval/function_support.h"
#include "lang/eval/matrix_functions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"
#include "runtime/whole_number.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using evalfn::checkCount;
using evalfn::fail;
using evalfn::inKinds;
using evalfn::needPage;
using evalfn::pending;
using evalfn::refuse;

// Function codes of the expression and statement keyword tables.
namespace matfn {
// These ids are constant expressions, so the handlers below can use them as case labels. A handler
// finds its own id in the nodeKind of the call it is given.
inline constexpr int32_t kColPlace = statementKeywordId("COLPLACE");
inline constexpr int32_t kRowPlace = statementKeywordId("ROWPLACE");
inline constexpr int32_t kMatPlace = statementKeywordId("MATPLACE");
inline constexpr int32_t kSvd = expressionFunctionId("@SVD");
inline constexpr int32_t kCholesky = expressionFunctionId("@CHOLESKY");
// The column statistics from @CFIRST to @COBS are installed by a loop over the numeric range of
// their codes, so their place in the keyword table matters as well as their names.
inline constexpr int32_t kCFirst = expressionFunctionId("@CFIRST");
inline constexpr int32_t kCIFirst = expressionFunctionId("@CIFIRST");
inline constexpr int32_t kCILast = expressionFunctionId("@CILAST");
inline constexpr int32_t kCIMax = expressionFunctionId("@CIMAX");
inline constexpr int32_t kCIMin = expressionFunctionId("@CIMIN");
inline constexpr int32_t kCLast = expressionFunctionId("@CLAST");
inline constexpr int32_t kCMax = expressionFunctionId("@CMAX");
inline constexpr int32_t kCMean = expressionFunctionId("@CMEAN");
inline constexpr int32_t kCMin = expressionFunctionId("@CMIN");
inline constexpr int32_t kCNas = expressionFunctionId("@CNAS");
inline constexpr int32_t kCObs = expressionFunctionId("@COBS");
inline constexpr int32_t kColumnExtract = expressionFunctionId("@COLUMNEXTRACT");
inline constexpr int32_t kCApplyRanks = expressionFunctionId("@CAPPLYRANKS");
inline constexpr int32_t kColRanks = expressionFunctionId("@COLRANKS");
inline constexpr int32_t kColSort = expressionFunctionId("@COLSORT");
inline constexpr int32_t kCond = expressionFunctionId("@COND");
inline constexpr int32_t kOuter = expressionFunctionId("@OUTER");
inline constexpr int32_t kCSum = expressionFunctionId("@CSUM");
inline constexpr int32_t kDet = expressionFunctionId("@DET");
inline constexpr int32_t kMakeDiagonal = expressionFunctionId("@MAKEDIAGONAL");
inline constexpr int32_t kDot = expressionFunctionId("@DOT");
inline constexpr int32_t kEDiv = expressionFunctionId("@EDIV");
inline constexpr int32_t kEigenvalues = expressionFunctionId("@EIGENVALUES");
inline constexpr int32_t kEigenvectors = expressionFunctionId("@EIGENVECTORS");
inline constexpr int32_t kEInv = expressionFunctionId("@EINV");
inline constexpr int32_t kEMult = expressionFunctionId("@EMULT");
inline constexpr int32_t kFilledMatrix = expressionFunctionId("@FILLEDMATRIX");
inline constexpr int32_t kFilledSym = expressionFunctionId("@FILLEDSYM");
inline constexpr int32_t kFilledRowVector = expressionFunctionId("@FILLEDROWVECTOR");
inline constexpr int32_t kFilledVector = expressionFunctionId("@FILLEDVECTOR");
inline constexpr int32_t kGetMainDiagonal = expressionFunctionId("@GETMAINDIAGONAL");
inline constexpr int32_t kVec = expressionFunctionId("@VEC");
inline constexpr int32_t kVech = expressionFunctionId("@VECH");
inline constexpr int32_t kUnvech = expressionFunctionId("@UNVECH");
inline constexpr int32_t kUnvec = expressionFunctionId("@UNVEC");
inline constexpr int32_t kIdentity = expressionFunctionId("@IDENTITY");
inline constexpr int32_t kInner = expressionFunctionId("@INNER");
inline constexpr int32_t kInverse = expressionFunctionId("@INVERSE");
inline constexpr int32_t kPInverse = expressionFunctionId("@PINVERSE");
inline constexpr int32_t kMRnd = expressionFunctionId("@MRND");
inline constexpr int32_t kMNRnd = expressionFunctionId("@MNRND");
inline constexpr int32_t kNorm = expressionFunctionId("@NORM");
inline constexpr int32_t kOnes = expressionFunctionId("@ONES");
inline constexpr int32_t kRank = expressionFunctionId("@RANK");
inline constexpr int32_t kRanks = expressionFunctionId("@RANKS");
inline constexpr int32_t kNan = expressionFunctionId("@NAN");
inline constexpr int32_t kReplace = expressionFunctionId("@REPLACE");
inline constexpr int32_t kRowExtract = expressionFunctionId("@ROWEXTRACT");
inline constexpr int32_t kRApplyRanks = expressionFunctionId("@RAPPLYRANKS");
inline constexpr int32_t kRowRanks = expressionFunctionId("@ROWRANKS");
inline constexpr int32_t kRowSort = expressionFunctionId("@ROWSORT");
inline constexpr int32_t kScale = expressionFunctionId("@SCALE");
inline constexpr int32_t kIsSingular = expressionFunctionId("@ISSINGULAR");
inline constexpr int32_t kSolveSystem = expressionFunctionId("@SOLVESYSTEM");
inline constexpr int32_t kSort = expressionFunctionId("@SORT");
inline constexpr int32_t kSubExtract = expressionFunctionId("@SUBEXTRACT");
inline constexpr int32_t kTranspose = expressionFunctionId("@TRANSPOSE");
inline constexpr int32_t kTrace = expressionFunctionId("@TRACE");
inline constexpr int32_t kUnitVector = expressionFunctionId("@UNITVECTOR");
inline constexpr int32_t kZeros = expressionFunctionId("@ZEROS");
inline constexpr int32_t kDiffNorm = expressionFunctionId("@DIFFNORM");
// The uniform and normal draws of the scalar functions.
inline constexpr int32_t kRndDraw = expressionFunctionId("@RND");
// Neither draw code is installed by this file. randomMatrix passes them to the element-wise
// application, which fills a new object with draws.
inline constexpr int32_t kNRndDraw = expressionFunctionId("@NRND");
}  // namespace matfn

using typecode::kCoefficientVector;
using typecode::kGroup;
using typecode::kLink;
using typecode::kMatrix;
using typecode::kSample;
using typecode::kScalar;
using typecode::kSeries;
using typecode::kSymmetricMatrix;
using typecode::kVector;

// A new result handed to the evaluator; nothing after an error.
template <class T>
NodeValue owned(std::unique_ptr<T> made) {
  // On this early return the unique_ptr still owns the object and deletes it, so a half-computed
  // result never reaches the evaluator.
  if (made == nullptr || pending()) return {};
  // The flag true marks the value as owned, and release() gives up the pointer in the same step,
  // which leaves exactly one owner.
  return NodeValue(made.release(), true);
}

// Wraps the raw pointer returned by matrix methods that are called with a null target. The pointer
// must be a new object and never one of the arguments, since it is deleted here on an error and by
// the resulting value otherwise.
NodeValue ownedRaw(BaseMatrix* made) { return owned(std::unique_ptr<BaseMatrix>(made)); }

// An argument read as a matrix object: matrix-family objects as they are, a
// group as a matrix over the current sample and another list through its
// matrix interface (both converted copies owned here).
struct MatrixOperand {
  // A borrowed pointer, either to the argument's own object or to the copy held in made. The
  // NodeValue it was read from must therefore outlive the operand.
  BaseMatrix* m = nullptr;
  std::unique_ptr<BaseMatrix> made;
};

// Tries the matrix family first, so an object that already is a matrix is used without a copy. A
// null m afterwards means either a pending error or an argument that cannot be read as a matrix,
// and readMatrixOperand tells the two apart.
MatrixOperand matrixOperand(const NodeValue& v) {
  MatrixOperand op;
  if (auto* b = dynamic_cast<BaseMatrix*>(v.obj)) {
    op.m = b;
    return op;
  }
  auto* list = dynamic_cast<nvMatrix*>(v.obj);
  if (list == nullptr || pending()) return op;
  if (list->typeCode() == kGroup) {
    BaseMatrix* converted = BaseMatrix::asNumericMatrixOf(*list, false);
    // The conversion is owned only when it is a different object from the argument. Taking
    // ownership of the argument itself would delete it twice, once here and once through its
    // NodeValue.
    if (converted != nullptr && converted != v.obj) op.made.reset(converted);
    op.m = converted;
    return op;
  }
  op.made = Matrix::constructFrom(*list);
  // After a failed conversion m stays null, although made may hold a partial copy, which is freed
  // together with the operand.
  op.m = pending() ? nullptr : op.made.get();
  return op;
}

// The argument as a matrix; 247 naming it when it is none.
bool readMatrixOperand(const NodeValue& x, MatrixOperand& op) {
  op = matrixOperand(x);
  // An error raised by the conversion is left as it is; the refusal below is only for an argument
  // that converted to nothing without an error.
  if (pending()) return false;
  if (op.m != nullptr) return true;
  refuse(errorcode::kOperatesOn, x, kMatrix);
  return false;
}

// A plain cast without conversion: null for an empty value and for an object outside the matrix
// family. Handlers that must change or duplicate the argument itself use this rather than
// matrixOperand.
BaseMatrix* matrixOf(const NodeValue& v) { return dynamic_cast<BaseMatrix*>(v.obj); }

bool isVectorObject(const BaseMatrix& m) { return dynamic_cast<const Vector*>(&m) != nullptr; }

// Norm types the norm serves: any from -1 for vectors; 0, 1, -1 and 2 for
// matrices. Another is error 133.
bool checkNormType(const BaseMatrix& m, int32_t type, bool asMatrix) {
  // The && binds before the ?:, so the wider range applies only to a vector that is not to be
  // treated as a matrix. Type 3 of a vector passes for @NORM but is error 133 for @COND, which
  // sets asMatrix.
  const bool valid = !asMatrix && isVectorObject(m) ? type >= -1 : (type >= -1 && type <= 2);
  if (!valid) fail(133);
  return valid;
}

// ---- scalar properties ----------------------------------------------------

NodeValue scalarProperty(ParseNode& n) {
  const int32_t code = n.nodeKind;
  // These three take an optional second argument: a norm type for @COND and @NORM, a tolerance for
  // @RANK. The others are refused with more than one.
  const bool second = code == matfn::kCond || code == matfn::kNorm || code == matfn::kRank;
  if (!checkCount(n, 1, second ? 2 : 1)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = x.kind();
  if (!inKinds(k, kGroup, kLink)) {
    refuse(errorcode::kOperatesOn, x, kMatrix);
    return {};
  }
  MatrixOperand op;
  if (!readMatrixOperand(x, op)) return {};
  // The NA scan is made only for kinds from kSymmetricMatrix upward in the type code order; an
  // argument of a lower kind goes on to the computation without it.
  if (k >= kSymmetricMatrix && op.m->reportIfHasNA()) return {};
  double r = NA;
  switch (code) {
    case matfn::kCond: {
      // A call without a type uses -1, which lies inside the range checkNormType accepts for
      // vectors and matrices alike.
      const int32_t type = n.integerArgument(1, -1, false);
      if (pending() || !checkNormType(*op.m, type, true)) return {};
      r = op.m->conditionNumber(type);
      break;
    }
    case matfn::kNorm: {
      const int32_t type = n.integerArgument(1, -1, false);
      if (pending() || !checkNormType(*op.m, type, false)) return {};
      r = op.m->norm(type);
      break;
    }
    case matfn::kRank: {
      // Without a second argument the tolerance is -1, and it is handed to rank() as it stands.
      const double tolerance = n.numberArgument(1, -1, false);
      if (pending()) return {};
      r = op.m->rank(tolerance);
      break;
    }
    case matfn::kDet: r = op.m->determinant(); break;
    case matfn::kIsSingular: r = op.m->isSingular(); break;
    case matfn::kTrace: r = op.m->trace(); break;
    // The six codes installed for this handler each have a case. A further code installed without
    // one ends here with an error instead of returning the initial NA.
    default: fail(errorcode::kNotYetImplemented); return {};
  }
  // The numeric methods report failure through the thread's error, so r has a meaning only after
  // this test.
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- column statistics ----------------------------------------------------

int32_t columnStatisticCode(int32_t code) {
  // Translates the keyword code to the selector that columnStatistics takes. The numbers are a
  // contract with that method and do not follow the order of the keyword codes, so both sides must
  // change together.
  switch (code) {
    case matfn::kCSum: return 0;
    case matfn::kCMean: return 1;
    case matfn::kCObs: return 2;
    case matfn::kCNas: return 3;
    case matfn::kCMin: return 4;
    case matfn::kCMax: return 5;
    case matfn::kCIMin: return 6;
    case matfn::kCIMax: return 7;
    case matfn::kCFirst: return 8;
    case matfn::kCLast: return 9;
    case matfn::kCIFirst: return 10;
    // Any code not named above also lands here, which matters because the handler is installed
    // over a whole range of codes.
    default: return 11;  // @CILAST
  }
}

NodeValue columnStatistic(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  // The range starts at kMatrix, which leaves out symmetric matrices, whose kind lies below it.
  if (!inKinds(x.kind(), kMatrix, kLink)) {
    refuse(errorcode::kOperatesOn, x, kMatrix);
    return {};
  }
  MatrixOperand op;
  if (!readMatrixOperand(x, op)) return {};
  // The false makes it a row vector with one entry for each column: a matrix of 5 rows and 3
  // columns gives a row of 3.
  auto row = std::make_unique<Vector>(op.m->columns(), false, true);
  if (pending()) return {};
  (void)op.m->columnStatistics(columnStatisticCode(n.nodeKind), 0, row.get());
  return owned(std::move(row));
}

// ---- extraction -----------------------------------------------------------

NodeValue extraction(ParseNode& n) {
  if (!checkCount(n, 1, 5)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  if (!inKinds(x.kind(), typecode::kCoefficientList, kLink)) {
    refuse(errorcode::kOperatesOn, x, kMatrix);
    return {};
  }
  // The numbers are read for every function of the family, whether it uses them or not, so an
  // error in an argument stops the call before anything is extracted. The defaults are first row
  // and column 1 and last row and column 0.
  const double a2 = n.numberArgument(1, 1, false);
  const double a3 = n.numberArgument(2, 1, false);
  const double a4 = n.numberArgument(3, 0, false);
  const double a5 = n.numberArgument(4, 0, false);
  if (pending()) return {};
  MatrixOperand op;
  if (!readMatrixOperand(x, op)) return {};
  // Turns a position counted from 1 into one counted from 0 and keeps bad values from going far
  // below zero. So 3 gives 2, 0 gives -1, and both -5 and NA give -2; the range check itself is
  // left to the extracting method.
  const auto index = [](double v) { return isNA(v) ? -2 : std::max(truncatedInt32(v), -1) - 1; };
  switch (n.nodeKind) {
    case matfn::kColumnExtract: return owned(op.m->columnExtract(index(a2)));
    case matfn::kRowExtract: return owned(op.m->rowExtract(index(a2)));
    case matfn::kGetMainDiagonal: return ownedRaw(op.m->mainDiagonal(nullptr));
    case matfn::kVec: return owned(op.m->vec());
    case matfn::kVech: return owned(op.m->vech());
    default: {
      // A last row or column of 0 reaches to the end.
      const int32_t r2 = a4 == 0 ? -1 : index(a4);
      const int32_t c2 = a5 == 0 ? -1 : index(a5);
      // The call is written with rows first, but the method takes columns first. For the arguments
      // 2, 1, 4, 3 (first row, first column, last row, last column) the call is subExtract(0, 1,
      // 2, 3).
      return owned(op.m->subExtract(index(a3), index(a2), c2, r2));
    }
  }
}

// ---- reshaping --------------------------------------------------------------

NodeValue unvec(ParseNode& n) {
  if (!needPage() || !checkCount(n, 2, 2)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  // Only these kinds have elements that can be laid out again; a group or a series is refused
  // rather than converted.
  auto* v = inKinds(x.kind(), kVector, kCoefficientVector) ? matrixOf(x) : nullptr;
  if (v == nullptr) {
    refuse(errorcode::kOperatesOn, x, kVector);
    return {};
  }
  const double rows = n.numberArgument(1, NA, true);
  if (pending()) return {};
  // The row count must be a whole number from 1 to the largest int32_t. The test comes before the
  // cast, because casting an NA or a value out of range would be undefined, and because the
  // remainder below divides by it.
  if (isNA(rows) || rows != std::floor(rows) || rows < 1 || rows > 2147483647.0) {
    fail(errorcode::kIntegerExpected);
    return {};
  }
  const int32_t r = static_cast<int32_t>(rows);
  const int32_t length = v->elementCount();
  // The elements must fill whole columns: 6 elements with 3 rows make a 3 by 2 matrix, while 6
  // elements with 4 rows are a size error.
  if (length % r != 0) {
    fail(errorcode::kSizeMismatch);
    return {};
  }
  // The matrix constructor takes the number of columns first and the number of rows second.
  auto out = std::make_unique<Matrix>(length / r, r, true);
  if (pending()) return {};
  // The two objects hold the same number of elements, since columns times rows is length again, so
  // one copy in storage order fills the matrix exactly.
  std::copy(v->elements(), v->elements() + length, out->elements());
  return owned(std::move(out));
}

NodeValue unvech(ParseNode& n) {
  if (!needPage() || !checkCount(n, 1, 1)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  auto* v = inKinds(x.kind(), kVector, kCoefficientVector) ? matrixOf(x) : nullptr;
  if (v == nullptr) {
    refuse(errorcode::kOperatesOn, x, kVector);
    return {};
  }
  const int32_t length = v->elementCount();
  // Solves order * (order + 1) / 2 = length for the order. With 6 elements it is (sqrt(49) - 1) /
  // 2 = 3. The product 8.0 * length is formed as a double, so it cannot overflow an integer.
  const double order = (std::sqrt(8.0 * length + 1.0) - 1.0) / 2.0;
  const auto n0 = static_cast<int32_t>(std::lround(order));
  // The rounded order is checked by going back to the length, in 64 bits so that the product
  // cannot overflow. With 7 elements the root rounds to 3, whose triangle holds 6, and the call is
  // refused; an empty vector is refused as well.
  if (length < 1 || int64_t{n0} * (n0 + 1) / 2 != length) {
    fail(errorcode::kSizeMismatch);
    return {};
  }
  // The packed lower triangle by columns is the vector's order.
  auto out = std::make_unique<TriangularMatrix>(n0);
  if (pending()) return {};
  std::copy(v->elements(), v->elements() + length, out->elements());
  return owned(std::move(out));
}

// ---- creation ---------------------------------------------------------------

NodeValue creation(ParseNode& n) {
  const int32_t code = n.nodeKind;
  // @FILLEDMATRIX takes rows, columns and a value; the others take a size and at most one more
  // argument, whose meaning depends on the function.
  if (!needPage() || !checkCount(n, 1, code == matfn::kFilledMatrix ? 3 : 2)) return {};
  const double count = n.numberArgument(0, NA, true);
  if (pending()) return {};
  // NA is refused before the truncation below, so rows is derived from an actual number. For the
  // square and vector forms it is the order or the length.
  if (isNA(count)) {
    fail(errorcode::kIntegerExpected);
    return {};
  }
  const int32_t rows = truncatedInt32(count);
  std::unique_ptr<BaseMatrix> out;
  switch (code) {
    case matfn::kFilledMatrix: {
      const int32_t columns = truncatedInt32(n.numberArgument(1, NA, true));
      const double x = n.numberArgument(2, NA, true);
      if (pending()) return {};
      // Columns come first in the constructor although the call gives rows first: @FILLEDMATRIX(2,
      // 3, 5) builds 2 rows by 3 columns filled with 5.
      out = std::make_unique<Matrix>(columns, rows, true);
      out->fill(x);
      break;
    }
    case matfn::kFilledSym:
    case matfn::kFilledRowVector:
    case matfn::kFilledVector: {
      const double x = n.numberArgument(1, NA, true);
      if (pending()) return {};
      if (code == matfn::kFilledSym) {
        out = std::make_unique<TriangularMatrix>(rows);
      } else {
        // The second constructor argument chooses the orientation, true for a column and false for
        // a row, so one branch serves @FILLEDVECTOR and @FILLEDROWVECTOR.
        out = std::make_unique<Vector>(rows, code == matfn::kFilledVector, true);
      }
      out->fill(x);
      break;
    }
    case matfn::kIdentity:
      // The identity is built as a symmetric matrix, so later functions that ask for the symmetric
      // kind accept it.
      out = std::make_unique<TriangularMatrix>(rows);
      out->setIdentity(rows);
      break;
    case matfn::kOnes:
    case matfn::kZeros: {
      const double columns = n.numberArgument(1, 0, false);
      if (pending()) return {};
      const double value = code == matfn::kOnes ? 1.0 : 0.0;
      // A column count that is left out, 0 or NA gives a column vector. @ONES(3) is a vector of 3,
      // while @ONES(3, 1) is a matrix object with one column, and the two differ in kind for
      // functions that require a vector.
      if (columns != 0 && !isNA(columns)) {
        out = std::make_unique<Matrix>(truncatedInt32(columns), rows, true);
      } else {
        out = std::make_unique<Vector>(rows, true, true);
      }
      out->fill(value);
      break;
    }
    case matfn::kUnitVector: {
      const double i = n.numberArgument(1, NA, true);
      if (pending()) return {};
      auto v = std::make_unique<Vector>(rows, true, true);
      if (pending()) return {};
      // An NA position is passed on as 0, so that NA is never given to the truncation.
      v->setUnitVector(rows, isNA(i) ? 0 : truncatedInt32(i));
      out = std::move(v);
      break;
    }
    // Reached only by a code that is installed for this handler but has no case above.
    default:
      fail(errorcode::kInternalFault, std::string(), "(invalid object passed to CreateFilled)");
      return {};
  }
  return owned(std::move(out));
}

// Allocates the object first and then lets the element-wise application overwrite each element
// with a draw, so the shape rules are separate from the choice of distribution.
NodeValue randomMatrix(ParseNode& n) {
  if (!needPage() || !checkCount(n, 1, 2)) return {};
  const double rows = n.numberArgument(0, NA, true);
  const double columns = n.numberArgument(1, 0, false);
  if (pending()) return {};
  if (isNA(rows)) {
    fail(errorcode::kIntegerExpected);
    return {};
  }
  std::unique_ptr<BaseMatrix> out;
  // The same shape rule as for @ONES and @ZEROS: without a usable column count the result is a
  // column vector.
  if (columns != 0 && !isNA(columns)) {
    out = std::make_unique<Matrix>(truncatedInt32(columns), truncatedInt32(rows), true);
  } else {
    out = std::make_unique<Vector>(truncatedInt32(rows), true, true);
  }
  if (pending()) return {};
  // @MRND uses the uniform draw code; the other function installed here, @MNRND, uses the normal
  // one.
  out->applyElementwise(n.nodeKind == matfn::kMRnd ? matfn::kRndDraw : matfn::kNRndDraw, false);
  return owned(std::move(out));
}

// ---- decompositions and transforms -------------------------------------------

// The order option: "d" descending, anything else ascending.
bool descendingOption(ParseNode& n, int32_t index) {
  // The argument is looked at only when the call has it, so a missing option means ascending
  // order. The whole text must be the one letter: "desc" sorts ascending.
  if (index >= n.childCount()) return false;
  const std::string s = n.textArgument(index, false);
  return s == "d" || s == "D";
}

std::string optionText(ParseNode& n, int32_t index) {
  // A missing option becomes an empty text, which matches none of the letters and so selects the
  // default of sortTieOption or rankTieRule. The text is lowered here because those two compare
  // with small letters only.
  if (index >= n.childCount()) return std::string();
  return asciiLowerCopy(n.textArgument(index, false));
}

// The tie modes of the sort: "s" keeps the entries' order, "r" shuffles,
// anything else leaves them as sorted.
int32_t sortTieOption(const std::string& s) {
  // These modes and the rank rules below are separate sets of constants, though both travel as
  // int32_t. The letter "r" is known to both, while "i" means something only for ranks.
  if (s == "s") return kTiesByEntry;
  if (s == "r") return kTiesShuffled;
  return kTiesAsSorted;
}

// The tie rules of ranks: "i" by position, "f" the lowest, "l" the highest,
// "r" by position after shuffling, anything else the average.
int32_t rankTieRule(const std::string& s) {
  if (s == "i") return kRankByPosition;
  if (s == "f") return kRankLowest;
  if (s == "l") return kRankHighest;
  if (s == "r") return kRankShuffled;
  return kRankAverage;
}

// Every column (or row) of a full copy of m sorted or ranked by the matrix
// family's element operations.
NodeValue sortOrRankLines(const BaseMatrix& m, bool byColumn, bool rank, bool descending, int32_t rule) {
  // The copy protects the argument and also expands a symmetric matrix to full storage. Sorting
  // each line on its own breaks the symmetry, so the result could not be held in a triangle.
  std::unique_ptr<Matrix> out = Matrix::constructFrom(m);
  if (out == nullptr || pending()) return {};
  const int32_t lines = byColumn ? out->columns() : out->rows();
  for (int32_t i = 0; i < lines && !pending(); ++i) {
    // The extracted line is a separate vector, so work on it does not reach the matrix until it is
    // placed back below.
    std::unique_ptr<Vector> line = byColumn ? out->columnExtract(i) : out->rowExtract(i);
    if (line == nullptr || pending()) return {};
    // The line is passed as its own target, so no second vector is needed for each line. The
    // meaning of rule depends on this branch: a rank rule for ranks, a tie mode for sorting.
    if (rank) {
      (void)line->elementRanks(descending, rule, line.get());
    } else {
      (void)line->sortElements(descending, rule, line.get());
    }
    // Checked before the line is placed back, so a line whose sorting failed is not written to the
    // result.
    if (pending()) return {};
    if (byColumn) {
      out->columnPlace(line.get(), i);
    } else {
      out->rowPlace(line.get(), i);
    }
  }
  return owned(std::move(out));
}

NodeValue transform(ParseNode& n) {
  const int32_t code = n.nodeKind;
  // The number of arguments differs by function: an offset for @MAKEDIAGONAL, a replacement for
  // @NAN, a direction for the line sorts, and a direction and a tie option for @SORT and the
  // ranks.
  int32_t most = 1;
  if (code == matfn::kMakeDiagonal || code == matfn::kColSort || code == matfn::kRowSort) most = 2;
  if (code == matfn::kNan) most = 2;
  if (code == matfn::kSort || code == matfn::kRanks || code == matfn::kColRanks || code == matfn::kRowRanks)
    most = 3;
  // @NAN is the one function of this family whose second argument is required, as it has no
  // default replacement value.
  if (!checkCount(n, code == matfn::kNan ? 2 : 1, most)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = x.kind();
  // A null m is not an error yet. Each case below tests it together with the kinds it accepts and
  // raises its own error.
  BaseMatrix* m = inKinds(k, kSymmetricMatrix, kLink) ? matrixOf(x) : nullptr;
  switch (code) {
    case matfn::kCholesky:
      // The kind of the object decides, not its values: a full matrix that happens to be symmetric
      // is refused.
      if (k != kSymmetricMatrix || m == nullptr) {
        refuse(errorcode::kOperatesOn, x, kSymmetricMatrix);
        return {};
      }
      // A missing value is reported before the factorization starts, so NA does not enter the
      // arithmetic.
      if (m->reportIfHasNA()) return {};
      return owned(std::unique_ptr<Matrix>(m->choleskyFactor(nullptr)));
    case matfn::kEigenvalues:
    case matfn::kEigenvectors:
      if (k != kSymmetricMatrix || m == nullptr) {
        fail(204);
        return {};
      }
      if (m->reportIfHasNA()) return {};
      if (code == matfn::kEigenvalues) return owned(m->symmetricEigenvalues());
      return owned(m->symmetricEigenvectors());
    case matfn::kInverse:
      if (m == nullptr) {
        fail(206);
        return {};
      }
      if (m->reportIfHasNA()) return {};
      // The triangular class must be tried first. The cast on the next line is unchecked and holds
      // only for objects of the Matrix class, from which vectors also derive.
      if (auto* s = dynamic_cast<TriangularMatrix*>(m)) return owned(s->inverse());
      return owned(static_cast<Matrix*>(m)->inverse());
    case matfn::kEInv:
      // Starting the range at kMatrix keeps symmetric matrices out of the element-wise inverse,
      // which is error 203 for them.
      if (!inKinds(k, kMatrix, kCoefficientVector) || m == nullptr) {
        fail(203);
        return {};
      }
      return ownedRaw(m->elementInverse(nullptr));
    case matfn::kTranspose: {
      if (!inKinds(k, kMatrix, kCoefficientVector) || m == nullptr) {
        fail(203);
        return {};
      }
      // A temporary is transposed in place; a named object (and a
      // coefficient vector, which stays a column) through a copy.
      std::unique_ptr<BaseMatrix> work;
      // For a temporary such as the result of an inner expression, the object itself becomes the
      // result. The release that follows takes it away from x; without it both x and work would
      // delete the same object.
      if (x.owned && k != kCoefficientVector) {
        work.reset(m);
        (void)x.release();
      } else if (k == kCoefficientVector) {
        // The copy is a plain Vector, so the turned result no longer has the coefficient vector's
        // fixed orientation.
        work = Vector::constructFrom(*m);
      } else {
        work = m->duplicate();
      }
      if (work == nullptr || pending()) return {};
      // The unchecked cast relies on the kind test above, which has already excluded symmetric
      // matrices, as they are not of the Matrix class.
      static_cast<Matrix*>(work.get())->transposeInPlace();
      return owned(std::move(work));
    }
    case matfn::kMakeDiagonal: {
      if (!inKinds(k, kVector, kLink) || m == nullptr) {
        fail(errorcode::kVectorArgumentRequired);
        return {};
      }
      // Without a second argument the offset is 0, the main diagonal.
      const int32_t offset = n.integerArgument(1, 0, false);
      if (pending()) return {};
      return owned(m->makeDiagonal(offset));
    }
    case matfn::kNan: {
      if (m == nullptr) {
        refuse(errorcode::kExpecting, x, kMatrix);
        return {};
      }
      const double value = n.numberArgument(1, NA, true);
      if (pending()) return {};
      // The replacement is made in a duplicate, which keeps the kind and shape of the argument and
      // leaves a named object unchanged.
      std::unique_ptr<BaseMatrix> copy = m->duplicate();
      if (copy == nullptr || pending()) return {};
      copy->replaceNA(value);
      return owned(std::move(copy));
    }
    case matfn::kSort:
    case matfn::kRanks: {
      if (!inKinds(k, kMatrix, kCoefficientVector) || m == nullptr) {
        fail(203);
        return {};
      }
      const bool descending = descendingOption(n, 1);
      const std::string ties = optionText(n, 2);
      if (pending()) return {};
      // The same third argument is read by two tables. "r" shuffles ties in both, but "f" gives
      // the lowest rank for @RANKS and has no effect for @SORT. The null target asks for a new
      // object.
      if (code == matfn::kSort) return ownedRaw(m->sortElements(descending, sortTieOption(ties), nullptr));
      return ownedRaw(m->elementRanks(descending, rankTieRule(ties), nullptr));
    }
    case matfn::kColSort:
    case matfn::kRowSort: {
      if ((k != kSymmetricMatrix && k != kMatrix) || m == nullptr) {
        fail(203);
        return {};
      }
      // Only the row sort of a symmetric matrix stops on NA. The other combinations go on to the
      // sort with their missing values.
      if (code == matfn::kRowSort && k == kSymmetricMatrix && m->reportIfHasNA()) return {};
      const bool descending = descendingOption(n, 1);
      if (pending()) return {};
      // The line sorts take no tie option, as the argument count above allows only the direction,
      // so the tie mode is fixed.
      return sortOrRankLines(*m, code == matfn::kColSort, false, descending, kTiesAsSorted);
    }
    default: {  // @COLRANKS, @ROWRANKS
      // Ranks by line need a full matrix; symmetric matrices and vectors are error 1934 with the
      // name of the argument.
      if (k != kMatrix || m == nullptr) {
        fail(1934, x.name());
        return {};
      }
      const bool descending = descendingOption(n, 1);
      const std::string ties = optionText(n, 2);
      if (pending()) return {};
      return sortOrRankLines(*m, code == matfn::kColRanks, true, descending, rankTieRule(ties));
    }
  }
}

// ---- placement and element-wise operations -----------------------------------
// The family takes two to four arguments; the third and fourth, where a
// function reads them, are numbers that default to 1.

NodeValue placement(ParseNode& n) {
  // Serves statement words, not functions: the first argument is changed in place and no value
  // comes back. The target is evaluated before the source, and both before the positions.
  const int32_t code = n.nodeKind;
  if (!checkCount(n, 2, 4)) return {};
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  NodeValue source = n.argument(1, true);
  if (pending()) return {};
  const int32_t a = n.integerArgument(2, 1, false);
  const int32_t b = n.integerArgument(3, 1, false);
  if (pending()) return {};
  // The target must belong to the matrix family itself, because a converted copy would take the
  // change and then be thrown away.
  auto* m = inKinds(target.kind(), kSymmetricMatrix, kLink) ? matrixOf(target) : nullptr;
  if (m == nullptr) {
    refuse(errorcode::kExpecting, target, kMatrix);
    return {};
  }
  // The source is only read, so the more general matrix interface is enough for it.
  auto* s = inKinds(source.kind(), kSymmetricMatrix, kLink) ? dynamic_cast<nvMatrix*>(source.obj) : nullptr;
  if (s == nullptr) {
    refuse(errorcode::kExpecting, source, kMatrix);
    return {};
  }
  // A symmetric source is placed as its full expansion.
  std::unique_ptr<Matrix> expanded;
  if (source.kind() == kSymmetricMatrix) {
    // The copy is held in expanded until the function ends, because s points into it during the
    // placement.
    expanded = Matrix::constructFrom(*s);
    if (expanded == nullptr || pending()) return {};
    s = expanded.get();
  }
  switch (code) {
    // Positions are counted from 1 in the language and from 0 in the matrix objects. For COLPLACE
    // a is the column, for ROWPLACE it is the row.
    case matfn::kColPlace: m->columnPlace(s, a - 1); break;
    case matfn::kRowPlace: m->rowPlace(s, a - 1); break;
    // MATPLACE gives the row first and the method takes the column first. The positions 2, 3
    // become matrixPlace(s, 2, 1), that is, the third column and second row counted from 1.
    default: m->matrixPlace(s, b - 1, a - 1); break;
  }
  // The target is marked as changed only after a placement without an error.
  if (!pending()) m->touch();
  return {};
}

// Serves the two-operand functions and also the comparison operators, which are installed for it
// under their own codes. Operands are checked from left to right, so the first unsuitable one is
// the one named in the error.
NodeValue elementWise(ParseNode& n) {
  const int32_t code = n.nodeKind;
  const bool vectors = code == matfn::kOuter || code == matfn::kDot;
  if (!checkCount(n, 2, 4)) return {};
  NodeValue left = n.argument(0, true);
  if (pending()) return {};
  NodeValue right = n.argument(1, true);
  if (pending()) return {};
  const int32_t leftLeast = vectors ? kVector : kSymmetricMatrix;
  // The right operand of @SCALE supplies the scaling vector, so the symmetric kind is excluded for
  // it, although the left operand may be symmetric.
  const int32_t rightLeast = vectors ? kVector : (code == matfn::kScale ? kMatrix : kSymmetricMatrix);
  BaseMatrix* a = inKinds(left.kind(), leftLeast, kLink) ? matrixOf(left) : nullptr;
  if (a == nullptr) {
    refuse(errorcode::kExpecting, left, vectors ? kVector : kMatrix);
    return {};
  }
  BaseMatrix* b = inKinds(right.kind(), rightLeast, kLink) ? matrixOf(right) : nullptr;
  if (b == nullptr) {
    refuse(errorcode::kExpecting, right, vectors ? kVector : kMatrix);
    return {};
  }
  switch (code) {
    case matfn::kOuter: return owned(a->outerProduct(*b));
    case matfn::kDot: {
      // The kind range reaches up to kLink, and the kind alone does not show that the object is a
      // Vector, so the cast decides.
      auto* v = dynamic_cast<Vector*>(a);
      if (v == nullptr) {
        refuse(errorcode::kExpecting, left, kVector);
        return {};
      }
      const auto r = static_cast<double>(v->dot(*b));
      if (pending()) return {};
      return NodeValue::number(r);
    }
    case matfn::kEDiv: return ownedRaw(a->arithmetic(b, nullptr, matrixop::kElementQuotient));
    case matfn::kEMult: return ownedRaw(a->arithmetic(b, nullptr, matrixop::kElementProduct));
    case matfn::kScale: {
      // The power is read only here. The other functions of the family accept a third and fourth
      // argument in the count but do not evaluate them.
      const double power = n.numberArgument(2, 1, false);
      if (pending()) return {};
      return ownedRaw(a->scaleByVectorPower(b, power, nullptr));
    }
    // What remains are the comparisons. Their function code is passed on unchanged as the
    // comparison to perform.
    default: return ownedRaw(a->compare(b, code, nullptr));
  }
}

// "@CAPPLYRANKS" reorders the rows of a copy by the permutation (in one
// column when given), "@RAPPLYRANKS" its columns (in one row when given).
NodeValue applyRanks(ParseNode& n) {
  const bool rowsMove = n.nodeKind == matfn::kCApplyRanks;
  if (!checkCount(n, 2, 4)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  NodeValue p = n.argument(1, true);
  if (pending()) return {};
  BaseMatrix* m = inKinds(x.kind(), kMatrix, kSeries) ? matrixOf(x) : nullptr;
  if (m == nullptr) {
    fail(1934, x.name());
    return {};
  }
  BaseMatrix* perm = inKinds(p.kind(), kVector, kCoefficientVector) ? matrixOf(p) : nullptr;
  if (perm == nullptr) {
    fail(1935, p.name());
    return {};
  }
  const int32_t length = rowsMove ? m->rows() : m->columns();
  // The permutation must cover the moved dimension exactly. For @RAPPLYRANKS on a 2 by 4 matrix,
  // for example, it needs 4 entries.
  if (perm->elementCount() != length) {
    fail(errorcode::kMatrixSize);
    return {};
  }
  std::vector<int32_t> from(static_cast<size_t>(length));
  std::vector<char> seen(static_cast<size_t>(length), 0);
  for (int32_t i = 0; i < length; ++i) {
    const double e = perm->elements()[i];
    // The order of the tests matters: an entry is used as an index into seen only after it is
    // known to be a whole number from 1 to length. As there are exactly length entries, refusing
    // repeats also ensures that none is left out.
    if (isNA(e) || e != std::floor(e) || e < 1 || e > length || seen[static_cast<size_t>(e - 1)] != 0) {
      fail(1932);
      return {};
    }
    seen[static_cast<size_t>(e - 1)] = 1;
    // Entry i names the source of line i, not its destination. The permutation 3, 1, 2 gives from
    // = 2, 0, 1, so the first row of the result is the old third row.
    from[static_cast<size_t>(i)] = static_cast<int32_t>(e) - 1;
  }
  const int32_t across = rowsMove ? m->columns() : m->rows();
  // -1 stands for all lines across; otherwise only the chosen column or row is reordered.
  int32_t only = -1;
  if (n.childCount() > 2) {
    only = n.integerArgument(2, 1, true) - 1;
    if (pending()) return {};
    if (only < 0 || only >= across) {
      // Error 1503 is for a column outside the matrix and 1504 for a row outside it.
      fail(rowsMove ? 1503 : 1504);
      return {};
    }
  }
  // The source must stay intact while the lines are moved, because a line overwritten early may
  // still be needed later. Starting from a duplicate also fills the lines that are skipped when
  // only one is chosen.
  std::unique_ptr<BaseMatrix> out = m->duplicate();
  if (out == nullptr || pending()) return {};
  for (int32_t i = 0; i < length; ++i) {
    for (int32_t j = 0; j < across; ++j) {
      if (only >= 0 && j != only) continue;
      const int32_t f = from[static_cast<size_t>(i)];
      // elementAddress takes the column first, so the two indices change places between moving
      // rows and moving columns.
      double* to = rowsMove ? out->elementAddress(j, i) : out->elementAddress(i, j);
      const double* at = rowsMove ? m->elementAddress(j, f) : m->elementAddress(f, j);
      if (to != nullptr && at != nullptr) *to = *at;
    }
  }
  return owned(std::move(out));
}

// ---- singular value decomposition, solving --------------------------------

// An argument that names no object of the page is error 2103.
bool namesDeclaredObject(ParseNode& n, int32_t index) {
  const ParseNode* c = n.child(index);
  // An argument that is not a plain name passes here and is judged by its evaluation instead.
  if (c == nullptr || c->nodeKind != kNameNode || c->symbol == nullptr) return true;
  const ProgramSymbol& s = *c->symbol;
  // Control and string variables are kept by the program and are not objects of the page, so they
  // are not looked up there.
  if (s.kind == symbol_kind::kControlVariable || s.kind == symbol_kind::kStringVariable) return true;
  Page* page = currentPage();
  nobject* found = page == nullptr ? nullptr : page->findObjectOfType(vstring(s.name.c_str()), 0, false);
  // The lookup may leave an error for a name that is not found; it is cleared so that 2103 is the
  // one reported. This drops any earlier error too, so a caller must have tested for one before
  // calling.
  threadErrorClear();
  if (found != nullptr) return true;
  fail(2103, s.name);
  return false;
}

// Decomposes a full copy of the argument in place and returns that copy. The other two results are
// written into the objects given as second and third arguments, or into temporaries when they are
// left out.
NodeValue svd(ParseNode& n) {
  if (!checkCount(n, 1, 3)) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = x.kind();
  BaseMatrix* m = inKinds(k, kSymmetricMatrix, kVector) ? matrixOf(x) : nullptr;
  if (m == nullptr) {
    fail(207, x.name());
    return {};
  }
  // For a vector source the second target, like the first, may be a vector; for a matrix source it
  // must be a matrix.
  const bool vectorSource = k == kVector;
  // These values keep the named objects available until the decomposition has written to them, as
  // targets holds only plain pointers.
  NodeValue given[2];
  Matrix* targets[2] = {nullptr, nullptr};
  std::unique_ptr<Matrix> temporaries[2];
  for (int32_t i = 0; i < 2; ++i) {
    if (n.childCount() > i + 1) {
      // Tested before the argument is evaluated, since the result is to be stored in it: an
      // undeclared name gets error 2103 rather than an error from evaluation.
      if (!namesDeclaredObject(n, i + 1)) return {};
      given[i] = n.argument(i + 1, true);
      if (pending()) return {};
      const int32_t gk = given[i].kind();
      // The first target may be a matrix or a vector. The second must have the kind that fits the
      // source.
      const bool fits =
          i == 0 ? (gk == kMatrix || gk == kVector) : (gk == (vectorSource ? kVector : kMatrix));
      targets[i] = fits ? dynamic_cast<Matrix*>(given[i].obj) : nullptr;
      if (targets[i] == nullptr) {
        fail(207, given[i].name());
        return {};
      }
    } else {
      // Placeholders of size 1 receive the results the call did not ask for, so the decomposition
      // is given two targets in each case.
      if (i == 0 || vectorSource) {
        temporaries[i] = std::make_unique<Vector>(1, true, true);
      } else {
        temporaries[i] = std::make_unique<Matrix>(1, 1, true);
      }
      targets[i] = temporaries[i].get();
    }
  }
  if (pending()) return {};
  std::unique_ptr<Matrix> u = Matrix::constructFrom(*m);
  // The NA test works on the copy, before either target is touched, so a refused call leaves the
  // caller's objects as they were.
  if (u == nullptr || pending() || u->reportIfHasNA()) return {};
  u->svdInPlace(*targets[0], *targets[1]);
  if (!pending()) {
    for (int32_t i = 0; i < 2; ++i) {
      // Temporaries are skipped; only objects supplied by the caller are marked as changed.
      if (temporaries[i] == nullptr) targets[i]->touch();
    }
  }
  return owned(std::move(u));
}

NodeValue solveSystem(ParseNode& n) {
  if (!checkCount(n, 2, 2)) return {};
  NodeValue av = n.argument(0, true);
  if (pending()) return {};
  NodeValue bv = n.argument(1, true);
  if (pending()) return {};
  BaseMatrix* a = inKinds(av.kind(), kSymmetricMatrix, kMatrix) ? matrixOf(av) : nullptr;
  BaseMatrix* b = inKinds(bv.kind(), kVector, kLink) ? matrixOf(bv) : nullptr;
  if (a == nullptr || b == nullptr) {
    fail(202);
    return {};
  }
  // The tests stop at the first operand with a missing value, so a single error is raised.
  if (a->reportIfHasNA() || b->reportIfHasNA()) return {};
  auto x = std::make_unique<Vector>(a->rows(), true, true);
  if (pending()) return {};
  // The solution is written into x. If the solver raises an error, the return below drops the
  // vector and gives no value.
  a->solve(b, x.get());
  return owned(std::move(x));
}

// ---- inner products, difference norms -------------------------------------

sample* sampleOf(const NodeValue& v) { return v.kind() == kSample ? dynamic_cast<sample*>(v.obj) : nullptr; }

// The sum of x(t) y(t) over the sample's observations where neither is NA.
double seriesInner(const series& x, const series& y, const sample& over) {
  // The range is cut to the observations that the sample and both series have, so the element
  // reads below stay within the shorter series.
  const int32_t last = std::min({over.lastObservation(), x.obsCount() - 1, y.obsCount() - 1});
  long double sum = 0.0L;
  for (int32_t t = std::max(over.firstObservation(), 0); t <= last; ++t) {
    if (!over.isIncluded(t)) continue;
    const double a = x.elements()[t];
    const double b = y.elements()[t];
    // A pair counts only when both values are present: 1, NA, 3 with 2, 5, 4 gives 2 + 12 = 14.
    // The sum runs in long double to lose less in rounding, and with no usable pair it is 0.
    if (!isNA(a) && !isNA(b)) sum += static_cast<long double>(a) * b;
  }
  return static_cast<double>(sum);
}

// The kind of the first argument chooses the meaning: a number for series, scalars and vectors,
// and a symmetric matrix of cross products for a group or a matrix. The count check here allows
// the longest form, and the branches narrow it.
NodeValue inner(ParseNode& n) {
  if (!needPage() || !checkCount(n, 1, 3)) return {};
  // A series may be read with a lag, x(k), as in the other statistics of two series.
  evalfn::LaggedArgument lagged = evalfn::laggedArgument(n, 0);
  if (pending()) return {};
  // A nonzero lag was taken from parentheses after something that is not a series. The argument is
  // then evaluated again as a whole, so that the parentheses get their ordinary meaning.
  if (lagged.value.kind() != kSeries && lagged.lag != 0) {
    lagged.value = n.argument(0, true);
    if (pending()) return {};
  }
  NodeValue x = std::move(lagged.value);
  const int32_t k = x.kind();
  if (k == kSeries) {
    // These hold the shifted series that atLag may create. They are declared before the pointers
    // xs and ys are set and live until the product has been computed.
    std::unique_ptr<series> shiftedX;
    std::unique_ptr<series> shiftedY;
    auto* plainX = dynamic_cast<series*>(x.obj);
    series* xs = plainX == nullptr ? nullptr : evalfn::atLag(*plainX, lagged.lag, shiftedX);
    if (pending()) return {};
    NodeValue second;
    NodeValue third;
    // With no second series the product is that of x with itself, the sum of its squares.
    const series* ys = xs;
    sample* over = nullptr;
    if (n.childCount() > 1) {
      evalfn::LaggedArgument y = evalfn::laggedArgument(n, 1);
      if (pending()) return {};
      second = std::move(y.value);
      over = sampleOf(second);
      // The second argument may be a sample or a series, and it is read as a series only if it is
      // not a sample. The forms served are (x), (x, s), (x, y) and (x, y, s).
      if (over == nullptr) {
        auto* plainY = second.kind() == kSeries ? dynamic_cast<series*>(second.obj) : nullptr;
        ys = plainY == nullptr ? nullptr : evalfn::atLag(*plainY, y.lag, shiftedY);
        if (pending()) return {};
        if (ys == nullptr) {
          refuse(errorcode::kExpecting, second, kSeries);
          return {};
        }
      }
    }
    if (n.childCount() > 2) {
      third = n.argument(2, true);
      if (pending()) return {};
      // If the second argument was already a sample, a third is refused even when it is a sample
      // too.
      over = over == nullptr ? sampleOf(third) : nullptr;
      if (over == nullptr) {
        refuse(errorcode::kExpecting, third, kSample);
        return {};
      }
    }
    if (xs == nullptr) return {};
    // Without a sample in the call, the series' own product is used rather than the sum over a
    // sample.
    const double r = over != nullptr ? seriesInner(*xs, *ys, *over) : xs->dotProduct(*ys);
    if (pending()) return {};
    return NodeValue::number(r);
  }
  if (k == kScalar) {
    const double v = x.asNumber();
    if (pending()) return {};
    // For a number the inner product is its square: 3 gives 9, and NA stays NA.
    return NodeValue::number(isNA(v) ? NA : v * v);
  }
  if (k == kGroup) {
    auto* group = dynamic_cast<var_list*>(x.obj);
    // A group takes at most a sample as its second argument, so the three allowed at the start are
    // cut to two.
    if (!checkCount(n, 1, 2) || group == nullptr) return {};
    NodeValue second;
    sample* over = nullptr;
    if (n.childCount() > 1) {
      second = n.argument(1, true);
      if (pending()) return {};
      over = sampleOf(second);
      if (over == nullptr) {
        fail(errorcode::kIllegalSample);
        return {};
      }
    } else {
      // Without a sample in the call the page's current one is used; needPage at the start has
      // made sure that there is a page.
      over = dynamic_cast<sample*>(currentPage()->currentSample());
    }
    if (over == nullptr) {
      fail(errorcode::kIllegalSample);
      return {};
    }
    // The observations where no member is NA.
    sample narrowed(*over);
    // The narrowing is done on a copy, because over may be the page's current sample or a named
    // one, which must keep its range.
    narrowed.adjustForLags(*group, nullptr, 0);
    if (pending()) return {};
    // One row and column for each member of the group. The cross products are symmetric, so one
    // triangle is enough.
    auto out = std::make_unique<TriangularMatrix>(group->count());
    if (pending()) return {};
    out->multiplyCrossProductThreaded(*group, &narrowed);
    return owned(std::move(out));
  }
  if (k == kSymmetricMatrix || k == kMatrix) {
    if (!checkCount(n, 1, 1)) return {};
    return owned(std::unique_ptr<TriangularMatrix>(matrixOf(x)->crossProductToSymmetric(nullptr)));
  }
  if (k == kVector || k == kCoefficientVector || k == kLink) {
    if (!checkCount(n, 1, 2)) return {};
    NodeValue second;
    // With one argument the vector is multiplied by itself, which gives the sum of squares.
    const BaseMatrix* y = matrixOf(x);
    if (n.childCount() > 1) {
      second = n.argument(1, true);
      if (pending()) return {};
      // A second argument must be a plain vector, although the first may also be a coefficient
      // vector or a link.
      y = second.kind() == kVector ? matrixOf(second) : nullptr;
      if (y == nullptr) {
        refuse(errorcode::kExpecting, second, kVector);
        return {};
      }
    }
    auto* v = dynamic_cast<Vector*>(x.obj);
    if (v == nullptr || y == nullptr) {
      fail(208);
      return {};
    }
    const auto r = static_cast<double>(v->dot(*y));
    if (pending()) return {};
    return NodeValue::number(r);
  }
  fail(208);
  return {};
}

NodeValue diffNorm(ParseNode& n) {
  if (!needPage() || !checkCount(n, 2, 3)) return {};
  NodeValue av = n.argument(0, true);
  if (pending()) return {};
  NodeValue bv = n.argument(1, true);
  if (pending()) return {};
  BaseMatrix* a = inKinds(av.kind(), kVector, kCoefficientVector) ? matrixOf(av) : nullptr;
  if (a == nullptr) {
    refuse(errorcode::kOperatesOn, av, kVector);
    return {};
  }
  BaseMatrix* b = inKinds(bv.kind(), kVector, kCoefficientVector) ? matrixOf(bv) : nullptr;
  if (b == nullptr) {
    refuse(errorcode::kOperatesOn, bv, kVector);
    return {};
  }
  // The norm compares the elements pair by pair, so unequal lengths are refused before the views
  // are made.
  if (a->elementCount() != b->elementCount()) {
    fail(errorcode::kSizesDoNotMatch);
    return {};
  }
  // The tolerance used when the call gives no third argument.
  double tolerance = 1e-7;
  if (n.childCount() > 2) {
    NodeValue t = n.argument(2, true);
    if (pending()) return {};
    if (!t.isNumeric()) {
      fail(errorcode::kIllegalSample);
      return {};
    }
    tolerance = t.asNumber();
    if (pending()) return {};
  }
  // The views are built over the elements of the arguments, so av and bv must stay in scope until
  // the norm has been taken.
  const DblVector x = DblVector::overData(a->elements(), a->elementCount());
  const DblVector y = DblVector::overData(b->elements(), b->elementCount());
  const double r = relativeDifferenceNorm(x, nullptr, y, nullptr, 1, tolerance);
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- Moore-Penrose inverse, replacement ----------------------------------

NodeValue pseudoInverse(ParseNode& n) {
  if (!checkCount(n, 1, 2, "in Moore-Penrose inverse")) return {};
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = x.kind();
  BaseMatrix* m = inKinds(k, kSymmetricMatrix, kVector) ? matrixOf(x) : nullptr;
  if (m == nullptr) {
    std::string name = x.name();
    // A number written directly in the call has no name, so its value is formatted to stand in the
    // error message.
    if (name.empty() && k == kScalar) {
      char buffer[40];
      formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, x.asNumber());
      name = buffer;
    }
    if (pending()) return {};
    fail(errorcode::kIsNotA, "\"" + name + "\"", "valid object for computing a Moore-Penrose inverse.");
    return {};
  }
  if (m->reportIfHasNA()) return {};
  double tolerance = -1;
  // The flag, not the value -1, tells the decomposition that no tolerance was given. A tolerance
  // in the call is therefore passed on as it is, even a negative one.
  const bool useDefault = n.childCount() < 2;
  if (!useDefault) {
    NodeValue t = n.argument(1, true);
    if (pending()) return {};
    if (t.kind() != kScalar) {
      refuse(errorcode::kExpecting, t, kScalar);
      return {};
    }
    tolerance = t.asNumber();
  }
  const int32_t rows = m->rows();
  const int32_t columns = m->columns();
  // The inverse has the shape of the transpose. As the constructor takes columns first, a source
  // of 4 rows and 2 columns gets a result of 2 rows and 4 columns.
  auto result = std::make_unique<Matrix>(rows, columns, true);
  if (pending()) return {};
  if (columns > rows) {
    // The decomposition wants at least as many rows as columns: the inverse
    // of the transpose, transposed back.
    std::unique_ptr<Matrix> transposed = Matrix::constructFrom(*m);
    if (transposed == nullptr || pending()) return {};
    transposed->transposeInPlace();
    // For a source of 2 rows and 5 columns, the transpose is 5 by 2 and its inverse 2 by 5.
    // Turning that around gives the 5 by 2 inverse of the source.
    auto inverseOfTranspose = std::make_unique<Matrix>(columns, rows, true);
    transposed->pseudoInverseInPlace(*inverseOfTranspose, tolerance, useDefault);
    if (pending()) return {};
    inverseOfTranspose->transposeInPlace();
    if (pending()) return {};
    result = std::move(inverseOfTranspose);
  } else {
    m->pseudoInverse(*result, tolerance, useDefault);
  }
  if (pending()) return {};
  // The inverse of a symmetric matrix is symmetric, so the full result goes back to triangular
  // form and the kind of the argument is kept. Such a source is square and always takes the direct
  // branch above.
  if (k == kSymmetricMatrix) {
    return owned(std::unique_ptr<TriangularMatrix>(result->toTriangular(nullptr, false)));
  }
  return owned(std::move(result));
}

EvaluatorFamily& replaceTextForm() {
  // Set once at registration and read by replaceInMatrix. It stays null when no other handler was
  // installed for @REPLACE before this one.
  static EvaluatorFamily previous = nullptr;
  return previous;
}

// Evaluates the first argument to learn which form is meant, since matrices and texts share the
// function name and its code.
NodeValue replaceInMatrix(ParseNode& n) {
  NodeValue x = n.argument(0, true);
  if (pending()) return {};
  BaseMatrix* m = inKinds(x.kind(), kSymmetricMatrix, kLink) ? matrixOf(x) : nullptr;
  if (m == nullptr) {
    // Texts belong to the handler installed before this one. Only texts go
    // there, so that two forms that each hand on what they do not serve
    // never pass a call back and forth.
    const EvaluatorFamily textForm = replaceTextForm();
    if (x.isText() && textForm != nullptr) {
      // The evaluated text is freed before the call is handed on. The text handler receives the
      // node, not the value, and reads the arguments itself.
      x.reset();
      return textForm(n);
    }
    if (x.isText()) {
      // A text with no earlier handler to serve it is reported as an invalid node, while any other
      // object gets the refusal that names it.
      fail(errorcode::kInvalidNode, "node type(" + std::to_string(n.nodeKind) + ")");
    } else {
      refuse(errorcode::kExpecting, x, kMatrix);
    }
    return {};
  }
  // The count is checked only after the kind is known, so the text form can apply its own rule to
  // its calls.
  if (!checkCount(n, 3, 3)) return {};
  const double from = n.numberArgument(1, NA, true);
  const double to = n.numberArgument(2, NA, true);
  if (pending()) return {};
  std::unique_ptr<BaseMatrix> copy = m->duplicate();
  if (copy == nullptr || pending()) return {};
  // The replacement runs on the duplicate, so the matrix named in the call keeps its values.
  copy->replaceValue(from, to);
  return owned(std::move(copy));
}

}  // namespace

// Binds each code to its handler. A handler learns the function from the node's code, so a new
// function needs both an entry here and a branch in its handler.
void registerMatrixFunctions() {
  for (int32_t code :
       {matfn::kCond, matfn::kDet, matfn::kNorm, matfn::kRank, matfn::kIsSingular, matfn::kTrace}) {
    (void)installEvaluatorFunction(code, scalarProperty);
  }
  // This relies on the codes from @CFIRST to @COBS being consecutive and belonging to column
  // statistics only. Any other keyword placed between them would be served as @CILAST. @CSUM lies
  // outside the range and is installed separately.
  for (int32_t code = matfn::kCFirst; code <= matfn::kCObs; ++code)
    (void)installEvaluatorFunction(code, columnStatistic);
  (void)installEvaluatorFunction(matfn::kCSum, columnStatistic);
  for (int32_t code : {matfn::kColumnExtract, matfn::kRowExtract, matfn::kGetMainDiagonal, matfn::kVec,
                       matfn::kVech, matfn::kSubExtract}) {
    (void)installEvaluatorFunction(code, extraction);
  }
  (void)installEvaluatorFunction(matfn::kUnvec, unvec);
  (void)installEvaluatorFunction(matfn::kUnvech, unvech);
  for (int32_t code : {matfn::kFilledMatrix, matfn::kFilledSym, matfn::kFilledRowVector, matfn::kFilledVector,
                       matfn::kIdentity, matfn::kOnes, matfn::kZeros, matfn::kUnitVector}) {
    (void)installEvaluatorFunction(code, creation);
  }
  (void)installEvaluatorFunction(matfn::kMRnd, randomMatrix);
  (void)installEvaluatorFunction(matfn::kMNRnd, randomMatrix);
  for (int32_t code : {matfn::kCholesky, matfn::kEigenvalues, matfn::kEigenvectors, matfn::kInverse,
                       matfn::kEInv, matfn::kTranspose, matfn::kMakeDiagonal, matfn::kNan, matfn::kSort,
                       matfn::kRanks, matfn::kColSort, matfn::kRowSort, matfn::kColRanks, matfn::kRowRanks}) {
    (void)installEvaluatorFunction(code, transform);
  }
  for (int32_t code : {matfn::kColPlace, matfn::kRowPlace, matfn::kMatPlace})
    (void)installEvaluatorFunction(code, placement);
  for (int32_t code : {matfn::kOuter, matfn::kDot, matfn::kEDiv, matfn::kEMult, matfn::kScale}) {
    (void)installEvaluatorFunction(code, elementWise);
  }
  // The comparisons use operator codes rather than @-names; elementWise passes them on from its
  // default branch.
  for (int32_t code : {comparisoncode::kEqual, comparisoncode::kEqualNA, comparisoncode::kGreaterEqual,
                       comparisoncode::kGreater, comparisoncode::kLessEqual, comparisoncode::kLess,
                       comparisoncode::kNotEqual, comparisoncode::kNotEqualNA}) {
    (void)installEvaluatorFunction(code, elementWise);
  }
  (void)installEvaluatorFunction(matfn::kCApplyRanks, applyRanks);
  (void)installEvaluatorFunction(matfn::kRApplyRanks, applyRanks);
  (void)installEvaluatorFunction(matfn::kSvd, svd);
  (void)installEvaluatorFunction(matfn::kSolveSystem, solveSystem);
  (void)installEvaluatorFunction(matfn::kInner, inner);
  (void)installEvaluatorFunction(matfn::kDiffNorm, diffNorm);
  (void)installEvaluatorFunction(matfn::kPInverse, pseudoInverse);
  // The installation returns the handler that held the code before, which is kept to serve texts.
  // The text handler must therefore be installed before this function runs to be picked up here.
  const EvaluatorFamily previous = installEvaluatorFunction(matfn::kReplace, replaceInMatrix);
  // On a second registration the previous handler is this one. Storing it would make
  // replaceInMatrix call itself without end for a text, so the handler saved earlier is kept.
  if (previous != replaceInMatrix) replaceTextForm() = previous;
}

}  // namespace tamrix
