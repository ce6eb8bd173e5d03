/*
 * Keeps a matrix whose cells are numbers or compiled formulas, evaluates the formulas into a
 * numeric matrix, and builds further such matrices symbolically as derivatives, linear
 * coefficients and products. The public accessors turn their coordinates into a Cell through
 * general, symmetric or linear, and shared private routines do the work on that Cell. cellKinds_
 * holds a negative marker or the index of the cell's formula in formulas_ and in its three
 * parallel vectors, so these four must grow, shrink and swap together. A reset has to give the
 * shape before cells can be set. The symmetric form packs its kinds at other indices than the
 * general and linear forms, so a matrix should be filled and read in one layout between resets.
 */
#include "lang/solve/formula_matrix.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_equation_list.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kUnknownClass = 199;

vstring& emptyTemp() { return nextTempString().clear(); }

// The comparison is exact, so callers pass the name already in upper case.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

}  // namespace

int32_t classifySymbol(const char* name, int32_t defaultClass) {
  if (threadErrorPending()) return kUnknownClass;
  // A null name becomes the empty string, which skips the @ branch and goes on to the page lookup.
  std::string upper = name != nullptr ? name : "";
  for (char& c : upper) {
    // Folds ASCII letters only and independently of the locale: 'a' (97) becomes 'A' (65), and
    // other bytes stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  if (!upper.empty() && upper[0] == '@') {
    if (isOneOf(upper, {"@YEAR", "@MONTH", "@QUARTER", "@DAY", "@WEEKDAY", "@DATE", "@ENDDATE", "@OBSNUM",
                        "@OBSID", "@CROSSID", "@CELLID"})) {
      return typecode::kSeries;
    }
    // An @-name is settled here without a look at the page; one that is neither listed above nor
    // @COEF gets the default.
    return upper == "@COEF" ? typecode::kCoefficientVector : defaultClass;
  }
  const Page* page = currentPage();
  if (page == nullptr) return defaultClass;
  const nobject* o = page->findObject(vstring(upper.c_str()), 0, false);
  if (o == nullptr) return defaultClass;
  const int32_t type = o->typeCode();
  // A link counts as alpha when its value kind is alpha and as a series for every other value
  // kind, so the link type itself is not returned.
  if (type == typecode::kLink)
    return o->valueKind() == typecode::kAlpha ? typecode::kAlpha : typecode::kSeries;
  return type;
}

int classifySymbolDefaultUnknown(const char* name) { return classifySymbol(name, kUnknownClass); }
int classifySymbolDefaultSeries(const char* name) { return classifySymbol(name, typecode::kSeries); }

int32_t formulaPriority(const vstring& text, MathSymTable table) {
  if (threadErrorPending() || currentPage() == nullptr || text.view() == "NA") return -1;
  MathExprHandle h = MathExprHandle::create(table, text.text());
  if (h.isNull()) return -1;
  // The priority is read after this evaluation, so it describes the evaluated expression.
  // setFromFormula, by contrast, reads the priority of its handle as it was passed in.
  mathexpr_evaluate(h.handle(), 3);
  return mathexpr_get_priority(h.handle());
}

FormulaMatrix::FormulaMatrix(int32_t rows, int32_t columns, int32_t ownerTag)
    : ownerTag_(ownerTag),
      values_(std::make_unique<Matrix>()),
      formulas_(std::make_unique<RPNEquationList>()) {
  formulaCell_.reserve(30);
  formulaPriority_.reserve(30);
  formulaOffset_.reserve(30);
  // rows_ and columns_ are still 0 here. While an error is pending the reset returns early and the
  // new matrix stays 0 x 0, so later cell operations find no valid cell.
  reset(rows, columns);
}

FormulaMatrix::FormulaMatrix(std::unique_ptr<Matrix> values, int32_t ownerTag)
    : ownerTag_(ownerTag), values_(std::move(values)), formulas_(std::make_unique<RPNEquationList>()) {
  // Room for a small Jacobian before the first reset grows it.
  cellKinds_.reserve(100);
}

std::unique_ptr<FormulaMatrix> FormulaMatrix::constructEmptyMatrix(int32_t ownerTag) {
  return std::unique_ptr<FormulaMatrix>(new FormulaMatrix(std::make_unique<Matrix>(), ownerTag));
}

std::unique_ptr<FormulaMatrix> FormulaMatrix::constructEmptyVector(int32_t ownerTag) {
  return std::unique_ptr<FormulaMatrix>(new FormulaMatrix(std::make_unique<Vector>(), ownerTag));
}

// Defined here because destroying the unique_ptr members needs the complete Matrix and
// RPNEquationList types, which the header only forward declares.
FormulaMatrix::~FormulaMatrix() = default;

