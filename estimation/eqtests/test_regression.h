#pragma once
// The shared core of the residual and specification tests of equations: the
// estimation rows the tests read (residuals, fitted values and regressors,
// weighted as the estimate was), the test equations they estimate (ordinary
// equations over work series, by the landed estimators, never a regression
// routine of their own) and the one table form of their views: title,
// equation, subject, a Value / df / Probability block, then the test
// equation's estimation output.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/text/word_list.h"

#include "estimation/equation/equation.h"
#include "estimation/equation/option_list_texts.h"

namespace tamrix {

class ExtendedRegTable;
class Table;
class TemporarySeries;
class vstring;

// An estimated equation's rows as its tests read them: one entry per
// observation of the estimation sample, in order.
struct TestRows {
  // The page observation of each row.
  std::vector<int32_t> observations;
  // The residuals (innovations with ARMA terms, standardized ones for ARCH),
  // times the square root of the variance weight where the estimate was
  // weighted.
  std::vector<double> residuals;
  // The fitted values, actual less residual, unweighted.
  std::vector<double> fitted;
  // The dependent variable, weighted as the residuals are.
  std::vector<double> dependent;
  // The regressors, one column per name, weighted as the residuals are: the
  // variables of a list specification, or the derivatives of the fitted
  // values by each coefficient for an explicit equation and, when asked, for
  // a model with ARMA terms.
  std::vector<std::vector<double>> regressors;
  std::vector<std::string> names;
  // Whether the estimate was weighted.
  bool weighted = false;
  // Whether the specification is linear in its coefficients: false for an
  // explicit equation in which a coefficient enters nonlinearly.
  bool linearInCoefficients = true;
  int32_t pageObservations = 0;

  int32_t count() const { return static_cast<int32_t>(observations.size()); }
  // Row values spread over the page's observations, NA off the rows.
  std::vector<double> byObservation(const std::vector<double>& values) const;
};

// Whether the equation has estimates (else error 53) by one of the main
// methods and not as a panel equation (else error 77 "Not available with
// this estimation method").
[[nodiscard]] bool isTestableEquation(const Equation& equation, std::initializer_list<int32_t> mainMethods);

// The rows of an estimated equation; with armaDerivatives the regressors of
// a model with ARMA terms are the derivatives of its fitted values (the
// ARMA coefficients' included), else its list variables. The page's
// coefficient values are as they were afterwards; false with the error
// pending, error 74 for residuals of rounding size.
[[nodiscard]] bool collectTestRows(Equation& equation, bool armaDerivatives, TestRows& rows);

// Whether the equation's residuals are more than rounding errors: error
// 74 "Data have zero variance" for an exact fit (which collectTestRows
// refuses too), on which no test statistic means anything.
[[nodiscard]] bool residualsVary(Equation& equation);

// Keeps the values of the page's RESID series and puts them back when it
// goes: a test equation's estimate writes its own residuals there.
class ResidualSeriesGuard {
 public:
  ResidualSeriesGuard();
  ~ResidualSeriesGuard();
  ResidualSeriesGuard(const ResidualSeriesGuard&) = delete;
  ResidualSeriesGuard& operator=(const ResidualSeriesGuard&) = delete;

 private:
  std::vector<double> values_;
};

// A least-squares test equation over work series (and terms the page
// evaluates), estimated over the observations where all of them have
// values and shown under the names given.
class TestEquation {
 public:
  TestEquation();
  ~TestEquation();
  TestEquation(const TestEquation&) = delete;
  TestEquation& operator=(const TestEquation&) = delete;

  // The dependent variable by page observation (NA off the sample).
  void setDependent(const std::string& shown, const std::vector<double>& byObservation);
  // A work-series regressor by page observation.
  void addColumn(const std::string& shown, const std::vector<double>& byObservation);
  // A regressor written as the page reads it ("C", a series name), shown as
  // written, upper-cased.
  void addTerm(const std::string& text);
  int32_t regressorCount() const { return static_cast<int32_t>(shown_.size()); }
  // Estimates over the sample text, leaving the page's coefficient vectors
  // and RESID series as they were; false with the error pending.
  [[nodiscard]] bool estimate(const std::string& sampleText);
  const Equation& equation() const { return equation_; }
  // A statistic of the estimate by its key (NA before one).
  double statistic(int32_t key) const;
  // The explained sum of squares about the dependent's mean.
  double explainedSumOfSquares() const;
  // Adds a note line to the estimate's header.
  void addNote(const std::string& text);

