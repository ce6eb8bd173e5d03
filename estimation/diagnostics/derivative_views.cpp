// The gradient and derivative views of equations. The tables read the
// handler's gradient sums and Hessian approximation at the page's present
// coefficients; the series views and procedures fill per-observation
// gradients or derivatives into series lists.

#include "estimation/diagnostics/derivative_views.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/cointreg/cointreg_estimation.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/system_views.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr int32_t kListCapacity = 30;
constexpr int32_t kSimplifyMode = 3;
constexpr uint32_t kLeft = 0;
constexpr uint32_t kRight = 2;
constexpr uint32_t kCentred = 4;


// Both the reading and the installing code go through this one reference. The pointer starts as
// null, and derivativesGroupView tests for that before it calls, so a graph request with no
// builder installed ends in an error instead of a call through null.
DerivativeGraphBuilder& graphBuilder() {
  static DerivativeGraphBuilder builder = nullptr;
  return builder;
}

// Holds the handler that registerDerivativeViewEntry displaced. derivativeViewEntry passes on to
// it the view codes it does not serve, so losing this value would cut off the views installed
// earlier.
ViewEntryHandler& previousHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

// The column comes before the row. Callers mostly pass counter++ as the row, which writes the line
// and moves on in one step; a row with several cells passes plain counter and steps once after the
// last cell.
void put(DenseTable& table, int32_t c, int32_t r, const std::string& s, uint32_t justification = kLeft) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), justification);
}

void number(DenseTable& table, int32_t c, int32_t r, double x) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, -9.0, kRight);
}

// Uses up one row of the table and advances the caller's counter itself, so callers must not step
// again after it.
void rule(DenseTable& table, int32_t& counter) {
  table.isValidCell(0, counter, false);
  table.showRow(counter);
  ++counter;
}

std::string equationName(const Equation& equation) {
  return equation.hasName() ? std::string(equation.nameTempString().view()) : std::string("Untitled");
}

bool isIndexEquation(const Equation& equation) { return isIndexMethod(equation.mainMethod()); }

bool isInstrumentalEquation(const Equation& equation) { return isInstrumentalMethod(equation.mainMethod()); }

// The single-equation methods, whose specification has derivatives: all
// but the pool and system codes.
bool hasDerivativeTable(const Equation& equation) { return isSingleEquationMethod(equation.mainMethod()); }

// A mask for the flags of armaTermFlags. A specification with both AR and MA terms gives 3, and 3
// & 2 is nonzero, so it counts as having MA terms; one with AR terms alone gives 1, and 1 & 2 is
// 0.
constexpr int32_t kMaTerms = 2;

// AR (1) and MA (2) terms of the specification.
int32_t armaTermFlags(const Equation& equation) {
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  const bool read = vstring(equation.specification().c_str()).classifySpecification(&isList, &isLinear, &armaFlags);
  // A specification that cannot be classified counts as one without ARMA terms. The error must be
  // cleared here, because the callers test for a pending error later and would drop an otherwise
  // complete table.
  if (!read) threadErrorClear();
  return read ? armaFlags : 0;
}

bool hasArmaTerms(const Equation& equation) { return armaTermFlags(equation) != 0; }

bool isListSpecification(const EqHandler& handler) {
  // The answer is false as long as variables() is null, even when the equation is given as a list.
  // The handler must therefore have read its specification before this test can choose between the
  // list and the expression branches.
  return handler.variables() != nullptr && !handler.isExpressionSpecification();
}

