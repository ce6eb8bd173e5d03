// Element-wise arithmetic between matrix objects and with scalars, the
// element-wise reciprocal and comparisons, and the in-place sums. Results are
// worked in new objects and then handed over (adoptContents) or assigned, so
// a failure leaves a given target as it was. Each element is computed in
// extended precision and rounded once when stored.

#include <algorithm>
#include <memory>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"

namespace tamrix {

// Declared with the products (matrix_products.cpp): C = A B of dense objects
// of conforming shapes, C already shaped.
void multiplyDense(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c);

namespace {

using matrixwork::isDenseKind;
using matrixwork::kindOf;

// The matrix product is accepted although it is not element-wise, because arithmetic() handles it
// on a separate path. The scalar operator kDivide is not accepted here.
bool isElementOperator(char op) {
  return op == matrixop::kAdd || op == matrixop::kSubtract || op == matrixop::kElementProduct ||
         op == matrixop::kElementQuotient || op == matrixop::kProduct;
}

// Computes one element of a sum, difference, element-wise product or quotient. The matrix product
// never gets here from arithmetic(), so the NA default is only a fallback.
double elementResult(char op, double a, double b) {
  const long double x = a;
  const long double y = b;
  switch (op) {
    case matrixop::kAdd: return static_cast<double>(x + y);
    case matrixop::kSubtract: return static_cast<double>(x - y);
    case matrixop::kElementProduct: return isNA(a) || isNA(b) ? NA : static_cast<double>(x * y);
    // A zero divisor gives NA instead of an infinity, whatever the numerator.
    case matrixop::kElementQuotient: return isNA(a) || isNA(b) || b == 0.0 ? NA : static_cast<double>(x / y);
    default: return NA;
  }
}

// The operator set differs from elementResult(): kProduct here is multiplication by the scalar,
// and division is kDivide. There is no special case for a zero divisor, so 1 / 0 gives infinity
// here but NA in an element-wise quotient.
double scalarResult(char op, double a, double s) {
  const long double x = a;
  const long double y = s;
  switch (op) {
    case matrixop::kProduct: return static_cast<double>(x * y);
    case matrixop::kAdd: return static_cast<double>(x + y);
    case matrixop::kSubtract: return static_cast<double>(x - y);
    case matrixop::kDivide: return static_cast<double>(x / y);
    default: return NA;
  }
}

// 1, 0, or NA by the comparison's missing-value rule.
double comparisonResult(int32_t code, double a, double b) {
  const bool naA = isNA(a);
  const bool naB = isNA(b);
  switch (code) {
    // The two NA-aware codes treat NA as a value equal only to itself: NA against NA gives 1 for
    // kEqualNA and 0 for kNotEqualNA, NA against 3 gives 0 and 1. They must return before the
    // general NA test below, which answers NA for every other code.
    case comparisoncode::kEqualNA:
      if (naA || naB) return naA && naB ? 1.0 : 0.0;
      return a == b ? 1.0 : 0.0;
    case comparisoncode::kNotEqualNA:
      if (naA || naB) return naA && naB ? 0.0 : 1.0;
      return a != b ? 1.0 : 0.0;
    default: break;
  }
  if (naA || naB) return NA;
  switch (code) {
    case comparisoncode::kEqual: return a == b ? 1.0 : 0.0;
    case comparisoncode::kGreaterEqual: return a >= b ? 1.0 : 0.0;
    case comparisoncode::kGreater: return a > b ? 1.0 : 0.0;
    case comparisoncode::kLessEqual: return a <= b ? 1.0 : 0.0;
    case comparisoncode::kLess: return a < b ? 1.0 : 0.0;
    case comparisoncode::kNotEqual: return a != b ? 1.0 : 0.0;
    default: return NA;
  }
}

// Lets compare() refuse an unknown code before any work, so the NA default of comparisonResult()
// cannot pass for a missing value. A new comparison needs a case in both functions.
bool isComparisonCode(int32_t code) {
  switch (code) {
    case comparisoncode::kEqual:
    case comparisoncode::kEqualNA:
    case comparisoncode::kGreaterEqual:
    case comparisoncode::kGreater:
    case comparisoncode::kLessEqual:
    case comparisoncode::kLess:
    case comparisoncode::kNotEqual:
    case comparisoncode::kNotEqualNA: return true;
    default: return false;
  }
}

bool sameShape(const BaseMatrix& a, const BaseMatrix& b) {
  return a.rows() == b.rows() && a.columns() == b.columns();
}

// Hands a finished result to the caller: into the target when it may take
// it whole, else assigned into it without resizing, else the result itself.
BaseMatrix* deliver(std::unique_ptr<BaseMatrix> result, BaseMatrix* target, bool targetTakesResult,
                    bool resizeAllowed) {
  // On a pending error the result is destroyed with its unique_ptr and the target has not been
  // touched.
  if (threadErrorPending()) return nullptr;
  result->touch();
  // Only this path gives the caller a new object to own; the others return the target the caller
  // passed in.
  if (target == nullptr) return result.release();
  if (targetTakesResult) {
    if (!target->adoptContents(*result)) return nullptr;
    return target;
  }
  target->assignFrom(result.get(), resizeAllowed, nullptr, nullptr, nullptr, true);
  return threadErrorPending() ? nullptr : target;
}

}  // namespace

BaseMatrix* BaseMatrix::arithmetic(nvMatrix* other, BaseMatrix* target, char op) {
  // A null operand returns null without setting an error, unlike an unknown operator.
  if (threadErrorPending() || other == nullptr) return nullptr;
  if (!isElementOperator(op)) {
    threadErrorSet(kBadArgumentToFunction);
    return nullptr;
  }
  const int32_t leftKind = kindOf(*this);
  const int32_t rightKind = kindOf(*other);
  // Elements are paired by stored position, so both operands must share one layout: a 3 by 3
  // symmetric object stores 6 values, a full matrix 9. Two symmetric operands can stay as they are
  // for element-wise work, but the product needs full matrices.
  const bool convertSymmetric = op == matrixop::kProduct || leftKind != rightKind;
  matrixwork::DenseOperand left = matrixwork::denseOperand(*this, convertSymmetric);
  matrixwork::DenseOperand right = matrixwork::denseOperand(*other, convertSymmetric);
  if (left.matrix == nullptr || right.matrix == nullptr) {
    // Whatever error the conversion left is replaced by a type mismatch naming the kinds of the
    // original operands; a user break is kept and not overwritten.
    clearThreadErrorUnlessBreak();
    if (currentThreadErrorCode() == 0) {
      reportTypeMismatch(op, leftKind, rightKind, nameTempString(), other->nameTempString());
    }
    return nullptr;
  }
  const BaseMatrix& a = *left.matrix;
  const BaseMatrix& b = *right.matrix;
  // The product needs only the inner sizes to agree: 2 by 3 times 3 by 4 is allowed.
  const bool conform = op == matrixop::kProduct ? a.columns() == b.rows() : sameShape(a, b);
  if (!conform) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return nullptr;
  }
  const bool symmetricResult = op != matrixop::kProduct && a.typeCode() == typecode::kSymmetricMatrix &&
                               b.typeCode() == typecode::kSymmetricMatrix;
  std::unique_ptr<BaseMatrix> result;
  if (symmetricResult) {
    result = std::make_unique<TriangularMatrix>(a.rows());
  } else {
    // The arguments are columns, then rows. The expression serves both cases: 2 by 3 times 3 by 4
    // gives 4 columns and 2 rows, and for element-wise operators b has the same number of columns
    // as a.
    result = matrixwork::newDenseResult(b.columns(), a.rows());
  }
  if (threadErrorPending()) return nullptr;

