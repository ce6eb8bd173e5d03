/*
 * Tests an estimated equation by fitting further equations and printing the result as a table. The
 * equation's residuals, dependent variable and regressors are gathered into a TestRows, callers
 * spread derived values over the page's observations, and a TestEquation regresses them through
 * temporary series. For nested comparisons, estimateVariant fits the same equation over another
 * specification and nestedTestTable sets the two fits side by side. A TestTable writes downwards
 * from a shared row cursor and must end with finish, which hands the table over. Failures are
 * reported through the thread's pending error, so the main steps start by giving up when one is
 * already set.
 */
#include "estimation/eqtests/test_regression.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/series/series.h"
#include "estimation/diagnostics/diagnostic_tables.h"
#include "estimation/eqtests/nested_tests.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation_output.h"
#include "estimation/equation/estimate_blocks.h"
#include "estimation/equation/temporary_series.h"
#include "estimation/handlers/eq_handler.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// The residuals of an exact fit: at most this share of the dependent's norm.
constexpr double kRoundingFit = 1e-11;
using blockformat::kFourDecimals, blockformat::kLeft, blockformat::kNineCharacters, blockformat::kNoDecimals,
    blockformat::kRight;
constexpr int32_t kExtraRows = 40;
constexpr int32_t kMeanSquaresWidth = 130;
// Column width units allowed per character of a label: a label of 25 characters asks for a width
// of 250.
constexpr int32_t kLabelCharWidth = 10;

// The regressor columns of the handler's rows (compact, n of them) into
// the rows, with their names.
bool takeColumns(const DblMatrix& m, int32_t first, const std::vector<std::string>& labels, TestRows& rows) {
  // Regressors are matched to residuals by position alone, so a matrix of another height would
  // pair values of different observations.
  if (m.rows != rows.count()) {
    threadErrorSet(errorcode::kDifferentSamples);
    return false;
  }
  // Columns before `first` are passed over, and the first label belongs to column `first`, not to
  // column 0.
  for (int32_t j = first; j < m.cols; ++j) {
    std::vector<double> column(static_cast<size_t>(m.rows));
    for (int32_t r = 0; r < m.rows; ++r) column[static_cast<size_t>(r)] = m.at(r, j);
    rows.regressors.push_back(std::move(column));
    const auto index = static_cast<size_t>(j - first);
    // Labels may run out before the columns do. With first = 1, four matrix columns and the labels
    // "c" and "gdp", the names become C, GDP and X3.
    rows.names.push_back(index < labels.size() ? asciiUpperCopy(labels[index]) : "X" + std::to_string(index + 1));
  }
  return true;
}

// Chooses among three sources of regressors: derivatives of the ARMA model when asked for, the
// variables of a list specification, or derivatives built for an explicit equation. An ARMA model
// without the derivative request goes on to the second or third source.
bool readRegressors(Equation& equation, EqHandler& handler, bool armaDerivatives, TestRows& rows) {
  const bool arma = diagtable::hasArmaTerms(equation);
  const std::vector<std::string>& labels = handler.labels();
  DblMatrix m;
  if (arma && armaDerivatives) return handler.armaDerivativeMatrix(m) && takeColumns(m, 1, labels, rows);
  if (handler.variables() != nullptr && !handler.isExpressionSpecification())
    return handler.regressorMatrix(m, true) && takeColumns(m, 1, labels, rows);
  // An explicit equation: the derivatives of its fitted values, one per
  // coefficient it reads.
  if (!handler.prepareDerivatives()) return false;
  // Set on this path alone; the other two leave the default of true from TestRows.
  rows.linearInCoefficients = handler.linearSpecification;
  // One row per collected residual, so rows.observations must be filled before this function is
  // called.
  m.allocate(rows.count(), handler.derivativeCount());
  if (threadErrorPending()) return false;
  // This matrix holds derivatives from column 0 on, hence first = 0 where the other two paths pass
  // 1.
  return handler.fillDerivativeSeries(m) && takeColumns(m, 0, equation.coefficientNames(), rows);
}