// The handler over the estimation sample, its weights and (for the
// instrumental methods) its instruments, at the page's present
// coefficients. The likelihood methods' score routines prepare their own
// data; an equation with ARMA terms is rebuilt by the ARMA view set-up.
EqHandler* viewHandler(Equation& equation) {
  // The callers finish with equation.discardEstimationState(), also when null comes back, since
  // the set-up may have stopped halfway. They must be done with the returned handler before that
  // call.
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  if (handler == nullptr || threadErrorPending()) return nullptr;
  handler->methodCode = equation.mainMethod();
  // A cointegrating regression's list holds its deterministic terms too.
  if (equation.mainMethod() == method::kCointreg)
    handler->specificationOverride = cointegratingListText(equation);
  // ARCH differences its likelihood fast with DERIV=F..., else accurately.
  if (equation.mainMethod() == method::kArch)
    handler->fastDerivatives = equation.optionValue("DERIV"_option).rfind('F', 0) == 0;
  if (equation.mainMethod() == method::kArch || isIndexEquation(equation)) return handler;
  // A panel or pool handler builds its own estimation data, instruments
  // and AR presample when it is made.
  if (equation.panelEstimates() != nullptr) {
    handler->acceptArmaTerms = true;
    return handler->prepareEstimation() && handler->setUpSample(nullptr) ? handler : nullptr;
  }
  // The derivative settings the estimate ran with.
  EstimationControlOptions control;
  // The parse reports failure through the pending error alone, so this must be tested before the
  // settings are copied to the handler.
  control.parse(&equation.options());
  if (threadErrorPending()) return nullptr;
  // The option has the opposite sense to the handler's flag: numericDerivativesOnly of 0 turns
  // analytic derivatives on. This flag and fastDerivatives also decide the wording of
  // derivativeMethodLines.
  handler->analyticDerivatives = control.numericDerivativesOnly == 0;
  handler->fastDerivatives = control.derivativesSpeed != 0;
  if (hasArmaTerms(equation)) {
    handler->acceptArmaTerms = true;
    return handler->prepareArmaView() ? handler : nullptr;
  }
  if (!handler->prepareEstimation()) return nullptr;
  // This test has to follow prepareEstimation, as isListSpecification depends on the variables
  // having been read. An instrumental list equation gets its data from instrumentalRows and
  // returns here, without the separate sample and weight set-up below; an instrumental equation
  // given as an expression goes on to that set-up.
  if (isInstrumentalEquation(equation) && isListSpecification(*handler)) {
    return handler->instrumentalRows() != nullptr ? handler : nullptr;
  }
  if (!handler->setUpSample(nullptr) || !handler->setupWeights()) return nullptr;
  return handler;
}

// w = S^-1 g; NA throughout when S does not factor.
std::vector<double> weightedGradients(EqHandler& handler, const std::vector<double>& g) {
  const auto k = static_cast<int32_t>(g.size());
  std::vector<double> w(g.size(), NA);
  std::vector<double> s;
  // The approximation must arrive as one packed triangle: for k = 3 that is 3 * 4 / 2 = 6 values.
  // An empty gradient, a failed computation or any other size leaves w at NA.
  if (k == 0 || !handler.hessianApproximation(s) || s.size() != static_cast<size_t>(k * (k + 1) / 2)) {
    // The weighted gradient is one column among several. Clearing the error lets gradientsTable go
    // on and show the sums and means beside the NA values.
    threadErrorClear();
    return w;
  }
  // The packed values run through j, and for each j through i from j up. For k = 3 the six values
  // go to (0,0), (0,1), (0,2), (1,1), (1,2) and (2,2), in that order.
  TriangularMatrix factor(k);
  TriangularMatrix inverse(k);
  // The packed storage of both is the one of the approximation.
  for (int32_t j = 0, p = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) *factor.elementAddress(j, i) = s[static_cast<size_t>(p++)];
  // A result of 0 or more is taken as a failure to factor, so success is a negative number.
  // Testing for nonzero instead would turn the meaning round.
  if (factor.choleskyInPlace(false, 1e-11) >= 0 || threadErrorPending()) {
    threadErrorClear();
    return w;
  }
  factor.symmetricInverseFromCholesky(inverse, false);
  if (threadErrorPending()) {
    threadErrorClear();
    return w;
  }
  // Multiplies the inverse by g one element at a time. With S holding 4 and 2 on its diagonal,
  // zeros elsewhere, and g = (2, 1), the result is (0.5, 0.5). The sum is kept in long double
  // because terms of opposite sign can nearly cancel; this helps where that type is wider than
  // double.
  for (int32_t i = 0; i < k; ++i) {
    long double sum = 0.0L;
    for (int32_t j = 0; j < k; ++j) sum += static_cast<long double>(*inverse.elementAddress(j, i)) * g[static_cast<size_t>(j)];
    w[static_cast<size_t>(i)] = static_cast<double>(sum);
  }
  return w;
}

std::vector<std::string> blankWords(const std::string& text);

// The coefficients the specification itself reads: a list's regressors
// (not its ARMA terms), an expression's coefficients.
int32_t derivativeColumns(const EqHandler& handler) {
  if (isListSpecification(handler)) {
    // The first word is the dependent variable and is not counted: "Y C X" has three words and
    // gives 2. An empty text gives -1, which the line below raises to 0, and the count can never
    // exceed the handler's coefficients.
    const auto regressors = static_cast<int32_t>(blankWords(handler.variableListText()).size()) - 1;
    return std::max(0, std::min(handler.coefficientCount(), regressors));
  }
  // A derivative count of 0 is read as not known, and the full coefficient count stands in. If
  // that is 0 too, the callers raise kNoCoefficientsError.
  if (handler.derivativeCount() == 0) return handler.coefficientCount();
  return handler.derivativeCount();
}

