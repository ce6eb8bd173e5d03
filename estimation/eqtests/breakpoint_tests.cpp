// The Chow tests of an equation: the breakpoint test (the coefficients of
// the varying regressors the same in every segment the dates make) and the
// forecast test (the observations from a date on follow the regression of
// the ones before it).
//
// The breakpoint test estimates, by the equation's own method, options and
// sample, the equation with each varying regressor also multiplied by the
// dummy of every segment after the first: the unrestricted equation. Its
// comparison with the equation gives the F-statistic and the likelihood
// ratio, and the Wald test of the interaction coefficients, with the
// coefficient covariance the equation chose, the Wald statistic.

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "estimation/eqtests/breakpoint_options.h"
#include "estimation/eqtests/chow_forecast.h"
#include "estimation/eqtests/multiple_breaks.h"
#include "estimation/eqtests/nested_tests.h"
#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/stored_series.h"
#include "estimation/equation/temporary_series.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kFormulaEquationError = errorcode::kFormulaEquation;
constexpr int32_t kChowForecastCode = 12;
constexpr int32_t kDifferentTypeError = errorcode::kDifferentType;

UnknownBreakPValue& unknownBreakPValue() {
  static UnknownBreakPValue evaluator = nullptr;
  return evaluator;
}

void refuseWithText(int32_t code, const std::string& text) {
  threadErrorSetWithTexts(code, vstring(), vstring(text.c_str()));
}

// The break dates before "@" and the regressors to vary after it.
struct BreakArguments {
  std::vector<std::string> dates;
  std::vector<std::string> vary;
  bool hasVaryList = false;
};

BreakArguments splitBreakArguments(const std::string& text) {
  BreakArguments out;
  const size_t at = text.find('@');
  out.dates = testWords(text.substr(0, at));
  if (at != std::string::npos) {
    out.hasVaryList = true;
    out.vary = testWords(text.substr(at + 1));
  }
  return out;
}

bool isArmaTerm(const std::string& word) {
  const std::string upper = asciiUpperCopy(word);
  for (const char* head : {"AR(", "MA(", "SAR(", "SMA("})
    if (upper.rfind(head, 0) == 0) return true;
  return false;
}

std::string observationText(int32_t obs) {
  Page* page = currentPage();
  return page == nullptr ? std::to_string(obs + 1) : std::string(page->range().obsLabel(obs).view());
}

// The page observation of a date that falls after the first observation of
// the estimation rows and not after their last: a break leaves at least one
// observation before it. Error 713 with the date otherwise.
bool breakObservation(const std::string& date, const TestRows& rows, int32_t& obs) {
  Page* page = currentPage();
  obs = -1;
  if (page != nullptr && rows.count() > 0) {
    sample at(page, -1, nullptr);
    at.setFromText(vstring((date + " " + date).c_str()), 0, false);
    const bool read = !threadErrorPending() && at.firstObservation() == at.lastObservation() &&
                      asciiUpperCopy(observationText(at.firstObservation())) == asciiUpperCopy(date);
    threadErrorClear();
    if (read) obs = at.firstObservation();
  }
  if (obs > rows.observations.front() && obs <= rows.observations.back()) return true;
  refuseWithText(errorcode::kIllegalSpecification, date);
  return false;
}

// The sample text of the estimation rows in [from, to): one pair per run of
// consecutive observations.
std::string rowsSampleText(const TestRows& rows, int32_t from, int32_t to) {
  std::string text;
  int32_t runStart = -1;
  int32_t previous = -2;
  auto close = [&] {
    if (runStart >= 0) text += (text.empty() ? "" : " ") + observationText(runStart) + " " + observationText(previous);
  };
  for (const int32_t obs : rows.observations) {
    if (obs < from || obs >= to) continue;
    if (obs != previous + 1) {
      close();
      runStart = obs;
    }
    previous = obs;
  }
  close();
  return text;
}

std::string equationSampleLine(const TestRows& rows) {
  return "Equation Sample: " + observationText(rows.observations.front()) + " " +
         observationText(rows.observations.back());
}

// A list equation's parts: the dependent, the regressors and the ARMA
// terms.
struct ListParts {
  std::string dependent;
  std::vector<std::string> regressors;
  std::vector<std::string> arma;
};

ListParts listParts(const Equation& equation) {
  ListParts parts;
  const std::vector<std::string> words = testWords(equation.specification());
  for (size_t i = 0; i < words.size(); ++i) {
    if (i == 0)
      parts.dependent = words[i];
    else if (isArmaTerm(words[i]))
      parts.arma.push_back(words[i]);
    else
      parts.regressors.push_back(words[i]);
  }
  return parts;
}

// A regressor times a dummy, the regressor in parentheses when it is an
// expression.
std::string interactionTerm(const std::string& regressor, const std::string& dummy) {
  if (asciiUpperCopy(regressor) == "C") return dummy;
  const bool expression = regressor.find_first_of("+-*/^<>=") != std::string::npos;
  return (expression ? "(" + regressor + ")" : regressor) + "*" + dummy;
}

