// Formula matrices: cells set once (error 711), numbers and constant texts
// stored as numbers, formulas removed by replacement with the last one
// moved into the gap, evaluation passes by priority against direct
// evaluation, the symmetric and linear forms, and Jacobians and linear
// coefficients against SymPy's (data/make_formula_derivatives.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::TestPage;

class FormulaMatrixTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* name : {"X", "Y"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < 10; ++t) s->elements()[t] = name[0] == 'X' ? 1.0 + 0.3 * t : 0.9 + 0.4 * t;
    }
    auto* c = dynamic_cast<coefficient*>(page_->coefficients());
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 0.5;
    c->elements()[1] = -1.25;
    table_ = MathSymbolTable::create(classifySymbolDefaultSeries, true);
  }

  // The text compiled and evaluated on its own at t.
  static double direct(const char* text, int32_t t) {
    RPNequation e;
    EXPECT_TRUE(compileExpression(e, vstring(text), 0));
    e.bindData(false);
    return e.evaluateAt(t);
  }

  int32_t setText(FormulaMatrix& m, const char* text, int32_t i, int32_t j) {
    return m.setCellFromText(vstring(text), i, j, table_.handle(), 0);
  }

  TestPage page_{testing::undatedOf(10)};
  MathSymbolTable table_;
};

