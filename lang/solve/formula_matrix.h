#pragma once
// A matrix of formulas for analytic derivatives: every cell is unset, a
// number or a formula, the formulas kept as compiled expressions and
// evaluated observation by observation into the numeric matrix behind them.
// Estimators build Jacobians in one from symbolic derivatives. Cells are
// addressed in the general form (i, j), the symmetric form (one cell for
// (i, j) and (j, i), the lower triangle packed column by column) or the
// linear form (cell k). Every operation does nothing while an error is
// pending.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formulon/formulon.h"

namespace tamrix {

class Matrix;
class MathExprHandle;
class RPNEquationList;
class vstring;

// The class of a name for the symbolic-math library: 44 for a series (and
// the observation-dependent @-names), 43 for a coefficient (@COEF), the type
// code of any other object of the active page (a link's value kind), else
// the default; 199 while an error is pending.
int32_t classifySymbol(const char* name, int32_t defaultClass);
// The resolvers handed to MathSymbolTable::create.
int classifySymbolDefaultUnknown(const char* name);
int classifySymbolDefaultSeries(const char* name);
// How the text depends on the data (the library's priority, 0 to 5), or -1
// for none: while an error is pending, without an active page, or for "NA".
int32_t formulaPriority(const vstring& text, MathSymTable table);

class FormulaMatrix {
 public:
  static constexpr int32_t kUnset = -2;
  static constexpr int32_t kNumber = -1;

  FormulaMatrix(int32_t rows, int32_t columns, int32_t ownerTag);
  // 0 x 0, no formulas, the numeric part an empty Matrix (or Vector); the
  // shape comes later through reset.
  static std::unique_ptr<FormulaMatrix> constructEmptyMatrix(int32_t ownerTag);
  static std::unique_ptr<FormulaMatrix> constructEmptyVector(int32_t ownerTag);
  ~FormulaMatrix();
  FormulaMatrix(const FormulaMatrix&) = delete;
  FormulaMatrix& operator=(const FormulaMatrix&) = delete;

  // Shapes: every cell unset, the values NA, no formula.
  void reset(int32_t rows, int32_t columns);
  void resetSquare(int32_t n);
  void resetAsVector(int32_t n);
  // Keeps the shape; every cell the number x (unset for NA).
  void resetFilled(double x);
  // Transposes kinds, formula cells and values in place.
  void transpose();

  int32_t rows() const { return rows_; }
  int32_t columns() const { return columns_; }
  int32_t ownerTag() const { return ownerTag_; }
  const Matrix& values() const { return *values_; }
  double valueAt(int32_t i, int32_t j) const;
  int32_t cellKind(int32_t i, int32_t j) const;
  int32_t cellKindSymmetric(int32_t i, int32_t j) const;
  int32_t formulaCount() const;
  // The numeric value of cell (i, j), to be written without changing the
  // cell's kind (a cell left to numeric differences stays unset).
  double* cellAddress(int32_t i, int32_t j);
  const RPNEquationList& formulas() const { return *formulas_; }

  // General form.
  void storeNumber(double x, int32_t i, int32_t j);
  // An unset cell gets x; error 711 when the cell is set. 1 when x is not NA.
  int32_t setCellNumber(double x, int32_t i, int32_t j);
  int32_t setCellFromNumberText(const vstring& text, int32_t i, int32_t j);
  int32_t setCellFromFormula(const MathExprHandle& h, int32_t i, int32_t j, int32_t offset);
  // Compiles the text of h into a formula of an unset cell with the given
  // priority, whatever h is (error 711 when the cell is set).
  int32_t addFormulaCell(const MathExprHandle& h, int32_t i, int32_t j, int32_t priority, int32_t offset);
  int32_t setCellFromText(const vstring& text, int32_t i, int32_t j, MathSymTable table, int32_t offset);
  int32_t replaceCellNumber(double x, int32_t i, int32_t j);
  int32_t setNumber(double x, int32_t i, int32_t j);
  void fillUnsetCells(double x);
  int32_t offsetAt(int32_t i, int32_t j) const;
  int32_t cellPriority(int32_t i, int32_t j) const;
  vstring& cellText(int32_t i, int32_t j) const;

  // Symmetric form.
  void storeNumberSymmetric(double x, int32_t i, int32_t j);
  int32_t setCellNumberSymmetric(double x, int32_t i, int32_t j);
  int32_t setCellFromNumberTextSymmetric(const vstring& text, int32_t i, int32_t j);
  int32_t setCellFromFormulaSymmetric(const MathExprHandle& h, int32_t i, int32_t j, int32_t offset);
  int32_t addFormulaCellSymmetric(const MathExprHandle& h, int32_t i, int32_t j, int32_t priority,
                                  int32_t offset);
  int32_t setCellFromTextIndexed(const vstring& text, int32_t i, int32_t j, MathSymTable table,
                                 int32_t offset);
  int32_t replaceCellNumberSymmetric(double x, int32_t i, int32_t j);
  int32_t setNumberSymmetric(double x, int32_t i, int32_t j);
  void fillUnsetCellsSymmetric(double x);
  int32_t offsetAtSymmetric(int32_t i, int32_t j) const;
  vstring& cellTextSymmetric(int32_t i, int32_t j) const;