void FormulaMatrix::resetShape(int32_t rows, int32_t columns) {
  if (threadErrorPending()) return;
  // Negative sizes count as 0, which keeps the cell count below from wrapping to a huge unsigned
  // number.
  rows = rows < 0 ? 0 : rows;
  columns = columns < 0 ? 0 : columns;
  formulas_->clear();
  formulaCell_.clear();
  formulaPriority_.clear();
  formulaOffset_.clear();
  // resizeFill takes the column count first, the reverse of this method's order.
  if (values_->resizeFill(columns, rows, NA, false) < 0 || threadErrorPending()) return;
  rows_ = rows;
  columns_ = columns;
  // The product is formed in size_t so that it cannot overflow 32 bits. The vector has rows *
  // columns entries even when the symmetric form will use just the first part of it.
  cellKinds_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), kUnset);
}

void FormulaMatrix::reset(int32_t rows, int32_t columns) { resetShape(rows, columns); }
void FormulaMatrix::resetSquare(int32_t n) { resetShape(n, n); }
void FormulaMatrix::resetAsVector(int32_t n) { resetShape(n, 1); }

void FormulaMatrix::resetFilled(double x) {
  if (threadErrorPending()) return;
  // The formulas go before the kinds are overwritten; a formula left in the list would write over
  // x in the next evaluation pass.
  formulas_->clear();
  formulaCell_.clear();
  formulaPriority_.clear();
  formulaOffset_.clear();
  for (int32_t j = 0; j < columns_; ++j) {
    for (int32_t i = 0; i < rows_; ++i) *values_->elementAt(i, j) = x;
  }
  // With NA the cells count as unset and can be given content by the setCell methods. With a
  // number they count as set, and those methods then raise the duplicate error.
  cellKinds_.assign(cellKinds_.size(), isNA(x) ? kUnset : kNumber);
}

// Moves kinds as general-form indices, so it fits a matrix filled in the general or linear form,
// not one with packed symmetric kinds. The kind values themselves remain good because formulas
// keep their numbers.
void FormulaMatrix::transpose() {
  if (threadErrorPending()) return;
  std::vector<int32_t> kinds(cellKinds_.size(), kUnset);
  for (int32_t j = 0; j < columns_; ++j) {
    for (int32_t i = 0; i < rows_; ++i) {
      kinds[static_cast<size_t>(j + i * columns_)] = cellKinds_[static_cast<size_t>(i + j * rows_)];
    }
  }
  cellKinds_ = std::move(kinds);
  // Example with 2 rows and 3 columns: index 2 is cell (0, 1) and becomes 0 * 3 + 1 = 1, which is
  // cell (1, 0) of the 3 x 2 result. This needs the old rows_ and columns_, so they are swapped
  // last. Without rows there are no formulas, and the division is not reached.
  for (int32_t& c : formulaCell_) c = (c % rows_) * columns_ + c / rows_;
  values_->transposeInPlace();
  std::swap(rows_, columns_);
}

// Makes no range check of its own, unlike cellAddress, which answers null outside the matrix.
double FormulaMatrix::valueAt(int32_t i, int32_t j) const { return *values_->elementAt(i, j); }
int32_t FormulaMatrix::formulaCount() const { return formulas_->count(); }

// Cells are numbered down the columns: with 3 rows, (2, 1) has index 2 + 1 * 3 = 5. Outside the
// matrix the returned Cell keeps kindIndex -1, which valid rejects.
FormulaMatrix::Cell FormulaMatrix::general(int32_t i, int32_t j) const {
  Cell c;
  if (i < 0 || j < 0 || i >= rows_ || j >= columns_) return c;
  c.kindIndex = i + j * rows_;
  c.i = i;
  c.j = j;
  return c;
}

FormulaMatrix::Cell FormulaMatrix::symmetric(int32_t i, int32_t j) const {
  // Both orders of the indices lead to the lower triangle. After the swap i >= j, so testing j
  // against 0 and i against the sizes covers both indices.
  if (i < j) std::swap(i, j);
  Cell c;
  if (j < 0 || i >= rows_ || i >= columns_) return c;
  // Each column starts at its diagonal. For n = 3 the order is (0,0), (1,0), (2,0), (1,1), (2,1),
  // (2,2); cell (2, 1) gives 1 * 3 - 1 + 2 = 4, whereas its general index is 5.
  c.kindIndex = j * rows_ - j * (j + 1) / 2 + i;
  c.i = i;
  c.j = j;
  c.symmetric = true;
  return c;
}

// Inverse of the numbering in general: with 3 rows, k = 5 gives i = 2 and j = 1.
FormulaMatrix::Cell FormulaMatrix::linear(int32_t k) const {
  Cell c;
  if (k < 0 || rows_ == 0 || k >= rows_ * columns_) return c;
  c.kindIndex = k;
  c.i = k % rows_;
  c.j = k / rows_;
  return c;
}

