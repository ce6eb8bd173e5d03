/*
 * Evaluates restrictions on estimated coefficients, forms the Wald statistic from their values and
 * covariance, and lays the result out as a table. The equation view gathers what the calculation
 * needs: the restriction text, a dense covariance, and the estimates placed for a while in the
 * coefficient vectors. The calculation finishes every statistic before it builds a table, so a
 * failure yields null and no partial page. The view runs for equations once its routine has been
 * installed.
 */
#include "estimation/eqtests/wald_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "estimation/eqtests/coefficient_restrictions.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/estimate_blocks.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "lang/command/command_processor.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using blockformat::kFourDecimals, blockformat::kLeft, blockformat::kNineCharacters, blockformat::kNoDecimals,
    blockformat::kRight;

// x' A^-1 x for a small matrix A (n x n, row after row); false when A is
// singular: a pivot not above 1e-13 of its largest element.
bool quadraticFormOfInverse(const std::vector<double>& a, const std::vector<double>& x, int32_t n, double& out) {
  // The matrix arrives row after row and the solver is given it column after column, hence the
  // transpose.
  const std::vector<double> columns = denseTranspose(a, n, n);
  // The solver overwrites its right-hand side with the solution, so it works on a copy; x itself
  // is needed again for the product below.
  std::vector<double> b(x);
  // On failure `out` keeps the caller's value. On success b holds A^-1 x: with A = [4] and x =
  // [2], b is 0.5 and the form is 1.
  if (!solveSquare(columns.data(), n, b.data(), 1, 1e-13)) return false;
  out = 0.0;
  for (int32_t i = 0; i < n; ++i) out += x[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
  return true;
}

// The column comes before the row in these helpers, as in the table's own calls.
void putWaldText(DenseTable& table, int32_t c, int32_t r, const std::string& text, uint32_t justification) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(text.c_str()), justification);
}

void putWaldNumber(DenseTable& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, kRight);
}

// Moves the caller's row on past the line, so the next text goes directly below it.
void rule(DenseTable& table, int32_t& r) {
  table.isValidCell(0, r, false);
  table.showRow(r);
  ++r;
}

}  // namespace