  // Linear form.
  void storeNumberAt(double x, int32_t k);
  int32_t setCellNumberAt(double x, int32_t k);
  int32_t setCellFromNumberTextAt(const vstring& text, int32_t k);
  int32_t setCellFromFormulaAt(const MathExprHandle& h, int32_t k, int32_t offset);
  int32_t addFormulaCellAt(const MathExprHandle& h, int32_t k, int32_t priority, int32_t offset);
  int32_t setCellFromTextAt(const vstring& text, int32_t k, MathSymTable table, int32_t offset);
  int32_t replaceCellNumberAt(double x, int32_t k);
  int32_t setNumberAt(double x, int32_t k);
  void fillUnsetCellsAt(double x);
  int32_t cellPriorityAt(int32_t k) const;
  vstring& cellTextAt(int32_t k) const;

  // Evaluation passes: each formula bound and evaluated at its offset (or t
  // + offset); a pending error is cleared afterwards. 1 when any formula
  // was evaluated.
  int32_t evaluateAll();
  int32_t evaluateAtObservation(int32_t t);
  int32_t evaluateAllSymmetric();
  int32_t evaluateAtObservationSymmetric(int32_t t);
  // The linear form shares the general form's cell order.
  int32_t evaluateAllAt() { return evaluateAll(); }
  int32_t evaluateAtObservationAt(int32_t t) { return evaluateAtObservation(t); }
  int32_t evaluateOnceFormulas();

  // Whole-matrix queries.
  int32_t allCellsSet() const;
  int32_t firstColumnSet() const;
  int32_t lineSet(int32_t k, int32_t direction) const;
  int32_t hasPriorityOneFormula() const;
  int32_t allFormulasConstant() const;
  int32_t isObservationInvariant() const;
  int32_t listedCellsInvariant(std::span<const int32_t> cells) const;

  // Symbolic builders. target's row for cell (i, j) is i + j * rows with the
  // layout flag, else j + i * columns; its column m is the derivative (or
  // linear coefficient) by variable m.
  void derivativeMatrix(FormulaMatrix& target, const MathExprHandle& variables, MathSymTable table,
                        bool layout) const;
  // Error 714 for a cell that is not linear in the variables. Column 0 of
  // a target row is the remainder, the columns after it the coefficients.
  void linearCoefficientMatrix(const MathExprHandle& variables, FormulaMatrix& target, MathSymTable table,
                               bool layout) const;
  // target = this x right (either operand transposed), cell by cell as the
  // simplified text of the sum of products; target takes the product's
  // shape and each row the offset of this matrix's first cell of the row.
  void productInto(const FormulaMatrix& right, FormulaMatrix& target, MathSymTable table, bool transposeLeft,
                   bool transposeRight) const;
  // The same with this matrix read in the symmetric form.
  void productSymmetricInto(const FormulaMatrix& right, FormulaMatrix& target, MathSymTable table,
                            bool transposeRight) const;
  // The symmetric target = A' x this x A (with the flag A x this x A'),
  // this matrix read in the symmetric form.
  void sandwichInto(const FormulaMatrix& a, FormulaMatrix& target, MathSymTable table,
                    bool transposeFlag) const;
  // The objects of type `filter` (0: any) that the formulas read, each once,
  // in canonical order and separated by blanks (bare names without a lag
  // with bareNames), parsed against table; a temporary string. Runs while
  // an error is pending, so that a failed build can still name its inputs.
  vstring& combinedSymbolText(int32_t filter, MathSymTable table, bool bareNames) const;

 private:
  FormulaMatrix(std::unique_ptr<Matrix> values, int32_t ownerTag);

  // A cell: where its kind and value are and the general index a formula
  // records.
  struct Cell {
    int32_t kindIndex = -1;
    int32_t i = 0;
    int32_t j = 0;
    bool symmetric = false;
  };
  Cell general(int32_t i, int32_t j) const;
  Cell symmetric(int32_t i, int32_t j) const;
  Cell linear(int32_t k) const;
  bool valid(const Cell& c) const;
  // Whether c is an unset cell; error 711 for a set one.
  bool unsetCell(const Cell& c) const;

  void resetShape(int32_t rows, int32_t columns);
  void store(double x, const Cell& c);
  int32_t setNumberInto(double x, const Cell& c);
  int32_t setFromFormula(const MathExprHandle& h, const Cell& c, int32_t offset);
  int32_t setFromText(const vstring& text, const Cell& c, MathSymTable table, int32_t offset);
  int32_t addFormula(const vstring& text, const Cell& c, int32_t priority, int32_t offset);
  int32_t addFormulaUnset(const MathExprHandle& h, const Cell& c, int32_t priority, int32_t offset);
  int32_t setFromNumberText(const vstring& text, const Cell& c);
  int32_t replaceNumber(double x, const Cell& c);
  int32_t priorityOf(const Cell& c) const;
  vstring& textOf(const Cell& c) const;
  int32_t evaluatePass(int32_t mode, int32_t t, bool symmetricForm);
  void product(const FormulaMatrix& right, FormulaMatrix& target, MathSymTable table, bool transposeLeft,
               bool transposeRight, bool symmetricLeft) const;
  void symbolicWalk(FormulaMatrix& target, const MathExprHandle& variables, MathSymTable table, bool layout,
                    bool linearCoefficients) const;

  int32_t ownerTag_;
  std::unique_ptr<Matrix> values_;
  std::vector<int32_t> cellKinds_;
  std::unique_ptr<RPNEquationList> formulas_;
  std::vector<int32_t> formulaCell_;
  std::vector<int32_t> formulaPriority_;
  std::vector<int32_t> formulaOffset_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
};

}  // namespace tamrix
