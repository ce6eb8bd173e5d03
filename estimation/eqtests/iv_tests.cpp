/*
 * Computes the specification tests for equations estimated with instruments and lays each result
 * out as a table. instrumentTestsEntry picks the test from a code, and each test first passes
 * ivTestAllowed. The variable and instrument tests rebuild the data rows through a copy of the
 * equation, take one weighting matrix and compare two minimised J values from minimumJ. The two
 * breakpoint tests instead turn the sample into segment texts, which segmentWaldTable re-estimates
 * and compares. Failures travel through the thread error and give a null table. Tests save the
 * page's coefficients before they ask for data or re-estimate, and restore them before they
 * return.
 */
#include "estimation/eqtests/iv_tests.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/iv_data.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "objects/keywords/equation_test_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kOrderConditionError = errorcode::kOrderCondition;
using blockformat::kFourDecimals, blockformat::kNineCharacters, blockformat::kNoDecimals;

// The small matrices here are column-major.

std::string upper(std::string text) { return asciiUpperCopy(text); }

// Splits on white space, so runs of blanks give no empty tokens and a blank text gives an empty
// list. Capitals matter because later lookups compare strings exactly. Repeated names are kept as
// typed.
std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string t; in >> t;) out.push_back(upper(t));
  return out;
}

// Every instrument test needs an estimated equation of an instrumental
// method; false with the error that says which is missing.
bool ivTestAllowed(const Equation& equation) {
  // An error that is already pending is left as it stands, so the first cause is the one reported.
  if (threadErrorPending()) return false;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  // Checked after the estimates, so an equation that was never estimated reports that rather than
  // its method.
  if (!isInstrumentalMethod(equation.mainMethod())) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  return true;
}

// Solves a x = b in place for a symmetric a (p x p); false when the
// engine's near-singularity rule refuses a.
bool solveInPlace(const std::vector<double>& a, std::vector<double>& b, int32_t p) {
  // The matrix is passed as const and only b is overwritten with the solution, so one matrix can
  // serve several right-hand sides, as in partialledOut.
  return solveSymmetric(a.data(), p, b.data(), 1);
}

// The indices 0 to count - 1, used to select every column: a count of 3 gives 0, 1, 2 and a count
// of 0 an empty list.
std::vector<int32_t> allOf(int32_t count) {
  std::vector<int32_t> out;
  for (int32_t j = 0; j < count; ++j) out.push_back(j);
  return out;
}

// The inverse of a symmetric matrix (p x p); false when the engine's
// near-singularity rule refuses it.
bool invertSymmetric(const std::vector<double>& a, int32_t p, std::vector<double>& inverse) {
  // The inversion overwrites its argument, so it works on a copy and the caller's matrix survives.
  // After a false result the contents of the inverse must not be used.
  inverse = a;
  return tamrix::invertSymmetric(inverse.data(), p);
}

// J = n g'Wg at the minimiser b = (X'Z W Z'X)^-1 X'Z W Z'y over the given
// columns of X and of Z (W of the order of those instruments),
// g = Z'(y - Xb) / n; NA when X'ZWZ'X is singular.
double minimumJ(const InstrumentalData& d, const std::vector<double>& w, const std::vector<int32_t>& columns,
                const std::vector<int32_t>& instruments) {
  // W must have its rows and columns in the same order as `instruments`, since entry (r, l) is
  // paired with the r-th and l-th listed instrument and not with their positions in Z.
  const int32_t n = d.n;
  const auto m = static_cast<int32_t>(instruments.size());
  const auto p = static_cast<int32_t>(columns.size());
  // A = Z'X (m x p) and c = Z'y (m).
  std::vector<double> zx(static_cast<size_t>(m) * p, 0.0);
  std::vector<double> zy(static_cast<size_t>(m), 0.0);
  for (int32_t l = 0; l < m; ++l) {
    // Column l of the selection starts at its position in Z times n, so no copy of the selected
    // columns is needed.
    const double* zl = d.z.data() + static_cast<size_t>(instruments[static_cast<size_t>(l)]) * n;
    zy[static_cast<size_t>(l)] = dotExact(zl, d.y.data(), n);
    for (int32_t j = 0; j < p; ++j)
      zx[static_cast<size_t>(j) * m + l] =
          dotExact(zl, d.x.data() + static_cast<size_t>(columns[static_cast<size_t>(j)]) * n, n);
  }
  // The normal equations A'WA b = A'Wc.
  const std::vector<double> wzx = denseProduct(w, m, m, zx, p);
  // W is applied once to Z'X and once to Z'y; multiplying both by X'Z below then gives the two
  // sides of the normal equations.
  const std::vector<double> wzy = denseProduct(w, m, m, zy, 1);
  std::vector<double> normal(static_cast<size_t>(p) * p, 0.0);
  std::vector<double> b(static_cast<size_t>(p), 0.0);
  multiplyDense(normal.data(), zx.data(), true, wzx.data(), false, p, m, p);
  multiplyDense(b.data(), zx.data(), true, wzy.data(), false, p, m, 1);
  // With no columns there is nothing to solve: b stays empty, g becomes Z'y / n and J is that of a
  // model without regressors. This happens when the redundant variables test names every
  // regressor.
  if (p > 0 && !solveInPlace(normal, b, p)) return NA;
  // g = (Z'y - Z'X b) / n.
  std::vector<double> g(zy);
  // The moments come from the cross-products already formed, so the residuals are never built row
  // by row.
  for (int32_t l = 0; l < m; ++l) {
    for (int32_t j = 0; j < p; ++j)
      g[static_cast<size_t>(l)] -= zx[static_cast<size_t>(j) * m + l] * b[static_cast<size_t>(j)];
    g[static_cast<size_t>(l)] /= n;
  }
  // The quadratic form is summed in long double to limit rounding, because callers subtract two J
  // values that may be close to each other.
  long double q = 0.0L;
  for (int32_t r = 0; r < m; ++r)
    for (int32_t l = 0; l < m; ++l)
      q += static_cast<long double>(g[static_cast<size_t>(r)]) * w[static_cast<size_t>(l) * m + r] *
           g[static_cast<size_t>(l)];
  // With one instrument, n = 100, g = 0.1 and W = 2, q is 0.1 * 2 * 0.1 = 0.02 and J is 2.
  return static_cast<double>(n * q);
}