// The t-statistic of the coefficient shown under `label`, NA without one.
double tStatisticOf(const Equation& equation, const std::string& label) {
  const EqEstimates* est = equation.estimates();
  if (est == nullptr) return NA;
  const std::vector<std::string> labels = testWords(equation.coefficientLabels().value_or(""));
  // Labels and values are parallel lists whose lengths may differ, so the search stops at the
  // shorter one. The first label that matches, in any letter case, decides the result.
  for (size_t j = 0; j < labels.size() && j < est->values().size(); ++j) {
    if (asciiUpperCopy(labels[j]) != asciiUpperCopy(label)) continue;
    const double v = est->covariance(static_cast<int32_t>(j), static_cast<int32_t>(j));
    // The variance is the diagonal element of the covariance. A coefficient of 0.6 with variance
    // 0.04 gives 0.6 / 0.2 = 3; a zero, negative or missing variance gives NA instead of a
    // division by zero or the root of a negative number.
    return isNA(v) || !(v > 0.0) ? NA : est->values()[j] / std::sqrt(v);
  }
  return NA;
}

}  // namespace

std::vector<std::string> testWords(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') ++i;
    // Trailing blanks leave an empty range at the end of the text; without this check " a b "
    // would yield a third, empty word.
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Parentheses are counted so that a comparison inside a call does not count: "Y=C(1)+C(2)*X" is a
// formula, while "Y C F(X>=1)" is a list because its "=" stands at depth 1.
bool isFormulaSpecification(const std::string& text) {
  int32_t depth = 0;
  for (const char ch : text) {
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && ch == '=') return true;
  }
  return false;
}

bool namesAreSeries(const std::vector<std::string>& words) {
  Page* page = currentPage();
  for (const std::string& word : words) {
    const std::string name = asciiUpperCopy(word);
    // A word is plain when it has nothing but letters, digits and underscores. Something like
    // LOG(X) or X(-1) is left for the estimation to judge.
    bool plain = !name.empty();
    for (const char ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') plain = false;
    // Without a current page nothing can be looked up, and every word passes.
    if (!plain || name == "C" || page == nullptr) continue;
    nobject* found = page->findObject(vstring(name.c_str()), 0, false);
    // Clears whatever error the lookup may have left, so that the one reported below is the error
    // about the name. An error pending before the call is cleared as well, so callers should check
    // for one first.
    threadErrorClear();
    // The cast is null both for a name that was not found and for an object that is not a series,
    // so the two are refused alike.
    if (dynamic_cast<series*>(found) == nullptr) {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring(("\"" + name + "\"").c_str()));
      return false;
    }
  }
  return true;
}

bool isLeastSquaresTest(const Equation& equation) {
  return equation.mainMethod() == method::kLeastSquares || equation.mainMethod() == method::kStepls;
}

std::string lagsText(int32_t h) { return std::to_string(h) + (h == 1 ? " lag" : " lags"); }

double sumOfSquares(const std::vector<double>& values) {
  double s = 0.0;
  for (const double x : values) s += x * x;
  return s;
}

// Compares exactly, without a tolerance: a column that differs by rounding counts as varying.
bool isConstantColumn(const std::vector<double>& column) {
  for (const double x : column)
    if (x != column.front()) return false;
  return !column.empty();
}

bool enoughObservations(int64_t n, int64_t coefficients) {
  // Equality is refused too: 5 observations with 5 coefficients leave no degrees of freedom for
  // the residual variance.
  if (n > coefficients) return true;
  threadErrorSet(errorcode::kInsufficientObservations);
  return false;
}

bool isPositiveCount(int32_t count) {
  if (count >= 1) return true;
  threadErrorSet(errorcode::kIllegalSpecification);
  return false;
}

// With page size 6, observations {1, 4} and values {7, 9}, the result is NA, 7, NA, NA, 9, NA.
// Values beyond the rows are ignored, and rows without a value stay NA.
std::vector<double> TestRows::byObservation(const std::vector<double>& values) const {
  std::vector<double> out(static_cast<size_t>(pageObservations), NA);
  for (size_t r = 0; r < observations.size() && r < values.size(); ++r)
    out[static_cast<size_t>(observations[r])] = values[r];
  return out;
}