std::vector<std::string> blankWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The blank added to the text closes the last word, which would otherwise never be pushed. Runs
  // of separators give no empty words: "Y,  C X" yields Y, C and X.
  for (const char ch : text + " ") {
    if (ch == ' ' || ch == '\t' || ch == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  return words;
}

// A list specification written as the equation it estimates:
// "Y = C(1) + C(2)*X" (index models have no dependent in front).
std::string listAsEquation(const EqHandler& handler) {
  const std::vector<std::string> words = blankWords(handler.variableListText());
  if (words.empty()) return std::string();
  std::string right;
  // Starting at 1 skips the dependent variable and makes a word's position its coefficient number.
  // A word C, in either case, is the constant and appears as the bare coefficient, without a
  // product.
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string coefficient = "C(" + std::to_string(i) + ")";
    right += (i > 1 ? " + " : "") + (asciiUpperCopy(words[i]) == "C" ? coefficient : coefficient + "*" + words[i]);
  }
  return words[0] + " = " + right;
}

std::string speedWord(const EqHandler& handler) { return handler.fastDerivatives ? "fast" : "accurate"; }

// The lines that say how the derivatives were computed.
void derivativeMethodLines(DenseTable& table, int32_t& counter, EqHandler& handler) {
  const std::string word = speedWord(handler);
  if (handler.methodCode == method::kArch) {
    // The answer has three cases: 2 when all scores are analytic, 1 when some need numeric
    // derivatives, and anything else when they are numeric throughout. ARCH takes its wording from
    // here and not from the analyticDerivatives flag used below.
    const int32_t analytic = methodAnalyticScores(method::kArch, handler);
    if (analytic == 2) {
      put(table, 0, counter++, "Computed using analytic derivatives");
    } else if (analytic == 1) {
      appendWrappedText(table, counter,
                        vstring(("Computed using analytic and (where necessary) " + word + " numeric derivatives").c_str()));
      // Unlike put with counter++, appendWrappedText leaves one more step to the caller. Without
      // it the next line would be written over the end of the wrapped text.
      ++counter;
    } else {
      put(table, 0, counter++, "Computed using " + word + " numeric derivatives");
    }
    return;
  }
  if (handler.analyticDerivatives) {
    put(table, 0, counter++, "Computed using analytic derivatives");
    const FormulaMatrix* first = handler.firstDerivativeFormulas();
    // At least one coefficient has no formula, so its derivative is numeric even though analytic
    // ones were asked for. derivativesTable marks such rows with the same speed word.
    if (first != nullptr && first->allCellsSet() == 0)
      put(table, 0, counter++, "Use " + word + " numeric derivatives where necessary");
  } else {
    put(table, 0, counter++, "Computed using " + word + " numeric derivatives");
  }
  if (handler.linearSpecification) put(table, 0, counter++, "Equation specification is linear");
}

// The table is sized before its lines are known, with room for headings and notes, and the callers
// hide what they do not fill. For k = 3 this gives 23 rows, or 3 + 6 + 23 = 32 when second
// derivatives are listed. A new heading line has to fit within this allowance.
int32_t tableRows(const EqHandler& handler, int32_t k) {
  const bool second = handler.secondDerivatives && handler.isLeastSquaresType();
  return k + (second ? k * (k + 1) / 2 + 23 : 20);
}

// The names of the rows: the variables of a list specification (but for
// ARCH, whose rows are its coefficients), else the coefficients.
std::vector<std::string> rowNames(const Equation& equation, const EqHandler& handler, bool& variables) {
  // The flag goes back to the caller, which uses it to choose the heading "Variable" or
  // "Coefficient" and the source of the column names. It tells which kind of name was wanted, and
  // stays true even if labels() turns out empty.
  variables = isListSpecification(handler) && handler.methodCode != method::kArch;
  std::vector<std::string> names = variables ? handler.labels() : equation.coefficientNames();
  // The fallbacks run from the equation's coefficient names through its estimated labels to the
  // handler's labels. The result can still be shorter than the number of rows, which is why the
  // callers compare the index with names.size() before reading a name.
  if (!variables && names.empty()) names = equation.estimatedCoefficientLabels();
  if (names.empty()) names = handler.labels();
  return names;
}

