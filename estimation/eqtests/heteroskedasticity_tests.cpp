// The heteroskedasticity tests of an equation (ARCH LM, White,
// Breusch-Pagan-Godfrey with Koenker's studentised form, Harvey, Glejser):
// each regresses a function of the residuals in a test equation and reads
// its statistics from that equation's estimates.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "estimation/eqtests/breakpoint_options.h"
#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Runs each heteroskedasticity test as an auxiliary regression and reports its F and chi-square
// statistics above that regression's output. The dispatcher turns a view code or a TYPE option
// into one of three routines. These collect the estimation rows, build a dependent variable from
// the residuals, add regressors to a test equation and estimate it on the original sample. The
// columns are computed row by row and must be spread back over the page's observations before the
// test equation takes them. The statistics are read from the estimated test equation, so
// estimation has to succeed before a table is started.
constexpr int32_t kArchCode = 14;
constexpr int32_t kWhiteCode = 15;
// The kinds of the heteroskedasticity tests.
constexpr int32_t kBreuschPagan = 0;
// The values 0 to 2 index the titles in varianceRegressionTest, so they must keep the same order
// as that array.
constexpr int32_t kHarvey = 1;
constexpr int32_t kGlejser = 2;
constexpr int32_t kArchKind = HetTestOptions::kArchTest;
constexpr int32_t kWhiteKind = 4;
// The variance of log chi-square(1), the scale of Harvey's explained SS.
constexpr double kLogChiSquareVariance = std::numbers::pi * std::numbers::pi / 2.0;

// An exact comparison without tolerance: columns that differ by rounding count as different.
bool sameColumn(const std::vector<double>& a, const std::vector<double>& b) { return a == b; }

// The equation's regressors in a test equation with a constant: the
// constant column becomes the term C, other constant columns are left out.
void addRegressors(TestEquation& aux, const TestRows& rows, bool withConstant) {
  if (withConstant) aux.addTerm("C");
  for (size_t j = 0; j < rows.regressors.size(); ++j) {
    const std::vector<double>& column = rows.regressors[j];
    // A constant column next to C would make the regressors collinear, so it is dropped.
    if (isConstantColumn(column)) {
      if (!withConstant && column.front() == 1.0) aux.addTerm("C");
      continue;
    }
    aux.addColumn(rows.names[j], rows.byObservation(column));
  }
}

// F, Obs*R-squared and (when asked) the explained SS scaled by `scale`, of
// a test equation with a constant and p further regressors.
void addVarianceStatistics(TestTable& table, const TestEquation& aux, bool scaled, double scale) {
  const auto p = aux.regressorCount() - 1;
  // Counts the rows the test equation really used, which lags can make fewer than the original's.
  // With 100 rows and 4 lags n is 96 and p is 4, so F has 4 and 91 degrees of freedom and
  // Obs*R-squared is 96 times R-squared.
  const auto n = static_cast<int32_t>(aux.statistic(summarystat::kObservations));
  table.addF("F-statistic", aux.statistic(summarystat::kFStatistic), p, n - p - 1);
  table.addChiSquare("Obs*R-squared", n * aux.statistic(summarystat::kRSquared), p);
  if (scaled) table.addChiSquare("Scaled explained SS", aux.explainedSumOfSquares() / scale, p);
}

// Regresses the squared residuals on a constant and their own lags. The lag count is checked
// before any rows are collected.
viewObject* archTest(Equation& equation, int32_t lags) {
  HetTestOptions options;
  options.testKind = kArchKind;
  options.lags = lags;
  if (!options.checkLags()) return nullptr;
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls, method::kArch})) return nullptr;
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  // Each lag costs one row and adds one coefficient, the constant being one more: 100 rows and 4
  // lags leave 96 rows for 5 coefficients.
  if (!enoughObservations(int64_t{rows.count()} - lags, int64_t{lags} + 1)) return nullptr;
  std::vector<double> squares;
  for (const double e : rows.residuals) squares.push_back(e * e);
  TestEquation aux;
  aux.setDependent("RESID^2", rows.byObservation(squares));
  aux.addTerm("C");
  // The lags exist from the q-th row on: the test sample starts there.
  for (int32_t i = 1; i <= lags; ++i) {
    // The first i rows have no lagged value and stay NA. For squares 4, 1, 9 and i = 2 the column
    // is NA, NA, 4. The shift counts rows of the estimation sample.
    std::vector<double> lagged(squares.size(), NA);
    for (size_t r = static_cast<size_t>(i); r < squares.size(); ++r) lagged[r] = squares[r - static_cast<size_t>(i)];
    aux.addColumn("RESID^2(-" + std::to_string(i) + ")", rows.byObservation(lagged));
  }
  if (!aux.estimate(equation.sampleText())) return nullptr;
  TestTable table(equation, aux.equation(), "Heteroskedasticity Test: ARCH",
                  "Null hypothesis: No ARCH effects at up to " + lagsText(lags));
  addVarianceStatistics(table, aux, false, 1.0);
  return table.finish(aux.equation(), "Test Equation:");
}