// The Wald statistic, with the equation's coefficient covariance, of each
// coefficient of a pair (by position from 0) equal to the second (zero when
// it is -1); NA on failure.
double coefficientWaldStatistic(Equation& unrestricted, const std::vector<std::pair<int32_t, int32_t>>& equal) {
  const EqEstimates* est = unrestricted.estimates();
  if (est == nullptr) return NA;
  const int32_t k = est->coefficientCount();
  std::vector<double> covariance(static_cast<size_t>(k) * static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = est->covariance(i, j);
  // A list specification keeps its estimates in C(1) .. C(k), ARMA terms
  // last.
  std::vector<std::string> names;
  for (int32_t i = 1; i <= k; ++i) names.push_back("C(" + std::to_string(i) + ")");
  std::string restrictions;
  for (const auto& [i, j] : equal) {
    if (i < 0 || i >= k || j >= k) return NA;
    restrictions += (restrictions.empty() ? "" : ", ") + names[static_cast<size_t>(i)] + "=" +
                    (j < 0 ? std::string("0") : names[static_cast<size_t>(j)]);
  }
  SavedCoefficients saved;
  unrestricted.updateCoefficients(1, &saved);
  WaldStatistics statistics;
  const std::unique_ptr<DenseTable> table =
      runWaldTest(restrictions, covariance, names, 0, std::string(), 0, &statistics);
  Equation::restoreCoefValues(saved);
  return table == nullptr ? NA : statistics.chiSquare;
}

// The Wald statistic of the coefficients from `first` on (count of them)
// all zero.
double interactionWaldStatistic(Equation& unrestricted, int32_t first, int32_t count) {
  std::vector<std::pair<int32_t, int32_t>> equal;
  for (int32_t i = first; i < first + count; ++i) equal.emplace_back(i, -1);
  return coefficientWaldStatistic(unrestricted, equal);
}

// The varying regressors: every regressor without a vary list, else the
// ones it names (each a regressor: error 1912 naming it otherwise).
bool varyingRegressors(const ListParts& parts, const BreakArguments& arguments, std::vector<std::string>& vary) {
  vary.clear();
  if (!arguments.hasVaryList || arguments.vary.empty()) {
    vary = parts.regressors;
    return true;
  }
  for (const std::string& name : arguments.vary) {
    const auto found = std::find_if(parts.regressors.begin(), parts.regressors.end(),
                                    [&](const std::string& r) { return asciiUpperCopy(r) == asciiUpperCopy(name); });
    if (found == parts.regressors.end()) {
      refuseWithText(errorcode::kInvalidSpecification, "\"" + asciiUpperCopy(name) + "\" is not a regressor");
      return false;
    }
    if (std::find(vary.begin(), vary.end(), *found) == vary.end()) vary.push_back(*found);
  }
  return true;
}

// The varying regressors of the unknown-break tests, whose argument is the
// vary list alone (an "@" before it allowed).
bool varyingOfList(const ListParts& parts, const std::string& text, std::vector<std::string>& vary) {
  BreakArguments arguments;
  arguments.vary = testWords(text);
  std::erase(arguments.vary, std::string("@"));
  arguments.hasVaryList = !arguments.vary.empty();
  return varyingRegressors(parts, arguments, vary);
}

std::string varyingLine(const ListParts& parts, const std::vector<std::string>& vary) {
  if (vary.size() == parts.regressors.size()) return "Varying regressors: All equation variables";
  std::vector<std::string> upper;
  for (const std::string& v : vary) upper.push_back(asciiUpperCopy(v));
  return "Varying regressors: " + joinedWords(upper);
}

// The statistics of one set of segments against the equation.
struct SegmentComparison {
  double f = NA;
  double lr = NA;
  double wald = NA;
  int32_t p = 0;
  int64_t q = 0;
};

// The segments of a test: the segment of each page observation (-1 off
// them) and the label of each segment's dummy.
struct Segments {
  std::vector<int32_t> of;
  std::vector<std::string> labels;
  // Segments of dates are named by their first and last rows in messages.
  bool dated = false;
  int32_t count() const { return static_cast<int32_t>(labels.size()); }
};

// The segments [bounds[j], bounds[j + 1]) of page observations, each
// labelled by its first date.
Segments segmentsByDates(const std::vector<int32_t>& bounds, int32_t pageObservations) {
  Segments out;
  out.dated = true;
  out.of.assign(static_cast<size_t>(pageObservations), -1);
  for (size_t j = 0; j + 1 < bounds.size(); ++j) {
    for (int32_t t = bounds[j]; t < bounds[j + 1] && t < pageObservations; ++t) out.of[static_cast<size_t>(t)] = static_cast<int32_t>(j);
    out.labels.push_back("SEG_" + observationText(bounds[j]));
  }
  return out;
}

// Each segment holds at least `least` of the rows; error 29 naming the
// first that does not.
bool segmentsAreLongEnough(const Segments& segments, const TestRows& rows, int32_t least) {
  std::vector<int32_t> counts(static_cast<size_t>(segments.count()), 0);
  std::vector<int32_t> first(static_cast<size_t>(segments.count()), -1);
  std::vector<int32_t> last(static_cast<size_t>(segments.count()), -1);
  for (const int32_t obs : rows.observations) {
    const int32_t j = segments.of[static_cast<size_t>(obs)];
    if (j < 0) continue;
    ++counts[static_cast<size_t>(j)];
    if (first[static_cast<size_t>(j)] < 0) first[static_cast<size_t>(j)] = obs;
    last[static_cast<size_t>(j)] = obs;
  }
  for (int32_t j = 0; j < segments.count(); ++j) {
    const auto s = static_cast<size_t>(j);
    if (counts[s] >= least) continue;
    refuseWithText(errorcode::kInsufficientObservations,
                   "in the segment " + (segments.dated && first[s] >= 0
                                            ? observationText(first[s]) + " " + observationText(last[s])
                                            : segments.labels[s]));
    return false;
  }
  return true;
}

// The equation with each varying regressor also times the dummy of every
// segment after the first, estimated into `unrestricted` (the dummies' work
// series in `dummies`, which must outlive its output), compared with the
// equation. The Wald statistic only for least squares.
bool compareSegments(Equation& equation, const ListParts& parts, const std::vector<std::string>& vary,
                     const Segments& segments, std::vector<std::unique_ptr<TemporarySeries>>& dummies,
                     Equation& unrestricted, SegmentComparison& out) {
  std::vector<std::pair<std::string, std::string>> names;
  std::vector<std::string> interactions;
  dummies.clear();
  for (int32_t j = 1; j < segments.count(); ++j) {
    auto d = std::make_unique<TemporarySeries>("BREAKDUMMY");
    if (d->get() == nullptr) return false;
    for (int32_t t = 0; t < d->get()->obsCount(); ++t)
      (void)d->get()->setValueAt(
          t, static_cast<size_t>(t) < segments.of.size() && segments.of[static_cast<size_t>(t)] == j ? 1.0 : 0.0);
    names.emplace_back(d->name(), segments.labels[static_cast<size_t>(j)]);
    for (const std::string& v : vary) interactions.push_back(interactionTerm(v, d->name()));
    dummies.push_back(std::move(d));
  }
  std::vector<std::string> words = {parts.dependent};
  words.insert(words.end(), parts.regressors.begin(), parts.regressors.end());
  words.insert(words.end(), interactions.begin(), interactions.end());
  words.insert(words.end(), parts.arma.begin(), parts.arma.end());
  if (!estimateVariant(equation, joinedWords(words), unrestricted)) return false;
  relabelWorkSeries(unrestricted, names);
  if (!nestedModelTestStatistics(unrestricted, equation, out.f, out.lr, out.p, out.q)) return false;
  if (isLeastSquaresTest(equation))
    out.wald = interactionWaldStatistic(unrestricted, static_cast<int32_t>(parts.regressors.size()),
                                        static_cast<int32_t>(interactions.size()));
  return !threadErrorPending();
}

// Whether a dialog may ask for what the command left out.
bool mayAsk() { return interactivePromptAllowed(nullptr) && ui::canAskUser(); }

bool onlyConstant(const ListParts& parts) {
  return parts.regressors.size() == 1 && asciiUpperCopy(parts.regressors.front()) == "C";
}

// The Chow tests' dialog: the dates (and the regressors to vary) into the
// arguments; false when cancelled (a silent stop).
bool askChowArguments(const Equation& equation, BreakArguments& arguments) {
  const ListParts parts = listParts(equation);
  ChowOptions options;
  options.regressorText = joinedWords(parts.regressors);
  options.constantOnly = onlyConstant(parts) ? 1 : 0;
  ui::DialogRequest request;
  request.templateName = options.constantOnly != 0 ? breakdlg::kChowConst : breakdlg::kChowVary;
  chowToDialog(options, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  chowFromDialog(options, answer.values);
  const std::string vary = trimmedText(options.varyText, BlankSet::kSpaceTabLine);
  arguments = splitBreakArguments(options.dateText + (vary.empty() ? std::string() : " @ " + vary));
  return true;
}

// A list equation of a method the breakpoint tests cover, with its rows.
bool breakTestable(Equation& equation, std::initializer_list<int32_t> methods, TestRows& rows) {
  if (!isTestableEquation(equation, methods)) return false;
  // The interactions join a list of regressors.
  if (isFormulaSpecification(equation.specification())) {
    threadErrorSet(kFormulaEquationError);
    return false;
  }
  return collectTestRows(equation, false, rows);
}

// The tests of segments the command gives (dates or factors): the methods
// they cover, and something given.
bool givenSegmentsTestable(Equation& equation, const BreakArguments& arguments, TestRows& rows) {
  if (!breakTestable(equation, {method::kLeastSquares, method::kStepls, method::kBinary, method::kCensored,
                                method::kOrdered, method::kCount, method::kGlm},
                     rows))
    return false;
  if (!arguments.dates.empty()) return true;
  threadErrorSet(errorcode::kIllegalSpecification);
  return false;
}

// Their table: F-statistic, likelihood ratio and Wald statistic (the
// likelihood ratio alone for the methods other than least squares).
Table* givenSegmentsTable(const Equation& equation, const Equation& unrestricted, const std::string& title,
                          const std::string& varying, const TestRows& rows, const SegmentComparison& c) {
  TestTable table(equation, unrestricted, title, "Null Hypothesis: No breaks at specified breakpoints",
                  {varying, equationSampleLine(rows)});
  const bool leastSquares = isLeastSquaresTest(equation);
  if (leastSquares) table.addF("F-statistic", c.f, c.p, c.q);
  table.addChiSquare("Log likelihood ratio", c.lr, c.p);
  if (leastSquares) table.addChiSquare("Wald Statistic", c.wald, c.p);
  table.addConvergenceNotes(unrestricted, equation);
  return table.finish(unrestricted, "Unrestricted Test Equation:");
}

viewObject* chowBreakpointTest(Equation& equation, const BreakArguments& arguments) {
  TestRows rows;
  if (!givenSegmentsTestable(equation, arguments, rows)) return nullptr;
  std::vector<int32_t> breaks;
  for (const std::string& date : arguments.dates) {
    int32_t obs = -1;
    if (!breakObservation(date, rows, obs)) return nullptr;
    if (std::find(breaks.begin(), breaks.end(), obs) != breaks.end()) {
      refuseWithText(errorcode::kIllegalSpecification, date);
      return nullptr;
    }
    breaks.push_back(obs);
  }
  std::sort(breaks.begin(), breaks.end());
  const ListParts parts = listParts(equation);
  std::vector<std::string> vary;
  if (!varyingRegressors(parts, arguments, vary)) return nullptr;

  std::vector<int32_t> bounds = {rows.observations.front()};
  bounds.insert(bounds.end(), breaks.begin(), breaks.end());
  bounds.push_back(rows.observations.back() + 1);
  const Segments segments = segmentsByDates(bounds, rows.pageObservations);
  if (!segmentsAreLongEnough(segments, rows, static_cast<int32_t>(vary.size()))) return nullptr;
  std::vector<std::unique_ptr<TemporarySeries>> dummies;
  Equation unrestricted;
  SegmentComparison c;
  if (!compareSegments(equation, parts, vary, segments, dummies, unrestricted, c)) return nullptr;

  std::vector<std::string> dateTexts;
  for (const int32_t obs : breaks) dateTexts.push_back(observationText(obs));
  return givenSegmentsTable(equation, unrestricted, "Chow Breakpoint Test: " + joinedWords(dateTexts),
                            varyingLine(parts, vary), rows, c);
}

// One segment per combination of the factors' values over the rows, in
// the order of the values (NA a value of its own, after the others),
// labelled NAME_value for each factor.
bool segmentsByFactors(const std::vector<std::string>& factors, const TestRows& rows, Segments& out) {
  Page* page = currentPage();
  std::vector<const series*> columns;
  for (const std::string& name : factors) {
    nobject* found = page == nullptr ? nullptr : page->findObject(vstring(asciiUpperCopy(name).c_str()), 0, false);
    threadErrorClear();
    columns.push_back(dynamic_cast<const series*>(found));
  }
  auto key = [&](int32_t obs) {
    std::vector<double> values;
    for (const series* column : columns) values.push_back(column->valueAt(obs));
    return values;
  };
  // NA after every value.
  auto less = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      const bool naA = isNA(a[i]);
      const bool naB = isNA(b[i]);
      if (naA != naB) return naB;
      if (!naA && a[i] != b[i]) return a[i] < b[i];
    }
    return false;
  };
  std::vector<std::vector<double>> combinations;
  for (const int32_t obs : rows.observations) combinations.push_back(key(obs));
  std::sort(combinations.begin(), combinations.end(), less);
  combinations.erase(std::unique(combinations.begin(), combinations.end(),
                                 [&](const auto& a, const auto& b) { return !less(a, b) && !less(b, a); }),
                     combinations.end());
  out = Segments();
  out.of.assign(static_cast<size_t>(rows.pageObservations), -1);
  for (const int32_t obs : rows.observations) {
    const std::vector<double> k = key(obs);
    const auto at = std::lower_bound(combinations.begin(), combinations.end(), k, less);
    out.of[static_cast<size_t>(obs)] = static_cast<int32_t>(at - combinations.begin());
  }
  for (const std::vector<double>& combination : combinations) {
    std::string label;
    for (size_t i = 0; i < factors.size(); ++i) {
      label += (label.empty() ? "" : "_") + asciiUpperCopy(factors[i]) + "_";
      char number[32];
      formatCNumber(number, sizeof number, cformat::kFifteenDigits, combination[i]);
      label += isNA(combination[i]) ? std::string("NA") : std::string(number);
    }
    out.labels.push_back(label);
  }
  return true;
}