// The weighting of the larger equation: the one its estimate kept, or for
// the K-class methods, which keep none, the two-stage weighting at their
// own residuals, (s^2 Z'Z / n)^-1 with s^2 = SSR / n.
bool weightingOf(const Equation& larger, const InstrumentalData& d, std::vector<double>& w) {
  // The rows in d must come from the same specification as `larger`, because the order of W is
  // checked against d.m and its entries are later matched to the columns of d.z.
  const int32_t m = d.m;
  w.assign(static_cast<size_t>(m) * m, 0.0);
  const EqEstimates* results = larger.estimates();
  // A kept matrix of another order cannot be paired with these instruments, so it is passed over
  // and the two-stage form below is used.
  if (std::unique_ptr<TriangularMatrix> kept = results->makeWeightingMatrix();
      kept != nullptr && results->weightingOrder == m) {
    // The kept matrix is triangular, so the smaller index goes first to reach the stored half, and
    // the result is filled out to a full square.
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < m; ++j)
        w[static_cast<size_t>(j) * m + i] = *kept->elementAddress(std::min(i, j), std::max(i, j));
    return true;
  }
  const double ssr = results->statistics().getValue(summarystat::kSsr);
  // A missing or non-positive SSR would give no usable scale, and an inverse of the wrong size
  // could not be read element by element.
  if (isNA(ssr) || !(ssr > 0.0) || d.zzInverse.size() != w.size()) return false;
  const double sigma2 = ssr / d.n;
  // With SSR = 50 and n = 100, s^2 is 0.5 and each element of (Z'Z)^-1 is multiplied by 100 / 0.5
  // = 200.
  for (size_t i = 0; i < w.size(); ++i) w[i] = d.zzInverse[i] * d.n / sigma2;
  return true;
}

// An absent COV option counts as ordinary. The search from position 0 matches only a prefix, so
// ORDINARY passes and a value with ORD further in does not.
bool isOrdinaryCovariance(const Equation& equation) {
  const std::string cov = upper(equation.optionValue("COV"_option));
  return cov.empty() || cov.rfind("ORD", 0) == 0;
}

// Cells are addressed column first, then row, here and in putNumber.
void putText(DenseTable& t, int32_t c, int32_t r, const std::string& text, uint32_t justification) {
  t.isValidCell(c, r, false);
  t.setText(c, r, vstring(text.c_str()), justification);
}

// Numbers get the same justification code, 2, that the column headings are given, so that they
// line up.
void putNumber(DenseTable& t, int32_t c, int32_t r, double x, double format) {
  t.isValidCell(c, r, false);
  t.setNumberJustified(c, r, x, format, 2);
}

// The blank is added only once something has been written, so the text neither starts nor ends
// with one: X1 and X2 give "X1 X2".
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

// The table of a difference-in-J test: title, equation, what was tested,
// then the statistic with its degrees of freedom and probability in row 6;
// the next free row in `row`.
std::unique_ptr<DenseTable> differenceTable(const std::string& title, const Equation& equation,
                                            const std::string& subject, double dj, int32_t p, int32_t& row) {
  // Rows count from zero: title 0, equation 1, subject 2, rule 3, headings 4 and statistic 5.
  // `row` therefore comes back as 6, where ivVariableTest may add its F form.
  auto table = std::make_unique<DenseTable>();
  table->constructSized(4, 10, 110, false);
  table->setColumnWidth(0, 250);
  int32_t r = 0;
  putText(*table, 0, r++, title, 0);
  putText(*table, 0, r++, "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")), 0);
  putText(*table, 0, r++, subject, 0);
  table->isValidCell(0, r, false);
  table->showRow(r++);
  putText(*table, 1, r, "Value", 2);
  putText(*table, 2, r, "df", 2);
  putText(*table, 3, r++, "Probability", 2);
  putText(*table, 0, r, "Difference in J-stats", 0);
  putNumber(*table, 1, r, dj, kNineCharacters);
  putNumber(*table, 2, r, p, kNoDecimals);
  // The probability is the upper tail of a chi-square with p degrees of freedom, p being the
  // number of restrictions the caller counted.
  putNumber(*table, 3, r++, chiSquareUpperTail(dj, p), kFourDecimals);
  row = r;
  return table;
}

// The eigenvalues of the symmetric a (p x p), descending; empty when the
// decomposition fails.
std::vector<double> eigenvaluesOf(const std::vector<double>& a, int32_t p) {
  std::vector<double> values(static_cast<size_t>(p));
  std::vector<double> vectors(static_cast<size_t>(p) * p);
  // Callers take front() as the largest and back() as the smallest value, so they must check for
  // the empty result first.
  if (p == 0 || !symmetricEigen(a.data(), p, values.data(), vectors.data())) return {};
  return values;
}

// Each test returns a unique_ptr and release() hands the table to the caller, who then owns it. A
// null result means that the test made no table.
viewObject* instrumentTestsEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation == nullptr) return nullptr;
  const vstring none;
  // Missing arguments are read as an empty text, so the tests can take a reference without a null
  // check of their own.
  const vstring& arguments = call.arguments != nullptr ? *call.arguments : none;
  if (call.code == eqtest::kOmitted || call.code == eqtest::kRedundant)
    return ivVariableTest(*equation, call.code, arguments).release();
  if (call.code == eqtest::kFactorBreak) return ivFactorBreakpointTest(*equation, arguments).release();
  if (call.code == eqtest::kInstrumentBreak) return ivBreakpointTest(*equation, arguments).release();
  if (call.code == eqtest::kInstrumentSummary) return ivInstrumentSummary(*equation).release();
  if (call.code == eqtest::kWeakInstruments) return ivWeakInstruments(*equation).release();
  if (call.code == eqtest::kOrthogonality || call.code == eqtest::kEndogeneity)
    return ivInstrumentTest(*equation, call.code, arguments).release();
  threadErrorSet(errorcode::kNotYetImplemented);
  return nullptr;
}

}  // namespace