bool FormulaMatrix::valid(const Cell& c) const {
  return c.kindIndex >= 0 && c.kindIndex < static_cast<int32_t>(cellKinds_.size());
}

// A cell outside the matrix reads as kUnset, so the result alone does not tell it from an empty
// cell.
int32_t FormulaMatrix::cellKind(int32_t i, int32_t j) const {
  const Cell c = general(i, j);
  return valid(c) ? cellKinds_[static_cast<size_t>(c.kindIndex)] : kUnset;
}

double* FormulaMatrix::cellAddress(int32_t i, int32_t j) {
  const Cell c = general(i, j);
  return valid(c) ? values_->elementAt(c.i, c.j) : nullptr;
}

int32_t FormulaMatrix::cellKindSymmetric(int32_t i, int32_t j) const {
  const Cell c = symmetric(i, j);
  return valid(c) ? cellKinds_[static_cast<size_t>(c.kindIndex)] : kUnset;
}

// Writes value and kind whatever the cell held, and does not touch the formula lists. A formula
// cell has to go through replaceNumber, which takes its formula out first; otherwise the formula
// stays listed and a later pass overwrites x.
void FormulaMatrix::store(double x, const Cell& c) {
  if (threadErrorPending() || !valid(c)) return;
  *values_->elementAt(c.i, c.j) = x;
  // Only the value is mirrored, since the packed layout has one kind for both positions.
  if (c.symmetric) *values_->elementAt(c.j, c.i) = x;
  cellKinds_[static_cast<size_t>(c.kindIndex)] = isNA(x) ? kUnset : kNumber;
}

// An invalid cell gives false without raising an error, so callers simply return 0; a cell already
// set gives false and raises one.
bool FormulaMatrix::unsetCell(const Cell& c) const {
  if (threadErrorPending() || !valid(c)) return false;
  if (cellKinds_[static_cast<size_t>(c.kindIndex)] != kUnset) {
    threadErrorSet(errorcode::kInvalidOrDuplicate);
    return false;
  }
  return true;
}

// A result of 0 does not always mean failure: storing NA succeeds, leaves the cell unset and also
// returns 0.
int32_t FormulaMatrix::setNumberInto(double x, const Cell& c) {
  if (!unsetCell(c)) return 0;
  store(x, c);
  return isNA(x) ? 0 : 1;
}

int32_t FormulaMatrix::addFormula(const vstring& text, const Cell& c, int32_t priority, int32_t offset) {
  if (threadErrorPending() || !valid(c)) return 0;
  // Works on a copy because the text is const; quoted parts keep their case.
  vstring upper(text);
  upper.upperCaseOutsideQuotes();
  // A text that is refused returns before anything is pushed, which keeps the vectors as long as
  // the formula list.
  if (!formulas_->addText(upper, RPNEquationList::kAllowNoEquals)) return 0;
  // The new formula is the last one, and the three pushes land at the same index k, which becomes
  // the cell's kind.
  const int32_t k = formulas_->count() - 1;
  // Records the general index even for a symmetric cell, because evaluatePass decodes it that way.
  // In a 3 x 3 matrix, symmetric cell (2, 1) has its kind at 4 but records 5 here.
  formulaCell_.push_back(c.i + c.j * rows_);
  formulaPriority_.push_back(priority);
  formulaOffset_.push_back(offset);
  cellKinds_[static_cast<size_t>(c.kindIndex)] = k;
  return 1;
}

int32_t FormulaMatrix::addFormulaUnset(const MathExprHandle& h, const Cell& c, int32_t priority,
                                       int32_t offset) {
  if (h.isNull() || !unsetCell(c)) return 0;
  return addFormula(h.toText(true), c, priority, offset);
}

int32_t FormulaMatrix::setFromNumberText(const vstring& text, const Cell& c) {
  if (threadErrorPending()) return 0;
  return setNumberInto(evaluateNumber(text), c);
}

// Sorts the expression into number or formula. Plain numbers and priority 2 expressions are
// evaluated at once and stored as numbers, priority 0 leaves the cell unset, and any other
// priority makes a compiled formula. Formulas of priority 2 therefore enter the list only through
// the addFormulaCell methods, whose caller names the priority.
int32_t FormulaMatrix::setFromFormula(const MathExprHandle& h, const Cell& c, int32_t offset) {
  if (h.isNull() || !unsetCell(c)) return 0;
  if (h.isNumber()) return setNumberInto(h.asNumber(), c);
  const int32_t p = mathexpr_get_priority(h.handle());
  if (threadErrorPending()) return 0;
  if (p == 2) {
    vstring text(h.toText(true));
    text.upperCaseOutsideQuotes();
    return setNumberInto(evaluateNumber(text), c);
  }
  if (p == 0) return setNumberInto(NA, c);
  return addFormula(h.toText(true), c, p, offset);
}