viewObject* factorBreakpointTest(Equation& equation, const BreakArguments& arguments) {
  TestRows rows;
  if (!givenSegmentsTestable(equation, arguments, rows)) return nullptr;
  // Each factor a series: 1912 naming the first that is not.
  for (const std::string& name : arguments.dates) {
    bool plain = true;
    for (const char ch : name)
      if (std::isalnum(static_cast<unsigned char>(ch)) == 0 && ch != '_') plain = false;
    if (!plain || asciiUpperCopy(name) == "C") {
      refuseWithText(errorcode::kInvalidSpecification, "\"" + asciiUpperCopy(name) + "\"");
      return nullptr;
    }
  }
  if (!namesAreSeries(arguments.dates)) return nullptr;
  const ListParts parts = listParts(equation);
  std::vector<std::string> vary;
  if (!varyingRegressors(parts, arguments, vary)) return nullptr;
  Segments segments;
  if (!segmentsByFactors(arguments.dates, rows, segments)) return nullptr;
  std::vector<std::string> upper;
  for (const std::string& f : arguments.dates) upper.push_back(asciiUpperCopy(f));
  // One combination leaves nothing to compare.
  if (segments.count() < 2) {
    refuseWithText(errorcode::kIllegalSpecification, joinedWords(upper));
    return nullptr;
  }
  if (!segmentsAreLongEnough(segments, rows, static_cast<int32_t>(vary.size()))) return nullptr;
  std::vector<std::unique_ptr<TemporarySeries>> dummies;
  Equation unrestricted;
  SegmentComparison c;
  if (!compareSegments(equation, parts, vary, segments, dummies, unrestricted, c)) return nullptr;
  return givenSegmentsTable(equation, unrestricted, "Factor Breakpoint Test: " + joinedWords(upper),
                            varyingLine(parts, vary), rows, c);
}