// Both J values use the larger equation's weighting and its full instrument set; only the
// regressor columns differ. The statistic is the rise in J when the tested columns are left out,
// with one degree of freedom for each column dropped.
std::unique_ptr<DenseTable> ivVariableTest(Equation& equation, int32_t code, const vstring& arguments) {
  if (!ivTestAllowed(equation)) return nullptr;
  const bool adding = code == eqtest::kOmitted;
  const std::string list =
      equation.promptTestVariables(std::string(arguments.view()),
                                   adding ? "EQ_TEST_OMIT_VAR" : "EQ_TEST_REDUNDANT_VAR", false, "");
  if (threadErrorPending()) return nullptr;
  const std::vector<std::string> tested = tokensOf(list);
  if (tested.empty()) {
    Equation::refuseEmptyTestList();
    return nullptr;
  }

  // The larger equation: the equation itself for dropped regressors; for
  // added ones a copy with them among the regressors and the instruments.
  Equation larger;
  // For dropped regressors this copy is never estimated; it only supplies the data rows, so the
  // caller's equation is not altered.
  larger.copySpecificationFrom(equation);
  if (adding) {
    std::string instruments = equation.instrumentSpec().value_or("");
    const std::vector<std::string> present = tokensOf(instruments);
    // A name that is already an instrument is not listed again, since that would put the same
    // column into the instrument list twice.
    for (const std::string& name : tested)
      if (std::find(present.begin(), present.end(), name) == present.end()) instruments += " " + name;
    const std::string spec = equation.specification() + " " + list;
    const std::string sampleText = equation.sampleText();
    (void)larger.specify(equation.method(), spec, &equation.options(), &instruments, &sampleText, false);
  }
  // The tests read and write nothing of the page's coefficient vectors.
  SavedCoefficients saved;
  // There is no return between this call and restoreCoefValues. Failures set the thread error and
  // skip the later blocks, so the coefficients are put back on each path. Keep to that when adding
  // steps.
  equation.updateCoefficients(1, &saved);
  std::unique_ptr<DenseTable> table;
  // The weighting must come from an equation that has estimates: the enlarged one when variables
  // are added, as it is estimated next, and otherwise the original.
  const Equation& source = adding ? larger : equation;
  if (adding) (void)larger.estimate(nullptr, false, false, 0);
  // A pending error gives a null handler, hence null rows, and the computation is skipped without
  // further checks.
  auto* handler = threadErrorPending() ? nullptr : dynamic_cast<EqHandler*>(larger.handlerOfEstimates());
  const InstrumentalData* rows = handler != nullptr ? handler->instrumentalRows() : nullptr;
  std::vector<double> w;
  if (rows != nullptr && !weightingOf(source, *rows, w)) threadErrorSet(errorcode::kIllegalLagSpecification);
  if (rows != nullptr && !threadErrorPending()) {
    const InstrumentalData& d = *rows;
    std::vector<int32_t> all;
    std::vector<int32_t> kept;
    for (int32_t j = 0; j < d.k; ++j) all.push_back(j);
    for (int32_t j = 0; j < d.k; ++j) {
      const bool isTested = std::find(tested.begin(), tested.end(), d.regressorNames[static_cast<size_t>(j)]) != tested.end();
      if (!isTested) kept.push_back(j);
    }
    // The name check runs against the regressors of the larger equation, so for the omitted test
    // the added names must have arrived there. Only the first unknown name is reported.
    for (const std::string& name : tested) {
      if (std::find(d.regressorNames.begin(), d.regressorNames.end(), name) != d.regressorNames.end()) continue;
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("\"" + name + "\"").c_str()));
      break;
    }
    // Counted from columns rather than from typed names, so entering X1 X1 for a single column X1
    // still gives one degree of freedom.
    const auto p = static_cast<int32_t>(all.size() - kept.size());
    // NA here only marks a step that was skipped. The next check looks at the pending error first,
    // so the more specific message is not replaced.
    const double jLarge = threadErrorPending() ? NA : minimumJ(d, w, all, allOf(d.m));
    const double jSmall = threadErrorPending() ? NA : minimumJ(d, w, kept, allOf(d.m));
    if (!threadErrorPending() && (isNA(jLarge) || isNA(jSmall))) threadErrorSet(errorcode::kIllegalLagSpecification);
    if (!threadErrorPending()) {
      // With one W and one instrument set, the minimum over fewer columns cannot lie below the
      // minimum over all of them. Cutting off at zero therefore removes rounding error only.
      const double dj = std::max(0.0, jSmall - jLarge);
      // The F form needs one error variance for all observations, so it is limited to two-stage
      // least squares with ordinary covariance, and n > k keeps its second degrees of freedom
      // positive.
      const bool fForm =
          equation.mainMethod() == method::kTsls && isOrdinaryCovariance(equation) && d.n > d.k;
      int32_t r = 0;
      table = differenceTable(adding ? "Omitted Variables Test" : "Redundant Variables Test", equation,
                              (adding ? "Omitted variables: " : "Redundant variables: ") + joined(tested), dj, p, r);
      if (fForm) {
        const double q = static_cast<double>(d.n - d.k);
        // Dividing by p gives the mean per restriction, and (n - k) / n turns a variance divided
        // by n into one divided by n - k. With dj = 10, p = 2, n = 105 and k = 5, f is 10 / 2 *
        // 100 / 105 = 4.76.
        const double f = dj / p * q / d.n;
        putText(*table, 0, r, "F-statistic", 0);
        putNumber(*table, 1, r, f, kNineCharacters);
        putText(*table, 2, r, "(" + std::to_string(p) + ", " + std::to_string(d.n - d.k) + ")", 2);
        putNumber(*table, 3, r++, fDistUpperTail(f, p, q), kFourDecimals);
      }
      // An error raised while the cells were written discards the half-filled table.
      if (threadErrorPending()) table.reset();
    }
  }
  Equation::restoreCoefValues(saved);
  return table;
}