  if (op == matrixop::kProduct) {
    multiplyDense(a, b, *result);
  } else {
    const std::span<double> x = a.elementSpan();
    const std::span<double> y = b.elementSpan();
    const std::span<double> z = result->elementSpan();
    // Taking the shortest of the three spans keeps the loop within every one of them.
    const size_t n = std::min({x.size(), y.size(), z.size()});
    for (size_t k = 0; k < n; ++k) z[k] = elementResult(op, x[k], y[k]);
  }

  // A dense target takes a dense result whole (for "*" only when it is not
  // an operand, which the product still reads); a symmetric target a
  // symmetric result. Any other target receives the result by assignment.
  bool takes = false;
  // Without a target this stays false and does not matter, as deliver() then returns the result
  // itself. An element-wise A = A + B into a full matrix hands the result over, while A = A * B
  // goes by assignment.
  if (target != nullptr) {
    const int32_t targetKind = kindOf(*target);
    if (isDenseKind(targetKind) && !symmetricResult) {
      takes = op != matrixop::kProduct || (target != this && target != other);
    } else if (targetKind == typecode::kSymmetricMatrix && symmetricResult) {
      takes = true;
    }
  }
  // Resizing is not allowed here, whereas the scalar operations permit it.
  return deliver(std::move(result), target, takes, false);
}