viewObject* chowForecastTest(Equation& equation, const BreakArguments& arguments) {
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls})) return nullptr;
  if (arguments.dates.size() != 1 || arguments.hasVaryList) {
    threadErrorSet(errorcode::kIllegalSpecification);
    return nullptr;
  }
  TestRows rows;
  if (!collectTestRows(equation, false, rows)) return nullptr;
  int32_t from = -1;
  if (!breakObservation(arguments.dates.front(), rows, from)) return nullptr;
  const int32_t k = equation.coefficientCount();
  const auto n1 = static_cast<int32_t>(
      std::count_if(rows.observations.begin(), rows.observations.end(), [&](int32_t obs) { return obs < from; }));
  if (!enoughObservations(n1, k)) return nullptr;
  const std::string firstSample = rowsSampleText(rows, rows.observations.front(), from);
  Equation first;
  if (!estimateVariant(equation, equation.specification(), first, &firstSample)) return nullptr;
  auto stat = [](const Equation& e, int32_t key) { return e.estimates()->statistics().getValue(key); };
  const int32_t n = rows.count();
  const double ssrAll = stat(equation, summarystat::kSsr);
  const double ssrFirst = stat(first, summarystat::kSsr);
  const ChowForecastStatistics s = chowForecastStatistics(ssrFirst, n1, ssrAll, n, k);
  // The log likelihoods of the LR form over all n observations: the
  // forecast observations' dummies fit them exactly.
  auto logL = [n](double ssr) { return -0.5 * n * (1.0 + std::log(2.0 * std::numbers::pi) + std::log(ssr / n)); };
  TestTable table(equation, first, "Chow Forecast Test",
                  "Test predictive power of observations from " + observationText(from) + " to " +
                      observationText(rows.observations.back()),
                  {equationSampleLine(rows)});
  table.addF("F-statistic", s.f, s.fNumeratorDf, s.fDenominatorDf);
  table.addChiSquare("Likelihood ratio", s.lr, s.fNumeratorDf);
  table.addNestedSummary(ssrAll, n - k, ssrFirst, n1 - k, logL(ssrAll), logL(ssrFirst), true);
  return table.finish(first, "Test Equation:");
}


// The Sup, Exp and Ave forms of the statistics over the candidate dates, in
// the F scale (the chi-square scale divided by the restrictions p); Exp is
// log of the mean of exp(p F / 2), over p. The p-values are Hansen's.
struct UnknownBreakSummary {
  double sup = NA;
  int32_t supAt = -1;
  double exp = NA;
  double ave = NA;
};

UnknownBreakSummary summarise(const std::vector<double>& values, const std::vector<int32_t>& at, int32_t p) {
  UnknownBreakSummary out;
  double maxHalf = -1e300;
  for (const double v : values) maxHalf = std::max(maxHalf, 0.5 * p * v);
  double sumExp = 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (isNA(out.sup) || values[i] > out.sup) {
      out.sup = values[i];
      out.supAt = at[i];
    }
    sumExp += std::exp(0.5 * p * values[i] - maxHalf);
    sum += values[i];
  }
  const auto m = static_cast<double>(values.size());
  out.exp = (maxHalf + std::log(sumExp / m)) / p;
  out.ave = sum / m;
  return out;
}


// The tests of multiple breaks at unknown dates (Bai and Perron 1998,
// 2003): the partitions of the estimation rows that minimise the sum of
// squared residuals for 1 to the most breaks, by dynamic programming over
// the sums of every segment of at least h rows (h the trimming share of the
// rows, and no fewer than the varying regressors), and the number of breaks
// chosen by sequential tests, by tests against none or by an information
// criterion. Every statistic is in the F scale: the reduction in the sum of
// squared residuals per restriction over the variance of the larger model.
enum class MultipleBreakMethod { kSequential, kGlobal, kInformation };

struct MultipleBreakSettings {
  MultipleBreakMethod method = MultipleBreakMethod::kSequential;
  int32_t trimPercent = 15;
  int32_t maxBreaks = 5;
  bool maxGiven = false;
  double size = 0.05;
  bool lwz = false;
};

bool readMultipleBreakSettings(const SpecificationTestCall& call, const std::string& methodWord,
                               MultipleBreakSettings& out) {
  out.method = methodWord == "SEQ"      ? MultipleBreakMethod::kSequential
               : methodWord == "GLOBAL" ? MultipleBreakMethod::kGlobal
                                        : MultipleBreakMethod::kInformation;
  auto wholeNumber = [](const std::string& text, int32_t& value) {
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }))
      return false;
    value = std::stoi(text);
    return true;
  };
  if (const std::string text = asciiUpperCopy(settingValue(call.options, "TRIM"_option)); !text.empty()) {
    int32_t percent = 0;
    if (!wholeNumber(text, percent) || multipleBreakTableBreaks(percent) == 0) {
      refuseWithText(errorcode::kIllegalSpecification, "TRIM=" + text + " (5, 10, 15, 20 or 25)");
      return false;
    }
    out.trimPercent = percent;
  }
  if (const std::string text = asciiUpperCopy(settingValue(call.options, "MAXBREAKS"_option));
      !text.empty()) {
    if (!wholeNumber(text, out.maxBreaks) || out.maxBreaks < 1 || out.maxBreaks > 9) {
      refuseWithText(errorcode::kIllegalSpecification, "MAXBREAKS=" + text + " (1 to 9)");
      return false;
    }
    out.maxGiven = true;
  }
  if (const std::string text = asciiUpperCopy(settingValue(call.options, "SIZE"_option)); !text.empty()) {
    const char* end = nullptr;
    const double size = scanCNumber(text.c_str(), &end);
    if (end == nullptr || *end != '\0' || isNA(multipleBreakCritical(BreakStatistic::kSequential, 15, 1, 0, size))) {
      refuseWithText(errorcode::kIllegalSpecification, "SIZE=" + text + " (0.10, 0.05, 0.025 or 0.01)");
      return false;
    }
    out.size = size;
  }
  const std::string info = asciiUpperCopy(settingValue(call.options, "INFO"_option));
  if (!info.empty() && info != "BIC" && info != "SIC" && info != "SCHWARZ" && info != "LWZ") {
    refuseWithText(errorcode::kIllegalSpecification, "INFO=" + info + " (BIC or LWZ)");
    return false;
  }
  out.lwz = info == "LWZ";
  return true;
}

// A coefficient covariance other than the ordinary one among the options.
bool robustCovariance(const Equation& equation) {
  for (const std::string& option : equation.options()) {
    const size_t eq = option.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = asciiUpperCopy(trimmedText(option.substr(0, eq), BlankSet::kSpaceTab));
    const std::string value = asciiUpperCopy(trimmedText(option.substr(eq + 1), BlankSet::kSpaceTab));
    if (name == "COV" && !value.empty() && value != "ORDINARY") return true;
  }
  return false;
}

std::string sizeText(double size) {
  char text[16];
  formatCNumber(text, sizeof text, "%g", size);
  return text;
}

std::string breakDatesText(const TestRows& rows, const std::vector<int32_t>& breaks) {
  std::vector<std::string> dates;
  for (const int32_t b : breaks) dates.push_back(observationText(rows.observations[static_cast<size_t>(b)]));
  return joinedWords(dates);
}