int32_t FormulaMatrix::setFromText(const vstring& text, const Cell& c, MathSymTable table, int32_t offset) {
  // Tested before the text is looked at, so even an empty text raises the error on a cell that is
  // already set.
  if (!unsetCell(c)) return 0;
  vstring trimmed(text);
  trimInPlace(trimmed);
  // Blank text counts as NA: the cell stays unset and the result is 0, without an error.
  if (trimmed.isEmpty()) return setNumberInto(NA, c);
  MathExprHandle h = MathExprHandle::create(table, trimmed.text());
  return setFromFormula(h, c, offset);
}

// The counterpart of setNumberInto: here the cell must already hold a number or a formula, and an
// unset one raises the error. NA as x turns the cell back to unset.
int32_t FormulaMatrix::replaceNumber(double x, const Cell& c) {
  if (threadErrorPending() || !valid(c)) return 0;
  const int32_t kind = cellKinds_[static_cast<size_t>(c.kindIndex)];
  if (kind == kUnset) {
    threadErrorSet(errorcode::kInvalidOrDuplicate);
    return 0;
  }
  if (kind >= 0) {
    // The last formula takes the removed one's number.
    const int32_t last = formulas_->count() - 1;
    // Swapping with the last formula keeps the numbers dense, so no other formula has to move.
    // With 4 formulas and kind 1 removed, formula 3 becomes formula 1 and the list shrinks to 3.
    if (kind != last) {
      formulas_->exchange(kind, last);
      std::swap(formulaCell_[static_cast<size_t>(kind)], formulaCell_[static_cast<size_t>(last)]);
      std::swap(formulaPriority_[static_cast<size_t>(kind)], formulaPriority_[static_cast<size_t>(last)]);
      std::swap(formulaOffset_[static_cast<size_t>(kind)], formulaOffset_[static_cast<size_t>(last)]);
      // The moved formula's cell must follow to its new number. For a moment two cells carry the
      // same kind, until store below gives the replaced cell its own marker.
      for (int32_t& k : cellKinds_) {
        if (k == last) k = kind;
      }
    }
    formulas_->dropLast();
    formulaCell_.pop_back();
    formulaPriority_.pop_back();
    formulaOffset_.pop_back();
  }
  store(x, c);
  return isNA(x) ? 0 : 1;
}

// A number ranks as 2, like a constant formula, and an unset or invalid cell as 0, so callers can
// test cells without looking at their kind.
int32_t FormulaMatrix::priorityOf(const Cell& c) const {
  if (threadErrorPending() || !valid(c)) return 0;
  const int32_t kind = cellKinds_[static_cast<size_t>(c.kindIndex)];
  if (kind == kUnset) return 0;
  if (kind == kNumber) return 2;
  return formulaPriority_[static_cast<size_t>(kind)];
}

// A number or unset cell gives its formatted value, which for an unset cell may be one written
// through cellAddress. The result is a temporary string; callers here copy it before they ask for
// further texts.
vstring& FormulaMatrix::textOf(const Cell& c) const {
  if (threadErrorPending() || !valid(c)) return emptyTemp();
  const int32_t kind = cellKinds_[static_cast<size_t>(c.kindIndex)];
  if (kind >= 0) return nextTempString().assign(vstring(formulas_->at(kind)->compiledText().data()));
  return nextTempString().assign(vstring(formatNumber(*values_->elementAt(c.i, c.j), 0.0f, 0)));
}

// Modes: 0 every formula at its offset, 1 at t + offset (constant ones
// skipped, the once ones after the first observation), 2 the once ones only.
int32_t FormulaMatrix::evaluatePass(int32_t mode, int32_t t, bool symmetricForm) {
  if (threadErrorPending()) return 0;
  int32_t evaluated = 0;
  for (int32_t k = 0; k < formulas_->count(); ++k) {
    const int32_t p = formulaPriority_[static_cast<size_t>(k)];
    if (mode == 2 && p != 3) continue;
    // At t = 0 priority 3 formulas still run and priority 2 ones do not; at t = 5 both are passed
    // over and their cells keep the values they already have.
    if (mode == 1 && (p == 2 || (p == 3 && t > 0))) continue;
    RPNequation* e = formulas_->at(k);
    e->bindData(false);
    // With t = 5 and offset -1 mode 1 evaluates at 4; the other modes ignore t and use -1 itself.
    const int32_t at = (mode == 1 ? t : 0) + formulaOffset_[static_cast<size_t>(k)];
    const double v = e->evaluateAt(at);
    const int32_t cell = formulaCell_[static_cast<size_t>(k)];
    // Undoes the general index: with 3 rows, 5 gives (2, 1). A listed formula implies that rows_
    // is not 0.
    const int32_t i = cell % rows_;
    const int32_t j = cell / rows_;
    *values_->elementAt(i, j) = v;
    // The range test keeps the mirrored position inside a matrix that is not square.
    if (symmetricForm && i != j && j < rows_ && i < columns_) *values_->elementAt(j, i) = v;
    ++evaluated;
  }
  // Errors raised by the formulas do not reach the caller. The result says that at least one
  // formula was run, not that its value is usable.
  threadErrorClear();
  return evaluated > 0 ? 1 : 0;
}