bool isTestableEquation(const Equation& equation, std::initializer_list<int32_t> mainMethods) {
  // An error already pending is kept as it is, not replaced by one of those below.
  if (threadErrorPending()) return false;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  // Panel equations have tests of their own; these regress one series.
  if (std::find(mainMethods.begin(), mainMethods.end(), equation.mainMethod()) == mainMethods.end() ||
      equation.panelEstimates() != nullptr) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  return true;
}

namespace {

// Residuals of rounding size (an exact fit, a constant dependent variable)
// leave every test statistic a ratio of rounding errors: error 74.
bool refuseExactFit(const std::vector<double>& residuals, const std::vector<double>& dependent) {
  // Both sums are taken in units of the largest dependent value, so that
  // data near the overflow bound do not square to infinity.
  double scale = 0.0;
  // Missing values are left out here and in the sum below, since a dependent value can be NA where
  // the residual is not.
  for (const double y : dependent)
    if (!isNA(y)) scale = std::max(scale, std::fabs(y));
  // A dependent variable of zeros or without values, or one holding an infinity, gives no usable
  // unit; the sums are then taken unscaled.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  double dependentSquares = 0.0;
  double residualSquares = 0.0;
  for (const double y : dependent)
    if (!isNA(y)) dependentSquares += (y / scale) * (y / scale);
  for (const double e : residuals) residualSquares += (e / scale) * (e / scale);
  // True means the fit is not exact and the test may go on. For dependent values 3 and 4 the unit
  // is 4 and the dependent's sum 0.5625 + 1 = 1.5625, so the limit is 1.5625e-22; two residuals of
  // 1e-11 sum to 1.25e-23 and are refused. With no rows both sums are zero, which is refused as
  // well.
  if (residualSquares > kRoundingFit * kRoundingFit * dependentSquares) return true;
  threadErrorSetWithTexts(errorcode::kZeroVariance, vstring(),
                          vstring("in the residuals: the equation fits the data exactly"));
  return false;
}

}  // namespace

// Works in a fixed order: residuals and observations first, then regressors of the same height,
// then the weights over both, and the exact-fit check last, on the weighted values.
bool collectTestRows(Equation& equation, bool armaDerivatives, TestRows& rows) {
  rows = TestRows();
  if (threadErrorPending()) return false;
  // ARCH tests its standardized residuals, whose variance the model explains.
  const int32_t kind = equation.mainMethod() == method::kArch ? 3 : 0;
  std::vector<double> e;
  std::vector<double> actual;
  std::vector<bool> included;
  if (!equation.fetchResiduals(e, &included, &actual, kind)) return false;
  rows.pageObservations = static_cast<int32_t>(e.size());
  for (size_t t = 0; t < e.size(); ++t) {
    // The same condition picks the rows for every vector below, which keeps them parallel: entry r
    // of each belongs to observations[r].
    if (t >= included.size() || !included[t] || isNA(e[t])) continue;
    rows.observations.push_back(static_cast<int32_t>(t));
    rows.residuals.push_back(e[t]);
    // Computed before the weights are applied, and not touched by them later.
    rows.fitted.push_back(t < actual.size() && !isNA(actual[t]) ? actual[t] - e[t] : NA);
    rows.dependent.push_back(t < actual.size() ? actual[t] : NA);
  }
  // The handler reads the estimates from the coefficient vectors; the
  // page's values come back afterwards.
  SavedCoefficients saved;
  // From here to restoreCoefValues there must be no early return, or the page would be left with
  // this equation's coefficients. Failures are therefore carried in `ok`.
  equation.updateCoefficients(1, &saved);
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  bool ok = handler != nullptr && readRegressors(equation, *handler, armaDerivatives, rows);
  // A model with ARMA terms keeps its rows unweighted and `weighted` false, even where the handler
  // has weights.
  if (ok && !diagtable::hasArmaTerms(equation) && !handler->varianceWeights().empty()) {
    // The weighted model is the one whose residuals the tests examine.
    const std::vector<double>& w = handler->varianceWeights();
    rows.weighted = true;
    for (int32_t r = 0; r < rows.count(); ++r) {
      const auto t = static_cast<size_t>(rows.observations[static_cast<size_t>(r)]);
      // Weights are indexed by page observation, rows by position. A weight of 4 gives a root of
      // 2: a residual of 1.5 becomes 3 and a dependent value of 10 becomes 20, while the fitted
      // value stays 8.5. A weight that is absent or not positive has no root and gives NA.
      const double root = t < w.size() && w[t] > 0.0 ? std::sqrt(w[t]) : NA;
      rows.residuals[static_cast<size_t>(r)] *= root;
      rows.dependent[static_cast<size_t>(r)] *= root;
      for (std::vector<double>& column : rows.regressors) column[static_cast<size_t>(r)] *= root;
    }
  }
  equation.discardEstimationState();
  Equation::restoreCoefValues(saved);
  // The exact-fit check runs last and only without an earlier failure, so its error does not
  // replace the one that explains the failure.
  return ok && !threadErrorPending() && refuseExactFit(rows.residuals, rows.dependent);
}