// Both tests compare a full instrument set with a subset of it, over the same regressors. For
// orthogonality the full set is the equation's own and the tested instruments are removed; for
// endogeneity the tested regressors are first added as instruments and the subset is what remains
// without them.
std::unique_ptr<DenseTable> ivInstrumentTest(Equation& equation, int32_t code, const vstring& arguments) {
  if (!ivTestAllowed(equation)) return nullptr;
  const bool endogeneity = code == eqtest::kEndogeneity;
  const std::vector<std::string> tested = tokensOf(std::string(arguments.view()));
  if (tested.empty()) {
    threadErrorSet(kIncompleteSpecificationError);
    return nullptr;
  }
  // The endogeneity test's larger instrument set holds the tested regressors.
  Equation larger;
  // In the orthogonality test this copy is used unestimated, as a source of the rows, and the
  // weighting comes from the original equation.
  larger.copySpecificationFrom(equation);
  if (endogeneity) {
    std::string instruments = equation.instrumentSpec().value_or("");
    for (const std::string& name : tested) instruments += " " + name;
    const std::string sampleText = equation.sampleText();
    (void)larger.specify(equation.method(), equation.specification(), &equation.options(), &instruments,
                         &sampleText, false);
  }
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  std::unique_ptr<DenseTable> table;
  // The enlarged equation must be estimated before weightingOf reads its results below.
  if (endogeneity) (void)larger.estimate(nullptr, false, false, 0);
  auto* handler = threadErrorPending() ? nullptr : dynamic_cast<EqHandler*>(larger.handlerOfEstimates());
  const InstrumentalData* rows = handler != nullptr ? handler->instrumentalRows() : nullptr;
  std::vector<double> w;
  std::vector<double> s;
  // S, the inverse of W, is needed to cut out the block for the smaller set. The inversion is
  // reached only when a weighting was found.
  if (rows != nullptr && (!weightingOf(endogeneity ? larger : equation, *rows, w) || !invertSymmetric(w, rows->m, s)))
    threadErrorSet(errorcode::kIllegalLagSpecification);
  if (rows != nullptr && !threadErrorPending()) {
    const InstrumentalData& d = *rows;
    // The tested names are looked up where the user took them from: among the regressors for
    // endogeneity, among the instruments for orthogonality.
    const std::vector<std::string>& names = endogeneity ? d.regressorNames : d.instrumentNames;
    for (const std::string& name : tested) {
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("\"" + name + "\"").c_str()));
      break;
    }
    // The smaller set: the instruments other than the tested ones (the
    // equation's own instruments for the endogeneity test).
    std::vector<int32_t> kept;
    for (int32_t j = 0; j < d.m; ++j)
      if (std::find(tested.begin(), tested.end(), d.instrumentNames[static_cast<size_t>(j)]) == tested.end())
        kept.push_back(j);
    // The degrees of freedom are the instruments actually removed from the full set.
    const auto p = static_cast<int32_t>(d.m - static_cast<int32_t>(kept.size()));
    // The remaining instruments must still identify all k coefficients: with 5 instruments, 3
    // regressors and 3 instruments tested, 2 remain and the test is refused.
    if (!threadErrorPending() && static_cast<int32_t>(kept.size()) < d.k) threadErrorSet(kOrderConditionError);
    std::vector<double> wKept;
    if (!threadErrorPending()) {
      // The smaller set's weighting is the inverse of its block of S, so
      // both J statistics use one estimate of the moments' covariance.
      const auto q = static_cast<int32_t>(kept.size());
      std::vector<double> block(static_cast<size_t>(q) * q);
      // Picks the rows and columns of S that belong to the kept instruments. With kept = {0, 2}
      // and m = 3, block entry (1, 0) reads s[0 * 3 + 2], which is entry (2, 0) of S.
      for (int32_t j = 0; j < q; ++j)
        for (int32_t i = 0; i < q; ++i)
          block[static_cast<size_t>(j) * q + i] =
              s[static_cast<size_t>(kept[static_cast<size_t>(j)]) * d.m + kept[static_cast<size_t>(i)]];
      if (!invertSymmetric(block, q, wKept)) threadErrorSet(errorcode::kIllegalLagSpecification);
    }
    // The order of the instruments must match each weighting: all of them with w, the kept ones
    // with wKept. Because wKept comes from a block of the same S, the full J cannot be below the
    // kept one except by rounding, which the cut at zero below absorbs.
    const double jFull = threadErrorPending() ? NA : minimumJ(d, w, allOf(d.k), allOf(d.m));
    const double jKept = threadErrorPending() ? NA : minimumJ(d, wKept, allOf(d.k), kept);
    if (!threadErrorPending() && (isNA(jFull) || isNA(jKept))) threadErrorSet(errorcode::kIllegalLagSpecification);
    if (!threadErrorPending()) {
      int32_t r = 0;
      table = differenceTable(endogeneity ? "Endogeneity Test" : "Instrument Orthogonality C-test", equation,
                              (endogeneity ? "Endogenous variables to treat as exogenous: " : "Instruments tested: ") +
                                  joined(tested),
                              std::max(0.0, jFull - jKept), p, r);
      if (threadErrorPending()) table.reset();
    }
  }
  Equation::restoreCoefValues(saved);
  return table;
}