int32_t FormulaMatrix::evaluateAll() { return evaluatePass(0, 0, false); }
int32_t FormulaMatrix::evaluateAtObservation(int32_t t) { return evaluatePass(1, t, false); }
int32_t FormulaMatrix::evaluateAllSymmetric() { return evaluatePass(0, 0, true); }
int32_t FormulaMatrix::evaluateAtObservationSymmetric(int32_t t) { return evaluatePass(1, t, true); }
int32_t FormulaMatrix::evaluateOnceFormulas() { return evaluatePass(2, 0, false); }

void FormulaMatrix::storeNumber(double x, int32_t i, int32_t j) { store(x, general(i, j)); }
int32_t FormulaMatrix::setCellNumber(double x, int32_t i, int32_t j) {
  return setNumberInto(x, general(i, j));
}
int32_t FormulaMatrix::setCellFromNumberText(const vstring& text, int32_t i, int32_t j) {
  return setFromNumberText(text, general(i, j));
}
int32_t FormulaMatrix::addFormulaCell(const MathExprHandle& h, int32_t i, int32_t j, int32_t priority,
                                      int32_t offset) {
  return addFormulaUnset(h, general(i, j), priority, offset);
}
int32_t FormulaMatrix::setCellFromFormula(const MathExprHandle& h, int32_t i, int32_t j, int32_t offset) {
  return setFromFormula(h, general(i, j), offset);
}
int32_t FormulaMatrix::setCellFromText(const vstring& text, int32_t i, int32_t j, MathSymTable table,
                                       int32_t offset) {
  return setFromText(text, general(i, j), table, offset);
}
int32_t FormulaMatrix::replaceCellNumber(double x, int32_t i, int32_t j) {
  return replaceNumber(x, general(i, j));
}
// Chooses the path by the cell's present kind, so neither the error for a set cell nor the one for
// an unset cell arises.
int32_t FormulaMatrix::setNumber(double x, int32_t i, int32_t j) {
  return cellKind(i, j) == kUnset ? setCellNumber(x, i, j) : replaceCellNumber(x, i, j);
}
// With NA the cells stay unset, but their values are written again, which wipes anything put there
// through cellAddress.
void FormulaMatrix::fillUnsetCells(double x) {
  for (int32_t j = 0; j < columns_; ++j) {
    for (int32_t i = 0; i < rows_; ++i) {
      if (cellKind(i, j) == kUnset) store(x, general(i, j));
    }
  }
}
// Numbers, unset cells and positions outside the matrix have no offset of their own and give 0.
int32_t FormulaMatrix::offsetAt(int32_t i, int32_t j) const {
  const int32_t kind = cellKind(i, j);
  return kind >= 0 && !threadErrorPending() ? formulaOffset_[static_cast<size_t>(kind)] : 0;
}
int32_t FormulaMatrix::cellPriority(int32_t i, int32_t j) const { return priorityOf(general(i, j)); }
vstring& FormulaMatrix::cellText(int32_t i, int32_t j) const { return textOf(general(i, j)); }

void FormulaMatrix::storeNumberSymmetric(double x, int32_t i, int32_t j) { store(x, symmetric(i, j)); }
int32_t FormulaMatrix::setCellNumberSymmetric(double x, int32_t i, int32_t j) {
  return setNumberInto(x, symmetric(i, j));
}
int32_t FormulaMatrix::setCellFromNumberTextSymmetric(const vstring& text, int32_t i, int32_t j) {
  return setFromNumberText(text, symmetric(i, j));
}
int32_t FormulaMatrix::addFormulaCellSymmetric(const MathExprHandle& h, int32_t i, int32_t j,
                                               int32_t priority, int32_t offset) {
  return addFormulaUnset(h, symmetric(i, j), priority, offset);
}
int32_t FormulaMatrix::setCellFromFormulaSymmetric(const MathExprHandle& h, int32_t i, int32_t j,
                                                   int32_t offset) {
  return setFromFormula(h, symmetric(i, j), offset);
}
// Addresses the symmetric form, like the methods with Symmetric in their names.
int32_t FormulaMatrix::setCellFromTextIndexed(const vstring& text, int32_t i, int32_t j, MathSymTable table,
                                              int32_t offset) {
  return setFromText(text, symmetric(i, j), table, offset);
}
int32_t FormulaMatrix::replaceCellNumberSymmetric(double x, int32_t i, int32_t j) {
  return replaceNumber(x, symmetric(i, j));
}
int32_t FormulaMatrix::setNumberSymmetric(double x, int32_t i, int32_t j) {
  return cellKindSymmetric(i, j) == kUnset ? setCellNumberSymmetric(x, i, j)
                                           : replaceCellNumberSymmetric(x, i, j);
}
void FormulaMatrix::fillUnsetCellsSymmetric(double x) {
  for (int32_t j = 0; j < columns_; ++j) {
    // Starting at the diagonal visits each pair once; store fills the mirrored value.
    for (int32_t i = j; i < rows_; ++i) {
      if (cellKindSymmetric(i, j) == kUnset) store(x, symmetric(i, j));
    }
  }
}
int32_t FormulaMatrix::offsetAtSymmetric(int32_t i, int32_t j) const {
  const int32_t kind = cellKindSymmetric(i, j);
  return kind >= 0 && !threadErrorPending() ? formulaOffset_[static_cast<size_t>(kind)] : 0;
}
vstring& FormulaMatrix::cellTextSymmetric(int32_t i, int32_t j) const { return textOf(symmetric(i, j)); }