std::string simplified(const MathSymbolTable& symbols, const std::string& text, bool lower) {
  MathExprHandle expression = MathExprHandle::create(symbols, text.c_str());
  // Text that the symbolic library cannot parse is returned unchanged, in its own case, so a
  // derivative still shows something. Otherwise the case is changed outside quotes only, which
  // keeps quoted text as written.
  if (expression.isNull() || expression.isError()) return text;
  mathexpr_evaluate(expression.handle(), kSimplifyMode);
  const std::string shown(expression.toText(false).view());
  return lower ? asciiLowerOutsideQuotes(shown) : asciiUpperOutsideQuotes(shown);
}

}  // namespace

Table* gradientsTable(EqHandler& handler) {
  // An error that is already pending ends the call before any work, so the first error is the one
  // the user sees. The other entry points in this file open in the same way.
  if (threadErrorPending()) return nullptr;
  Equation& equation = handler.equation();
  if (handler.methodCode == method::kGmm) {
    threadErrorSetWithTexts(errorcode::kNotForMethod, vstring("(GMM equation)"), vstring());
    return nullptr;
  }
  std::vector<double> g;
  if (!handler.gradientSums(g)) return nullptr;
  const sample* smpl = handler.estimationSample();
  // A missing sample counts as no observations. The test that follows also guards the division by
  // n in the Mean column.
  const int32_t n = smpl != nullptr ? smpl->includedCount() : 0;
  if (n <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  const auto k = static_cast<int32_t>(g.size());
  const std::vector<double> w = weightedGradients(handler, g);
  // The unique_ptr frees the table on the early returns below. Only release() at the end hands it
  // to the caller, who then owns it.
  auto table = std::make_unique<DenseTable>();
  table->constructSized(4, tableRows(handler, k), 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 150);
  table->setColumnWidth(3, 130);
  int32_t counter = 0;
  const bool estimated = equation.estimated() && equation.estimates() != nullptr;
  put(*table, 0, counter++, "Gradients of the Objective Function");
  put(*table, 0, counter++,
      std::string("Gradients evaluated at ") + (estimated ? "estimated parameters" : "current parameters"));
  put(*table, 0, counter++, "Equation: " + equationName(equation));
  put(*table, 0, counter++, "Method: " + equation.methodDescription(false));
  appendWrappedText(*table, counter, vstring(("Specification: " + equation.specificationText()).c_str()));
  ++counter;
  if (handler.isLeastSquaresType()) {
    const LsTransfer* ls = handler.leastSquaresOptions();
    if (ls != nullptr && handler.hasActiveWeights() && !ls->weights.weightText.empty())
      put(*table, 0, counter++, "Weighting series: " + ls->weights.weightText);
    if (ls != nullptr && !ls->weights.frequencyText.empty())
      put(*table, 0, counter++, "Frequency weight series: " + ls->weights.frequencyText);
    if (isInstrumentalEquation(equation) && equation.instrumentSpec()) {
      appendWrappedText(*table, counter, vstring(("Instrument specification: " + *equation.instrumentSpec()).c_str()));
      ++counter;
    }
    const int32_t arma = armaTermFlags(equation);
    // For a plain list of regressors the derivatives are the regressors themselves, so nothing is
    // said about how they were computed. An expression, or any MA term, brings the lines in.
    if (!isListSpecification(handler) || (arma & kMaTerms) != 0) {
      derivativeMethodLines(*table, counter, handler);
      if ((arma & kMaTerms) != 0) put(*table, 0, counter++, "MA gradients use " + speedWord(handler) + " numeric methods");
    }
  } else if (handler.methodCode == method::kArch) {
    derivativeMethodLines(*table, counter, handler);
  } else {
    put(*table, 0, counter++, "Computed using analytic derivatives");
  }
  rule(*table, counter);
  bool variables = false;
  const std::vector<std::string> names = rowNames(equation, handler, variables);
  put(*table, 0, counter, variables ? "Variable" : "Coefficient");
  put(*table, 1, counter, "Sum   ", kRight);
  put(*table, 2, counter, "Mean   ", kRight);
  put(*table, 3, counter, "Weighted Grad.", kRight);
  ++counter;
  rule(*table, counter);
  // The counter moves along with i, so it stands on the row after the last coefficient when the
  // loop ends. A gradient sum of 50 over 100 observations shows a mean of 0.5.
  for (int32_t i = 0; i < k; ++i, ++counter) {
    put(*table, 0, counter, static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : "");
    number(*table, 1, counter, g[static_cast<size_t>(i)]);
    number(*table, 2, counter, g[static_cast<size_t>(i)] / n);
    number(*table, 3, counter, w[static_cast<size_t>(i)]);
  }
  rule(*table, counter);
  // The rows allowed for by tableRows but not used are hidden, so no blank rows trail the table.
  if (counter < table->rows()) table->hideRowsFrom(counter);
  // put and number report nothing themselves. This one test catches an error from any of the cells
  // written above.
  if (threadErrorPending()) return nullptr;
  return table.release();
}

Table* derivativesTable(EqHandler& handler) {
  if (threadErrorPending()) return nullptr;
  Equation& equation = handler.equation();
  if (!hasDerivativeTable(equation)) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  // The likelihood methods' handlers read their specification when their
  // scores are asked for; the table needs it now.
  if (handler.variables() == nullptr && !handler.isExpressionSpecification() && !handler.prepareEstimation())
    return nullptr;
  if (handler.methodCode != method::kArch && !isIndexEquation(equation)) {
    // The derivative formulas of the residual; list specifications have
    // their regressors as derivatives.
    // The derivative pass sets up the coefficients the specification reads
    // and builds the formulas the symbolic library can give.
    if (!isListSpecification(handler)) (void)handler.residualsToOwnMatrix(0, nullptr);
  }
  // The result of residualsToOwnMatrix is discarded, as the pass is wanted for the formulas it
  // builds. A failure in it is noticed here, through the pending error.
  if (threadErrorPending()) return nullptr;
  const int32_t m = derivativeColumns(handler);
  if (m == 0) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(), vstring("in regression portion of specification"));
    return nullptr;
  }
  const bool index = handler.isIndexModel();
  std::string shownSpecification;
  {
    // A list is first written out as an equation, so that both forms go through the same split
    // into left and right sides.
    std::string text = isListSpecification(handler) ? listAsEquation(handler) : equation.specification();
    vstring upper;
    upper.assignUpperOutsideQuotes(text.c_str());
    SpecStatementParts parts;
    if (!splitSpecStatement(upper, parts)) return nullptr;
    const std::string left(parts.left.view());
    const std::string right(parts.right.view());
    // An index model shows the right side alone. The others show the residual: "Y = C(1)+C(2)*X"
    // becomes "RESID = Y - (C(1)+C(2)*X)", and an expression without an equals sign becomes "RESID
    // = -(...)". A bracket part of the statement takes the place of RESID. The signs of the first
    // derivatives below follow from this form.
    if (index) {
      shownSpecification = "INDEX = " + (parts.hasEquals ? right : left);
    } else {
      const std::string fitted = parts.hasEquals ? right : left;
      const std::string lhs = parts.hasEquals ? left : std::string();
      shownSpecification = lhs.empty() ? "-(" + fitted + ")" : lhs + " - (" + fitted + ")";
      shownSpecification =
          (parts.bracket.isEmpty() ? std::string("RESID = ") : "[" + std::string(parts.bracket.view()) + "] = ") +
          shownSpecification;
    }
  }
  const bool arma = hasArmaTerms(equation);
  const int32_t k = handler.coefficientCount();
  auto table = std::make_unique<DenseTable>();
  // k counts all the handler's coefficients and m those that the specification itself reads, so
  // they can differ when there are ARMA terms. With k = 4, m = 3 and no second derivatives, the
  // table gets 4 + 20 + 3 = 27 rows.
  table->constructSized(2, tableRows(handler, std::max(k, m)) + m, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 150);
  int32_t counter = 0;
  put(*table, 0, counter++,
      std::string("Derivatives of the Equation ") + (index ? "Index Specification" : "Specification"));
  put(*table, 0, counter++, "Equation: " + equationName(equation));
  put(*table, 0, counter++, "Method: " + equation.methodDescription(false));
  appendWrappedText(*table, counter, vstring(("Specification: " + shownSpecification).c_str()));
  ++counter;
  // ARCH equations state their derivative method in any case. The others do so only when a DERIV
  // option with a value was given.
  bool derivOption = handler.methodCode == method::kArch;
  for (const std::string& option : equation.options()) {
    if (!settingValue(option, {"DERIV"_option}).empty()) derivOption = true;
  }
  if (derivOption) derivativeMethodLines(*table, counter, handler);
  rule(*table, counter);
  put(*table, 0, counter, "Variable", kCentred);
  put(*table, 1, counter, std::string(" Derivative of Specification") + (arma ? "*" : ""));
  ++counter;
  rule(*table, counter);
  bool variables = false;
  std::vector<std::string> names = rowNames(equation, handler, variables);
  // In a list specification the second column already shows the variable, so the coefficient names
  // go in front when the equation has them. The names from rowNames remain as the fallback.
  if (isListSpecification(handler)) names = equation.coefficientNames().empty() ? names : equation.coefficientNames();
  const std::string numeric = "--- " + speedWord(handler) + " numeric ---";
  const FormulaMatrix* first = handler.firstDerivativeFormulas();
  MathSymbolTable symbols = MathSymbolTable::create(classifySymbolDefaultSeries, false);
  for (int32_t i = 0; i < m; ++i, ++counter) {
    std::string shown;
    if (isListSpecification(handler)) {
      // The derivative of a regressor's term is the regressor itself.
      const std::vector<std::string> words = blankWords(handler.variableListText());
      // Word 0 is the dependent variable, so coefficient i belongs to word i + 1.
      const auto at = static_cast<size_t>(i) + 1;
      std::string variable = at < words.size() ? asciiUpperCopy(words[at]) : std::string();
      // The derivative with respect to the constant's coefficient is 1, not the name C. Outside
      // index models it is then negated like the others, because the residual subtracts the fitted
      // part: for Y - (C(1) + C(2)*X) the derivatives are -1 and -X.
      if (variable == "C") variable = "1";
      shown = index ? asciiLowerOutsideQuotes(variable) : simplified(symbols, "-(" + variable + ")", true);
    } else if (first != nullptr && i < first->rows() && first->cellKind(i, 0) != FormulaMatrix::kUnset) {
      const std::string cell(first->cellTextAt(i).view());
      // A cell that holds the text NA is set but has no usable formula, so it is shown as numeric,
      // like an unset one.
      shown = cell == "NA" ? numeric : simplified(symbols, index ? cell : "-(" + cell + ")", true);
    } else {
      shown = numeric;
    }
    put(*table, 0, counter, static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : "");
    put(*table, 1, counter, shown);
  }
  const FormulaMatrix* second = handler.secondDerivativeFormulas();
  if (handler.analyticSecondDerivatives && second != nullptr) {
    rule(*table, counter);
    put(*table, 0, counter, "Coefficients");
    put(*table, 1, counter++, " Second Derivative of Specification");
    // The second derivatives are symmetric, so only pairs with j <= i are listed. For m = 2 these
    // are (0,0), (1,0) and (1,1), three rows.
    for (int32_t i = 0; i < m; ++i) {
      for (int32_t j = 0; j <= i; ++j, ++counter) {
        const std::string a = static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : "";
        const std::string b = static_cast<size_t>(j) < names.size() ? names[static_cast<size_t>(j)] : "";
        const std::string cell(second->cellTextSymmetric(i, j).view());
        put(*table, 0, counter, a + ", " + b);
        put(*table, 1, counter, cell.empty() || cell == "NA" ? numeric : simplified(symbols, cell, false));
      }
    }
  }
  if (arma) put(*table, 0, counter++, "*Note: derivative expressions do not account for ARMA components");
  if (counter < table->rows()) table->hideRowsFrom(counter);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