TEST_F(FormulaMatrixTest, ACellIsSetOnceAndNAStaysUnset) {
  FormulaMatrix m(3, 4, 7);
  EXPECT_EQ(m.ownerTag(), 7);
  EXPECT_EQ(m.setCellNumber(1.5, 2, 3), 1);
  EXPECT_EQ(m.setCellNumber(2.5, 2, 3), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
  threadErrorClear();
  EXPECT_EQ(m.valueAt(2, 3), 1.5);
  EXPECT_EQ(setText(m, "x", 2, 3), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
  threadErrorClear();

  EXPECT_EQ(m.setCellNumber(NA, 0, 0), 0);
  EXPECT_EQ(m.cellKind(0, 0), FormulaMatrix::kUnset);
  EXPECT_EQ(m.allCellsSet(), 0);
  EXPECT_EQ(m.firstColumnSet(), 0);
  m.fillUnsetCells(0.0);
  EXPECT_EQ(m.allCellsSet(), 1);
  EXPECT_EQ(m.lineSet(3, 1), 1);
  EXPECT_EQ(m.cellPriority(1, 1), 2);
}

TEST_F(FormulaMatrixTest, EmptyMatrixAndVectorDifferOnlyInTheNumericPart) {
  for (const bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector" : "matrix");
    auto m = vector ? FormulaMatrix::constructEmptyVector(9) : FormulaMatrix::constructEmptyMatrix(9);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ownerTag(), 9);
    EXPECT_EQ(m->rows(), 0);
    EXPECT_EQ(m->columns(), 0);
    EXPECT_EQ(m->formulaCount(), 0);
    EXPECT_EQ(m->values().typeCode(), vector ? Vector().typeCode() : Matrix().typeCode());
    EXPECT_EQ(m->values().rowCount(), 0);
    // Once shaped it takes numbers and formulas like any other.
    m->resetAsVector(2);
    EXPECT_EQ(m->setCellNumber(4.0, 0, 0), 1);
    EXPECT_EQ(setText(*m, "x*c(1)", 1, 0), 1);
    EXPECT_EQ(m->formulaCount(), 1);
    EXPECT_EQ(m->evaluateAtObservation(2), 1);
    EXPECT_DOUBLE_EQ(m->valueAt(1, 0), (1.0 + 0.3 * 2) * 0.5);
    EXPECT_EQ(m->valueAt(0, 0), 4.0);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(FormulaMatrixTest, TextsBecomeNumbersOrFormulasByPriority) {
  FormulaMatrix m(2, 2, 0);
  EXPECT_EQ(setText(m, "2*3", 0, 0), 1);
  EXPECT_EQ(m.cellKind(0, 0), FormulaMatrix::kNumber);
  EXPECT_EQ(m.cellText(0, 0).view(), "6");
  EXPECT_EQ(setText(m, "c(1) * 2", 1, 0), 1);
  EXPECT_EQ(m.cellPriority(1, 0), 3);
  EXPECT_EQ(setText(m, "log(x) * c(2)", 0, 1), 1);
  EXPECT_GE(m.cellPriority(0, 1), 4);
  EXPECT_EQ(setText(m, "", 1, 1), 0);
  EXPECT_EQ(m.cellKind(1, 1), FormulaMatrix::kUnset);
  EXPECT_EQ(m.formulaCount(), 2);
  EXPECT_EQ(m.isObservationInvariant(), 0);
  EXPECT_EQ(m.allFormulasConstant(), 0);

  // Priority 3 only at the first observation; the others every time.
  EXPECT_EQ(m.evaluateAtObservation(0), 1);
  EXPECT_DOUBLE_EQ(m.valueAt(1, 0), 1.0);
  EXPECT_EQ(m.valueAt(0, 1), direct("log(x) * c(2)", 0));
  auto* c = dynamic_cast<coefficient*>(page_->coefficients());
  c->elements()[0] = 4.0;
  EXPECT_EQ(m.evaluateAtObservation(5), 1);
  EXPECT_DOUBLE_EQ(m.valueAt(1, 0), 1.0) << "priority 3 is not evaluated after the first observation";
  EXPECT_EQ(m.valueAt(0, 1), direct("log(x) * c(2)", 5));
  EXPECT_EQ(m.evaluateOnceFormulas(), 1);
  EXPECT_DOUBLE_EQ(m.valueAt(1, 0), 8.0);
}

TEST_F(FormulaMatrixTest, ReplacingAFormulaMovesTheLastIntoItsPlace) {
  FormulaMatrix m(3, 1, 0);
  ASSERT_EQ(setText(m, "x + 1", 0, 0), 1);
  ASSERT_EQ(setText(m, "x + 2", 1, 0), 1);
  ASSERT_EQ(setText(m, "x + 3", 2, 0), 1);
  EXPECT_EQ(m.replaceCellNumber(9.0, 0, 0), 1);
  EXPECT_EQ(m.formulaCount(), 2);
  EXPECT_EQ(m.cellKind(2, 0), 0);
  EXPECT_EQ(m.cellText(0, 0).view(), "9");
  EXPECT_EQ(m.cellText(1, 0).view(), "X + 2");
  EXPECT_EQ(m.cellText(2, 0).view(), "X + 3");
  EXPECT_EQ(m.evaluateAtObservation(2), 1);
  EXPECT_EQ(m.valueAt(1, 0), direct("x + 2", 2));
  EXPECT_EQ(m.valueAt(2, 0), direct("x + 3", 2));
  EXPECT_EQ(m.replaceCellNumber(1.0, 0, 0), 1);  // a number cell is replaced too
  FormulaMatrix empty(1, 1, 0);
  EXPECT_EQ(empty.replaceCellNumber(1.0, 0, 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
}

TEST_F(FormulaMatrixTest, SymmetricAndLinearFormsShareTheirCells) {
  FormulaMatrix m(3, 3, 0);
  ASSERT_EQ(m.setCellFromTextIndexed(vstring("x * y"), 0, 2, table_.handle(), 1), 1);
  EXPECT_EQ(m.cellKindSymmetric(2, 0), 0);
  EXPECT_EQ(m.offsetAtSymmetric(2, 0), 1);
  EXPECT_EQ(m.setCellNumberSymmetric(3.0, 2, 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
  threadErrorClear();
  m.fillUnsetCellsSymmetric(0.0);
  EXPECT_EQ(m.evaluateAtObservationSymmetric(3), 1);
  EXPECT_EQ(m.valueAt(2, 0), direct("x * y", 4));
  EXPECT_EQ(m.valueAt(0, 2), m.valueAt(2, 0));

  FormulaMatrix v(1, 1, 0);
  v.resetAsVector(4);
  EXPECT_EQ(v.setCellFromTextAt(vstring("y"), 3, table_.handle(), 0), 1);
  EXPECT_EQ(v.setNumberAt(2.0, 1), 1);
  EXPECT_EQ(v.cellPriorityAt(1), 2);
  EXPECT_GE(v.cellPriorityAt(3), 4);
  const int32_t invariant[] = {0, 1};
  const int32_t varying[] = {1, 3};
  EXPECT_EQ(v.listedCellsInvariant(invariant), 0) << "cell 0 is unset";
  EXPECT_EQ(v.listedCellsInvariant(varying), 0);
  EXPECT_EQ(v.listedCellsInvariant(std::span<const int32_t>(invariant + 1, 1)), 1);
  EXPECT_EQ(v.evaluateAll(), 1);
  EXPECT_EQ(v.valueAt(3, 0), direct("y", 0));
}

// Added formulas keep the priority they are given, even where the setting
// operations would store a number, and refuse a set cell; number texts set
// both halves of a symmetric pair.
TEST_F(FormulaMatrixTest, AddedFormulasAndNumberTextsInEveryForm) {
  const MathExprHandle constant = MathExprHandle::create(table_.handle(), "2*3");
  const MathExprHandle varying = MathExprHandle::create(table_.handle(), "x*c(1)");
  FormulaMatrix m(3, 3, 0);
  EXPECT_EQ(m.addFormulaCell(constant, 1, 0, 4, 2), 1);
  EXPECT_EQ(m.cellKind(1, 0), 0) << "a formula, not the number 6";
  EXPECT_EQ(m.cellPriority(1, 0), 4);
  EXPECT_EQ(m.offsetAt(1, 0), 2);
  EXPECT_EQ(m.addFormulaCellAt(varying, 5, 5, 0), 1);
  EXPECT_EQ(m.cellKind(2, 1), 1);
  EXPECT_EQ(m.setCellFromNumberTextAt(vstring("-2"), 8), 1);
  EXPECT_EQ(m.valueAt(2, 2), -2.0);
  EXPECT_EQ(m.addFormulaCellAt(varying, 1, 5, 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
  threadErrorClear();
  EXPECT_EQ(m.evaluateAtObservationAt(3), 1);
  EXPECT_DOUBLE_EQ(m.valueAt(1, 0), 6.0);
  EXPECT_EQ(m.valueAt(2, 1), direct("x*c(1)", 3));
  EXPECT_EQ(m.evaluateAllAt(), 1);
  EXPECT_EQ(m.valueAt(2, 1), direct("x*c(1)", 0));

  FormulaMatrix s(3, 3, 0);
  EXPECT_EQ(s.setCellFromNumberTextSymmetric(vstring("1.5"), 1, 2), 1);
  EXPECT_EQ(s.valueAt(1, 2), 1.5);
  EXPECT_EQ(s.valueAt(2, 1), 1.5);
  EXPECT_EQ(s.addFormulaCellSymmetric(varying, 0, 2, 5, 1), 1);
  EXPECT_EQ(s.cellKindSymmetric(2, 0), 0);
  EXPECT_EQ(s.addFormulaCellSymmetric(varying, 2, 1, 5, 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 711);
  threadErrorClear();
  EXPECT_EQ(s.evaluateAtObservationSymmetric(3), 1);
  EXPECT_EQ(s.valueAt(2, 0), direct("x*c(1)", 4));
  EXPECT_EQ(s.valueAt(0, 2), s.valueAt(2, 0));
}

TEST_F(FormulaMatrixTest, JacobianOfACoefficientTimesASeries) {
  FormulaMatrix m(1, 1, 0);
  ASSERT_EQ(setText(m, "c(1) * x", 0, 0), 1);
  FormulaMatrix jacobian(1, 2, 0);
  const MathExprHandle variables = MathExprHandle::create(table_, "{c(1), c(2)}");
  m.derivativeMatrix(jacobian, variables, table_.handle(), false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_GE(jacobian.cellKind(0, 0), 0);
  EXPECT_EQ(jacobian.cellText(0, 0).view(), "X");
  EXPECT_EQ(jacobian.cellKind(0, 1), FormulaMatrix::kNumber);
  EXPECT_EQ(jacobian.valueAt(0, 1), 0.0);
}

TEST_F(FormulaMatrixTest, DerivativesAndLinearCoefficientsMatchSymPy) {
  struct Reference {
    const char* text;
    int32_t variable;
    double value;
  };
  static const Reference kReferences[] = {
#include "data/formula_derivatives_reference.inc"
  };
  const int32_t n = static_cast<int32_t>(std::size(kReferences)) / 2;
  FormulaMatrix m(n, 1, 0);
  for (int32_t i = 0; i < n; ++i) ASSERT_EQ(setText(m, kReferences[2 * i].text, i, 0), 1);
  FormulaMatrix jacobian(n, 2, 0);
  const MathExprHandle variables = MathExprHandle::create(table_, "{c(1), c(2)}");
  m.derivativeMatrix(jacobian, variables, table_.handle(), true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  (void)jacobian.evaluateAtObservation(4);
  for (const Reference& r : kReferences) {
    SCOPED_TRACE(r.text);
    int32_t row = 0;
    while (kReferences[2 * row].text != std::string_view(r.text)) ++row;
    EXPECT_NEAR(jacobian.valueAt(row, r.variable), r.value, 1e-13 * std::max(1.0, std::fabs(r.value)));
  }

  // The first formula is linear in the coefficients: after the remainder
  // (column 0) its coefficients are its derivatives; the second is not.
  FormulaMatrix linear(1, 1, 0);
  ASSERT_EQ(setText(linear, kReferences[0].text, 0, 0), 1);
  FormulaMatrix coefficients(1, 3, 0);
  linear.linearCoefficientMatrix(variables, coefficients, table_.handle(), true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  (void)coefficients.evaluateAtObservation(4);
  EXPECT_EQ(coefficients.valueAt(0, 0), 0.0);
  EXPECT_NEAR(coefficients.valueAt(0, 1), kReferences[0].value, 1e-14);
  EXPECT_NEAR(coefficients.valueAt(0, 2), kReferences[1].value, 1e-14);
  FormulaMatrix nonlinear(1, 1, 0);
  ASSERT_EQ(setText(nonlinear, kReferences[2].text, 0, 0), 1);
  nonlinear.linearCoefficientMatrix(variables, coefficients, table_.handle(), true);
  EXPECT_EQ(currentThreadErrorCode(), 714);
}

// Products and the sandwich of 2 x 2 formula matrices, evaluated, against
// the products of their evaluated cells.
TEST_F(FormulaMatrixTest, ProductsAndSandwichMatchTheExpandedProducts) {
  const char* const leftTexts[2][2] = {{"x", "c(1)"}, {"2", "y * x"}};
  const char* const rightTexts[2][2] = {{"c(2)", "0"}, {"x - 1", "3"}};
  FormulaMatrix left(2, 2, 0);
  FormulaMatrix right(2, 2, 0);
  double l[2][2];
  double r[2][2];
  const int32_t t = 6;
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      ASSERT_EQ(setText(left, leftTexts[i][j], i, j), 1);
      ASSERT_TRUE(setText(right, rightTexts[i][j], i, j) == 1 || std::string(rightTexts[i][j]) == "0");
      l[i][j] = direct(leftTexts[i][j], t);
      r[i][j] = direct(rightTexts[i][j], t);
    }
  }
  for (const bool transposeLeft : {false, true}) {
    for (const bool transposeRight : {false, true}) {
      SCOPED_TRACE(std::to_string(transposeLeft) + std::to_string(transposeRight));
      FormulaMatrix product(1, 1, 0);
      left.productInto(right, product, table_.handle(), transposeLeft, transposeRight);
      ASSERT_EQ(currentThreadErrorCode(), 0);
      ASSERT_EQ(product.allCellsSet(), 1);
      // Cells of coefficients alone are evaluated at the first observation.
      (void)product.evaluateAtObservation(0);
      (void)product.evaluateAtObservation(t);
      for (int32_t i = 0; i < 2; ++i) {
        for (int32_t j = 0; j < 2; ++j) {
          double want = 0;
          for (int32_t k = 0; k < 2; ++k) {
            want += (transposeLeft ? l[k][i] : l[i][k]) * (transposeRight ? r[j][k] : r[k][j]);
          }
          EXPECT_NEAR(product.valueAt(i, j), want, 1e-12) << i << j << " " << product.cellText(i, j).view();
        }
      }
    }
  }

  // The symmetric middle: the lower triangle of s, read for both halves.
  FormulaMatrix middle(2, 2, 0);
  ASSERT_EQ(middle.setCellFromTextIndexed(vstring("x"), 0, 0, table_.handle(), 0), 1);
  ASSERT_EQ(middle.setCellFromTextIndexed(vstring("c(1) + y"), 1, 0, table_.handle(), 0), 1);
  ASSERT_EQ(middle.setCellFromTextIndexed(vstring("y * y"), 1, 1, table_.handle(), 0), 1);
  const double m[2][2] = {{direct("x", t), direct("c(1) + y", t)}, {direct("c(1) + y", t), direct("y * y", t)}};
  for (const bool flag : {false, true}) {
    FormulaMatrix sandwich(1, 1, 0);
    middle.sandwichInto(left, sandwich, table_.handle(), flag);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    (void)sandwich.evaluateAtObservationSymmetric(0);
    (void)sandwich.evaluateAtObservationSymmetric(t);
    for (int32_t i = 0; i < 2; ++i) {
      for (int32_t j = 0; j < 2; ++j) {
        double want = 0;
        for (int32_t a = 0; a < 2; ++a) {
          for (int32_t b = 0; b < 2; ++b) {
            // A' M A, or A M A' with the flag.
            want += (flag ? l[i][a] * m[a][b] * l[j][b] : l[a][i] * m[a][b] * l[b][j]);
          }
        }
        EXPECT_NEAR(sandwich.valueAt(i, j), want, 1e-10 * std::max(1.0, std::fabs(want))) << flag << i << j;
      }
    }
  }

  // Transposing moves kinds, formulas and values together.
  FormulaMatrix wide(2, 3, 0);
  ASSERT_EQ(setText(wide, "x * 5", 1, 2), 1);
  ASSERT_EQ(wide.setCellNumber(4.0, 0, 1), 1);
  wide.transpose();
  EXPECT_EQ(wide.rows(), 3);
  EXPECT_EQ(wide.cellText(2, 1).view(), "X * 5");
  EXPECT_EQ(wide.valueAt(1, 0), 4.0);
  (void)wide.evaluateAll();
  EXPECT_EQ(wide.valueAt(2, 1), direct("x * 5", 0));
}

TEST_F(FormulaMatrixTest, SymbolClassesAndPriorities) {
  struct Case {
    const char* name;
    int32_t defaultClass;
    int32_t want;
  };
  const Case cases[] = {{"@coef", 199, 43}, {"@OBSNUM", 199, 44}, {"@trend", 199, 199},
                        {"x", 199, 44},     {"nosuch", 199, 199}, {"nosuch", 44, 44}};
  for (const Case& c : cases) EXPECT_EQ(classifySymbol(c.name, c.defaultClass), c.want) << c.name;
  EXPECT_EQ(formulaPriority(vstring("NA"), table_.handle()), -1);
  EXPECT_EQ(formulaPriority(vstring("2 + 3"), table_.handle()), 2);
  EXPECT_GE(formulaPriority(vstring("x * c(1)"), table_.handle()), 4);
  threadErrorSet(5);
  EXPECT_EQ(classifySymbol("x", 44), 199);
  EXPECT_EQ(formulaPriority(vstring("x"), table_.handle()), -1);
}

TEST_F(FormulaMatrixTest, CombinedSymbolsAreDistinctSortedAndSurviveAPendingError) {
  FormulaMatrix m(2, 2, 0);
  EXPECT_EQ(m.combinedSymbolText(0, table_.handle(), true).view(), "");
  ASSERT_EQ(setText(m, "y * c(1) + x", 0, 0), 1);
  ASSERT_EQ(setText(m, "x * y(-1)", 1, 0), 1);
  ASSERT_EQ(setText(m, "c(2) * y", 0, 1), 1);
  ASSERT_EQ(m.formulaCount(), 3);
  // Series only, lags cut off: each series once, whatever the formulas'
  // order, in the library's printed (lower-case) form.
  EXPECT_EQ(m.combinedSymbolText(typecode::kSeries, table_.handle(), true).view(), "x y");
  threadErrorSet(5);
  EXPECT_EQ(m.combinedSymbolText(typecode::kSeries, table_.handle(), true).view(), "x y");
  EXPECT_EQ(currentThreadErrorCode(), 5);
  threadErrorClear();
  // Kept as written, the lagged series is a symbol of its own.
  const std::string written(m.combinedSymbolText(typecode::kSeries, table_.handle(), false).view());
  EXPECT_NE(written.find("y(-1)"), std::string::npos) << written;
  EXPECT_EQ(written.find("c"), std::string::npos) << written;
}

}  // namespace
}  // namespace tamrix