BaseMatrix* BaseMatrix::scalarOperation(double scalar, BaseMatrix* target, char op) {
  if (threadErrorPending()) return nullptr;
  if (op != matrixop::kProduct && op != matrixop::kAdd && op != matrixop::kSubtract &&
      op != matrixop::kDivide) {
    threadErrorSet(kBadArgumentToFunction);
    return nullptr;
  }
  // Working on a duplicate keeps the object unchanged if something fails and keeps its kind, so a
  // symmetric object stays symmetric with only its stored triangle computed.
  std::unique_ptr<BaseMatrix> work = duplicate();
  if (work == nullptr || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(kBadArgumentToFunction);
    return nullptr;
  }
  for (double& x : work->elementSpan()) x = scalarResult(op, x, scalar);
  // Contents are taken over only when the target is this object, of which the work object is a
  // duplicate. Any other target is assigned to and may be resized.
  return deliver(std::move(work), target, target == this, true);
}

// Takes the reciprocal of each element, not the inverse of the matrix: 4 becomes 0.25, while zero
// and NA both become NA.
BaseMatrix* BaseMatrix::elementInverse(BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<BaseMatrix> work = duplicate();
  if (work == nullptr || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(kBadArgumentToFunction);
    return nullptr;
  }
  for (double& x : work->elementSpan()) {
    x = isNA(x) || x == 0.0 ? NA : static_cast<double>(1.0L / static_cast<long double>(x));
  }
  return deliver(std::move(work), target, target == this, true);
}

BaseMatrix* BaseMatrix::compare(nvMatrix* other, int32_t code, BaseMatrix* target) {
  if (threadErrorPending() || other == nullptr) return nullptr;
  if (!isComparisonCode(code)) {
    threadErrorSet(kBadArgumentToFunction);
    return nullptr;
  }
  const int32_t leftKind = kindOf(*this);
  const int32_t rightKind = kindOf(*other);
  // Symmetric operands are not expanded here, so comparing a symmetric object with a full matrix
  // ends in the type error below, although arithmetic() would combine them.
  matrixwork::DenseOperand left = matrixwork::denseOperand(*this, false);
  matrixwork::DenseOperand right = matrixwork::denseOperand(*other, false);
  if (left.matrix == nullptr || right.matrix == nullptr) {
    clearThreadErrorUnlessBreak();
    if (currentThreadErrorCode() == 0) {
      reportTypeMismatch(code, leftKind, rightKind, nameTempString(), other->nameTempString());
    }
    return nullptr;
  }
  const BaseMatrix& a = *left.matrix;
  const BaseMatrix& b = *right.matrix;
  // Of the two failures the type error stands, as the later one would.
  if (kindOf(a) != kindOf(b)) {
    threadErrorSet(kObjectsOfDifferentType);
    return nullptr;
  }
  if (!sameShape(a, b)) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return nullptr;
  }
  // The result has the operands' common kind, so the three spans below line up position by
  // position.
  const int32_t kind = kindOf(a);
  std::unique_ptr<BaseMatrix> result;
  if (kind == typecode::kSymmetricMatrix) {
    result = std::make_unique<TriangularMatrix>(a.rows());
  } else if (kind == typecode::kMatrix) {
    result = std::make_unique<Matrix>(a.columns(), a.rows(), true);
  } else {
    result = std::make_unique<Vector>(a.elementCount(), true, true);
  }
  if (threadErrorPending()) return nullptr;
  const std::span<double> x = a.elementSpan();
  const std::span<double> y = b.elementSpan();
  const std::span<double> z = result->elementSpan();
  const size_t n = std::min({x.size(), y.size(), z.size()});
  for (size_t k = 0; k < n; ++k) z[k] = comparisonResult(code, x[k], y[k]);

  bool takes = false;
  // Stricter than in arithmetic(): a target that is also an operand does not take the contents
  // over but is assigned to, and so is every target of a symmetric result.
  if (target != nullptr && target != this && target != other && isDenseKind(kindOf(*target))) {
    takes = kind != typecode::kSymmetricMatrix;
  }
  return deliver(std::move(result), target, takes, false);
}

