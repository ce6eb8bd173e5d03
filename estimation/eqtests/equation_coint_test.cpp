// The residual cointegration tests of an estimated equation (COINT, code
// 67): Engle-Granger and Phillips-Ouliaris on the equation's own residuals
// through the group test's implementation, with the equation's
// deterministic terms and its stochastic regressors counted as the series
// of the p-values; and, for a cointegrating regression by FMOLS or CCR,
// Park's added-variables test (the equation again with further powers of
// the trend, the Wald chi-square of their coefficients).

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "estimation/cointreg/cointreg_estimation.h"
#include "estimation/cointreg/cointreg_fit.h"
#include "estimation/equation/nsreg_results.h"
#include "estimation/equation/nsreg_transfer.h"
#include "estimation/eqtests/residual_coint_test.h"
#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "data/series/series.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "output/table/cell_format.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Turns an estimated equation into one cointegration test table, with the METHOD option choosing
// among four tests. Engle-Granger and Phillips-Ouliaris take the equation's residuals and its
// count of stochastic regressors to the residual unit root test, while the other two work on the
// cointegrating regression itself. One of these accumulates scores into a stability statistic, and
// the other estimates a second equation and runs a Wald test on its extra trend terms. Their
// tables share an opening, and the sample shown comes from the rows that really have residuals. A
// step that fails ends the test with a null result, so each caller must check before going on.
enum class CointMethod { kEngleGranger, kPhillipsOuliaris, kHansen, kPark };

// Upper-casing the value here lets callers compare it with upper-case words, so METHOD=park and
// METHOD=PARK choose the same test. An option without a value gives an empty string.
std::string optionText(std::span<const vstring> options, const char* name) {
  return asciiUpperCopy(optionValue(name, options.data(), static_cast<int32_t>(options.size())).view());
}

// Whether an option NAME=value gives the name a value.
bool hasOptionValue(std::span<const vstring> options, const char* name) {
  return !optionValue(name, options.data(), static_cast<int32_t>(options.size())).isEmpty();
}

// The equation's deterministic code (0 none, 1 C, 2 and @TREND, 3 and
// @TREND^2) and its stochastic regressors.
struct EquationTerms {
  // Stays 0 when the trend setting of a cointegrating regression cannot be read.
  int32_t trend = 0;
  std::vector<std::string> stochastic;
};

// A cointegrating regression states its trend choice in its options and its regressor count in its
// results, so both are read from there. Any other equation is classified by its coefficient
// labels.
EquationTerms termsOf(const Equation& equation) {
  EquationTerms terms;
  if (equation.mainMethod() == method::kCointreg) {
    // Opens an error scope of its own around the reading of the options. The pending error tested
    // below is the one from that reading, and it leaves the trend at 0 instead of ending the test.
    const ThreadErrorScope aside;
    NsregTransfer options(equation);
    if (!threadErrorPending()) terms.trend = options.trend;
    const NsregResults* results = equation.estimates()->cointegration.get();
    const std::vector<std::string> labels = equation.estimatedCoefficientLabels();
    const size_t k = results != nullptr ? static_cast<size_t>(results->regressorCount) : 0;
    // The first k labels are taken as the stochastic regressors, which relies on the deterministic
    // terms coming after them. The second bound keeps the loop inside the labels if there are
    // fewer than k.
    for (size_t i = 0; i < k && i < labels.size(); ++i) terms.stochastic.push_back(labels[i]);
    return terms;
  }
  bool constant = false;
  bool linear = false;
  bool quadratic = false;
  for (const std::string& label : equation.estimatedCoefficientLabels()) {
    // Labels are compared in upper case, so "c" and "@trend" count as deterministic terms too.
    const std::string upper = asciiUpperCopy(label);
    if (upper == "C") {
      constant = true;
    } else if (upper == "@TREND") {
      linear = true;
    } else if (upper == "@TREND^2") {
      quadratic = true;
    } else {
      terms.stochastic.push_back(upper);
    }
  }
  // The codes are nested, and a higher one needs the lower terms as well. Labels C, X, @TREND give
  // constant and linear but not quadratic, so the code is 2 and X is the one stochastic regressor.
  terms.trend = !constant ? 0 : !linear ? 1 : !quadratic ? 2 : 3;
  return terms;
}