// A lighter check than collectTestRows: it picks rows by the same condition but needs no handler
// and leaves the coefficient vectors alone. Variance weights are not applied here.
bool residualsVary(Equation& equation) {
  if (threadErrorPending()) return false;
  std::vector<double> e;
  std::vector<double> actual;
  std::vector<bool> included;
  if (!equation.fetchResiduals(e, &included, &actual, equation.mainMethod() == method::kArch ? 3 : 0)) return false;
  std::vector<double> residuals;
  std::vector<double> dependent;
  for (size_t t = 0; t < e.size(); ++t) {
    if (t >= included.size() || !included[t] || isNA(e[t])) continue;
    residuals.push_back(e[t]);
    dependent.push_back(t < actual.size() ? actual[t] : NA);
  }
  return refuseExactFit(residuals, dependent);
}

// Takes a copy of the values, not a pointer to them. Without a page or a residual series the copy
// stays empty and the destructor writes nothing back.
ResidualSeriesGuard::ResidualSeriesGuard() {
  Page* page = currentPage();
  auto* resid = page != nullptr ? dynamic_cast<series*>(page->residuals()) : nullptr;
  if (resid != nullptr && resid->elements() != nullptr)
    values_.assign(resid->elements(), resid->elements() + resid->obsCount());
}

// Looks the series up again instead of keeping a pointer, since the estimate made in between may
// have changed it.
ResidualSeriesGuard::~ResidualSeriesGuard() {
  Page* page = currentPage();
  auto* resid = page != nullptr ? dynamic_cast<series*>(page->residuals()) : nullptr;
  if (resid == nullptr || resid->elements() == nullptr) return;
  // The series may have another length by now; copying the shorter of the two lengths stays inside
  // both buffers.
  const auto n = std::min(values_.size(), static_cast<size_t>(resid->obsCount()));
  std::copy(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(n), resid->elements());
  // The values were written straight into the element buffer, so the dependents have to be told of
  // the change explicitly.
  resid->notifyDependents(kUpdateChanged, true);
}

TestEquation::TestEquation() = default;
TestEquation::~TestEquation() = default;

// Copies the values into a temporary series, with NA past the end of a shorter vector. A series
// that could not be created is still stored, and estimate reports it.
void TestEquation::setDependent(const std::string& shown, const std::vector<double>& byObservation) {
  auto work = std::make_unique<TemporarySeries>("TESTDEP");
  if (series* s = work->get()) {
    for (int32_t t = 0; t < s->obsCount(); ++t)
      (void)s->setValueAt(t, static_cast<size_t>(t) < byObservation.size() ? byObservation[static_cast<size_t>(t)] : NA);
  }
  dependent_ = work->name();
  dependentShown_ = shown;
  // The specification refers to the series by name, so the object must live as long as this
  // equation; work_ owns it.
  work_.push_back(std::move(work));
}