// One test of l + 1 breaks against the l given: the best further break
// within any segment long enough to take one.
struct NextBreakTest {
  int32_t l = 0;
  double f = NA;
  double critical = NA;
  int32_t at = -1;
  bool significant() const { return !isNA(f) && !isNA(critical) && f > critical; }
};

// What the multiple-breakpoint test fixes before its search: the rows as
// the estimate weighted them, the regressors whose coefficients vary, and
// the search's minimum segment length h and largest number of breaks.
struct MultipleBreakSetup {
  MultipleBreakSettings settings;
  TestRows rows;
  ListParts parts;
  std::vector<std::string> vary;
  int32_t q = 0;  // varying regressors
  int32_t p = 0;  // fixed regressors
  int32_t n = 0;
  double trim = 0.0;
  int32_t h = 0;
  int32_t most = 0;
};

// The setup of the test; false with the error set when the equation, the
// options or the trimming rule it out.
bool setUpMultipleBreaks(const SpecificationTestCall& call, const std::string& methodWord,
                         MultipleBreakSetup& s) {
  Equation& equation = *call.equation;
  MultipleBreakSettings& settings = s.settings;
  if (!readMultipleBreakSettings(call, methodWord, settings)) return false;
  if (!breakTestable(equation, {method::kLeastSquares, method::kStepls}, s.rows)) return false;
  s.parts = listParts(equation);
  const std::string what = "UBREAK(METHOD=" + methodWord + ")";
  // The search over every segment needs the sums of squares of a linear
  // regression; ARMA errors have none in closed form.
  if (!s.parts.arma.empty()) {
    refuseWithText(errorcode::kIllegalSpecification, what + " takes no ARMA terms");
    return false;
  }
  if (!varyingOfList(s.parts, call.arguments, s.vary)) return false;
  s.q = static_cast<int32_t>(s.vary.size());
  s.p = static_cast<int32_t>(s.parts.regressors.size()) - s.q;
  const bool tested = settings.method != MultipleBreakMethod::kInformation;
  if (tested && s.q > 10) {
    refuseWithText(errorcode::kIllegalSpecification, "critical values are tabulated for 1 to 10 varying regressors");
    return false;
  }
  s.n = s.rows.count();
  // The sums of every segment take memory by the square of the rows.
  constexpr int32_t kMostRows = 5000;
  if (s.n > kMostRows) {
    refuseWithText(
        errorcode::kIllegalSpecification,
        std::to_string(s.n) + " observations (the search takes at most " + std::to_string(kMostRows) + ")");
    return false;
  }
  s.trim = settings.trimPercent / 100.0;
  s.h = std::max(static_cast<int32_t>(std::floor(s.trim * s.n)), s.q);
  int32_t most = settings.maxBreaks;
  const int32_t tableMost = multipleBreakTableBreaks(settings.trimPercent);
  if (settings.method == MultipleBreakMethod::kGlobal) {
    if (settings.maxGiven && most > tableMost) {
      refuseWithText(errorcode::kIllegalSpecification, "MAXBREAKS=" + std::to_string(most) + " (at most " +
                                                           std::to_string(tableMost) + " with TRIM=" +
                                                           std::to_string(settings.trimPercent) + ")");
      return false;
    }
    most = std::min(most, tableMost);
  }
  s.most = std::min(most, s.n / s.h - 1);
  if (s.most < 1) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring("Trimming leads to zero breakpoints"), vstring());
    return false;
  }
  return true;
}

// The regression of the search, its rows weighted as the estimate was.
BreakRegression breakRegressionOf(const MultipleBreakSetup& s) {
  std::vector<std::vector<double>> fixedColumns;
  std::vector<std::vector<double>> varyingColumns;
  for (size_t i = 0; i < s.rows.regressors.size() && i < s.parts.regressors.size(); ++i) {
    const bool varies = std::find(s.vary.begin(), s.vary.end(), s.parts.regressors[i]) != s.vary.end();
    (varies ? varyingColumns : fixedColumns).push_back(s.rows.regressors[i]);
  }
  return BreakRegression(std::move(fixedColumns), std::move(varyingColumns), s.rows.dependent, s.h);
}

// The search for the breaks and its tests. With a coefficient covariance
// other than the ordinary one the tests take their Wald forms (over the
// restrictions) with it, at the dates that minimise the sum of squared
// residuals (Bai and Perron 2003).
class MultipleBreakSearch {
 public:
  MultipleBreakSearch(Equation& equation, const MultipleBreakSetup& setup)
      : equation(equation),
        setup(setup),
        regression(breakRegressionOf(setup)),
        global(regression.global(setup.most)),
        ssr0(regression.ssr({})),
        robust(robustCovariance(equation) && setup.settings.method != MultipleBreakMethod::kInformation),
        k(static_cast<int32_t>(setup.parts.regressors.size())) {}

  double fStatistic(double restricted, double unrestricted, int32_t restrictions,
                    int32_t coefficients) const {
    const int32_t n = setup.n;
    if (isNA(restricted) || isNA(unrestricted) || n <= coefficients || unrestricted <= 0.0) return NA;
    return ((restricted - unrestricted) / restrictions) / (unrestricted / (n - coefficients));
  }

  // The equation estimated with the breaks: the coefficients of the j-th
  // segment's interactions (j from 1) follow the regressors, q apiece.
  bool estimateWithBreaks(const std::vector<int32_t>& breaks,
                          std::vector<std::unique_ptr<TemporarySeries>>& dummies, Equation& out,
                          SegmentComparison& c) const {
    const TestRows& rows = setup.rows;
    std::vector<int32_t> bounds = {rows.observations.front()};
    for (const int32_t b : breaks) bounds.push_back(rows.observations[static_cast<size_t>(b)]);
    bounds.push_back(rows.observations.back() + 1);
    return compareSegments(equation, setup.parts, setup.vary, segmentsByDates(bounds, rows.pageObservations),
                           dummies, out, c);
  }

  // The Wald F of a further break at `at`.
  double robustNextF(const std::vector<int32_t>& breaks, int32_t at) const {
    const int32_t q = setup.q;
    std::vector<int32_t> more = breaks;
    more.insert(std::upper_bound(more.begin(), more.end(), at), at);
    const auto segment = static_cast<int32_t>(std::find(more.begin(), more.end(), at) - more.begin()) + 1;
    std::vector<std::unique_ptr<TemporarySeries>> dummies;
    Equation fitted;
    SegmentComparison c;
    if (!estimateWithBreaks(more, dummies, fitted, c)) return NA;
    std::vector<std::pair<int32_t, int32_t>> equal;
    for (int32_t r = 0; r < q; ++r)
      equal.emplace_back(k + (segment - 1) * q + r, segment >= 2 ? k + (segment - 2) * q + r : -1);
    const double wald = coefficientWaldStatistic(fitted, equal);
    return isNA(wald) ? NA : wald / q;
  }