// The equation's residuals over its estimation rows, and those rows as a
// sample for the header.
bool residualsOf(Equation& equation, std::vector<double>& e, std::unique_ptr<sample>& rows) {
  // Residuals of rounding size have no unit root to test.
  if (!residualsVary(equation)) return false;
  // Both vectors are indexed by the observation number in the page, not by the position within the
  // sample, which is why the loop below can use t for them and for the flags alike.
  std::vector<double> byObservation;
  std::vector<bool> included;
  if (!equation.fetchResiduals(byObservation, &included, nullptr, 0, nullptr)) return false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  // Starts from the equation's own sample text, and the loop then narrows it to the rows that have
  // a residual.
  rows = std::make_unique<sample>(page, -1, nullptr);
  rows->setFromText(vstring(equation.sampleText().c_str()), 0, false);
  if (threadErrorPending()) return false;
  uint8_t* flags = rows->flagBytes();
  e.clear();
  // A row counts if the estimation included it and its residual is not NA. With rows 1 to 5 in the
  // sample and the first lost to a difference, flag 1 becomes 0 and e gets the four residuals of
  // rows 2 to 5. The lower bound of 0 guards the conversion of t to an unsigned index.
  for (int32_t t = std::max(rows->firstObservation(), 0); t <= rows->lastObservation(); ++t) {
    const bool in = static_cast<size_t>(t) < included.size() && included[static_cast<size_t>(t)] &&
                    !isNA(byObservation[static_cast<size_t>(t)]);
    flags[t] = in ? 1 : 0;
    if (in) e.push_back(byObservation[static_cast<size_t>(t)]);
  }
  // The flags were written directly, so the sample has to derive its own bounds and counts from
  // them again before a header reads it.
  rows->recompute(true);
  return !threadErrorPending();
}

// The options are read first and the method and trend set afterwards, so the dispatcher's choice
// and the equation's own terms replace whatever the option reader left in those two fields.
Table* residualTest(Equation& equation, std::span<const vstring> options, CointMethod chosen) {
  ResidualTestSettings settings;
  if (!readResidualTestSettings(options, settings)) return nullptr;
  settings.method = chosen == CointMethod::kPhillipsOuliaris ? 1 : 0;
  const EquationTerms terms = termsOf(equation);
  settings.trend = terms.trend;
  std::vector<double> e;
  std::unique_ptr<sample> rows;
  if (!residualsOf(equation, e, rows)) return nullptr;
  ResidualUnitRootResult result;
  if (!residualUnitRootTest(settings, e, result)) return nullptr;
  std::string regressors;
  for (const std::string& name : terms.stochastic) regressors += " " + name;
  const std::string dependent = asciiUpperCopy(equation.dependentName());
  // The dependent variable counts as one of the series, so an equation with two stochastic
  // regressors takes the p-values for 3 series.
  const auto seriesCount = static_cast<int32_t>(terms.stochastic.size()) + 1;
  return residualTestTable(settings, {dependent}, {result}, seriesCount, *rows,
                           {"Equation: " + (equation.hasName() ? std::string(equation.name()) : "Untitled"),
                            "Stochastic regressors:" + regressors});
}

// The text of a power of the trend: C, @TREND, @TREND^p.
std::string trendPower(int32_t p) {
  return p == 0 ? "C" : p == 1 ? "@TREND" : "@TREND^" + std::to_string(p);
}