void TestEquation::addColumn(const std::string& shown, const std::vector<double>& byObservation) {
  auto work = std::make_unique<TemporarySeries>("TESTREG");
  if (series* s = work->get()) {
    for (int32_t t = 0; t < s->obsCount(); ++t)
      (void)s->setValueAt(t, static_cast<size_t>(t) < byObservation.size() ? byObservation[static_cast<size_t>(t)] : NA);
  }
  // terms_ and shown_ grow together, here and in addTerm, because the labels are later matched to
  // the coefficients by position.
  terms_.push_back(work->name());
  shown_.push_back(shown);
  work_.push_back(std::move(work));
}

// Creates no work series: the text enters the specification as written, and only the shown label
// is put in upper case.
void TestEquation::addTerm(const std::string& text) {
  terms_.push_back(text);
  shown_.push_back(asciiUpperCopy(text));
}

// Call after setDependent and the regressor calls, since the specification is built from what they
// stored.
bool TestEquation::estimate(const std::string& sampleText) {
  if (threadErrorPending()) return false;
  for (const auto& work : work_) {
    // A work series that failed to be created has no data behind its name, so the estimate is
    // refused before the name enters a specification.
    if (work->get() == nullptr) {
      threadErrorSet(kIncompleteSpecificationError);
      return false;
    }
  }
  const std::string specification = dependent_ + " " + joinedWords(terms_);
  const EquationOptions none;
  // Declared before the fit so that its destructor puts the residual series back on each of the
  // returns below.
  ResidualSeriesGuard keepResiduals;
  if (equation_.specify(method::kLeastSquares, specification, &none, nullptr, &sampleText, false) != 0) return false;
  if (equation_.estimate(nullptr, false, false, 0) != 0 || threadErrorPending()) return false;
  // The work series' names mean nothing to the reader: the output shows
  // what each column holds.
  equation_.setCoefficientLabels(joinedWords(shown_));
  // The labels replace the work names after the estimate, which itself has to find the series
  // under their real names.
  equation_.setRegressorLabels(joinedWords(shown_));
  equation_.setDependentText(dependentShown_);
  return true;
}

double TestEquation::statistic(int32_t key) const {
  const EqEstimates* est = equation_.estimates();
  return est == nullptr ? NA : est->statistics().getValue(key);
}

// Rebuilds the sum from printed statistics: sd * sd * (n - 1) is the total about the mean, and
// R-squared is the explained share. With R-squared 0.5, sd 2 and 11 observations this is 0.5 * 4 *
// 10 = 20.
double TestEquation::explainedSumOfSquares() const {
  const double r2 = statistic(summarystat::kRSquared);
  const double sd = statistic(summarystat::kSdDependent);
  const double n = statistic(summarystat::kObservations);
  if (isNA(r2) || isNA(sd) || isNA(n)) return NA;
  return r2 * sd * sd * (n - 1.0);
}

void TestEquation::addNote(const std::string& text) {
  if (EqEstimates* est = equation_.estimates()) est->addHeaderLine(text);
}

bool estimateVariant(const Equation& equation, const std::string& specification, Equation& target,
                     const std::string* sampleTextGiven) {
  if (threadErrorPending()) return false;
  const std::string sampleText = sampleTextGiven != nullptr ? *sampleTextGiven : equation.sampleText();
  // The second specification is the variance equation for ARCH and the instrument list for other
  // methods. Where the equation has none, a null pointer is passed below.
  const std::optional<std::string>& side =
      equation.mainMethod() == method::kArch ? equation.varianceSpec() : equation.instrumentSpec();
  ResidualSeriesGuard keepResiduals;
  // A stepwise equation's variant is a regression of its own, not a new
  // search: least squares over the specification given.
  const bool stepwise = equation.mainMethod() == method::kStepls;
  if (target.specify(stepwise ? method::kLeastSquares : equation.method(), specification, &equation.options(),
                     side ? &*side : nullptr, &sampleText, false) != 0)
    return false;
  // The fit stays in `target` for the caller to read; a pending error counts as failure even when
  // estimate returns 0.
  return target.estimate(nullptr, false, false, 0) == 0 && !threadErrorPending();
}