std::unique_ptr<series_list> makeDerivativeSeries(EqHandler& handler, bool gradients, const std::string& names,
                                                  bool create) {
  if (threadErrorPending()) return nullptr;
  if (gradients && handler.methodCode == method::kQreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  if (gradients && handler.methodCode == method::kGmm) {
    threadErrorSetWithTexts(errorcode::kNotForMethod, vstring("(GMM equation)"), vstring());
    return nullptr;
  }
  // k gradients, one per column of the scores; m derivatives, one per
  // coefficient the specification reads.
  int32_t count = 0;
  // The sums themselves are not needed here. Their number gives the number of series to make, and
  // computing them has the handler evaluate its scores before fillGradientSeries is called.
  if (gradients) {
    std::vector<double> g;
    if (!handler.gradientSums(g)) return nullptr;
    count = static_cast<int32_t>(g.size());
  } else {
    // The likelihood methods' handlers read their data with their scores:
    // the derivatives of the specification need it read here.
    if (handler.estimationSample() == nullptr && (!handler.prepareEstimation() || !handler.setUpSample(nullptr)))
      return nullptr;
    if (!isListSpecification(handler)) (void)handler.residualsToOwnMatrix(0, nullptr);
    if (threadErrorPending()) return nullptr;
    count = derivativeColumns(handler);
  }
  if (count == 0) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(), vstring("in regression portion of specification"));
    return nullptr;
  }
  const std::vector<std::string> words = blankWords(names);
  auto list = std::make_unique<series_list>(kListCapacity);
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    std::string word = static_cast<size_t>(i) < words.size() ? words[static_cast<size_t>(i)] : std::string();
    // With create set, the members are new series known by their labels, as the sheet and graph
    // views need. Otherwise each one is entered under a name, as the saving procedures need.
    if (create) {
      list->addEmptySeries(1);
      if (!threadErrorPending()) list->setMemberLabel(list->count() - 1, vstring(word.c_str()));
      continue;
    }
    // Fewer names than series is allowed: each missing one gets a unique name from the page, based
    // on GRAD or DERIV. Words beyond the count are ignored.
    if (word.empty()) word = std::string(page->uniqueNameFor(vstring(gradients ? "GRAD" : "DERIV"), false).view());
    // The answer of takesNumericOutput is not looked at. An error it raises stops the loop through
    // the loop's condition and makes the function return null below.
    const int32_t at = list->addSpecItem(vstring(word.c_str()), true, true, -1, true, 0, false, false, false, false);
    if (!threadErrorPending() && at >= 0 && at < list->count())
      (void)series::takesNumericOutput(list->record(at).object, vstring(word.c_str()), errorcode::kAlreadyExists);
  }
  if (threadErrorPending()) return nullptr;
  // The fill routines get the list alone, without names or numbers, so the loop above must have
  // added one series per column, in column order.
  const bool filled = gradients ? handler.fillGradientSeries(*list, false) : handler.fillDerivativeSeries(*list);
  if (!filled || threadErrorPending()) return nullptr;
  return list;
}