// The RESID series of the page, kept across an estimation the test makes.
class ResidSaver {
 public:
  // Copies the values at construction. Without a page or a RESID series with data the copy stays
  // empty, and the destructor has nothing to put back.
  ResidSaver() {
    Page* page = currentPage();
    resid_ = page != nullptr ? dynamic_cast<series*>(page->residuals()) : nullptr;
    if (resid_ != nullptr && resid_->elements() != nullptr)
      values_.assign(resid_->elements(), resid_->elements() + resid_->obsCount());
  }
  // Runs on the early returns as well, so a failed estimation also leaves RESID as it was. The
  // smaller of the two lengths bounds the copy in case the series has changed size meanwhile.
  ~ResidSaver() {
    if (resid_ == nullptr || resid_->elements() == nullptr) return;
    std::copy(values_.begin(), values_.begin() + std::min<ptrdiff_t>(values_.size(), resid_->obsCount()),
              resid_->elements());
    // Objects that depend on RESID may have seen the values of the test's estimation, so they are
    // told of the change back.
    resid_->notifyDependents(kUpdateChanged, true);
  }
  // A copy would write the saved values back a second time, at a moment nobody expects.
  ResidSaver(const ResidSaver&) = delete;
  ResidSaver& operator=(const ResidSaver&) = delete;

 private:
  // Borrowed from the page and not deleted here, so the page must outlive the saver.
  series* resid_ = nullptr;
  std::vector<double> values_;
};

// The table of a test of a cointegrating regression: the title, the
// sample of the equation's rows, its name, method, the null hypothesis and
// the further lines; the next free row in `row`. Null with the error
// pending.
std::unique_ptr<DenseTable> startTestTable(Equation& equation, int32_t columns, const char* title,
                                           const std::vector<std::string>& lines, int32_t& row) {
  // The residuals themselves are not used here. They are fetched because the rows for the header
  // are derived from them.
  std::vector<double> e;
  std::unique_ptr<sample> rows;
  if (!residualsOf(equation, e, rows)) return nullptr;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, 20, 110, true);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 210);
  table->setTitle(vstring(title));
  // One row counter runs through the header, the text lines and the caller's own rows. It ends on
  // the first free row, so callers go on from there and do not reset it.
  row = 0;
  // The sample as the equation's output gives it, adjusted for the rows
  // the differences cost.
  SampleResultHeader header(*rows, false);
  writeDateSampleHeader(*table, header, row, false);
  std::vector<std::string> all = {
      std::string("Equation: ") + (equation.hasName() ? std::string(equation.name()) : "Untitled"),
      std::string("Method: ") + equation.methodDescription(true), "Null hypothesis: Series are cointegrated"};
  all.insert(all.end(), lines.begin(), lines.end());
  for (const std::string& line : all) table->setText(0, row++, vstring(line.c_str()), cellformat::kLeft);
  table->showRow(row++);
  return table;
}