Table* nestedTestTable(const Equation& equation, const Equation& unrestricted, const Equation& restricted,
                   const Equation& shown, const std::string& title, const std::string& subject,
                   const std::string& tested, const std::string& heading) {
  double f = NA;
  double lr = NA;
  int32_t p = 0;
  int64_t q = 0;
  // Comes before the table is built, so a pair of fits that cannot be compared ends here with no
  // table to dispose of.
  if (!nestedModelTestStatistics(unrestricted, restricted, f, lr, p, q)) return nullptr;
  const bool leastSquares = isLeastSquaresTest(equation);
  TestTable table(equation, shown, title, subject);
  // A t-statistic speaks for one coefficient, so the row needs a single restriction (p == 1) as
  // well as a label to look for. It shares q, the unrestricted degrees of freedom, with the F row.
  if (leastSquares && p == 1 && !tested.empty()) table.addT("t-statistic", tStatisticOf(unrestricted, tested), q);
  if (leastSquares) table.addF("F-statistic", f, p, q);
  table.addChiSquare("Likelihood ratio", lr, p);
  table.addConvergenceNotes(unrestricted, restricted);
  auto stat = [](const Equation& e, int32_t key) { return e.estimates()->statistics().getValue(key); };
  // A weighted count may pass any 32-bit integer.
  const auto n = static_cast<int64_t>(stat(unrestricted, summarystat::kObservations));
  // Each sum of squares goes with its own residual degrees of freedom. With 100 observations, 3
  // restricted coefficients and q = 95, the restricted fit has 97, and the summary shows the
  // difference of 2 as the test's.
  table.addNestedSummary(stat(restricted, summarystat::kSsr),
                         n - static_cast<int64_t>(stat(restricted, summarystat::kCoefficientCount)),
                         stat(unrestricted, summarystat::kSsr), q,
                         stat(restricted, summarystat::kLogLikelihood),
                         stat(unrestricted, summarystat::kLogLikelihood), leastSquares);
  return table.finish(shown, heading);
}

void relabelWorkSeries(Equation& equation, const std::vector<std::pair<std::string, std::string>>& names) {
  auto isNameChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; };
  // A work name within a term ("X1*D01"), not part of a longer name.
  auto replaceIn = [&](std::string& word, const std::string& from, const std::string& to) {
    std::string result;
    // Matching is done on upper-case copies while the output is taken from the original word, so
    // text that is not replaced keeps its letter case.
    const std::string upper = asciiUpperCopy(word);
    const std::string upperFrom = asciiUpperCopy(from);
    size_t i = 0;
    while (i < word.size()) {
      // The characters on both sides must not continue a name. For D01 shown as DUMMY, "X1*d01"
      // becomes "X1*DUMMY", while "D012" and "XD01" stay as they are.
      const bool match = upper.compare(i, upperFrom.size(), upperFrom) == 0 && (i == 0 || !isNameChar(word[i - 1])) &&
                         (i + from.size() >= word.size() || !isNameChar(word[i + from.size()]));
      if (match) {
        result += to;
        // Continues after the matched name in the source word, so the inserted text is not
        // searched again for the same pair.
        i += from.size();
      } else {
        result += word[i++];
      }
    }
    word = result;
  };
  auto apply = [&](const std::optional<std::string>& labels) {
    std::vector<std::string> words = testWords(labels.value_or(""));
    // Pairs are applied in their given order to the same word, so a later pair also sees the text
    // an earlier one put in.
    for (std::string& w : words)
      for (const auto& [from, to] : names) replaceIn(w, from, to);
    return joinedWords(words);
  };
  // Remembered because `apply` turns absent labels into a text; without the flag an equation that
  // had no regressor labels would end up with some.
  const bool hasRegressorLabels = equation.regressorLabels().has_value();
  const std::string coefficients = apply(equation.coefficientLabels());
  const std::string regressors = apply(equation.regressorLabels());
  equation.setCoefficientLabels(coefficients);
  if (hasRegressorLabels) equation.setRegressorLabels(regressors);
}