void FormulaMatrix::storeNumberAt(double x, int32_t k) { store(x, linear(k)); }
int32_t FormulaMatrix::setCellNumberAt(double x, int32_t k) { return setNumberInto(x, linear(k)); }
int32_t FormulaMatrix::setCellFromNumberTextAt(const vstring& text, int32_t k) {
  return setFromNumberText(text, linear(k));
}
int32_t FormulaMatrix::addFormulaCellAt(const MathExprHandle& h, int32_t k, int32_t priority,
                                        int32_t offset) {
  return addFormulaUnset(h, linear(k), priority, offset);
}
int32_t FormulaMatrix::setCellFromFormulaAt(const MathExprHandle& h, int32_t k, int32_t offset) {
  return setFromFormula(h, linear(k), offset);
}
int32_t FormulaMatrix::setCellFromTextAt(const vstring& text, int32_t k, MathSymTable table, int32_t offset) {
  return setFromText(text, linear(k), table, offset);
}
int32_t FormulaMatrix::replaceCellNumberAt(double x, int32_t k) { return replaceNumber(x, linear(k)); }
int32_t FormulaMatrix::setNumberAt(double x, int32_t k) {
  const Cell c = linear(k);
  // The check comes first because k indexes cellKinds_ directly below; in the linear form k is the
  // kind index itself.
  if (!valid(c)) return 0;
  return cellKinds_[static_cast<size_t>(k)] == kUnset ? setNumberInto(x, c) : replaceNumber(x, c);
}
void FormulaMatrix::fillUnsetCellsAt(double x) { fillUnsetCells(x); }
int32_t FormulaMatrix::cellPriorityAt(int32_t k) const { return priorityOf(linear(k)); }
vstring& FormulaMatrix::cellTextAt(int32_t k) const { return textOf(linear(k)); }

// Scans the whole kind vector, which suits the general and linear forms. Packed symmetric kinds
// occupy n * (n + 1) / 2 of the n * n entries, 6 of 9 for n = 3, and the rest are read here too. A
// matrix without cells gives 1.
int32_t FormulaMatrix::allCellsSet() const {
  if (threadErrorPending()) return 0;
  for (const int32_t k : cellKinds_) {
    if (k == kUnset) return 0;
  }
  return 1;
}

int32_t FormulaMatrix::firstColumnSet() const {
  // The first rows_ kinds belong to column 0 in the general layout and, for a square matrix, in
  // the packed one. Without columns nothing is read and the result is 1.
  for (int32_t i = 0; i < rows_ && columns_ > 0; ++i) {
    if (cellKinds_[static_cast<size_t>(i)] == kUnset) return 0;
  }
  return 1;
}

// Direction 1 walks down column k, any other value walks along row k. A k outside the matrix gives
// 0, unless the line has no cells, which gives 1.
int32_t FormulaMatrix::lineSet(int32_t k, int32_t direction) const {
  if (threadErrorPending()) return 0;
  const int32_t n = direction == 1 ? rows_ : columns_;
  for (int32_t m = 0; m < n; ++m) {
    if ((direction == 1 ? cellKind(m, k) : cellKind(k, m)) == kUnset) return 0;
  }
  return 1;
}

int32_t FormulaMatrix::hasPriorityOneFormula() const {
  if (threadErrorPending()) return 0;
  for (const int32_t p : formulaPriority_) {
    if (p == 1) return 1;
  }
  return 0;
}