// Nothing is re-estimated: the handler of a copy supplies the rows, and the first-stage
// regressions are computed here from Z, X and the inverse of Z'Z.
std::unique_ptr<DenseTable> ivInstrumentSummary(Equation& equation) {
  if (!ivTestAllowed(equation)) return nullptr;
  Equation copy;
  copy.copySpecificationFrom(equation);
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  std::unique_ptr<DenseTable> table;
  auto* handler = dynamic_cast<EqHandler*>(copy.handlerOfEstimates());
  const InstrumentalData* rows = handler != nullptr ? handler->instrumentalRows() : nullptr;
  if (rows != nullptr && !threadErrorPending()) {
    const InstrumentalData& d = *rows;
    const int32_t n = d.n;
    const int32_t m = d.m;
    // The condition number of Z: the ratio of its largest to its smallest
    // singular value, from the eigenvalues of Z'Z.
    const std::vector<double> eigen = eigenvaluesOf(denseCrossProduct(d.z, m, d.z, m, n), m);
    const double largest = eigen.empty() ? NA : eigen.front();
    const double smallest = eigen.empty() ? NA : eigen.back();
    // The eigenvalues of Z'Z are squared singular values of Z, hence the root: 400 and 4 give
    // sqrt(100) = 10. A smallest value that is not positive gives NA rather than a division by
    // zero.
    const double condition = smallest > 0.0 ? std::sqrt(largest / smallest) : NA;
    table = std::make_unique<DenseTable>();
    // Eight rows are fixed and at most one follows for each of the k regressors, so 12 + k rows
    // are enough.
    table->constructSized(4, 12 + d.k, 110, false);
    table->setColumnWidth(0, 250);
    int32_t r = 0;
    putText(*table, 0, r++, "Instrument Summary", 0);
    putText(*table, 0, r++, "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")), 0);
    putText(*table, 0, r++, "Instruments: " + joined(d.instrumentNames), 0);
    table->isValidCell(0, r, false);
    table->showRow(r++);
    putText(*table, 0, r, "Rank of instrument matrix", 0);
    putNumber(*table, 1, r++, handler->instrumentRank(), kNoDecimals);
    putText(*table, 0, r, "Condition number of instrument matrix", 0);
    putNumber(*table, 1, r++, condition, kNineCharacters);
    table->isValidCell(0, r, false);
    table->showRow(r++);
    putText(*table, 0, r, "First stage", 0);
    putText(*table, 1, r, "R-squared", 2);
    putText(*table, 2, r, "F-statistic", 2);
    putText(*table, 3, r++, "Prob. F", 2);
    // Each regressor that is not an instrument, regressed on them all.
    bool hasConstant = false;
    // Looks for a constant by value and not by name: a column of 2, 2, 2 counts, a column of zeros
    // does not. The inner loop stops at the first row that differs.
    for (int32_t l = 0; l < m; ++l) {
      bool constant = true;
      for (int32_t t = 0; t < n && constant; ++t) constant = d.zAt(t, l) == d.zAt(0, l) && d.zAt(0, l) != 0.0;
      hasConstant = hasConstant || constant;
    }
    for (int32_t j = 0; j < d.k; ++j) {
      const std::string& name = d.regressorNames[static_cast<size_t>(j)];
      // A regressor that is itself an instrument would be fitted perfectly by the instruments, so
      // it gets no first-stage row.
      if (std::find(d.instrumentNames.begin(), d.instrumentNames.end(), name) != d.instrumentNames.end()) continue;
      std::vector<double> zx(static_cast<size_t>(m), 0.0);
      crossProductExact(zx.data(), m, d.z.data(), n, m, d.x.data() + static_cast<size_t>(j) * n, n, 1, n);
      // The first-stage coefficients are (Z'Z)^-1 times the Z'x just formed.
      std::vector<double> g(static_cast<size_t>(m), 0.0);
      for (int32_t a = 0; a < m; ++a)
        for (int32_t b = 0; b < m; ++b)
          g[static_cast<size_t>(a)] +=
              d.zzInverse[static_cast<size_t>(b) * m + a] * zx[static_cast<size_t>(b)];
      // Long double sums limit the cancellation when the squared mean is taken off the sum of
      // squares below.
      long double ssr = 0.0L, sum = 0.0L, sumSq = 0.0L;
      for (int32_t t = 0; t < n; ++t) {
        long double fit = 0.0L;
        for (int32_t l = 0; l < m; ++l) fit += static_cast<long double>(d.zAt(t, l)) * g[static_cast<size_t>(l)];
        const long double e = d.xAt(t, j) - fit;
        ssr += e * e;
        sum += d.xAt(t, j);
        sumSq += static_cast<long double>(d.xAt(t, j)) * d.xAt(t, j);
      }
      // With a constant among the instruments the total is taken about the mean. For x = 1, 2, 3
      // that is 14 - 36 / 3 = 2, without a constant it is 14.
      const long double tss = hasConstant ? sumSq - sum * sum / n : sumSq;
      const double r2 = tss > 0.0L ? static_cast<double>(1.0L - ssr / tss) : NA;
      // The rank is used in place of m, so linearly dependent instruments add no degrees of
      // freedom. The constant is taken off because the F test concerns the other coefficients.
      const int32_t df1 = handler->instrumentRank() - (hasConstant ? 1 : 0);
      const int32_t df2 = n - handler->instrumentRank();
      // NA unless both degrees of freedom are positive and R-squared is below one, which would
      // otherwise make the denominator zero. With r2 = 0.5, df1 = 2 and df2 = 50, f is 0.25 / 0.01
      // = 25.
      const double f = !isNA(r2) && df1 > 0 && df2 > 0 && r2 < 1.0 ? (r2 / df1) / ((1.0 - r2) / df2) : NA;
      putText(*table, 0, r, name, 0);
      putNumber(*table, 1, r, r2, kNineCharacters);
      putNumber(*table, 2, r, f, kNineCharacters);
      putNumber(*table, 3, r++, isNA(f) ? NA : fDistUpperTail(f, df1, df2), kFourDecimals);
    }
    if (threadErrorPending()) table.reset();
  }
  Equation::restoreCoefValues(saved);
  return table;
}