TestTable::TestTable(const Equation& tested, const Equation& shown, const std::string& title,
                     const std::string& subject, const std::vector<std::string>& moreSubject,
                     const std::vector<std::string>& header) {
  table_ = ExtendedRegTable::constructForEquation(shown, kExtraRows);
  // Without a table the object stays usable: text and number then do nothing, and finish returns
  // null.
  if (table_ == nullptr) return;
  text(0, title, kLeft);
  ++row_;
  text(0, "Equation: " + (tested.hasName() ? std::string(tested.name()) : std::string("Untitled")), kLeft);
  ++row_;
  text(0, subject, kLeft);
  ++row_;
  for (const std::string& line : moreSubject) {
    text(0, line, kLeft);
    ++row_;
  }
  table_->isValidCell(0, row_, false);
  table_->showRow(row_++);
  addHeader(header);
}

void TestTable::addHeader(const std::vector<std::string>& headings) { addTexts(std::string(), headings); }

// Column 0 belongs to the label, so text i goes to column i + 1. With an empty label, as for a
// header, column 0 is left untouched.
void TestTable::addTexts(const std::string& label, const std::vector<std::string>& texts) {
  if (!label.empty()) text(0, label, kLeft);
  for (size_t i = 0; i < texts.size(); ++i) text(static_cast<int32_t>(i) + 1, texts[i], kRight);
  ++row_;
}

// The label column is widened but never narrowed, so a long label in an earlier row keeps its
// room. With integral = 1, the values 12 and 0.5 print the first without decimals and the second
// with them.
void TestTable::addNumbers(const std::string& label, const std::vector<double>& values, size_t integral) {
  if (table_ != nullptr)
    table_->setColumnWidth(0, std::max(table_->columnWidth(0), static_cast<int32_t>(label.size()) * kLabelCharWidth));
  text(0, label, kLeft);
  for (size_t i = 0; i < values.size(); ++i)
    number(static_cast<int32_t>(i) + 1, values[i], i < integral ? kNoDecimals : kNineCharacters);
  ++row_;
}

TestTable::~TestTable() = default;

// Writes at the current row and does not move the cursor; the methods that add a row advance row_
// once its cells are filled.
void TestTable::text(int32_t c, const std::string& s, uint32_t justification) {
  if (table_ == nullptr) return;
  table_->isValidCell(c, row_, false);
  table_->setText(c, row_, vstring(s.c_str()), justification);
}

void TestTable::number(int32_t c, double x, double format) {
  if (table_ == nullptr) return;
  table_->isValidCell(c, row_, false);
  table_->setNumberJustified(c, row_, x, format, kRight);
}

void TestTable::addChiSquare(const std::string& label, double value, int32_t df) {
  text(0, label, kLeft);
  number(1, value, kNineCharacters);
  number(2, df, kNoDecimals);
  // A missing statistic gives a missing probability, not a tail area computed from NA.
  number(3, isNA(value) ? NA : chiSquareUpperTail(value, df), kFourDecimals);
  ++row_;
}

void TestTable::addF(const std::string& label, double value, int32_t df1, int64_t df2) {
  text(0, label, kLeft);
  number(1, value, kNineCharacters);
  // Two degrees of freedom share one cell, so they are written as text, for example "(2, 95)",
  // instead of as a number.
  text(2, "(" + std::to_string(df1) + ", " + std::to_string(df2) + ")", kRight);
  // The F distribution needs positive denominator degrees of freedom; without them the statistic
  // is still shown, with NA as its probability.
  number(3, isNA(value) || df2 <= 0 ? NA : fDistUpperTail(value, df1, static_cast<double>(df2)), kFourDecimals);
  ++row_;
}

void TestTable::addValue(const std::string& label, double value, double probability, double probabilityFormat) {
  // Room for a long label (a statistic with its date).
  if (table_ != nullptr)
    table_->setColumnWidth(0, std::max(table_->columnWidth(0), static_cast<int32_t>(label.size()) * kLabelCharWidth));
  text(0, label, kLeft);
  number(1, value, kNineCharacters);
  // Column 2, where the other statistic rows show degrees of freedom, is left empty.
  number(3, probability, probabilityFormat);
  ++row_;
}