  bool nextBreak(const std::vector<int32_t>& breaks, NextBreakTest& out) const {
    const MultipleBreakSettings& settings = setup.settings;
    const int32_t q = setup.q;
    out = NextBreakTest();
    out.l = static_cast<int32_t>(breaks.size());
    out.critical = multipleBreakCritical(BreakStatistic::kSequential, settings.trimPercent, q, out.l, settings.size);
    if (robust) {
      for (const SegmentSplit& split : regression.splits(breaks)) {
        if (split.at < 0) continue;
        const double f = robustNextF(breaks, split.at);
        if (threadErrorPending()) return false;
        if (!isNA(f) && (isNA(out.f) || f > out.f)) {
          out.f = f;
          out.at = split.at;
        }
      }
      return out.at >= 0;
    }
    SegmentSplit split;
    if (!regression.nextBreak(breaks, split)) return false;
    out.at = split.at;
    out.f = fStatistic(regression.ssr(breaks), split.ssr, q, (out.l + 2) * q + setup.p);
    return true;
  }

  // The tests of l + 1 breaks against l from the breaks given while they
  // reject: each adds the break it found, or with fixedBreaks takes the
  // global partition of l + 1.
  std::vector<int32_t> sequentialTests(std::vector<int32_t> breaks, std::vector<NextBreakTest>& tests,
                                       const std::vector<std::vector<int32_t>>* fixedBreaks) const {
    tests.clear();
    const int32_t limit = fixedBreaks != nullptr ? static_cast<int32_t>(fixedBreaks->size()) - 1 : setup.most;
    while (static_cast<int32_t>(breaks.size()) < limit) {
      NextBreakTest test;
      if (!nextBreak(breaks, test)) break;
      tests.push_back(test);
      if (!test.significant()) break;
      if (fixedBreaks != nullptr) {
        breaks = (*fixedBreaks)[breaks.size() + 1];
      } else {
        breaks.push_back(test.at);
        std::sort(breaks.begin(), breaks.end());
      }
    }
    return breaks;
  }

  Equation& equation;
  const MultipleBreakSetup& setup;
  const BreakRegression regression;
  const GlobalBreaks global;
  const double ssr0;
  const bool robust;
  const int32_t k;  // regressors
};

// The breaks the method chooses, with the statistics the view shows.
struct MultipleBreakChoice {
  std::vector<int32_t> chosen;
  std::vector<NextBreakTest> sequential;
  int32_t globalMost = 0;
  std::vector<double> supF;  // by number of breaks from 1
  double udmax = NA, wdmax = NA, udCritical = NA, wdCritical = NA;
  int32_t udChosen = 0, wdChosen = 0;
  int32_t bicChosen = 0, lwzChosen = 0;
  std::vector<double> bic, lwz;  // by number of breaks from 0
};

// The choice: sequential tests, the global tests with UDmax and WDmax, or
// the information criteria; false with the error set.
bool chooseBreaks(const MultipleBreakSearch& search, MultipleBreakChoice& c) {
  const MultipleBreakSetup& setup = search.setup;
  const MultipleBreakSettings& settings = setup.settings;
  const GlobalBreaks& global = search.global;
  const int32_t q = setup.q, p = setup.p, n = setup.n;
  c.globalMost = static_cast<int32_t>(global.ssr.size()) - 1;
  const int32_t globalMost = c.globalMost;
  c.supF.assign(static_cast<size_t>(globalMost) + 1, NA);
  for (int32_t m = 1; m <= globalMost; ++m) {
    const auto i = static_cast<size_t>(m);
    c.supF[i] = search.fStatistic(search.ssr0, global.ssr[i], m * q, (m + 1) * q + p);
    if (search.robust && settings.method == MultipleBreakMethod::kGlobal) {
      std::vector<std::unique_ptr<TemporarySeries>> dummies;
      Equation fitted;
      SegmentComparison comparison;
      if (!search.estimateWithBreaks(global.breaks[i], dummies, fitted, comparison)) return false;
      c.supF[i] = isNA(comparison.wald) ? NA : comparison.wald / (m * q);
    }
  }
  switch (settings.method) {
    case MultipleBreakMethod::kSequential:
      c.chosen = search.sequentialTests({}, c.sequential, nullptr);
      break;
    case MultipleBreakMethod::kGlobal: {
      int32_t udAt = 0, wdAt = 0;
      for (int32_t m = 1; m <= globalMost; ++m) {
        const double f = c.supF[static_cast<size_t>(m)];
        const double weight =
            multipleBreakCritical(BreakStatistic::kSupF, settings.trimPercent, q, 0, settings.size) /
            multipleBreakCritical(BreakStatistic::kSupF, settings.trimPercent, q, m - 1, settings.size);
        if (isNA(c.udmax) || f > c.udmax) {
          c.udmax = f;
          udAt = m;
        }
        if (isNA(c.wdmax) || weight * f > c.wdmax) {
          c.wdmax = weight * f;
          wdAt = m;
        }
      }
      c.udCritical = multipleBreakCritical(BreakStatistic::kUDmax, settings.trimPercent, q, globalMost - 1,
                                           settings.size);
      c.wdCritical = multipleBreakCritical(BreakStatistic::kWDmax, settings.trimPercent, q, globalMost - 1,
                                           settings.size);
      c.udChosen = c.udmax > c.udCritical ? udAt : 0;
      c.wdChosen = c.wdmax > c.wdCritical ? wdAt : 0;
      // With at least one break by UDmax, the number is the first l whose
      // global partition the test of l + 1 breaks does not reject.
      if (c.udChosen > 0) c.chosen = search.sequentialTests(global.breaks[1], c.sequential, &global.breaks);
      break;
    }
    case MultipleBreakMethod::kInformation: {
      const double logN = std::log(static_cast<double>(n));
      for (int32_t m = 0; m <= globalMost; ++m) {
        const double s = global.ssr[static_cast<size_t>(m)];
        const int32_t parameters = (m + 1) * q + p + m;
        c.bic.push_back(std::log(s / n) + parameters * logN / n);
        c.lwz.push_back(n > parameters
                            ? std::log(s / (n - parameters)) + parameters * 0.299 * std::pow(logN, 2.1) / n
                            : NA);
        if (c.bic[static_cast<size_t>(m)] < c.bic[static_cast<size_t>(c.bicChosen)]) c.bicChosen = m;
        if (!isNA(c.lwz.back()) && (isNA(c.lwz[static_cast<size_t>(c.lwzChosen)]) ||
                                    c.lwz.back() < c.lwz[static_cast<size_t>(c.lwzChosen)]))
          c.lwzChosen = m;
      }
      c.chosen = global.breaks[static_cast<size_t>(settings.lwz ? c.lwzChosen : c.bicChosen)];
      break;
    }
  }
  return true;
}