// Estimates the equation again with powers of the trend just above its own and tests that their
// coefficients are jointly zero. Under cointegration the added trends should explain nothing, so a
// large chi-square speaks against the null.
Table* parkTest(Equation& equation, std::span<const vstring> options) {
  int32_t added = 2;
  if (hasOptionValue(options, "ADDED")) {
    const std::string text = optionText(options, "ADDED");
    // Accepts 1 to 99. "0", "-1", "2.5" and "100" are rejected, and the two-character limit also
    // keeps the conversion well within range.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 2 ||
        std::atoi(text.c_str()) < 1) {
      threadErrorSetWithTexts(errorcode::kInvalidOption, vstring(("ADDED=" + text).c_str()), vstring());
      return nullptr;
    }
    added = std::atoi(text.c_str());
  }
  NsregTransfer transfer(equation);
  if (threadErrorPending()) return nullptr;
  // The trend code is one more than the highest power present: code 2 (C and @TREND) gives 1, and
  // code 0 gives -1, so that the first added power is 0, the constant.
  const int32_t highest = transfer.trend - 1;
  std::string terms = transfer.normalizedTrend();
  std::string addedText;
  // With code 2 and two added terms this gives "@TREND^2 @TREND^3". With code 0 it gives "C
  // @TREND".
  for (int32_t p = highest + 1; p <= highest + added; ++p) addedText += (addedText.empty() ? "" : " ") + trendPower(p);
  terms += (terms.empty() ? "" : " ") + addedText;
  // The equation again with the added terms, estimated without touching
  // the coefficient vector or RESID.
  Equation again;
  {
    // The inner block ends right after the estimation, so RESID is back before the Wald test and
    // before the table's header is built.
    const ResidSaver keep;
    const std::string sampleText = equation.sampleText();
    if (again.specify(equation.method(), equation.specification(), &equation.options(), &terms, &sampleText,
                      false) != 0)
      return nullptr;
    if (again.estimate(nullptr, false, false, 0) != 0 || threadErrorPending()) return nullptr;
  }
  const EqEstimates& results = *again.estimates();
  const int32_t k = results.coefficientCount();
  // The Wald test takes the covariance as one k x k block, row after row, so it is copied out
  // element by element.
  std::vector<double> covariance(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = results.covariance(i, j);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= k; ++i) names.push_back("C(" + std::to_string(i) + ")");
  std::string restrictions;
  // The added terms are taken to be the last coefficients of the new equation. With k = 5 and two
  // added terms the text is "C(4)=0, C(5)=0".
  for (int32_t i = k - added; i < k; ++i) restrictions += (restrictions.empty() ? "" : ", ") + names[static_cast<size_t>(i)] + "=0";
  SavedCoefficients saved;
  // The restrictions are evaluated at the coefficients' current values in the page, so the new
  // estimates have to stand there while the Wald test runs. The old values are kept in `saved`.
  again.updateCoefficients(1, &saved);
  WaldStatistics statistics;
  const std::unique_ptr<DenseTable> wald = runWaldTest(restrictions, covariance, names, 0, std::string(), 0, &statistics);
  // Restored before the result is checked, so that a failed Wald test does not leave the new
  // estimates in the user's coefficient vector.
  Equation::restoreCoefValues(saved);
  // The Wald test's own table is not shown. It serves as the sign of success, and the numbers come
  // from `statistics`.
  if (wald == nullptr || threadErrorPending()) return nullptr;

  static const char* const kTrendTexts[] = {"none", "C", "C @TREND", "C @TREND @TREND^2"};
  int32_t row = 0;
  std::unique_ptr<DenseTable> table =
      startTestTable(equation, 4, "Cointegration Test - Park Added Variables",
                     {std::string("Original trend specification: ") + kTrendTexts[std::clamp(transfer.trend, 0, 3)],
                      "Added trends: " + addedText},
                     row);
  if (table == nullptr) return nullptr;
  // Captures `row` by reference, so each call writes to whichever row the counter has reached.
  const auto text = [&](int32_t c, const std::string& s, uint32_t format) {
    table->setText(c, row, vstring(s.c_str()), format);
  };
  text(1, "Value", cellformat::kRight);
  text(2, "df", cellformat::kRight);
  text(3, "Probability", cellformat::kRight);
  ++row;
  text(0, "Chi-square", cellformat::kLeft);
  table->setNumberWidthSpec(1, row, statistics.chiSquare, -9);
  table->setNumberWidthSpec(2, row, statistics.restrictions, 0);
  table->setNumberWidthSpec(3, row, statistics.chiSquareProbability, 9.4);
  ++row;
  table->showRow(row++);
  text(0, "Added terms", cellformat::kLeft);
  text(1, "Coefficient", cellformat::kRight);
  text(2, "Std. Error", cellformat::kRight);
  ++row;
  const std::vector<std::string> addedNames = [&] {
    std::vector<std::string> out;
    for (int32_t p = highest + 1; p <= highest + added; ++p) out.push_back(trendPower(p));
    return out;
  }();
  for (int32_t i = 0; i < added; ++i, ++row) {
    // The same tail of the coefficients as in the restrictions: with k = 5 and two added terms, j
    // is 3 and then 4, counted from zero.
    const int32_t j = k - added + i;
    text(0, addedNames[static_cast<size_t>(i)], cellformat::kLeft);
    table->setNumberWidthSpec(1, row, results.values()[static_cast<size_t>(j)], -9);
    const double v = results.covariance(j, j);
    // A variance that is missing or negative has no square root to show, so the cell gets NA.
    table->setNumberWidthSpec(2, row, isNA(v) || v < 0 ? NA : std::sqrt(v), -9);
  }
  table->hideRowsFrom(row);
  // Ownership passes to the caller here. The earlier returns leave the table to its unique_ptr,
  // which frees it.
  return table.release();
}