 private:
  Equation equation_;
  std::vector<std::unique_ptr<TemporarySeries>> work_;
  std::string dependent_;
  std::string dependentShown_;
  std::vector<std::string> terms_;
  std::vector<std::string> shown_;
};

// Estimates the equation's method, options and sample text (or the sample
// text given) over another specification into `target`, leaving the page's
// coefficient vectors and RESID series as they were; false with the error
// pending.
[[nodiscard]] bool estimateVariant(const Equation& equation, const std::string& specification, Equation& target,
                                   const std::string* sampleText = nullptr);

// Shows each work series of a test equation by what it holds: every
// occurrence of a work name (pair first) in the coefficient and regressor
// labels becomes its text (pair second).
void relabelWorkSeries(Equation& equation, const std::vector<std::pair<std::string, std::string>>& names);

// Small rules the tests share.
// The blank-separated words of a text (joinedWords, word_list.h, joins them).
std::vector<std::string> testWords(const std::string& text);
// A specification by formula: an "=" outside parentheses.
bool isFormulaSpecification(const std::string& specification);
// Every plain name among the words (not the constant C, not an
// expression) names a series of the page; error 1912 naming the first that
// does not. Names are compared in upper case, as a dialog's list may be typed
// in any.
[[nodiscard]] bool namesAreSeries(const std::vector<std::string>& words);
// Least squares, plain or stepwise: the methods with F forms of the tests.
bool isLeastSquaresTest(const Equation& equation);
// " lag" or " lags" after the count.
std::string lagsText(int32_t h);
double sumOfSquares(const std::vector<double>& values);
// Every value equal (and at least one).
bool isConstantColumn(const std::vector<double>& column);
// More observations than coefficients; error 29 otherwise. Wide, so that a
// count a user typed added to the regressors cannot wrap.
[[nodiscard]] bool enoughObservations(int64_t n, int64_t coefficients);
// A lag or term count of at least 1; error 713 otherwise.
[[nodiscard]] bool isPositiveCount(int32_t count);

// The view of a test of the equation against a larger or smaller one,
// `shown` the one whose output closes it: the t-statistic of one tested
// coefficient (named by `tested` in the unrestricted equation; none when
// empty), the F-statistic and the likelihood ratio of
// nestedModelTestStatistics (the likelihood ratio alone for the methods
// other than least squares), the F-test and LR test summaries; null with
// the error pending (96 for different samples).
Table* nestedTestTable(const Equation& equation, const Equation& unrestricted, const Equation& restricted,
                       const Equation& shown, const std::string& title, const std::string& subject,
                       const std::string& tested, const std::string& heading);

// The table of a test view.
class TestTable {
 public:
  // Title, "Equation: " and the name (or "Untitled"), the subject, a blank
  // row and the Value / df / Probability header, in a table laid out for
  // the test equation's output.
  // Further subject lines follow the first.
  // The header's headings may be others than Value, df and Probability.
  TestTable(const Equation& tested, const Equation& shown, const std::string& title, const std::string& subject,
            const std::vector<std::string>& moreSubject = {},
            const std::vector<std::string>& header = {"Value", "df", "Probability"});
  ~TestTable();
  // A statistic row: chi-square with df, F with (df1, df2), or Student's t
  // with df (two-sided).
  void addChiSquare(const std::string& label, double value, int32_t df);
  void addF(const std::string& label, double value, int32_t df1, int64_t df2);
  void addT(const std::string& label, double value, int64_t df);
  // A statistic row with its probability and no degrees of freedom; a
  // probability from a simulated table prints with the decimals it holds.
  void addValue(const std::string& label, double value, double probability, double probabilityFormat = 6.4);
  // A row of text under the statistics.
  void addNote(const std::string& text);
  // A warning line for each of the two fits whose iterations stopped short
  // of the optimum (its estimates carry "Convergence not achieved" or
  // "Failure to improve"), naming the fit and quoting that line: the test's
  // statistics are then those of estimates that are no maximum.
  void addConvergenceNotes(const Equation& unrestricted, const Equation& restricted);
  // A row of numbers after its label, the first `integral` of them without
  // decimals; and a row of right-aligned headings over such rows.
  void addNumbers(const std::string& label, const std::vector<double>& values, size_t integral = 0);
  void addHeader(const std::vector<std::string>& headings);
  // A row of texts after its label, right-aligned as numbers are.
  void addTexts(const std::string& label, const std::vector<std::string>& texts);
  // The F-test and LR test summary blocks of a nested comparison.
  void addNestedSummary(double restrictedSsr, int64_t restrictedDf, double unrestrictedSsr, int64_t unrestrictedDf,
                        double restrictedLogL, double unrestrictedLogL, bool withF);
  // Two blank rows, the heading and the test equation's estimation output;
  // the table, null with the error pending.
  Table* finish(const Equation& testEquation, const std::string& heading);

 private:
  void text(int32_t c, const std::string& s, uint32_t justification);
  void number(int32_t c, double x, double format);

  std::unique_ptr<ExtendedRegTable> table_;
  int32_t row_ = 0;
};

}  // namespace tamrix