// The view of the choice, closed by the equation shown (the one with the
// chosen breaks, or the original without any).
Table* multipleBreakTable(const MultipleBreakSearch& search, const MultipleBreakChoice& c,
                          const Equation& shown) {
  const MultipleBreakSetup& setup = search.setup;
  const MultipleBreakSettings& settings = setup.settings;
  const TestRows& rows = setup.rows;
  const Equation& equation = search.equation;
  const GlobalBreaks& global = search.global;
  const std::vector<int32_t>& chosen = c.chosen;
  const int32_t q = setup.q, p = setup.p, globalMost = c.globalMost;
  const std::string sizeWords = sizeText(settings.size);
  const std::string star = " *";
  char trimText[32];
  formatCNumber(trimText, sizeof trimText, "%.2f", setup.trim);
  char options[160];
  std::snprintf(options, sizeof options, "Break test options: Trimming %s, Max. breaks %d, Sig. level %s",
                trimText, static_cast<int>(setup.most), sizeWords.c_str());
  const std::vector<std::string> subject = {varyingLine(setup.parts, setup.vary), equationSampleLine(rows),
                                            options, "Minimum segment length: " + std::to_string(setup.h)};
  const std::string count = std::to_string(chosen.size());
  auto addSequentialRows = [&](TestTable& table) {
    for (const NextBreakTest& test : c.sequential)
      table.addNumbers(std::to_string(test.l) + " vs. " + std::to_string(test.l + 1) + (test.significant() ? star : ""),
                       {test.f, test.critical});
  };
  auto addNotes = [&](TestTable& table) {
    if (search.robust) table.addNote("Wald F-statistics with the equation's coefficient covariance.");
    table.addNote("* Significant at the " + sizeWords + " level.");
    table.addNote("Critical values from our own simulation of the limiting distributions (Bai-Perron 2003).");
  };
  Table* done = nullptr;
  switch (settings.method) {
    case MultipleBreakMethod::kSequential: {
      TestTable table(equation, shown, "Multiple breakpoint tests",
                      "Bai-Perron tests of L+1 vs. L sequentially determined breaks", subject,
                      {"F-statistic", "Critical Value"});
      addSequentialRows(table);
      addNotes(table);
      table.addNote("");
      table.addNote("Sequential determined breaks: " + count);
      if (!chosen.empty()) table.addNote("Break dates: " + breakDatesText(rows, chosen));
      done = table.finish(shown, chosen.empty() ? "Equation without breaks:" : "Test Equation with the breaks:");
      break;
    }
    case MultipleBreakMethod::kGlobal: {
      TestTable table(equation, shown, "Multiple breakpoint tests",
                      "Bai-Perron tests of 1 to M globally determined breaks", subject,
                      {"F-statistic", "Critical Value"});
      for (int32_t m = 1; m <= globalMost; ++m) {
        const double f = c.supF[static_cast<size_t>(m)];
        const double critical =
            multipleBreakCritical(BreakStatistic::kSupF, settings.trimPercent, q, m - 1, settings.size);
        table.addNumbers(std::to_string(m) + (!isNA(f) && !isNA(critical) && f > critical ? star : ""),
                         {f, critical});
      }
      table.addNumbers(std::string("UDmax statistic") + (c.udChosen > 0 ? star : ""),
                       {c.udmax, c.udCritical});
      table.addNumbers(std::string("WDmax statistic") + (c.wdChosen > 0 ? star : ""),
                       {c.wdmax, c.wdCritical});
      addNotes(table);
      table.addNote("");
      table.addNote("UDmax determined breaks: " + std::to_string(c.udChosen));
      table.addNote("WDmax determined breaks: " + std::to_string(c.wdChosen));
      if (!c.sequential.empty()) {
        table.addNote("");
        table.addTexts("Tests of L+1 vs. L global breaks", {"F-statistic", "Critical Value"});
        addSequentialRows(table);
      }
      table.addNote("Sequential after global determined breaks: " + count);
      table.addNote("");
      for (int32_t m = 1; m <= globalMost; ++m)
        table.addNote("Global break dates, " + std::to_string(m) + (m == 1 ? " break: " : " breaks: ") +
                      breakDatesText(rows, global.breaks[static_cast<size_t>(m)]));
      done = table.finish(shown, chosen.empty() ? "Equation without breaks:" : "Test Equation with the breaks:");
      break;
    }
    case MultipleBreakMethod::kInformation: {
      TestTable table(equation, shown, "Multiple breakpoint tests",
                      std::string("Breaks chosen by the ") + (settings.lwz ? "LWZ" : "Schwarz") + " criterion",
                      subject, {"# of Coefs.", "Sum of Sq. Resids.", "Schwarz Criterion", "LWZ Criterion"});
      const int32_t picked = settings.lwz ? c.lwzChosen : c.bicChosen;
      for (int32_t m = 0; m <= globalMost; ++m) {
        const auto i = static_cast<size_t>(m);
        table.addNumbers(std::to_string(m) + (m == picked ? star : ""),
                         {static_cast<double>((m + 1) * q + p), global.ssr[i], c.bic[i], c.lwz[i]}, 1);
      }
      table.addNote("* Minimum information criterion value.");
      table.addNote("");
      table.addNote("Schwarz criterion selected breaks: " + std::to_string(c.bicChosen));
      table.addNote("LWZ criterion selected breaks: " + std::to_string(c.lwzChosen));
      if (!chosen.empty()) table.addNote("Break dates: " + breakDatesText(rows, chosen));
      done = table.finish(shown, chosen.empty() ? "Equation without breaks:" : "Test Equation with the breaks:");
      break;
    }
  }
  return done;
}

viewObject* multipleBreakpointTest(const SpecificationTestCall& call, const std::string& methodWord) {
  MultipleBreakSetup setup;
  if (!setUpMultipleBreaks(call, methodWord, setup)) return nullptr;
  Equation& equation = *call.equation;
  const MultipleBreakSearch search(equation, setup);
  MultipleBreakChoice choice;
  if (!chooseBreaks(search, choice)) return nullptr;

  // The equation with the chosen breaks closes the view.
  std::vector<std::unique_ptr<TemporarySeries>> dummies;
  Equation withBreaks;
  SegmentComparison unused;
  if (threadErrorPending() ||
      (!choice.chosen.empty() && !search.estimateWithBreaks(choice.chosen, dummies, withBreaks, unused)))
    return nullptr;
  return multipleBreakTable(search, choice, choice.chosen.empty() ? equation : withBreaks);
}

}  // namespace