viewObject* whiteTest(Equation& equation, bool crossTerms) {
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  // The regressors, their squares and their cross products, each column
  // once: constants and repeats (the constant's products, the squares of
  // dummies) are left out.
  std::vector<std::vector<double>> columns;
  std::vector<std::string> names;
  // The first column of a given content wins. Since the levels are added before the products, a
  // 0/1 dummy keeps its own name and its identical square is dropped.
  auto add = [&](std::vector<double> column, const std::string& name) {
    if (isConstantColumn(column)) return;
    for (const std::vector<double>& known : columns)
      if (sameColumn(known, column)) return;
    columns.push_back(std::move(column));
    names.push_back(name);
  };
  const size_t k = rows.regressors.size();
  for (size_t i = 0; i < k; ++i) add(rows.regressors[i], rows.names[i]);
  for (size_t i = 0; i < k; ++i) {
    // Starting at j = i takes each pair once and includes the squares. A constant, X and Z with
    // cross terms end as X, Z, X^2, X*Z, Z^2, so p is 5; without cross terms X*Z is missing and p
    // is 4.
    for (size_t j = i; j < k; ++j) {
      if (i != j && !crossTerms) continue;
      std::vector<double> product(rows.regressors[i].size());
      for (size_t r = 0; r < product.size(); ++r) product[r] = rows.regressors[i][r] * rows.regressors[j][r];
      add(std::move(product), i == j ? rows.names[i] + "^2" : rows.names[i] + "*" + rows.names[j]);
    }
  }
  const auto n = rows.count();
  const auto p = static_cast<int32_t>(columns.size());
  // The check waits until repeats are gone, so that p counts the columns that really enter. The
  // added 1 is the constant.
  if (!enoughObservations(n, p + 1)) return nullptr;
  std::vector<double> squares;
  for (const double e : rows.residuals) squares.push_back(e * e);
  TestEquation aux;
  aux.setDependent("RESID^2", rows.byObservation(squares));
  aux.addTerm("C");
  std::string list;
  for (size_t c = 0; c < columns.size(); ++c) {
    aux.addColumn(names[c], rows.byObservation(columns[c]));
    list += (list.empty() ? "" : " ") + names[c];
  }
  if (!aux.estimate(equation.sampleText())) return nullptr;
  TestTable table(equation, aux.equation(), "Heteroskedasticity Test: White",
                  (crossTerms ? "Test regressors: " : "Test regressors (no cross terms): ") + list);
  // The variance is divided by n, without a correction for the estimated coefficients. For normal
  // residuals the variance of e^2 is 2 * sigma^4, which is the scale passed on below.
  const double sigma2 = sumOfSquares(rows.residuals) / n;
  addVarianceStatistics(table, aux, true, 2.0 * sigma2 * sigma2);
  return table.finish(aux.equation(), "Test Equation:");
}