Table* handlerTableView(Equation& equation, bool gradients) {
  if (threadErrorPending()) return nullptr;
  Table* table = nullptr;
  if (EqHandler* handler = viewHandler(equation)) table = gradients ? gradientsTable(*handler) : derivativesTable(*handler);
  // Runs whether or not a handler or a table was made. The handler must not be used after this
  // point.
  equation.discardEstimationState();
  if (threadErrorPending()) {
    // The table is a plain pointer here, so it has to be deleted by hand when an error is pending,
    // including one raised while the state was discarded.
    delete table;
    return nullptr;
  }
  return table;
}

std::unique_ptr<series_list> derivativeSeriesList(Equation& equation, bool gradients, const std::string& names,
                                                  bool create) {
  if (threadErrorPending()) return nullptr;
  // Tested before viewHandler, so that a refused method costs no set-up of the estimation.
  // makeDerivativeSeries repeats the test because it can also be called with a handler directly.
  if (gradients && equation.mainMethod() == method::kQreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  std::unique_ptr<series_list> list;
  if (EqHandler* handler = viewHandler(equation)) list = makeDerivativeSeries(*handler, gradients, names, create);
  equation.discardEstimationState();
  if (threadErrorPending()) return nullptr;
  return list;
}

viewObject* derivativesGroupView(Equation& equation, bool gradients, bool spreadsheet) {
  if (threadErrorPending()) return nullptr;
  if (gradients && equation.mainMethod() == method::kQreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  std::string title;
  if (gradients) {
    title = "Gradients of the Objective Function";
  } else {
    title = isIndexEquation(equation) ? "Derivatives of the Index Specification"
                                       : "Derivatives of the Equation Specification";
  }
  viewObject* result = nullptr;
  EqHandler* handler = viewHandler(equation);
  if (handler != nullptr) {
    bool variables = false;
    std::vector<std::string> names = rowNames(equation, *handler, variables);
    // Gradients of a list specification keep the variable names. Derivatives, and gradients by
    // coefficient, take the equation's coefficient names when there are any.
    if (!gradients || !variables) {
      const std::vector<std::string> coefficients = equation.coefficientNames();
      if (!coefficients.empty()) names = coefficients;
    }
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    std::unique_ptr<series_list> list = makeDerivativeSeries(*handler, gradients, text, true);
    if (spreadsheet && list != nullptr && !threadErrorPending()) {
      // One column a coefficient, headed by its name, through the group
      // spreadsheet that the table views install.
      for (int32_t i = 0; i < list->count() && static_cast<size_t>(i) < names.size(); ++i)
        list->setMemberText(i, vstring(names[static_cast<size_t>(i)].c_str()));
      result = systemGroupSheetFor(list.get());
    } else if (list != nullptr && !threadErrorPending()) {
      // The columns take every observation of each series, and the sample goes along separately
      // for the builder to apply. The builder is called before discardEstimationState, while the
      // handler that supplied the sample can still be used.
      DerivativeGraphRequest request;
      request.title = title;
      request.graphSample = handler->estimationSample();
      for (int32_t i = 0; i < list->count(); ++i) {
        // The static_cast holds because the list was made with create set, which fills it through
        // addEmptySeries only.
        const auto* s = static_cast<const series*>(list->memberAt(i));
        request.columns.emplace_back(s->elements(), s->elements() + s->obsCount());
        request.legends.emplace_back(static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : "");
      }
      if (graphBuilder() == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Derivative graph"), vstring());
      } else {
        result = graphBuilder()(request);
      }
    }
  }
  equation.discardEstimationState();
  if (threadErrorPending()) return nullptr;
  return result;
}

void makeDerivativesProc(Equation& equation, bool gradients, const std::string& names,
                         std::span<const vstring> options) {
  std::unique_ptr<series_list> list = derivativeSeriesList(equation, gradients, names, false);
  if (list == nullptr || threadErrorPending()) return;
  for (int32_t i = 0; i < list->count(); ++i) {
    if (auto* s = dynamic_cast<series*>(list->memberAt(i))) s->touch();
  }
  std::string group;
  for (const vstring& option : options) {
    const std::string text = trimmedText(option.view(), BlankSet::kSpaceTab);
    // Picks the group name out of an option such as "n=grads", which ends up as GRADS. An option
    // of just "N=" is too short and is skipped, and if several are given the last one counts.
    if (text.size() > 2 && (text[0] == 'N' || text[0] == 'n') && text[1] == '=') group = text.substr(2);
  }
  // Without a group name the list itself is dropped here. With one, release() gives up ownership
  // and placeResultObject takes the list over.
  if (group.empty()) return;
  (void)list.release()->placeResultObject(vstring(asciiUpperCopy(group).c_str()), false, false, vstring(), false);
}

namespace {

viewObject* derivativeViewEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation != nullptr) {
    const std::string arguments = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
    switch (call.code) {
      case eqview::kGradientTable:
        if (equation->mainMethod() == method::kQreg) {
          // The quantile regression shows its objective's one-sided
          // gradients through its own view.
          ViewEntryCall own = call;
          own.code = eqview::kGradientSheet;
          return runViewEntry(ViewEntry::kEquationMethodView, own);
        }
        return handlerTableView(*equation, true);
      case eqview::kDerivativeTable: return handlerTableView(*equation, false);
      case eqview::kGradientSheet: return derivativesGroupView(*equation, true, true);
      case eqview::kDerivativeSheet: return derivativesGroupView(*equation, false, true);
      case eqview::kGradientGraph: return derivativesGroupView(*equation, true, false);
      case eqview::kDerivativeGraph: return derivativesGroupView(*equation, false, false);
      // Saving makes series and has no view to show, so null is returned on success as well.
      // Callers have to look at the pending error to tell a failure.
      case eqview::kGradientSave:
      case eqproc::kMakeGrads: makeDerivativesProc(*equation, true, arguments, call.options); return nullptr;
      case eqview::kDerivativeSave:
      case eqproc::kMakeDerivs:
        makeDerivativesProc(*equation, false, arguments, call.options);
        return nullptr;
      default: break;
    }
  }
  // Reached for an object that is not an equation and for codes that the switch does not name. The
  // call goes on unchanged to the earlier handler, or ends in an error when there was none.
  ViewEntryHandler previous = previousHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

DerivativeGraphBuilder installDerivativeGraphBuilder(DerivativeGraphBuilder builder) {
  // Returns the builder that was in place, so a caller can put it back later. Installing null
  // makes the graph views report kNotYetImplemented.
  return std::exchange(graphBuilder(), builder);
}

void registerDerivativeViewEntry() {
  // Meant to run once, after the handlers that should stay reachable are installed. On a second
  // call derivativeViewEntry could be stored as its own predecessor, and a code it does not serve
  // would then call it without end.
  previousHandler() = installViewEntry(ViewEntry::kEquationMethodView, &derivativeViewEntry);
}

}  // namespace tamrix