viewObject* quandtAndrewsTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  const std::string methodWord = asciiUpperCopy(settingValue(call.options, "METHOD"_option));
  if (methodWord == "SEQ" || methodWord == "GLOBAL" || methodWord == "IC")
    return multipleBreakpointTest(call, methodWord);
  if (!methodWord.empty()) {
    refuseWithText(errorcode::kIllegalSpecification, "METHOD=" + methodWord);
    return nullptr;
  }
  TestRows rows;
  if (!breakTestable(equation, {method::kLeastSquares, method::kStepls}, rows)) return nullptr;
  const ListParts parts = listParts(equation);
  QuandtAndrewsOptions options;
  options.trimPercent = 15;
  options.varyText = call.arguments;
  options.lrStatName = asciiUpperCopy(settingValue(call.options, "LR"_option));
  options.waldStatName = asciiUpperCopy(settingValue(call.options, "WALD"_option));
  const bool noOptions = std::all_of(call.options.begin(), call.options.end(), [](const vstring& option) {
    return trimmedText(option.view(), BlankSet::kSpaceTabLine).empty();
  });
  if (trimmedText(call.arguments, BlankSet::kSpaceTabLine).empty() && noOptions && mayAsk()) {
    options.regressorText = joinedWords(parts.regressors);
    ui::DialogRequest request;
    request.templateName = onlyConstant(parts) ? breakdlg::kQuandtConst : breakdlg::kQuandtVary;
    quandtAndrewsToDialog(options, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
    quandtAndrewsFromDialog(options, answer.values);
    options.lrStatName = asciiUpperCopy(trimmedText(options.lrStatName, BlankSet::kSpaceTabLine));
    options.waldStatName = asciiUpperCopy(trimmedText(options.waldStatName, BlankSet::kSpaceTabLine));
  } else if (const std::string trimText = asciiUpperCopy(settingValue(call.options, "TRIM"_option));
             !trimText.empty()) {
    const auto known = std::find_if(kTrimmingPercents.begin(), kTrimmingPercents.end(),
                                    [&](int32_t percent) { return std::to_string(percent) == trimText; });
    if (known == kTrimmingPercents.end()) {
      refuseWithText(errorcode::kIllegalSpecification, "TRIM=" + trimText);
      return nullptr;
    }
    options.trimPercent = *known;
  }
  const int32_t trimPercent = options.trimPercent;
  std::vector<std::string> vary;
  if (!varyingOfList(parts, options.varyText, vary)) return nullptr;
  const auto p = static_cast<int32_t>(vary.size());

  // The candidate breaks: the new regime starts at row r, h <= r <= n - h
  // with h = floor(pi n), so that the first and the last segments hold
  // the same least number of rows, and each at least p.
  const int32_t n = rows.count();
  const double trim = trimPercent / 100.0;
  const int32_t lo = std::max(static_cast<int32_t>(std::floor(trim * n)), p);
  const int32_t hi = n - lo;
  if (n - n * 2.0 * trim < 1.0 || lo > hi) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring("Trimming leads to zero breakpoints"), vstring());
    return nullptr;
  }
  std::vector<double> lrF;
  std::vector<double> waldF;
  std::vector<int32_t> at;
  std::vector<std::unique_ptr<TemporarySeries>> dummies;
  // An unweighted least-squares equation with the ordinary covariance has
  // its F at every date from one factor updated row by row, and its Wald F
  // is the same number; other equations estimate every date.
  const auto k = static_cast<int32_t>(parts.regressors.size());
  if (equation.mainMethod() == method::kLeastSquares && parts.arma.empty() && !rows.weighted &&
      !robustCovariance(equation) && rows.regressors.size() == parts.regressors.size() && n > k + p) {
    std::vector<std::vector<double>> fixedColumns;
    std::vector<std::vector<double>> varyingColumns;
    for (size_t i = 0; i < parts.regressors.size(); ++i) {
      const bool varies = std::find(vary.begin(), vary.end(), parts.regressors[i]) != vary.end();
      (varies ? varyingColumns : fixedColumns).push_back(rows.regressors[i]);
    }
    std::vector<std::vector<double>> all = fixedColumns;
    all.insert(all.end(), varyingColumns.begin(), varyingColumns.end());
    const double ssr0 = leastSquaresFit(all, rows.dependent, nullptr);
    const std::vector<double> ssr = singleBreakSsr(fixedColumns, varyingColumns, rows.dependent, lo, hi);
    for (size_t i = 0; i < ssr.size(); ++i) {
      const double f = ssr[i] > 0.0 ? ((ssr0 - ssr[i]) / p) / (ssr[i] / (n - k - p)) : NA;
      lrF.push_back(f);
      waldF.push_back(f);
      at.push_back(rows.observations[static_cast<size_t>(lo) + i]);
    }
  }
  const bool updated = !lrF.empty();
  for (int32_t r = lo; !updated && r <= hi; ++r) {
    const int32_t obs = rows.observations[static_cast<size_t>(r)];
    Equation unrestricted;
    SegmentComparison c;
    if (!compareSegments(equation, parts, vary,
                         segmentsByDates({rows.observations.front(), obs, rows.observations.back() + 1}, rows.pageObservations),
                         dummies, unrestricted, c))
      return nullptr;
    lrF.push_back(c.f);
    waldF.push_back(c.wald / p);
    at.push_back(obs);
  }
  const UnknownBreakSummary lr = summarise(lrF, at, p);
  const UnknownBreakSummary wald = summarise(waldF, at, p);
  // The equation at the largest statistic closes the view.
  Equation atMaximum;
  SegmentComparison largest;
  if (!compareSegments(equation, parts, vary,
                       segmentsByDates({rows.observations.front(), lr.supAt, rows.observations.back() + 1}, rows.pageObservations),
                       dummies, atMaximum, largest))
    return nullptr;
  for (const auto& [name, values] : {std::pair{options.lrStatName, &lrF}, std::pair{options.waldStatName, &waldF}}) {
    if (name.empty()) continue;
    std::vector<double> byObservation(static_cast<size_t>(rows.pageObservations), NA);
    for (size_t i = 0; i < at.size(); ++i) byObservation[static_cast<size_t>(at[i])] = (*values)[i];
    if (!storeEquationSeries(name, byObservation, kDifferentTypeError)) return nullptr;
  }

  TestTable table(equation, atMaximum, "Quandt-Andrews unknown breakpoint test",
                  "Null Hypothesis: No breakpoints within " + std::to_string(trimPercent) + "% trimmed data",
                  {varyingLine(parts, vary), equationSampleLine(rows),
                   "Test Sample: " + observationText(at.front()) + " " + observationText(at.back()),
                   "Number of breaks compared: " + std::to_string(at.size())});
  const struct {
    const char* label;
    double value;
    int32_t form;
  } lines[] = {{"Maximum LR F-statistic", lr.sup, 0},  {"Maximum Wald F-statistic", wald.sup, 0},
               {"Exp LR F-statistic", lr.exp, 1},      {"Exp Wald F-statistic", wald.exp, 1},
               {"Ave LR F-statistic", lr.ave, 2},      {"Ave Wald F-statistic", wald.ave, 2}};
  const UnknownBreakPValue pValue = unknownBreakPValue();
  for (size_t i = 0; i < std::size(lines); ++i) {
    std::string label = lines[i].label;
    if (i < 2) label += " (" + observationText(i == 0 ? lr.supAt : wald.supAt) + ")";
    // Our simulated surfaces hold the probabilities to about 0.01.
    table.addValue(label, lines[i].value,
                   isNA(lines[i].value) || pValue == nullptr ? NA : pValue(lines[i].form, lines[i].value * p, p, trim),
                   6.2);
  }
  table.addNote("Note: probabilities by Hansen's (1997) method from our own simulation of the limits");
  return table.finish(atMaximum, "Unrestricted Test Equation at the largest LR F-statistic:");
}

void installUnknownBreakPValue(UnknownBreakPValue evaluator) { unknownBreakPValue() = evaluator; }

viewObject* factorBreakTest(const SpecificationTestCall& call) {
  return factorBreakpointTest(*call.equation, splitBreakArguments(call.arguments));
}

viewObject* chowTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  BreakArguments arguments = splitBreakArguments(call.arguments);
  if (arguments.dates.empty() && !arguments.hasVaryList && equation.estimated() && mayAsk() &&
      !askChowArguments(equation, arguments))
    return nullptr;
  if (call.code == kChowForecastCode || hasOptionWord(call.options, "F"_option))
    return chowForecastTest(equation, arguments);
  return chowBreakpointTest(equation, arguments);
}

}  // namespace tamrix