#include "estimation/cointreg/hansen_lc_tables.inc"

// The probability that Lc exceeds the value under the null, from the
// simulated quantiles of m stochastic regressors and the trend choice; NA
// beyond 5 regressors. Values past the tabulated range take its bounds,
// 0.999 and 0.001.
double hansenPValue(double lc, int32_t m, int32_t trend) {
  // These bounds are also the bounds of the table's two indices, so they must be checked before
  // the lookup below.
  if (isNA(lc) || m < 1 || m > 5 || trend < 0 || trend > 3) return NA;
  const double* q = kHansenQuantiles[trend][m - 1];
  const int32_t last = kHansenProbabilityCount - 1;
  if (lc <= q[0]) return 1.0 - kHansenProbabilities[0];
  if (lc >= q[last]) return 1.0 - kHansenProbabilities[last];
  // Finds the interval that holds lc and interpolates linearly. If the quantiles were 0.4 and 0.5
  // for probabilities 0.90 and 0.95, lc = 0.425 would give w = 0.25, a cumulative probability of
  // 0.9125 and a result of 0.0875. Stopping at last - 1 keeps q[i + 1] inside the table.
  int32_t i = 0;
  while (i + 1 < last && q[i + 1] < lc) ++i;
  const double w = (lc - q[i]) / (q[i + 1] - q[i]);
  return 1.0 - (kHansenProbabilities[i] + w * (kHansenProbabilities[i + 1] - kHansenProbabilities[i]));
}