void TestTable::addNote(const std::string& s) {
  text(0, s, kLeft);
  ++row_;
}

void TestTable::addConvergenceNotes(const Equation& unrestricted, const Equation& restricted) {
  const std::vector<std::string> notes = convergenceNotes(unrestricted, restricted);
  // The blank row separates the notes from the statistics, and is left out when both fits
  // converged.
  if (!notes.empty()) addNote("");
  for (const std::string& note : notes) addNote(note);
}

void TestTable::addT(const std::string& label, double value, int64_t df) {
  text(0, label, kLeft);
  number(1, value, kNineCharacters);
  number(2, static_cast<double>(df), kNoDecimals);
  number(3, isNA(value) || df <= 0 ? NA : studentTTwoSidedProb(value, static_cast<double>(df)), kFourDecimals);
  ++row_;
}

void TestTable::addNestedSummary(double restrictedSsr, int64_t restrictedDf, double unrestrictedSsr,
                                 int64_t unrestrictedDf, double restrictedLogL, double unrestrictedLogL, bool withF) {
  auto blank = [this] { ++row_; };
  // Also covers a test line with no restrictions (df 0), which prints NA instead of dividing by
  // zero.
  auto meanSquare = [](double ssr, int64_t df) { return isNA(ssr) || df <= 0 ? NA : ssr / static_cast<double>(df); };
  if (withF && table_ != nullptr) {
    // Room for the "Mean Squares" header.
    table_->setColumnWidth(3, std::max(table_->columnWidth(3), kMeanSquaresWidth));
    blank();
    text(0, "F-test summary:", kLeft);
    ++row_;
    text(1, "Sum of Sq.", kRight);
    text(2, "df", kRight);
    text(3, "Mean Squares", kRight);
    ++row_;
    // The test line is the difference of the two fits. Restricted 120 on 97 and unrestricted 100
    // on 95 give 20 on 2, a mean square of 10; divided by the unrestricted 100 / 95 this is an F
    // of 9.5.
    const double testSsr = isNA(restrictedSsr) || isNA(unrestrictedSsr) ? NA : restrictedSsr - unrestrictedSsr;
    const int64_t testDf = restrictedDf - unrestrictedDf;
    const struct {
      const char* label;
      double ssr;
      int64_t df;
    } lines[] = {{"Test SSR", testSsr, testDf},
                 {"Restricted SSR", restrictedSsr, restrictedDf},
                 {"Unrestricted SSR", unrestrictedSsr, unrestrictedDf}};
    for (const auto& line : lines) {
      text(0, line.label, kLeft);
      number(1, line.ssr, kNineCharacters);
      number(2, static_cast<double>(line.df), kNoDecimals);
      number(3, meanSquare(line.ssr, line.df), kNineCharacters);
      ++row_;
    }
  }
  blank();
  text(0, "LR test summary:", kLeft);
  ++row_;
  text(1, "Value", kRight);
  text(2, "df", kRight);
  ++row_;
  text(0, "Restricted LogL", kLeft);
  number(1, restrictedLogL, kNineCharacters);
  // The df column of this block holds each fit's residual degrees of freedom, as in the F block,
  // not the number of restrictions.
  number(2, static_cast<double>(restrictedDf), kNoDecimals);
  ++row_;
  text(0, "Unrestricted LogL", kLeft);
  number(1, unrestrictedLogL, kNineCharacters);
  number(2, unrestrictedDf, kNoDecimals);
  ++row_;
}

// Ends the use of the object: the table is released below, so later additions do nothing and a
// second call returns null.
Table* TestTable::finish(const Equation& testEquation, const std::string& heading) {
  if (table_ == nullptr || threadErrorPending()) return nullptr;
  row_ += 2;
  text(0, heading, kLeft);
  ++row_;
  // The cursor tells where the equation output starts, so it must already stand below the heading.
  // Holding the result in a unique_ptr frees it if an error is pending afterwards.
  std::unique_ptr<Table> done(outputTableTrimmed(testEquation, table_.release(), row_));
  if (threadErrorPending()) return nullptr;
  return done.release();
}

}  // namespace tamrix