// The covariance belongs to the coefficients in the order of `names`, row after row. The estimates
// must already stand in the coefficient vectors, because the restrictions are evaluated from
// there.
std::unique_ptr<DenseTable> runWaldTest(const std::string& restrictions, std::span<const double> covariance,
                                        const std::vector<std::string>& names, int64_t observations,
                                        const std::string& title, int32_t coefficientCount,
                                        WaldStatistics* statistics) {
  if (threadErrorPending()) return nullptr;
  CoefficientFunctions f;
  if (evaluateCoefficientRestrictions(restrictions, covariance, names, true, f) != 0) return nullptr;
  const int32_t q = f.count();
  double w = 0.0;
  // With g the restriction values and V their covariance, w = g' V^-1 g. Redundant restrictions,
  // such as one stated twice, make V singular and end here.
  if (!quadraticFormOfInverse(f.covariance, f.values, q, w)) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in the covariance of the restrictions"));
    return nullptr;
  }
  WaldStatistics s;
  s.restrictions = q;
  s.chiSquare = w;
  s.chiSquareProbability = chiSquareUpperTail(w, q);
  // The F form needs a positive denominator df. With w = 8, q = 2, 30 observations and 3
  // coefficients, F is 8 / 2 = 4 on (2, 27) degrees of freedom; with 3 observations it is left out
  // and its fields are NA.
  const bool withF = observations > 0 && coefficientCount > 0 && observations > coefficientCount;
  s.f = withF ? w / q : NA;
  s.fDenominatorDf = withF ? static_cast<double>(observations - coefficientCount) : NA;
  s.fProbability = withF ? fDistUpperTail(s.f, q, s.fDenominatorDf) : NA;
  // The tail probabilities may have raised an error; leaving before the copy below keeps the
  // caller's statistics unchanged.
  if (threadErrorPending()) return nullptr;
  if (statistics != nullptr) *statistics = s;

  auto table = std::make_unique<DenseTable>();
  table->constructSized(4, 12 + q, 110, false);
  table->setColumnWidth(0, 250);
  table->setTitle(vstring("Wald Test"));
  // The running row: the title line and the F line are optional, and everything after them moves
  // up when they are absent.
  int32_t r = 0;
  putWaldText(*table, 0, r++, "Wald Test:", kLeft);
  if (!title.empty()) putWaldText(*table, 0, r++, title, kLeft);
  rule(*table, r);
  putWaldText(*table, 0, r, "Test Statistic", kLeft);
  putWaldText(*table, 1, r, "Value", kRight);
  putWaldText(*table, 2, r, "df", kRight);
  putWaldText(*table, 3, r, "Probability", kRight);
  ++r;
  rule(*table, r);
  if (withF) {
    putWaldText(*table, 0, r, "F-statistic", kLeft);
    putWaldNumber(*table, 1, r, s.f, kNineCharacters);
    putWaldText(*table, 2, r,
                "(" + std::to_string(q) + ", " + std::to_string(observations - coefficientCount) + ")",
                kRight);
    putWaldNumber(*table, 3, r, s.fProbability, kFourDecimals);
    ++r;
  }
  putWaldText(*table, 0, r, "Chi-square", kLeft);
  putWaldNumber(*table, 1, r, s.chiSquare, kNineCharacters);
  putWaldNumber(*table, 2, r, q, kNoDecimals);
  putWaldNumber(*table, 3, r, s.chiSquareProbability, kFourDecimals);
  ++r;
  rule(*table, r);
  // Leaves an empty row between the statistics and the summary of the restrictions.
  ++r;
  putWaldText(*table, 0, r++, "Null Hypothesis Summary:", kLeft);
  rule(*table, r);
  putWaldText(*table, 0, r, "Normalized Restriction (= 0)", kLeft);
  putWaldText(*table, 1, r, "Value", kRight);
  putWaldText(*table, 2, r, "Std. Err.", kRight);
  ++r;
  rule(*table, r);
  for (int32_t i = 0; i < q; ++i) {
    putWaldText(*table, 0, r, f.normalized[static_cast<size_t>(i)], kLeft);
    putWaldNumber(*table, 1, r, f.values[static_cast<size_t>(i)], kNineCharacters);
    // The diagonal element of the q by q matrix: for q = 3 and i = 1 it is element 4. A variance
    // below zero shows as NA, since it has no square root.
    const double v = f.covariance[static_cast<size_t>(i) * q + i];
    putWaldNumber(*table, 2, r, v >= 0.0 ? std::sqrt(v) : NA, kNineCharacters);
    ++r;
  }
  rule(*table, r);
  return table;
}

namespace {

// The Wald test view of an equation's estimates: error 53 without them.
viewObject* equationWaldView(Equation& equation, const std::string& given) {
  if (threadErrorPending()) return nullptr;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  // From the window's menu, which passes none, the restrictions are asked
  // for; a cancel shows nothing. A run without a user reports them missing.
  std::string restrictions = given;
  // Spaces and tabs alone count as no restrictions. Both conditions must hold before a prompt
  // opens; otherwise the blank text goes on to the evaluation.
  if (restrictions.find_first_not_of(" \t") == std::string::npos && interactivePromptAllowed(nullptr) &&
      ui::canAskUser()) {
    ui::TextPromptRequest request;
    request.templateName = kEquationWaldTemplate;
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return nullptr;
    restrictions = *answer;
  }
  // An exact fit leaves a covariance of rounding size, and the statistic a
  // ratio of rounding errors, as in the other tests.
  if (!residualsVary(equation)) return nullptr;
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = estimates.coefficientCount();
  // The estimates hand out the covariance element by element, while the test takes a full k by k
  // block, so both halves are filled.
  std::vector<double> covariance(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = estimates.covariance(i, j);
  }
  // The restrictions read the estimates through the coefficient vectors;
  // the page's values come back afterwards.
  SavedCoefficients saved;
  // From here to the restore the vectors hold this equation's estimates. Any return added in
  // between must restore them first, or the user's own values are lost.
  equation.updateCoefficients(1, &saved);
  const std::string title = "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled"));
  std::unique_ptr<DenseTable> table = runWaldTest(restrictions, covariance, equation.coefficientReferences(),
                                                  equation.observationCount(), title, equation.coefficientCount());
  // Runs whether or not the test gave a table, so a refused restriction leaves the vectors as they
  // were too.
  Equation::restoreCoefValues(saved);
  // Ownership passes to the caller; a failed test gives null here, with its error pending.
  return table.release();
}

}  // namespace

void registerWaldTestView() { (void)installWaldViewRoutine(&equationWaldView); }

}  // namespace tamrix