namespace {

// The Wald statistic of equal coefficients across segments of the sample
// (given by their sample texts), each re-estimated on its own with the
// equation's method and covariance choice.
std::unique_ptr<DenseTable> segmentWaldTable(Equation& equation, const std::vector<std::string>& texts,
                                             const std::string& title, const std::string& subject) {
  // The equation must already have estimates, which ivTestAllowed has checked in both callers, as
  // the number of coefficients is read from them at once.
  const auto segments = static_cast<int32_t>(texts.size());
  const int32_t k = equation.estimates()->coefficientCount();
  // One segment leaves nothing to compare, for example a factor with a single value in the sample.
  // This return comes before the coefficients are saved, so nothing has to be restored.
  if (segments < 2) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // Each segment estimated on its own, with the equation's method and
  // covariance choice.
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  // The coefficient vectors start empty and grow as each segment is estimated, while the
  // covariances are sized in advance and filled by index.
  std::vector<std::vector<double>> b(static_cast<size_t>(segments));
  std::vector<std::vector<double>> v(static_cast<size_t>(segments),
                                     std::vector<double>(static_cast<size_t>(k) * k));
  for (int32_t g = 0; g < segments && !threadErrorPending(); ++g) {
    const std::string& text = texts[static_cast<size_t>(g)];
    // Each segment gets a fresh equation that is dropped at the end of the pass; only its
    // coefficients and covariance are copied out.
    Equation part;
    const std::string instruments = equation.instrumentSpec().value_or("");
    if (part.specify(equation.method(), equation.specification(), &equation.options(), &instruments, &text, false) != 0)
      break;
    if (part.estimate(nullptr, false, false, 0) != 0 || part.estimates() == nullptr) break;
    // The differences below pair coefficients by position, so a segment with another number of
    // coefficients cannot be compared.
    if (part.estimates()->coefficientCount() != k) {
      threadErrorSet(errorcode::kIllegalLagSpecification);
      break;
    }
    for (int32_t i = 0; i < k; ++i) {
      b[static_cast<size_t>(g)].push_back(part.estimates()->values()[static_cast<size_t>(i)]);
      for (int32_t j = 0; j < k; ++j)
        v[static_cast<size_t>(g)][static_cast<size_t>(j) * k + i] = part.estimates()->covariance(i, j);
    }
  }
  std::unique_ptr<DenseTable> table;
  if (!threadErrorPending()) {
    // H0: equal coefficients; d stacks b_g - b_g+1, whose covariance has
    // V_g + V_g+1 on the diagonal blocks and -V_g+1 beside them.
    const int32_t q = (segments - 1) * k;
    std::vector<double> d(static_cast<size_t>(q));
    std::vector<double> cov(static_cast<size_t>(q) * q, 0.0);
    // Gives a writable reference to an entry of the column-major covariance, so the blocks can be
    // filled by row and column.
    const auto at = [&cov, q](int32_t r, int32_t c) -> double& {
      return cov[static_cast<size_t>(c) * q + r];
    };
    for (int32_t g = 0; g + 1 < segments; ++g) {
      for (int32_t i = 0; i < k; ++i) {
        d[static_cast<size_t>(g * k + i)] = b[static_cast<size_t>(g)][static_cast<size_t>(i)] - b[static_cast<size_t>(g) + 1][static_cast<size_t>(i)];
        for (int32_t j = 0; j < k; ++j) {
          const double next = v[static_cast<size_t>(g) + 1][static_cast<size_t>(j) * k + i];
          at(g * k + i, g * k + j) = v[static_cast<size_t>(g)][static_cast<size_t>(j) * k + i] + next;
          // Neighbouring differences share segment g + 1, once with a minus and once with a plus
          // sign, hence the negative block and its mirror. Blocks further apart share no segment
          // and stay zero. With one coefficient and variances 1, 2, 3 the matrix is 3, -2 over -2,
          // 5. The last difference has no neighbour after it.
          if (g + 2 < segments) {
            at(g * k + i, (g + 1) * k + j) = -next;
            at((g + 1) * k + i, g * k + j) = -next;
          }
        }
      }
    }
    // Starts as a copy of d and is overwritten with the solution, since d itself is needed again
    // for the product.
    std::vector<double> solved(d);
    if (!solveInPlace(cov, solved, q)) {
      threadErrorSet(errorcode::kIllegalLagSpecification);
    } else {
      long double wald = 0.0L;
      // The statistic is d' cov^-1 d. For two segments with coefficients 3 and 1 and variances 0.5
      // each, d is 2, cov is 1 and the result is 4 with one degree of freedom.
      for (int32_t i = 0; i < q; ++i) wald += static_cast<long double>(d[static_cast<size_t>(i)]) * solved[static_cast<size_t>(i)];
      table = std::make_unique<DenseTable>();
      table->constructSized(4, 10, 110, false);
      table->setColumnWidth(0, 250);
      int32_t r = 0;
      putText(*table, 0, r++, title, 0);
      putText(*table, 0, r++, "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")), 0);
      putText(*table, 0, r++, subject, 0);
      table->isValidCell(0, r, false);
      table->showRow(r++);
      putText(*table, 1, r, "Value", 2);
      putText(*table, 2, r, "df", 2);
      putText(*table, 3, r++, "Probability", 2);
      putText(*table, 0, r, "Wald Statistic", 0);
      putNumber(*table, 1, r, static_cast<double>(wald), kNineCharacters);
      putNumber(*table, 2, r, q, kNoDecimals);
      putNumber(*table, 3, r++, chiSquareUpperTail(static_cast<double>(wald), q), kFourDecimals);
      if (threadErrorPending()) table.reset();
    }
  }
  Equation::restoreCoefValues(saved);
  return table;
}

}  // namespace

// Returns early without touching the page's coefficients, since they are first saved inside
// segmentWaldTable. Each breakpoint is the first observation of a new segment.
std::unique_ptr<DenseTable> ivBreakpointTest(Equation& equation, const vstring& arguments) {
  if (!ivTestAllowed(equation)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  // The list is split at blanks, so a date has to be written without any.
  const std::vector<std::string> dates = tokensOf(std::string(arguments.view()));
  if (dates.empty()) {
    threadErrorSet(kIncompleteSpecificationError);
    return nullptr;
  }
  // The equation's sample, and each breakpoint as the observation it names.
  sample whole(page, -1, nullptr);
  whole.setFromText(vstring(equation.sampleText().c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  // The sample's first observation opens the first segment, so n distinct breakpoints give n + 1
  // segments.
  std::vector<int32_t> starts{whole.firstObservation()};
  for (const std::string& date : dates) {
    sample probe(page, -1, nullptr);
    // Repeating the date makes a range from the date to itself, which lets the sample's own parser
    // translate it into an observation number.
    probe.setFromText(vstring((date + " " + date).c_str()), 0, false);
    if (threadErrorPending()) return nullptr;
    const int32_t at = probe.firstObservation();
    // A break at or before the first observation would leave the first segment empty, and one past
    // the end the last. The final condition refuses a date that covers more than one observation.
    if (at <= whole.firstObservation() || at > whole.lastObservation() || probe.lastObservation() != at) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("\"" + date + "\"").c_str()));
      return nullptr;
    }
    starts.push_back(at);
  }
  // The order in which dates were typed does not matter, and a date given twice counts once;
  // without this step it would create an empty segment.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

  std::vector<std::string> texts;
  for (size_t g = 0; g < starts.size(); ++g) {
    // Each segment ends just before the next one starts, and the last at the end of the sample. A
    // sample of 1 to 100 with breaks at 61 and 41 gives 1-40, 41-60 and 61-100.
    const int32_t last = g + 1 < starts.size() ? starts[g + 1] - 1 : whole.lastObservation();
    // The segments go back to text because segmentWaldTable specifies each equation from a sample
    // text. The last argument tells a starting bound from an ending one.
    const vstring first = whole.boundText(whole.obsToDate(starts[g]), 0, true);
    const vstring end = whole.boundText(whole.obsToDate(last), 0, false);
    texts.push_back(std::string(first.view()) + " " + std::string(end.view()));
  }
  return segmentWaldTable(equation, texts, "IV Breakpoint Test", "Breakpoints: " + joined(dates));
}