// Tests whether the coefficients are stable over the sample: if they are, the running sums of the
// scores stay small. A large statistic speaks against cointegration.
Table* hansenInstabilityTest(Equation& equation, std::span<const vstring> options) {
  (void)options;
  DblMatrix scores;
  DblMatrix transformed;
  if (!cointegratingScoreRows(equation, scores, transformed)) return nullptr;
  const int32_t n = scores.rows;
  const int32_t k = scores.cols;
  // Lc = tr(M^-1 sum_t S_t S_t') / (n omega_u.v), S_t the running sums of
  // the scores and M the cross product of the transformed regressors.
  std::vector<double> m(static_cast<size_t>(k) * k, 0.0);
  std::vector<double> ss(static_cast<size_t>(k) * k, 0.0);
  // Running sums carry their rounding error from row to row, so they are held in the wider type.
  std::vector<long double> running(static_cast<size_t>(k), 0.0L);
  for (int32_t r = 0; r < n; ++r) {
    // The sums are brought up to row r before their products are taken, so S_t includes the scores
    // of row t itself.
    for (int32_t j = 0; j < k; ++j) running[static_cast<size_t>(j)] += scores.at(r, j);
    for (int32_t a = 0; a < k; ++a)
      for (int32_t b = 0; b < k; ++b) {
        m[static_cast<size_t>(a) * k + b] += transformed.at(r, a) * transformed.at(r, b);
        ss[static_cast<size_t>(a) * k + b] +=
            static_cast<double>(running[static_cast<size_t>(a)] * running[static_cast<size_t>(b)]);
      }
  }
  // The inversion overwrites its argument, so it is given a copy. A matrix that cannot be inverted
  // ends the test.
  std::vector<double> inverse = m;
  if (!invertSymmetricMatrix(inverse, k)) return nullptr;
  long double trace = 0.0L;
  for (int32_t a = 0; a < k; ++a)
    for (int32_t b = 0; b < k; ++b)
      trace += static_cast<long double>(inverse[static_cast<size_t>(a) * k + b]) * ss[static_cast<size_t>(b) * k + a];
  const double omega = equation.estimates()->statistics().getValue(summarystat::kLongRunVariance);
  // A missing, zero or negative long-run variance makes the statistic NA, and hansenPValue passes
  // that on as an NA probability. The table is still built.
  const double lc = isNA(omega) || !(omega > 0.0) ? NA : static_cast<double>(trace / (n * omega));
  const EquationTerms terms = termsOf(equation);
  const auto stochastic = static_cast<int32_t>(terms.stochastic.size());
  // All coefficients that are not stochastic regressors: k = 4 with two stochastic regressors
  // leaves 2.
  const int32_t deterministic = k - stochastic;
  const double p = hansenPValue(lc, stochastic, terms.trend);

  int32_t row = 0;
  std::unique_ptr<DenseTable> table =
      startTestTable(equation, 5, "Cointegration Test - Hansen Parameter Instability", {}, row);
  if (table == nullptr) return nullptr;
  const auto text = [&](int32_t c, const std::string& s, uint32_t format) {
    table->setText(c, row, vstring(s.c_str()), format);
  };
  text(1, "Stochastic", cellformat::kRight);
  text(2, "Deterministic", cellformat::kRight);
  ++row;
  text(0, "Lc statistic", cellformat::kLeft);
  text(1, "Trends (m)", cellformat::kRight);
  text(2, "Trends (k)", cellformat::kRight);
  text(3, "Prob.*", cellformat::kRight);
  ++row;
  table->showRow(row++);
  table->setNumberWidthSpec(0, row, lc, -9);
  table->setNumberWidthSpec(1, row, stochastic, 0);
  table->setNumberWidthSpec(2, row, deterministic, 0);
  // 20,000 draws hold the probability to about 0.002.
  table->setNumberWidthSpec(3, row, p, 9.3);
  ++row;
  text(0, stochastic > 5 ? "*Probabilities are tabulated for at most 5 stochastic trends."
                         : "*Probability from our own simulation of Hansen's (1992) limit (20,000 draws), bounded to [0.001, 0.999].",
       cellformat::kLeft);
  ++row;
  table->hideRowsFrom(row);
  return table.release();
}

}  // namespace

// Validates the method word and the TREND option before it looks at the estimator, so a mistyped
// option is reported first. An empty METHOD means Engle-Granger.
viewObject* equationCointegrationTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kCointreg})) return nullptr;
  const std::string word = optionText(call.options, "METHOD");
  CointMethod chosen = CointMethod::kEngleGranger;
  if (word == "PO") {
    chosen = CointMethod::kPhillipsOuliaris;
  } else if (word == "HANSEN") {
    chosen = CointMethod::kHansen;
  } else if (word == "PARK") {
    chosen = CointMethod::kPark;
  } else if (!word.empty() && word != "EG") {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("for METHOD=" + word).c_str()));
    return nullptr;
  }
  // The deterministic terms are the equation's own.
  if (hasOptionValue(call.options, "TREND")) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("(TREND=: an equation's test takes the equation's deterministic terms)"));
    return nullptr;
  }
  if (chosen == CointMethod::kHansen || chosen == CointMethod::kPark) {
    const std::string estimator = asciiUpperCopy(equation.optionValue("METHOD"_option));
    // These two tests need a cointegrating regression by an estimator other than DOLS. The
    // residual tests below carry no such condition and also take least squares equations.
    if (equation.mainMethod() != method::kCointreg || estimator == "DOLS") {
      threadErrorSet(errorcode::kNotForMethod);
      return nullptr;
    }
    if (chosen == CointMethod::kHansen) return hansenInstabilityTest(equation, call.options);
    return parkTest(equation, call.options);
  }
  return residualTest(equation, call.options, chosen);
}

}  // namespace tamrix