// Breusch-Pagan-Godfrey (with Koenker's studentised form), Harvey and
// Glejser: a function of the residuals on a constant and the regressors
// given, or the equation's regressors.
viewObject* varianceRegressionTest(Equation& equation, int32_t kind, bool koenker, const std::string& arguments) {
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  std::vector<std::string> given;
  // Upper case is needed for the comparison with "C" below.
  for (const std::string& word : testWords(arguments)) given.push_back(asciiUpperCopy(word));
  if (!namesAreSeries(given)) return nullptr;
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  const auto n = rows.count();
  const double sigma2 = sumOfSquares(rows.residuals) / n;
  std::vector<double> dependent;
  for (const double e : rows.residuals) {
    // The logarithm of a zero residual does not exist, so that row becomes NA.
    if (kind == kHarvey) dependent.push_back(e != 0.0 ? std::log(e * e) : NA);
    else if (kind == kGlejser) dependent.push_back(std::fabs(e));
    else dependent.push_back(e * e);
  }
  TestEquation aux;
  aux.setDependent(kind == kHarvey ? "LRESID2" : kind == kGlejser ? "ARESID" : "RESID^2", rows.byObservation(dependent));
  std::string list;
  if (given.empty()) {
    addRegressors(aux, rows, true);
    for (size_t j = 0; j < rows.names.size(); ++j)
      if (!isConstantColumn(rows.regressors[j])) list += (list.empty() ? "" : " ") + rows.names[j];
  } else {
    aux.addTerm("C");
    for (const std::string& word : given) {
      // The constant is already in the equation, and a second one would be collinear with it.
      if (word == "C") continue;
      aux.addTerm(word);
      list += (list.empty() ? "" : " ") + word;
    }
  }
  // The constant counts as one regressor, so fewer than 2 means there is nothing left to test, as
  // when the equation has just a constant or the argument is just C.
  if (aux.regressorCount() < 2) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring("no test regressors"));
    return nullptr;
  }
  if (!enoughObservations(n, aux.regressorCount())) return nullptr;
  if (!aux.estimate(equation.sampleText())) return nullptr;
  const char* titles[] = {"Heteroskedasticity Test: Breusch-Pagan-Godfrey", "Heteroskedasticity Test: Harvey",
                          "Heteroskedasticity Test: Glejser"};
  TestTable table(equation, aux.equation(), titles[kind], "Test regressors: " + list);
  double scale = 2.0 * sigma2 * sigma2;
  if (kind == kHarvey) scale = kLogChiSquareVariance;
  // For a normal residual |e| has mean sigma * sqrt(2/pi), and so its variance is (1 - 2/pi) *
  // sigma^2.
  if (kind == kGlejser) scale = (1.0 - 2.0 / std::numbers::pi) * sigma2;
  // The scaled statistic rests on normal residuals. Koenker's form of the first test does without
  // it and leaves F and Obs*R-squared.
  addVarianceStatistics(table, aux, !(kind == kBreuschPagan && koenker), scale);
  return table.finish(aux.equation(), "Test Equation:");
}

}  // namespace

viewObject* heteroskedasticityTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  // A negative count means that no lag count was given, and one lag is used. A count of 0 is
  // passed on to the lag check.
  if (call.code == kArchCode) return archTest(equation, call.count < 0 ? 1 : call.count);
  if (call.code == kWhiteCode) return whiteTest(equation, !hasOptionWord(call.options, "N"_option));
  const std::string type = asciiUpperCopy(settingValue(call.options, "TYPE"_option));
  int32_t kind = kBreuschPagan;
  if (type == "HARVEY") kind = kHarvey;
  else if (type == "GLEJSER") kind = kGlejser;
  else if (type == "ARCH") kind = kArchKind;
  else if (type == "WHITE") kind = kWhiteKind;
  else if (!type.empty() && type != "BPG") {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("TYPE=" + type).c_str()));
    return nullptr;
  }
  if (kind == kArchKind) {
    const std::string lags = asciiUpperCopy(settingValue(call.options, "LAGS"_option));
    char* end = nullptr;
    const long value = lags.empty() ? 1 : std::strtol(lags.c_str(), &end, 10);
    // The whole text must be a number: "4" passes, while "4X" stops the conversion at the X and is
    // reported as an illegal specification.
    if (!lags.empty() && (end == nullptr || *end != '\0')) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("LAGS=" + lags).c_str()));
      return nullptr;
    }
    return archTest(equation, static_cast<int32_t>(value));
  }
  if (kind == kWhiteKind) return whiteTest(equation, !hasOptionWord(call.options, "N"_option));
  return varianceRegressionTest(equation, kind, hasOptionWord(call.options, "KOENKER"_option),
                                call.arguments);
}

}  // namespace tamrix