std::unique_ptr<DenseTable> ivFactorBreakpointTest(Equation& equation, const vstring& arguments) {
  if (!ivTestAllowed(equation)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  const std::vector<std::string> names = tokensOf(std::string(arguments.view()));
  if (names.empty()) {
    threadErrorSet(kIncompleteSpecificationError);
    return nullptr;
  }
  std::vector<const series*> factors;
  for (const std::string& name : names) {
    // The cast gives null both for a name that is not found and for an object that is not a
    // series.
    const auto* factor = dynamic_cast<const series*>(page->findObject(vstring(name.c_str()), 0, false));
    if (factor == nullptr) {
      // An error already set by the lookup is kept; otherwise the name is reported as illegal.
      if (!threadErrorPending())
        threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("\"" + name + "\"").c_str()));
      return nullptr;
    }
    factors.push_back(factor);
  }
  sample whole(page, -1, nullptr);
  whole.setFromText(vstring(equation.sampleText().c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  // One segment per combination of the factors' values in the sample, in
  // the order of the values.
  std::vector<std::vector<double>> cells;
  for (int32_t t = whole.firstObservation(); t <= whole.lastObservation(); ++t) {
    // Observations inside the range but outside the sample must not create segments of their own.
    if (!whole.isIncluded(t)) continue;
    std::vector<double> cell;
    for (const series* factor : factors) cell.push_back(factor->valueAt(t));
    // An observation with a missing value in any one of the factors belongs to no segment.
    if (std::any_of(cell.begin(), cell.end(), [](double x) { return isNA(x); })) continue;
    // Cells are matched by exact equality of all their values, so each combination is listed once
    // however often it occurs.
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  // Vectors sort by their first element, then the second, so the first factor named changes
  // slowest.
  std::sort(cells.begin(), cells.end());
  std::vector<std::string> texts;
  for (const std::vector<double>& cell : cells) {
    std::string condition;
    for (size_t i = 0; i < names.size(); ++i) {
      // The value is written so that it reads back as the same number; a rounded text could fail
      // to match the observations it came from.
      const std::string value = formatRoundTrip(cell[i]);
      // For factors A and B with values 1 and 2 this builds " if A=1 and B=2".
      condition += (i == 0 ? " if " : " and ") + names[i] + "=" + value;
    }
    texts.push_back(equation.sampleText() + condition);
  }
  // An empty list or a single cell is refused there, so it needs no check here.
  return segmentWaldTable(equation, texts, "Factor Breakpoint Test", "Factors: " + joined(names));
}

namespace {

// The columns of `data` (n rows, column-major, as many as `columns`) less
// their least-squares fit on the given columns of Z; false when those
// columns are collinear.
bool partialledOut(const InstrumentalData& d, const std::vector<int32_t>& on, std::vector<std::vector<double>>& columns) {
  // Works in place: each column is replaced by its residual. With no columns to remove, the data
  // stay as they are and the result is true.
  const auto q = static_cast<int32_t>(on.size());
  if (q == 0) return true;
  auto zColumn = [&](int32_t a) {
    return d.z.data() + static_cast<size_t>(on[static_cast<size_t>(a)]) * d.n;
  };
  std::vector<double> zz(static_cast<size_t>(q) * q, 0.0);
  // This cross-product matrix is formed once and serves each column, as solveInPlace does not
  // change it.
  for (int32_t b = 0; b < q; ++b)
    for (int32_t a = 0; a < q; ++a)
      zz[static_cast<size_t>(b) * q + a] = dotExact(zColumn(a), zColumn(b), d.n);
  for (std::vector<double>& column : columns) {
    std::vector<double> g(static_cast<size_t>(q), 0.0);
    for (int32_t a = 0; a < q; ++a) g[static_cast<size_t>(a)] = dotExact(zColumn(a), column.data(), d.n);
    if (!solveInPlace(zz, g, q)) return false;
    // Subtracts the fitted value row by row. The coefficients g were solved from the unchanged
    // column, so they must be complete before this loop starts.
    for (int32_t t = 0; t < d.n; ++t)
      for (int32_t a = 0; a < q; ++a) column[static_cast<size_t>(t)] -= d.zAt(t, on[static_cast<size_t>(a)]) * g[static_cast<size_t>(a)];
  }
  return true;
}

// a'b for the columns a_i and b_j, a.size() x b.size().
std::vector<double> crossProducts(const std::vector<std::vector<double>>& a,
                                  const std::vector<std::vector<double>>& b) {
  // The result is column-major. The length of the columns is taken from a, so those of b must have
  // as many rows.
  std::vector<double> out(a.size() * b.size(), 0.0);
  for (size_t j = 0; j < b.size(); ++j)
    for (size_t i = 0; i < a.size(); ++i)
      out[j * a.size() + i] = dotExact(a[i].data(), b[j].data(), static_cast<int32_t>(a[i].size()));
  return out;
}

// The Cragg-Donald statistic: with the included exogenous regressors
// partialled out of the endogenous ones (Y) and of the excluded
// instruments (Z), the smallest eigenvalue of S^-1/2 Y'P_Z Y S^-1/2 / K2,
// S = Y'M_Z Y / (n - m). NA when a cross-product matrix is singular.
double craggDonald(const InstrumentalData& d, const std::vector<int32_t>& endogenous, const std::vector<int32_t>& included,
                   const std::vector<int32_t>& excluded) {
  // With one endogenous regressor the statistic is the first-stage F of the excluded instruments.
  // If Y'Y = 100, A = 60, n - m = 40 and there are 3 excluded instruments, S is 1 and the result
  // is 60 / 3 = 20.
  std::vector<std::vector<double>> y;
  // The columns are copied out of d because partialledOut overwrites them.
  for (int32_t j : endogenous) y.emplace_back(d.x.begin() + static_cast<std::ptrdiff_t>(j) * d.n, d.x.begin() + static_cast<std::ptrdiff_t>(j + 1) * d.n);
  std::vector<std::vector<double>> z;
  for (int32_t l : excluded) z.emplace_back(d.z.begin() + static_cast<std::ptrdiff_t>(l) * d.n, d.z.begin() + static_cast<std::ptrdiff_t>(l + 1) * d.n);
  if (!partialledOut(d, included, y) || !partialledOut(d, included, z)) return NA;
  const auto p = static_cast<int32_t>(y.size());
  const auto k2 = static_cast<int32_t>(z.size());
  std::vector<double> zzInverse;
  if (!invertSymmetric(crossProducts(z, z), k2, zzInverse)) return NA;
  const std::vector<double> zy = crossProducts(z, y);
  const std::vector<double> yy = crossProducts(y, y);
  // A = Y'Z (Z'Z)^-1 Z'Y and S = (Y'Y - A) / (n - m).
  std::vector<double> zyt = denseTranspose(zy, k2, p);
  const std::vector<double> a = denseProduct(denseProduct(zyt, p, k2, zzInverse, k2), p, k2, zy, p);
  // All m instruments count here, including the partialled-out ones, since those also used up
  // degrees of freedom.
  const int32_t df = d.n - d.m;
  if (df <= 0) return NA;
  std::vector<double> l(a.size());
  for (size_t i = 0; i < a.size(); ++i) l[i] = (yy[i] - a[i]) / df;
  // L L' = S, then the eigenvalues of L^-1 A L^-T: B = L^-1 A, C = L^-1 B'.
  if (!choleskyLower(l.data(), p)) return NA;
  std::vector<double> b = a;
  solveWithLowerFactor(l.data(), p, b.data(), p, false);
  // A is symmetric, so the transpose of L^-1 A is A L^-T, and a second solve from the left
  // completes the product. The result is symmetric, as eigenvaluesOf requires, and has the same
  // eigenvalues as the form with S^-1/2.
  std::vector<double> c = denseTranspose(b, p, p);
  solveWithLowerFactor(l.data(), p, c.data(), p, false);
  const std::vector<double> eigen = eigenvaluesOf(c, p);
  // The eigenvalues are in descending order, so the last is the smallest: the weakest direction
  // decides.
  return eigen.empty() ? NA : eigen.back() / k2;
}

#include "estimation/eqtests/weak_iv_tables.inc"

// The labels follow the layout of a table entry: the four bias values at 0 to 3, the four size
// values at 4 to 7.
constexpr const char* kBiasLabels[4] = {"5% relative bias", "10% relative bias", "20% relative bias", "30% relative bias"};
constexpr const char* kSizeLabels[4] = {"10% maximal size", "15% maximal size", "20% maximal size", "25% maximal size"};

// The critical values below which the instruments count as weak for
// two-stage least squares, from the committed simulation of the
// weak-instrument limit: rows for the relative bias (which needs at least
// n + 2 excluded instruments) and for the size of a 5% Wald test.
int32_t writeWeakInstrumentCriticalValues(DenseTable& table, int32_t r, size_t endogenous, size_t excluded) {
  table.isValidCell(0, r, false);
  table.showRow(r++);
  // Guards the lookup below. Both counts must also be at least 1, since 1 is taken off each;
  // ivWeakInstruments ensures that by refusing an empty endogenous list and too few excluded
  // instruments.
  if (endogenous > 3 || excluded > 30) {
    putText(table, 0, r++, "Stock-Yogo critical values are tabulated for at most 3 endogenous", 0);
    putText(table, 0, r++, "regressors and 30 excluded instruments.", 0);
    return r;
  }
  // Two endogenous regressors and five excluded instruments read entry [1][4].
  const double* values = kWeakInstrumentCritical[endogenous - 1][excluded - 1];
  putText(table, 0, r++, "Stock-Yogo TSLS critical values:", 0);
  // A negative first value marks an entry without bias values. With one endogenous regressor the
  // message asks for 3 excluded instruments.
  if (values[0] < 0.0) {
    putText(table, 0, r++, "Relative bias: needs " + std::to_string(endogenous + 2) + " excluded instruments", 0);
  } else {
    for (int32_t j = 0; j < 4; ++j) {
      putText(table, 0, r, kBiasLabels[j], 0);
      putNumber(table, 1, r++, values[j], 0.2);
    }
  }
  for (int32_t j = 0; j < 4; ++j) {
    putText(table, 0, r, kSizeLabels[j], 0);
    putNumber(table, 1, r++, values[4 + j], 0.2);
  }
  return r;
}

}  // namespace

// Sorts the variables by name into three groups: regressors that are not instruments are
// endogenous, regressors that are instruments are included, and the other instruments are
// excluded.
std::unique_ptr<DenseTable> ivWeakInstruments(Equation& equation) {
  if (!ivTestAllowed(equation)) return nullptr;
  Equation copy;
  copy.copySpecificationFrom(equation);
  SavedCoefficients saved;
  equation.updateCoefficients(1, &saved);
  std::unique_ptr<DenseTable> table;
  auto* handler = dynamic_cast<EqHandler*>(copy.handlerOfEstimates());
  const InstrumentalData* rows = handler != nullptr ? handler->instrumentalRows() : nullptr;
  if (rows != nullptr && !threadErrorPending()) {
    const InstrumentalData& d = *rows;
    std::vector<int32_t> endogenous;
    std::vector<int32_t> included;
    std::vector<int32_t> excluded;
    std::vector<std::string> endogenousNames;
    std::vector<std::string> excludedNames;
    for (int32_t j = 0; j < d.k; ++j) {
      const std::string& name = d.regressorNames[static_cast<size_t>(j)];
      const auto at = std::find(d.instrumentNames.begin(), d.instrumentNames.end(), name);
      if (at == d.instrumentNames.end()) {
        endogenous.push_back(j);
        endogenousNames.push_back(name);
      } else {
        // Stores the position in Z and not in X, because partialledOut takes its columns from Z.
        included.push_back(static_cast<int32_t>(at - d.instrumentNames.begin()));
      }
    }
    for (int32_t l = 0; l < d.m; ++l) {
      const std::string& name = d.instrumentNames[static_cast<size_t>(l)];
      if (std::find(d.regressorNames.begin(), d.regressorNames.end(), name) != d.regressorNames.end()) continue;
      excluded.push_back(l);
      excludedNames.push_back(name);
    }
    // With every regressor an instrument there is nothing to be weak about;
    // fewer excluded instruments than endogenous regressors fail the order
    // condition.
    if (endogenous.empty()) {
      threadErrorSet(errorcode::kNotForMethod);
    } else if (excluded.size() < endogenous.size()) {
      threadErrorSet(kOrderConditionError);
    } else {
      const double cd = craggDonald(d, endogenous, included, excluded);
      if (isNA(cd)) {
        threadErrorSet(errorcode::kIllegalLagSpecification);
      } else {
        table = std::make_unique<DenseTable>();
        // The longest layout fills 16 rows: six up to the statistic, then a rule, a heading and
        // eight critical values.
        table->constructSized(2, 20, 110, false);
        table->setColumnWidth(0, 250);
        int32_t r = 0;
        putText(*table, 0, r++, "Weak Instrument Diagnostics", 0);
        putText(*table, 0, r++, "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")), 0);
        putText(*table, 0, r++, "Endogenous regressors: " + joined(endogenousNames), 0);
        putText(*table, 0, r++, "Excluded instruments: " + joined(excludedNames), 0);
        table->isValidCell(0, r, false);
        table->showRow(r++);
        putText(*table, 0, r, "Cragg-Donald F-stat:", 0);
        putNumber(*table, 1, r++, cd, kNineCharacters);
        (void)writeWeakInstrumentCriticalValues(*table, r, endogenous.size(), excluded.size());
      }
    }
  }
  Equation::restoreCoefValues(saved);
  return table;
}

// Until this has run, instrumentTestsEntry is not installed as the handler for the equation's
// instrument tests.
void registerInstrumentTestsEntry() { (void)installViewEntry(ViewEntry::kEquationInstrumentTests, instrumentTestsEntry); }

}  // namespace tamrix