// Looks at the formulas alone: numbers and unset cells have no say, and a matrix without formulas
// gives 1.
int32_t FormulaMatrix::allFormulasConstant() const {
  if (threadErrorPending()) return 0;
  for (const int32_t p : formulaPriority_) {
    if (p != 2) return 0;
  }
  return 1;
}

// Accepts the once formulas (3) beside the constant ones (2): priorities {2, 3} give 1 here but 0
// in allFormulasConstant.
int32_t FormulaMatrix::isObservationInvariant() const {
  if (threadErrorPending()) return 0;
  for (const int32_t p : formulaPriority_) {
    if (p != 2 && p != 3) return 0;
  }
  return 1;
}

// Goes by cells, not formulas, so a listed cell that is unset or out of range has priority 0 and
// makes the answer 0. Numbers pass as 2, and an empty list gives 1.
int32_t FormulaMatrix::listedCellsInvariant(std::span<const int32_t> cells) const {
  if (threadErrorPending()) return 0;
  for (const int32_t k : cells) {
    const int32_t p = cellPriorityAt(k);
    if (p != 2 && p != 3) return 0;
  }
  return 1;
}

void FormulaMatrix::symbolicWalk(FormulaMatrix& target, const MathExprHandle& variables, MathSymTable table,
                                 bool layout, bool linearCoefficients) const {
  if (threadErrorPending()) return;
  // Clears the contents but keeps the shape, so the caller must size target beforehand: a row for
  // each cell of this matrix and a column for each variable, plus one for the remainder in the
  // linear case. It must be a different matrix, as its contents are lost before this one is read.
  target.resetFilled(NA);
  for (int32_t i = 0; i < rows_ && !threadErrorPending(); ++i) {
    for (int32_t j = 0; j < columns_ && !threadErrorPending(); ++j) {
      // The target row of an unset cell stays unset.
      if (cellKind(i, j) == kUnset) continue;
      const vstring text(cellText(i, j));
      MathExprHandle cell = MathExprHandle::create(table, text.text());
      if (cell.isNull()) continue;
      // The first nonlinear cell ends the walk with the error pending; rows built up to then
      // remain in target.
      if (linearCoefficients && !cell.isLinearIn(variables)) {
        threadErrorSetWithTexts(errorcode::kNonlinear, vstring("Specification "), vstring());
        return;
      }
      MathExprHandle list =
          linearCoefficients ? cell.linearCoefficients(variables) : cell.derivative(variables);
      // In a 2 x 3 matrix, cell (0, 1) goes to row 0 + 1 * 2 = 2 with the layout flag and to row 1
      // + 0 * 3 = 1 without it.
      const int32_t r = layout ? i + j * rows_ : j + i * columns_;
      int32_t m = 0;
      // The m-th entry of the list fills column m. Entries beyond target's last column are
      // dropped, and each new formula gets offset 0, not the offset of its source cell.
      for (MathExprHandle child = list.firstChild();
           !child.isNull() && !child.isVoid() && m < target.columns_; ++m) {
        (void)target.setCellFromFormula(child, r, m, 0);
        // nextChild moves child on to the following entry and ends the loop when there is none.
        if (threadErrorPending() || !child.nextChild()) break;
      }
    }
  }
  target.fillUnsetCells(NA);
}

void FormulaMatrix::product(const FormulaMatrix& right, FormulaMatrix& target, MathSymTable table,
                            bool transposeLeft, bool transposeRight, bool symmetricLeft) const {
  if (threadErrorPending()) return;
  const int32_t outRows = transposeLeft ? columns_ : rows_;
  const int32_t inner = transposeLeft ? rows_ : columns_;
  const int32_t outColumns = transposeRight ? right.rows_ : right.columns_;
  // Operands that do not fit return without an error and before the reset, so target keeps its old
  // contents. A 2 x 3 matrix times a 3 x 4 one has inner size 3 and gives 2 x 4.
  if ((transposeRight ? right.columns_ : right.rows_) != inner) return;
  // This empties target before the operands are read, so it must be neither of them.
  target.reset(outRows, outColumns);
  auto leftText = [&](int32_t i, int32_t k) -> std::string {
    const int32_t r = transposeLeft ? k : i;
    const int32_t c = transposeLeft ? i : k;
    return std::string((symmetricLeft ? cellTextSymmetric(r, c) : cellText(r, c)).view());
  };
  for (int32_t i = 0; i < outRows && !threadErrorPending(); ++i) {
    for (int32_t j = 0; j < outColumns && !threadErrorPending(); ++j) {
      // The leading 0 keeps the text a complete expression when every term is skipped, and the
      // cell then becomes the number 0.
      std::string sum = "0";
      for (int32_t k = 0; k < inner; ++k) {
        const std::string a = leftText(i, k);
        const std::string b((transposeRight ? right.cellText(j, k) : right.cellText(k, j)).view());
        // A factor whose text is exactly 0 removes the term whatever the other factor is, even an
        // unset cell.
        if (a == "0" || b == "0") continue;
        // The parentheses keep a sum whole: x+1 times y gives +(x+1)*(y).
        const std::string term = "+(" + a + ")*(" + b + ")";
        MathExprHandle h = MathExprHandle::create(table, term.c_str());
        sum += std::string(h.toText(false).view());
      }
      MathExprHandle h = MathExprHandle::create(table, sum.c_str());
      if (h.isNull()) continue;
      // Evaluating before the text is taken gives the simplified form that is stored.
      mathexpr_evaluate(h.handle(), 3);
      const vstring simplified(h.toText(false));
      // Row i of the result comes from column i of this matrix when the left side is transposed,
      // so the offset is read from that column's first cell.
      const int32_t offset = transposeLeft ? offsetAt(0, i) : offsetAt(i, 0);
      (void)target.setCellFromText(simplified, i, j, table, offset);
    }
  }
}