void BaseMatrix::negate() {
  if (threadErrorPending()) return;
  for (double& x : elementSpan()) x = -x;
  touch();
}

void BaseMatrix::scale(double factor) {
  if (threadErrorPending()) return;
  for (double& x : elementSpan()) x = static_cast<double>(static_cast<long double>(x) * factor);
  touch();
}

// Works in place and pairs elements by stored position. Only the element count is checked, not the
// shape, and a longer `other` is accepted with its surplus ignored.
void BaseMatrix::addMatrix(const BaseMatrix& other, int32_t sign) {
  if (threadErrorPending()) return;
  const std::span<double> mine = elementSpan();
  const std::span<double> theirs = other.elementSpan();
  // The other object must reach over all of this one's elements.
  if (theirs.size() < mine.size()) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  // Only a sign of exactly 1 adds; every other value, 0 included, subtracts.
  const long double s = sign == 1 ? 1.0L : -1.0L;
  for (size_t k = 0; k < mine.size(); ++k) {
    mine[k] = static_cast<double>(static_cast<long double>(mine[k]) + s * theirs[k]);
  }
  touch();
}

void BaseMatrix::addMatrixOrTranspose(const BaseMatrix& other, int32_t sign, bool transpose) {
  if (!transpose) {
    addMatrix(other, sign);
    return;
  }
  if (threadErrorPending()) return;
  // The sizes are compared crosswise: for an object of 2 rows and 3 columns, `other` needs at
  // least 3 rows and 2 columns.
  if (other.rows() < columns() || other.columns() < rows()) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  // With rows 1 2 and 3 4, working in place would first turn the 3 into 3 + 2 = 5 and then the 2
  // into 2 + 5 = 7 instead of 5. The recursive call gets a different object, so it passes this
  // test and runs the loop once.
  if (&other == this) {
    // Adding an object's own transpose reads elements it writes: read a copy.
    const std::unique_ptr<BaseMatrix> copy = duplicate();
    if (copy != nullptr && !threadErrorPending()) addMatrixOrTranspose(*copy, sign, transpose);
    return;
  }
  const long double s = sign == 1 ? 1.0L : -1.0L;
  const bool packed = typeCode() == typecode::kSymmetricMatrix;
  for (int32_t j = 0; j < columns(); ++j) {
    // A symmetric object keeps one triangle: its lower elements are the ones.
    for (int32_t i = packed ? j : 0; i < rows(); ++i) {
      // elementAddress() takes the column first. Swapping the indices for `other` is what
      // transposes it, and a position without an address in either object is skipped.
      double* to = elementAddress(j, i);
      const double* from = other.elementAddress(i, j);
      if (to != nullptr && from != nullptr) {
        *to = static_cast<double>(static_cast<long double>(*to) + s * *from);
      }
    }
  }
  touch();
}

void BaseMatrix::sumInto(const BaseMatrix& other, BaseMatrix& target, int32_t sign) const {
  sumIntoWithTranspose(other, target, sign, false);
}

void BaseMatrix::sumIntoWithTranspose(const BaseMatrix& other, BaseMatrix& target, int32_t sign,
                                      bool transpose) const {
  if (threadErrorPending()) return;
  const std::span<double> mine = elementSpan();
  const std::span<double> out = target.elementSpan();
  // For a transposed operand only the target's size is tested here; addMatrixOrTranspose()
  // compares the rows and columns itself.
  if (out.size() < mine.size() || (!transpose && other.elementSpan().size() < mine.size())) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  // A target that is the other operand is overwritten first: add a copy.
  std::unique_ptr<BaseMatrix> otherCopy;
  const BaseMatrix* addend = &other;
  // No copy is needed when the target is also this object, because the overwriting step below is
  // then skipped.
  if (&target == &other && &target != this) {
    otherCopy = other.duplicate();
    if (otherCopy == nullptr || threadErrorPending()) return;
    addend = otherCopy.get();
  }
  // The target first becomes this object's elements, then the addend is added or subtracted in
  // place. If the target is this object, it already holds them.
  if (&target != this) std::copy(mine.begin(), mine.end(), out.begin());
  target.addMatrixOrTranspose(*addend, sign, transpose);
}

}  // namespace tamrix