void FormulaMatrix::productInto(const FormulaMatrix& right, FormulaMatrix& target, MathSymTable table,
                                bool transposeLeft, bool transposeRight) const {
  product(right, target, table, transposeLeft, transposeRight, false);
}

// There is no flag for the left side because a symmetric matrix is its own transpose.
void FormulaMatrix::productSymmetricInto(const FormulaMatrix& right, FormulaMatrix& target,
                                         MathSymTable table, bool transposeRight) const {
  product(right, target, table, false, transposeRight, true);
}

void FormulaMatrix::sandwichInto(const FormulaMatrix& a, FormulaMatrix& target, MathSymTable table,
                                 bool transposeFlag) const {
  if (threadErrorPending()) return;
  // With this matrix 3 x 3 and a 3 x 2, n is 2: p is this x a (3 x 2) and q is a' x p (2 x 2).
  // With the flag, a is 2 x 3 and p is this x a', again 3 x 2.
  const int32_t n = transposeFlag ? a.rows_ : a.columns_;
  FormulaMatrix p(rows_, n, ownerTag_);
  productSymmetricInto(a, p, table, transposeFlag);
  FormulaMatrix q(n, n, ownerTag_);
  a.productInto(p, q, table, !transposeFlag, false);
  // Target is reset only now, after both products have been read.
  target.resetSquare(n);
  for (int32_t j = 0; j < n && !threadErrorPending(); ++j) {
    // The lower triangle is enough, as the symmetric setters serve both positions with one kind.
    // The copied formulas get offset 0, so row offsets set by the products are not carried over.
    for (int32_t i = j; i < n && !threadErrorPending(); ++i) {
      if (q.cellKind(i, j) == kUnset) continue;
      (void)target.setCellFromTextIndexed(vstring(q.cellText(i, j)), i, j, table, 0);
    }
  }
}

void FormulaMatrix::derivativeMatrix(FormulaMatrix& target, const MathExprHandle& variables,
                                     MathSymTable table, bool layout) const {
  symbolicWalk(target, variables, table, layout, false);
}

void FormulaMatrix::linearCoefficientMatrix(const MathExprHandle& variables, FormulaMatrix& target,
                                            MathSymTable table, bool layout) const {
  symbolicWalk(target, variables, table, layout, true);
}

vstring& FormulaMatrix::combinedSymbolText(int32_t filter, MathSymTable table, bool bareNames) const {
  // A pending error is set aside so the names can still be gathered, and
  // whatever the gathering raises gives way to it.
  ThreadErrorScope pending;
  std::string list;
  for (int32_t f = 0; f < formulas_->count(); ++f) {
    const std::string_view words = formulas_->at(f)->referencedObjectNames(filter, table, bareNames).view();
    size_t at = 0;
    while (at < words.size()) {
      // Without a further blank, find returns npos, which min cuts to the end of the text. Runs of
      // blanks give empty pieces, which the next test skips.
      const size_t end = std::min(words.find(' ', at), words.size());
      if (end > at) {
        list += list.empty() ? "{" : ",";
        list.append(words.substr(at, end - at));
      }
      at = end + 1;
    }
  }
  vstring& out = nextTempString();
  out.clear();
  // Without any name no list is parsed, and the result is the empty string.
  if (list.empty()) return out;
  list += "}";
  const MathExprHandle parsed = MathExprHandle::create(table, list.c_str());
  if (parsed.isNull() || parsed.isError()) return out;
  // Names shared by formulas are still repeated at this point: X Y from one and Y Z from the next
  // arrive as {X,Y,Y,Z}. The copy drops the second Y, and sorting makes the result independent of
  // the formula order.
  const MathExprHandle distinct = parsed.distinctCopy().sortTerms();
  command normalised(distinct.toText(false));
  normalised.normalizeCommaList();
  return out.assign(normalised);
}

}  // namespace tamrix
