// The views and procedures of binary, count, ordered and censored
// equations: the dependent variable's frequencies, the categorical means,
// the prediction evaluations, the goodness-of-fit tests and the limit
// points of an ordered equation.

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "estimation/discrete/binary_dialogs.h"
#include "estimation/discrete/binary_gof_options.h"
#include "estimation/discrete/binary_model.h"
#include "estimation/discrete/censored_model.h"
#include "estimation/discrete/discrete_fit.h"
#include "estimation/discrete/ordered_model.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "lang/command/command_processor.h"
#include "matrix/ordering/ranking.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Requests enter through discreteViewEntry, which picks a view builder by code and method or
// passes the call on to the handler that registerDiscreteViews kept. The builders open a FitScope,
// test ok(), and read the rebuilt data and model through it, so references taken from the scope
// must not outlive it. Tables are filled downwards with a running row number, trimmed by finish,
// and given to the caller if no thread error is pending. A null result is not by itself a failure,
// because makeLimits stores its object in the page and returns null even on success.
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 2;
constexpr int32_t kCentre = 4;
// Reported by goodnessOfFitView when the grouping text is empty or cannot be evaluated as a
// series.
constexpr int32_t kNotASeriesError = 231;
// The border style of the totals rows.
constexpr uint32_t kTotalsBorder = 8192;

// Takes the column before the row, as the other cell helpers do; swapping the two would write to a
// different cell.
void put(Table& table, int32_t c, int32_t r, const std::string& s, int32_t justification = kLeft) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), static_cast<uint32_t>(justification));
}

void number(Table& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, kRight);
}

void rule(Table& table, int32_t r) {
  table.isValidCell(0, r, false);
  table.showRow(r);
}

// Gives NA for a missing operand or a zero denominator, so an empty category produces a missing
// percentage instead of a division by zero. Callers multiply the result by 100 and test isNA
// afterwards, so they count on NA surviving arithmetic.
double ratio(double a, double b) { return isNA(a) || isNA(b) || b == 0.0 ? NA : a / b; }

// Title, equation name and the date and time in rows 0 to 2.
void titleBlock(Table& table, const std::string& title, const Equation& equation) {
  put(table, 0, 0, title);
  put(table, 0, 1,
      "Equation: " + (equation.hasName() ? asciiUpperCopy(std::string(equation.name())) : std::string("Untitled")));
  put(table, 0, 2, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
}

// The counter is the first unused row. Tables are constructed with a few rows to spare, and this
// hides the remainder; nothing is hidden when the counter has reached the table's size.
void finish(Table& table, int32_t counter) {
  if (counter < table.rows()) table.hideRowsFrom(counter);
}

// The handler of an estimated equation, rebuilt without estimating and
// discarded when the view is done.
class FitScope {
 public:
  // The cast gives null when the equation has no handler of the EqHandler kind. kNotForMethod is
  // then set only if no error is pending yet, so an earlier and more specific error survives.
  explicit FitScope(Equation& equation) : equation_(equation) {
    handler_ = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
    if (handler_ != nullptr) ok_ = fitAtEstimates(*handler_, fit_);
    if (handler_ == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kNotForMethod);
  }
  // Runs on every way out of a view, including the early returns after a failed rebuild. Copying
  // is disabled so that one scope discards the state once.
  ~FitScope() { equation_.discardEstimationState(); }
  FitScope(const FitScope&) = delete;
  FitScope& operator=(const FitScope&) = delete;

  // A rebuild that reported success but left a thread error counts as failed too. Test this before
  // using handler(), which dereferences a pointer that is null after a failed cast.
  bool ok() const { return ok_ && !threadErrorPending(); }
  DiscreteFit& fit() { return fit_; }
  EqHandler& handler() { return *handler_; }

 private:
  Equation& equation_;
  EqHandler* handler_ = nullptr;
  DiscreteFit fit_;
  bool ok_ = false;
};

// The names of the regressors: the members of the data list after the
// dependent variable, or the coefficient labels of an explicit equation.
std::vector<std::string> regressorNames(EqHandler& handler, int32_t count) {
  // Takes the leading labels, limited by both the count asked for and the number of labels, so the
  // copy does not run past the end of the list.
  std::vector<std::string> names(handler.labels().begin(),
                                 handler.labels().begin() + std::min<size_t>(static_cast<size_t>(count), handler.labels().size()));
  return names;
}

// Weighted mean and sqrt(SS / (n - 1)) of a column over the rows selected.
void meanAndDeviation(const DiscreteFit& fit, const std::vector<double>& column, const std::vector<uint8_t>& take,
                      double& mean, double& deviation, double& count) {
  // The weights act as frequencies: the count is their sum, not the number of rows. Values 1 and 3
  // with weights 2 and 1 give a count of 3, a mean of 5/3, a sum of squares of 2.667 and a
  // deviation of sqrt(2.667 / 2) = 1.155.
  count = 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < column.size(); ++i) {
    if (take[i] == 0) continue;
    count += fit.data.w[i];
    sum += fit.data.w[i] * column[i];
  }
  // With nothing selected the mean is NA. The deviation needs a count above 1, so a single
  // observation of weight 1 shows a mean but no deviation.
  mean = count > 0.0 ? sum / count : NA;
  double ss = 0.0;
  for (size_t i = 0; i < column.size(); ++i)
    if (take[i] != 0) ss += fit.data.w[i] * (column[i] - mean) * (column[i] - mean);
  deviation = count > 1.0 ? std::sqrt(ss / (count - 1.0)) : NA;
}

viewObject* frequencyView(Equation& equation) {
  const int32_t main = equation.mainMethod();
  if (main != method::kOrdered && main != method::kCount && main != method::kBinary) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  const DiscreteData& data = scope.fit().data;
  const auto m = static_cast<int32_t>(data.values.size());
  auto table = std::make_unique<DenseTable>();
  // The headings take rows 0 to 6, the values m rows and the closing rule one, so m + 8 rows are
  // used and finish hides the other four.
  table->constructSized(6, m + 12, 110, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 100);
  table->setColumnWidth(5, 10);
  titleBlock(*table, "Dependent Variable Frequencies", equation);
  rule(*table, 3);
  put(*table, 4, 3, "                     Cumulative");
  const char* heads[] = {"Dep. Value", "Count", "Percent", "Count", "Percent"};
  for (int32_t c = 0; c < 5; ++c) put(*table, c, 5, heads[c], kRight);
  rule(*table, 6);
  const double n = data.n;
  double cumulative = 0.0;
  int32_t r = 7;
  for (int32_t c = 0; c < m; ++c, ++r) {
    const double count = data.counts[static_cast<size_t>(c)];
    // The running count must be raised before the row is written, so that a row includes its own
    // category. With n = 10 and counts 3, 5 and 2, the cumulative column reads 3, 8, 10 and its
    // percentages 30, 80, 100.
    cumulative += count;
    number(*table, 0, r, data.values[static_cast<size_t>(c)], 9);
    number(*table, 1, r, count, 9);
    number(*table, 2, r, 100.0 * count / n, 7.2);
    number(*table, 3, r, cumulative, 9);
    number(*table, 4, r, 100.0 * cumulative / n, 7.2);
  }
  rule(*table, r++);
  finish(*table, r);
  // Ownership passes to the caller only on this path; with an error pending the unique_ptr
  // destroys the table.
  return threadErrorPending() ? nullptr : table.release();
}

// Means and standard deviations of the regressors by category, then the
// counts: y = 0 and y = 1 for binary equations, the censoring categories
// for censored ones.
viewObject* meansView(Equation& equation) {
  const int32_t main = equation.mainMethod();
  if (main != method::kBinary && main != method::kCensored) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  DiscreteFit& fit = scope.fit();
  const int32_t q = fit.regressors;
  const std::vector<std::string> names = regressorNames(scope.handler(), q);
  const auto rows = fit.data.y.size();
  // The categories shown and their member rows.
  std::vector<std::string> heads;
  // One mask per displayed column, parallel to heads: members[c][i] is 1 when row i belongs to
  // column c. The two vectors must grow together, since the table loops use one index for both.
  std::vector<std::vector<uint8_t>> members;
  bool truncated = false;
  if (main == method::kBinary) {
    heads = {"Dep=0", "Dep=1"};
    members.assign(2, std::vector<uint8_t>(rows, 0));
    // A dependent value of exactly 1 goes to the second mask and any other value to the first.
    for (size_t i = 0; i < rows; ++i) members[fit.data.y[i] == 1.0 ? 1 : 0][i] = 1;
  } else {
    auto& model = static_cast<CensoredModel&>(*fit.model);
    truncated = model.truncated();
    std::vector<std::vector<uint8_t>> byCategory(3, std::vector<uint8_t>(rows, 0));
    std::array<double, 3> counts{};
    for (size_t i = 0; i < rows; ++i) {
      // The category is used directly as an index, 0 for the left, 1 for the middle and 2 for the
      // right, so categoryOf must stay within 0 to 2.
      const int32_t c = model.categoryOf(static_cast<int32_t>(i));
      byCategory[static_cast<size_t>(c)][i] = 1;
      counts[static_cast<size_t>(c)] += fit.data.w[i];
    }
    // The heading names only the limits that have observations: with left-censored rows alone it
    // is "L<Dep", with both kinds "L<Dep<R", and with neither plain "Dep".
    std::string middle = std::string(counts[0] > 0.0 ? "L<" : "") + "Dep" + (counts[2] > 0.0 ? "<R" : "");
    // A category without weight gets no column, and a truncated model shows neither censored
    // column even if one has a count.
    if (counts[0] > 0.0 && !truncated) {
      heads.push_back("Dep=L");
      members.push_back(byCategory[0]);
    }
    if (counts[1] > 0.0) {
      heads.push_back(middle);
      members.push_back(byCategory[1]);
    }
    if (counts[2] > 0.0 && !truncated) {
      heads.push_back("Dep=R");
      members.push_back(byCategory[2]);
    }
  }
  heads.push_back("All");
  // The last mask selects all rows, so the "All" column covers the whole estimation sample
  // whichever categories are shown.
  members.emplace_back(rows, 1);
  const auto columns = static_cast<int32_t>(heads.size()) + 1;
  auto table = std::make_unique<DenseTable>();
  // Each of the two blocks takes q + 4 rows starting at row 4, which puts the observations at row
  // 2q + 12: row 18 for three regressors. The rest of the 2q + 20 rows is slack that finish hides.
  table->constructSized(columns, 2 * q + 20, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, main == method::kCensored && columns >= 5 ? 170 : 200);
  titleBlock(*table,
             main == method::kBinary ? "Categorical Descriptive Statistics for Explanatory Variables"
                                     : "Categorical Descriptive Statistics for Variables",
             equation);
  rule(*table, 3);
  int32_t r = 4;
  // The first pass prints the means and the second the deviations. meanAndDeviation computes both
  // each time, and the pass number selects which one is written.
  for (int32_t block = 0; block < 2; ++block) {
    put(*table, columns > 3 ? 2 : 1, r, block == 0 ? "Mean" : "Standard Deviation", kCentre);
    ++r;
    put(*table, 0, r, "Variable");
    for (size_t c = 0; c < heads.size(); ++c) put(*table, static_cast<int32_t>(c) + 1, r, heads[c], kRight);
    rule(*table, ++r);
    ++r;
    for (int32_t j = 0; j < q; ++j, ++r) {
      put(*table, 0, r, names[static_cast<size_t>(j)]);
      for (size_t c = 0; c < members.size(); ++c) {
        double mean = NA;
        double deviation = NA;
        double count = 0.0;
        meanAndDeviation(fit, fit.data.x[static_cast<size_t>(j)], members[c], mean, deviation, count);
        number(*table, static_cast<int32_t>(c) + 1, r, block == 0 ? mean : deviation, -9);
      }
    }
    rule(*table, r++);
  }
  put(*table, 0, r, "Observations");
  // These counts are sums of weights, the same measure meanAndDeviation divides by, so they match
  // the statistics above them.
  for (size_t c = 0; c < members.size(); ++c) {
    double count = 0.0;
    for (size_t i = 0; i < rows; ++i)
      if (members[c][i] != 0) count += fit.data.w[i];
    number(*table, static_cast<int32_t>(c) + 1, r, count, 9);
  }
  rule(*table, ++r);
  finish(*table, ++r);
  return threadErrorPending() ? nullptr : table.release();
}

// One block of the expectation-prediction table: the equation's and the
// constant model's classification, or their expected counts.
void predictionBlock(Table& table, int32_t j, bool expected, double n0, double n1, const double a[2], double pi) {
  const double format = expected ? 9.2 : 9;
  put(table, 1, j, "           Estimated Equation");
  put(table, 4, j, "           Constant Probability");
  const char* heads[] = {"Dep=0", "Dep=1", "Total"};
  for (int32_t c = 0; c < 3; ++c) {
    put(table, 1 + c, j + 1, heads[c], kRight);
    put(table, 4 + c, j + 1, heads[c], kRight);
  }
  rule(table, j + 2);
  put(table, 0, j + 3, expected ? "E(# of Dep=0)" : "P(Dep=1)<=C");
  put(table, 0, j + 4, expected ? "E(# of Dep=1)" : "P(Dep=1)>C");
  put(table, 0, j + 5, "Total");
  put(table, 0, j + 6, "Correct");
  put(table, 0, j + 7, "% Correct");
  put(table, 0, j + 8, "% Incorrect");
  put(table, 0, j + 9, "Total Gain*");
  put(table, 0, j + 10, "Percent Gain**");
  // a[d] is the part of outcome d that the equation assigns to y = 1: a number of observations in
  // the classification, a sum of probabilities in the expected counts. With n0 = 60, n1 = 40 and a
  // = {10, 30}, the low row is 50 and 10, the high row 10 and 30, and the correct cells are 50, 30
  // and 80 in total.
  const double total = n0 + n1;
  // Equation: column 0 the y = 0 outcomes, 1 the y = 1 ones.
  const double eqLow[2] = {n0 - a[0], n1 - a[1]};
  const double eqHigh[2] = {a[0], a[1]};
  const double eqCorrect[3] = {n0 - a[0], a[1], n0 - a[0] + a[1]};
  // pi is the share that the constant model assigns to y = 1. At 0 or 1 it puts all observations
  // in one row; in between it splits both outcomes in the same proportion.
  const double cLow[2] = {n0 * (1.0 - pi), n1 * (1.0 - pi)};
  const double cHigh[2] = {n0 * pi, n1 * pi};
  const double cCorrect[3] = {n0 * (1.0 - pi), n1 * pi, n0 * (1.0 - pi) + n1 * pi};
  const double totals[3] = {n0, n1, total};
  // The low and high arrays hold two outcomes, so their total column is summed here; the correct
  // and totals arrays carry their own third entry.
  for (int32_t c = 0; c < 3; ++c) {
    const double low = c < 2 ? eqLow[c] : eqLow[0] + eqLow[1];
    const double high = c < 2 ? eqHigh[c] : eqHigh[0] + eqHigh[1];
    const double lowC = c < 2 ? cLow[c] : cLow[0] + cLow[1];
    const double highC = c < 2 ? cHigh[c] : cHigh[0] + cHigh[1];
    number(table, 1 + c, j + 3, low, format);
    number(table, 1 + c, j + 4, high, format);
    number(table, 1 + c, j + 5, totals[c], format);
    number(table, 1 + c, j + 6, eqCorrect[c], format);
    number(table, 4 + c, j + 3, lowC, format);
    number(table, 4 + c, j + 4, highC, format);
    number(table, 4 + c, j + 5, totals[c], format);
    number(table, 4 + c, j + 6, cCorrect[c], format);
    const double percent = 100.0 * ratio(eqCorrect[c], totals[c]);
    const double percentC = 100.0 * ratio(cCorrect[c], totals[c]);
    number(table, 1 + c, j + 7, percent, 9.2);
    number(table, 1 + c, j + 8, isNA(percent) ? NA : 100.0 - percent, 9.2);
    number(table, 4 + c, j + 7, percentC, 9.2);
    number(table, 4 + c, j + 8, isNA(percentC) ? NA : 100.0 - percentC, 9.2);
    // The gain is measured in points of percent correct and can be negative. Continuing with 60
    // and 40 outcomes and pi = 0, the constant model is right on 60, 0 and 60, so the gains are
    // -16.67, 75 and 20.
    number(table, 1 + c, j + 9, 100.0 * ratio(eqCorrect[c] - cCorrect[c], totals[c]), 9.2);
    // The constant model's incorrect predictions that the equation gets right.
    const double incorrect = c < 2 ? totals[c] - cCorrect[c] : (n0 - cCorrect[0]) + (n1 - cCorrect[1]);
    // Where the constant model makes no mistake there is nothing to correct, and the zero is
    // turned into NA. In the same example the first column is NA, the second is 30 / 40 = 75 and
    // the total is 20 / 40 = 50.
    number(table, 1 + c, j + 10, 100.0 * ratio(eqCorrect[c] - cCorrect[c], incorrect > 0.0 ? incorrect : NA), 9.2);
  }
  // A block fills rows j to j + 11, so the next one can start at j + 12; binaryPredictionView
  // relies on this with its starts at 5 and 17.
  rule(table, j + 11);
}

// Whether the view may ask its dialog: a user to answer and prompting
// allowed for the command's option slots.
bool mayAsk(std::span<const vstring> options) {
  // The options are handed on as a slot array only when the span holds the full number of slots; a
  // shorter span is replaced by null, so that slots beyond its end cannot be read.
  const vstring* slots = options.size() >= static_cast<size_t>(kCommandOptionSlots) ? options.data() : nullptr;
  return ui::canAskUser() && interactivePromptAllowed(slots);
}

// The cutoff: a first option strictly between 0 and 1 (the dialog then
// only with PROMPT), else the dialog's answer when it may be asked, else
// 0.5. A cancelled dialog stops silently.
bool predictionCutoff(std::span<const vstring> options, double& cutoff) {
  // The default is set first so that unusable text and an unavailable dialog both end at 0.5.
  cutoff = 0.5;
  bool given = false;
  if (!options.empty()) {
    const std::string text = trimmedText(options[0].view(), BlankSet::kSpaceTab);
    if (!text.empty() && asciiUpperCopy(text) != "PROMPT") {
      const double v = evaluateNumber(vstring(asciiUpperCopy(text).c_str()));
      // Text that does not evaluate is not an error here: it is treated as no cutoff given. The
      // same goes for a number out of range, such as 1.2, which leaves 0.5 in place.
      if (threadErrorPending()) threadErrorClear();
      if (!isNA(v) && v > 0.0 && v < 1.0) {
        cutoff = v;
        given = true;
      }
    }
  }
  // With "0.3" alone no dialog appears; with "0.3" and PROMPT the dialog is called with 0.3
  // already in the cutoff. The test of mayAsk comes before the dialog call, so nothing is asked in
  // a batch run.
  if ((!given || hasOptionWord(options, "PROMPT"_option)) && mayAsk(options) &&
      !askPredictionCutoff(cutoff)) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  // Tested again because the dialog writes to the same variable. Both ends are excluded, so 0 and
  // 1 are refused.
  if (isNA(cutoff) || !(cutoff > 0.0 && cutoff < 1.0)) {
    threadErrorSet(errorcode::kNotProbability);
    return false;
  }
  return true;
}

viewObject* binaryPredictionView(Equation& equation, std::span<const vstring> options) {
  double cutoff = 0.5;
  // The cutoff is settled before the fit is rebuilt, so a cancelled dialog stops without that
  // work.
  if (!predictionCutoff(options, cutoff)) return nullptr;
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  // The cast is unchecked and rests on discreteViewEntry, which claims the prediction code for
  // binary and ordered equations only and sends the ordered ones elsewhere.
  auto& model = static_cast<BinaryModel&>(*scope.fit().model);
  const DiscreteData& data = scope.fit().data;
  // Unweighted counts over the estimation sample.
  double n0 = 0.0;
  double n1 = 0.0;
  double hits[2] = {0.0, 0.0};
  double expected[2] = {0.0, 0.0};
  for (size_t i = 0; i < data.y.size(); ++i) {
    const int d = data.y[i] != 0.0 ? 1 : 0;
    (d == 0 ? n0 : n1) += 1.0;
    const double p = model.probability[i];
    // A probability equal to the cutoff counts as a prediction of 0, in line with the row label
    // "P(Dep=1)<=C".
    if (p > cutoff) hits[d] += 1.0;
    expected[d] += p;
  }
  const double ybar = n1 / (n0 + n1);
  auto table = std::make_unique<DenseTable>();
  table->constructSized(7, 35, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 120);
  titleBlock(*table, "Expectation-Prediction Evaluation for Binary Specification", equation);
  put(*table, 0, 3, "Success cutoff: C = " + g12Text(cutoff));
  rule(*table, 4);
  // The constant model gives every observation the sample share of ones, so it classifies them all
  // alike. With a share of 0.4, a cutoff of 0.5 passes 0 and a cutoff of 0.3 passes 1. The second
  // block passes the share itself, which yields expected counts instead of a classification.
  predictionBlock(*table, 5, false, n0, n1, hits, ybar > cutoff ? 1.0 : 0.0);
  predictionBlock(*table, 17, true, n0, n1, expected, ybar);
  put(*table, 0, 29, "*Change in \"% Correct\" from default (constant probability) specification");
  put(*table, 0, 30, "**Percent of incorrect (default) prediction corrected by equation");
  finish(*table, 31);
  return threadErrorPending() ? nullptr : table.release();
}

void orderedBlock(Table& table, int32_t& r, const char* head, const DiscreteData& data,
                  const std::vector<double>& correct) {
  // The row number is a reference: the block advances it by m + 6 rows for m categories and leaves
  // it on the first free row, where the next block begins.
  rule(table, r++);
  put(table, 2, r++, head);
  rule(table, r++);
  const char* heads[] = {"Dep. Value", "Obs.  ", "Correct ", "Incorrect", "% Correct", "% Incorrect"};
  for (int32_t c = 0; c < 6; ++c) put(table, c, r, heads[c], c == 0 ? kLeft : kRight);
  rule(table, ++r);
  ++r;
  double totalCount = 0.0;
  double totalCorrect = 0.0;
  for (size_t c = 0; c < data.values.size(); ++c, ++r) {
    const double n = data.counts[c];
    totalCount += n;
    totalCorrect += correct[c];
    // A category without observations gives NA, and the incorrect share is then left NA as well.
    const double percent = 100.0 * ratio(correct[c], n);
    number(table, 0, r, data.values[c], 7);
    number(table, 1, r, n, 7);
    number(table, 2, r, correct[c], 7);
    number(table, 3, r, n - correct[c], 7);
    number(table, 4, r, percent, 7.3);
    number(table, 5, r, isNA(percent) ? NA : 100.0 - percent, 7.3);
  }
  // The overall percentage comes from the summed counts, so large categories weigh more than they
  // would in an average of the rows above.
  const double percent = 100.0 * ratio(totalCorrect, totalCount);
  put(table, 0, r, "Total");
  number(table, 1, r, totalCount, 7);
  number(table, 2, r, totalCorrect, 7);
  number(table, 3, r, totalCount - totalCorrect, 7);
  number(table, 4, r, percent, 7.3);
  number(table, 5, r, isNA(percent) ? NA : 100.0 - percent, 7.3);
  (void)table.setRangeBorders(0, r, 5, r, kTotalsBorder, 0, false);
  ++r;
}

viewObject* orderedPredictionView(Equation& equation) {
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  auto& model = static_cast<OrderedModel&>(*scope.fit().model);
  const DiscreteData& data = scope.fit().data;
  std::vector<double> correct;
  std::vector<double> constant;
  // Fills both vectors with correct predictions per category, the equation's first and the
  // constant model's second. They are read below with the index of data.values, so they must have
  // its order and length.
  model.predictionTable(correct, constant);
  const auto m = static_cast<int32_t>(data.values.size());
  auto table = std::make_unique<DenseTable>();
  // Two blocks of m + 6 rows, the gain block of m + 7, three title rows and three closing rows
  // make 3m + 25, which leaves five rows to hide.
  table->constructSized(6, 3 * m + 30, 100, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 90);
  table->setColumnWidth(1, 90);
  titleBlock(*table, "Prediction Evaluation for Ordered Specification", equation);
  int32_t r = 3;
  orderedBlock(*table, r, "          Estimated Equation", data, correct);
  orderedBlock(*table, r, "    Constant Probability Spec.", data, constant);
  rule(*table, r++);
  put(*table, 2, r++, "  Gain over Constant Prob. Spec.");
  rule(*table, r++);
  put(*table, 2, r, "Equation ", kRight);
  put(*table, 3, r++, "Constant ", kRight);
  const char* heads[] = {"Dep. Value", "Obs.  ", "% Incorrect", "% Incorrect", "Total Gain*", "Pct. Gain**"};
  for (int32_t c = 0; c < 6; ++c) put(*table, c, r, heads[c], c == 0 ? kLeft : kRight);
  rule(*table, ++r);
  ++r;
  double n = 0.0, right = 0.0, rightC = 0.0;
  const auto gainRow = [&](double value, double count, double good, double goodC, bool total) {
    // Works on percentages incorrect. For 50 observations with 30 right under the equation and 20
    // under the constant model, e is 40 and k is 60, so the total gain is 20 and the percent gain
    // 20 / 60 = 33.33. If the constant model gets the whole category right, k is 0 and the percent
    // gain is NA.
    const double e = 100.0 - 100.0 * ratio(good, count);
    const double k = 100.0 - 100.0 * ratio(goodC, count);
    if (total) {
      put(*table, 0, r, "Total");
    } else {
      number(*table, 0, r, value, 7);
    }
    number(*table, 1, r, count, 7);
    number(*table, 2, r, e, 7.3);
    number(*table, 3, r, k, 7.3);
    number(*table, 4, r, isNA(e) || isNA(k) ? NA : k - e, 7.3);
    number(*table, 5, r, 100.0 * ratio(k - e, k), 7.3);
    if (total) (void)table->setRangeBorders(0, r, 5, r, kTotalsBorder, 0, false);
    ++r;
  };
  for (size_t c = 0; c < data.values.size(); ++c) {
    gainRow(data.values[c], data.counts[c], correct[c], constant[c], false);
    n += data.counts[c];
    right += correct[c];
    rightC += constant[c];
  }
  // The value is NA because the total row prints a label in its place; the gains are recomputed
  // from the sums of the counts.
  gainRow(NA, n, right, rightC, true);
  rule(*table, r++);
  put(*table, 0, r++, "*Change in \"% Correct\" from default (constant probability) specification");
  put(*table, 0, r++, "**Percent of incorrect (default) prediction corrected by equation");
  finish(*table, r);
  return threadErrorPending() ? nullptr : table.release();
}

// 1'S (S'S)^-1 S'1 over the rows of the score columns, with the columns
// that the earlier ones explain (pivot below 1e-9) dropped.
double scoreRegressionStatistic(const std::vector<std::vector<double>>& columns, const std::vector<double>& w) {
  // All columns must have the length of the first, and the weights, if not empty, the same length;
  // an empty weight vector stands for weights of one.
  const auto k = static_cast<int32_t>(columns.size());
  if (k == 0) return NA;
  const size_t n = columns[0].size();
  // Row-major k by k storage of which only the lower triangle, l <= j, is filled and read. b holds
  // S'1, the weighted column sums.
  std::vector<double> a(static_cast<size_t>(k) * static_cast<size_t>(k), 0.0);
  std::vector<double> b(static_cast<size_t>(k), 0.0);
  for (size_t i = 0; i < n; ++i) {
    const double wi = w.empty() ? 1.0 : w[i];
    for (int32_t j = 0; j < k; ++j) {
      const double sj = columns[static_cast<size_t>(j)][i];
      b[static_cast<size_t>(j)] += wi * sj;
      for (int32_t l = 0; l <= j; ++l) a[static_cast<size_t>(j * k + l)] += wi * sj * columns[static_cast<size_t>(l)][i];
    }
  }
  // Cholesky of S'S in place, skipping the columns whose pivot falls below
  // the tolerance relative to their own diagonal.
  std::vector<uint8_t> kept(static_cast<size_t>(k), 1);
  // Columns are taken in order, so of two dependent ones the later is dropped. For s = (1, 1) and
  // 2s the diagonals are 2 and 8, the factor below the first pivot is 4 / 1.414 = 2.828, and the
  // second pivot is 8 - 8 = 0. The statistic does not suffer, since a dependent column adds
  // nothing to the space spanned.
  for (int32_t j = 0; j < k; ++j) {
    const double diagonal = a[static_cast<size_t>(j * k + j)];
    double d = diagonal;
    for (int32_t l = 0; l < j; ++l)
      if (kept[static_cast<size_t>(l)] != 0) d -= a[static_cast<size_t>(j * k + l)] * a[static_cast<size_t>(j * k + l)];
    // Written as negated comparisons so that a NaN pivot is dropped too. The tolerance is relative
    // to the column's own diagonal, which makes the choice independent of the regressor's scale.
    if (!(d > 1e-9 * diagonal) || !(diagonal > 0.0)) {
      kept[static_cast<size_t>(j)] = 0;
      // The entries of a dropped column are left unfactored, so every later loop over earlier
      // columns has to test kept before using them.
      continue;
    }
    const double root = std::sqrt(d);
    a[static_cast<size_t>(j * k + j)] = root;
    for (int32_t i = j + 1; i < k; ++i) {
      double v = a[static_cast<size_t>(i * k + j)];
      for (int32_t l = 0; l < j; ++l)
        if (kept[static_cast<size_t>(l)] != 0) v -= a[static_cast<size_t>(i * k + l)] * a[static_cast<size_t>(j * k + l)];
      a[static_cast<size_t>(i * k + j)] = v / root;
    }
  }
  // 1'S (S'S)^-1 S'1 = |L^-1 S'1|^2 over the kept columns.
  std::vector<double> z(static_cast<size_t>(k), 0.0);
  double sum = 0.0;
  // Forward substitution for L z = S'1, adding up the squares on the way, so neither an inverse
  // nor a back substitution is needed.
  for (int32_t j = 0; j < k; ++j) {
    if (kept[static_cast<size_t>(j)] == 0) continue;
    double v = b[static_cast<size_t>(j)];
    for (int32_t l = 0; l < j; ++l)
      if (kept[static_cast<size_t>(l)] != 0) v -= a[static_cast<size_t>(j * k + l)] * z[static_cast<size_t>(l)];
    z[static_cast<size_t>(j)] = v / a[static_cast<size_t>(j * k + j)];
    sum += z[static_cast<size_t>(j)] * z[static_cast<size_t>(j)];
  }
  return sum;
}

// Group numbers 0..G-1 by the quantiles of the values (rows in `order` by
// value): with `randomize` ties are split where the group boundaries fall,
// otherwise an observation tied with the previous one keeps its group.
std::vector<int32_t> quantileGroups(const std::vector<double>& values, const std::vector<double>& w, int32_t groups,
                                    bool randomize) {
  const size_t n = values.size();
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Ties keep their row order in the sort, so where they are split between groups depends on the
  // order of the rows.
  sortIndicesStablyByValue(order, values);
  double total = 0.0;
  for (const double v : w) total += v;
  std::vector<int32_t> group(n, 0);
  double running = 0.0;
  int32_t previous = 0;
  for (size_t r = 0; r < n; ++r) {
    const auto i = static_cast<size_t>(order[r]);
    running += w[i];
    // The group whose share of the weight holds the observation's midpoint.
    const double middle = running - 0.5 * w[i];
    // With ten unit weights and four groups the midpoints 0.5, 1.5 and so on up to 9.5 give 0, 0,
    // 1, 1, 1, 2, 2, 3, 3, 3, so groups differ in size when the count does not divide evenly. The
    // total must be positive; the caller checks that before calling.
    auto g = static_cast<int32_t>(std::floor(middle / total * groups));
    // Keeps rounding in the quotient from producing an index outside the group arrays.
    g = std::clamp(g, 0, groups - 1);
    // A long run of equal values stays in the group of its first member and can leave later groups
    // empty, which the table loop of goodnessOfFitView allows for.
    if (!randomize && r > 0 && values[i] == values[static_cast<size_t>(order[r - 1])]) g = previous;
    group[i] = g;
    previous = g;
  }
  return group;
}

viewObject* goodnessOfFitView(Equation& equation, std::span<const vstring> options) {
  BinaryGofOptions settings;
  bool wantsDialog = true;
  if (!settings.parseOptions(options, &wantsDialog)) return nullptr;
  // Options are parsed, asked for and validated before the fit is rebuilt, so bad or cancelled
  // settings stop early.
  if (wantsDialog && mayAsk(options) && !askGoodnessOfFitOptions(settings)) {
    threadErrorSet(errorcode::kSilentStop);
    return nullptr;
  }
  if (!settings.validate()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return nullptr;
  }
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  DiscreteFit& fit = scope.fit();
  auto& model = static_cast<BinaryModel&>(*fit.model);
  const DiscreteData& data = fit.data;
  const int32_t limit = settings.maxCells();
  int32_t groups = settings.groups();
  std::vector<double> residuals;
  // Fills one generalized residual per estimation row; multiplied by the regressors they form the
  // model's score columns further down.
  model.generalized(residuals);
  // The grouping values by row; rows without one leave the grouping sample.
  std::vector<double> grouping;
  std::string groupingText = "predicted risk";
  if (settings.byRisk) {
    grouping = model.probability;
  } else {
    const std::string text = trimmedText(settings.seriesText, BlankSet::kSpaceTab);
    std::vector<double> byObservation;
    Page* page = currentPage();
    // The last row number is passed as the end of the range, which relies on data.rows being in
    // ascending order. The emptiness test comes first because back() needs at least one row.
    if (text.empty() || page == nullptr || data.rows.empty() ||
        !evaluateSeriesText(text, 0, data.rows.back(), byObservation)) {
      // Replaces whatever error the evaluation left with a single one that names the text.
      threadErrorClear();
      threadErrorSetWithTexts(kNotASeriesError, vstring(asciiUpperCopy(text).c_str()), vstring());
      return nullptr;
    }
    // The evaluated series is indexed by observation of the page, while grouping is indexed by row
    // of the estimation sample, like y, w and the probabilities.
    for (const int32_t t : data.rows) grouping.push_back(byObservation[static_cast<size_t>(t)]);
    groupingText = asciiUpperCopy(text);
  }
  // rows, values and weights run in parallel over the grouping sample; rows[r] leads back to the
  // estimation row, which is needed for y, x and the probabilities.
  std::vector<size_t> rows;
  std::vector<double> values;
  std::vector<double> weights;
  double count = 0.0;
  for (size_t i = 0; i < grouping.size(); ++i) {
    if (isNA(grouping[i])) continue;
    rows.push_back(i);
    values.push_back(grouping[i]);
    weights.push_back(data.w[i]);
    count += data.w[i];
  }
  if (!(count > 0.0)) {
    threadErrorSet(errorcode::kFewSeriesObservations);
    return nullptr;
  }
  const bool adjusted = rows.size() != grouping.size();
  std::vector<int32_t> group;
  const bool quantiles = settings.quantiles != 0;
  if (quantiles) {
    group = quantileGroups(values, weights, groups, settings.randomizeTies != 0);
  } else {
    // Without quantiles each distinct value is its own group, numbered in ascending order. The
    // values 3, 1, 3, 7 reduce to 1, 3, 7 and get the groups 1, 0, 1, 2. The number of groups from
    // the settings is replaced by the number found.
    std::vector<double> distinct = values;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    groups = static_cast<int32_t>(distinct.size());
    if (groups > limit) {
      threadErrorSetWithTexts(kTooManyCellsError, vstring(std::to_string(groups).c_str()),
                              vstring(std::to_string(limit).c_str()));
      return nullptr;
    }
    for (const double v : values)
      group.push_back(static_cast<int32_t>(std::lower_bound(distinct.begin(), distinct.end(), v) - distinct.begin()));
  }
  if (groups <= 1) {
    threadErrorSetWithTexts(errorcode::kFewCategories, vstring(), vstring(std::to_string(groups).c_str()));
    return nullptr;
  }
  const auto g0 = static_cast<size_t>(groups);
  std::vector<double> observed0(g0, 0.0), observed1(g0, 0.0), expected0(g0, 0.0), expected1(g0, 0.0), total(g0, 0.0);
  std::vector<double> low(g0, NA), high(g0, NA);
  const int32_t k = model.parameterCount();
  // The first g0 columns hold y - p for the members of one group and zero elsewhere; the following
  // k columns hold the model's scores. Because the group columns come first,
  // scoreRegressionStatistic drops a dependent model score before it drops a group.
  std::vector<std::vector<double>> scores(g0 + static_cast<size_t>(k), std::vector<double>(rows.size(), 0.0));
  for (size_t r = 0; r < rows.size(); ++r) {
    const size_t i = rows[r];
    const auto g = static_cast<size_t>(group[r]);
    const double w = data.w[i];
    const double p = model.probability[i];
    (data.y[i] == 1.0 ? observed1 : observed0)[g] += w;
    expected0[g] += w * (1.0 - p);
    expected1[g] += w * p;
    total[g] += w;
    // NA marks a group that has no member yet, so the first value sets both bounds.
    low[g] = isNA(low[g]) ? values[r] : std::min(low[g], values[r]);
    high[g] = isNA(high[g]) ? values[r] : std::max(high[g], values[r]);
    scores[g][r] = data.y[i] - p;
    for (int32_t j = 0; j < k; ++j) scores[g0 + static_cast<size_t>(j)][r] = data.x[static_cast<size_t>(j)][i] * residuals[i];
  }
  const double andrews = scoreRegressionStatistic(scores, weights);
  const bool risk = settings.byRisk != 0;
  auto table = std::make_unique<DenseTable>();
  // The extra column for the H-L values exists only when grouping is by risk; the writes to column
  // 8 below are guarded by the same flag.
  table->constructSized(risk ? 9 : 8, groups + 18, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 40);
  table->setColumnWidth(4, 100);
  table->setColumnWidth(6, 100);
  put(*table, 0, 0, "Goodness-of-Fit Evaluation for Binary Specification");
  put(*table, 0, 1, std::string("Andrews ") + (risk ? "and Hosmer-Lemeshow Tests" : "Test"));
  put(*table, 0, 2,
      "Equation: " + (equation.hasName() ? asciiUpperCopy(std::string(equation.name())) : std::string("Untitled")));
  put(*table, 0, 3, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  put(*table, 0, 4,
      "Grouping based upon " + groupingText + (settings.randomizeTies != 0 && quantiles ? " (randomize ties)" : ""));
  int32_t r = 5;
  if (adjusted) put(*table, 0, r++, "Sample adjusted for NAs in grouping series");
  rule(*table, r);
  const int32_t head = r + 1;
  if (quantiles) put(*table, 1, head, risk ? "    Quantile of Risk" : "         Quantile");
  put(*table, 4, head, "Dep=0", kRight);
  put(*table, 6, head, "Dep=1", kRight);
  put(*table, 7, head, "Total", kRight);
  if (risk) put(*table, 8, head, "H-L", kRight);
  if (quantiles) {
    put(*table, 1, head + 1, "Low", kRight);
    put(*table, 2, head + 1, "High", kRight);
  } else {
    put(*table, 1, head + 1, " Value", kRight);
  }
  const char* heads[] = {"Actual", "Expect", "Actual", "Expect", "Obs", "Value"};
  for (int32_t c = 0; c < (risk ? 6 : 5); ++c) put(*table, 3 + c, head + 1, heads[c], kRight);
  rule(*table, head + 2);
  r = head + 3;
  double hl = 0.0;
  int32_t shown = 0;
  double sums[5] = {0, 0, 0, 0, 0};
  for (size_t g = 0; g < g0; ++g) {
    // Groups left empty by ties are skipped, and the rows shown are numbered consecutively.
    if (!(total[g] > 0.0)) continue;
    ++shown;
    // The denominator equals n p (1 - p) for the group's mean probability. With 20 observations, 5
    // expected ones and 8 actual ones it is 5 * 15 / 20 = 3.75, and the cell is 9 / 3.75 = 2.4.
    // That is also the sum over both outcomes, 9 / 5 + 9 / 15.
    const double cell = (observed1[g] - expected1[g]) * (observed1[g] - expected1[g]) /
                        (expected1[g] * expected0[g] / total[g]);
    hl += cell;
    number(*table, 0, r, shown, 3);
    number(*table, 1, r, low[g], -7);
    if (quantiles) number(*table, 2, r, high[g], -7);
    const double cells[5] = {observed0[g], expected0[g], observed1[g], expected1[g], total[g]};
    for (int32_t c = 0; c < 5; ++c) {
      number(*table, 3 + c, r, cells[c], c == 1 || c == 3 ? -8 : 8);
      sums[c] += cells[c];
    }
    if (risk) number(*table, 8, r, cell, -8);
    ++r;
  }
  rule(*table, r++);
  put(*table, 2, r, "Total");
  for (int32_t c = 0; c < 5; ++c) number(*table, 3 + c, r, sums[c], c == 1 || c == 3 ? -8 : 8);
  if (risk) number(*table, 8, r, hl, -8);
  rule(*table, ++r);
  ++r;
  if (risk && !isNA(hl)) {
    // The degrees of freedom are the groups shown less two: 8 for ten groups. With two groups
    // shown they are 0, and the probability is NA instead of a call with invalid degrees.
    const int32_t d = shown - 2;
    put(*table, 0, r, "H-L Statistic");
    number(*table, 3, r, hl, 8.4);
    put(*table, 5, r, "Prob. Chi-Sq(" + std::to_string(d) + ")");
    number(*table, 7, r, d > 0 ? chiSquareUpperTail(hl, d) : NA, 8.4);
    ++r;
  }
  if (!isNA(andrews)) {
    put(*table, 0, r, "Andrews Statistic");
    number(*table, 3, r, andrews, 8.4);
    put(*table, 5, r, "Prob. Chi-Sq(" + std::to_string(groups) + ")");
    number(*table, 7, r, chiSquareUpperTail(andrews, groups), 8.4);
    ++r;
  }
  rule(*table, r++);
  finish(*table, r);
  return threadErrorPending() ? nullptr : table.release();
}

// Stores the limit points of an ordered equation (kind 0) or their
// covariance (kind 1) under the name given or the next free "LIMITS" or
// "VLIMITS" name.
viewObject* makeLimits(Equation& equation, const vstring* arguments, std::span<const vstring> options) {
  if (equation.mainMethod() != method::kOrdered) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  int32_t kind = 0;
  for (const vstring& option : options) {
    // Blank option slots are skipped, so without any word the limit points themselves are stored.
    const std::string word = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab));
    if (word == "V") kind = 1;
    else if (!word.empty()) kind = -1;
  }
  if (kind < 0) {
    threadErrorSet(errorcode::kInvalidObjectType);
    return nullptr;
  }
  FitScope scope(equation);
  if (!scope.ok()) return nullptr;
  auto& model = static_cast<OrderedModel&>(*scope.fit().model);
  // The limit points follow the regressors' coefficients in the estimates: with three regressors
  // and two limits they are entries 3 and 4. The same offset applies to the rows and columns of
  // the covariance.
  const int32_t first = model.regressors();
  const int32_t m = model.limitCount();
  const EqEstimates& results = *equation.estimates();
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  std::string name = arguments != nullptr ? trimmedText(arguments->view(), BlankSet::kSpaceTab) : std::string();
  if (name.empty()) {
    int32_t counter = 1;
    name = std::string(page->uniqueObjectName(vstring(kind == 0 ? "LIMITS" : "VLIMITS"), &counter).view());
  }
  // An object that already has the name is deleted first, and if that fails nothing is stored.
  if (page->findObject(vstring(name.c_str()), 0, false) != nullptr &&
      !page->deleteObjectByName(vstring(name.c_str()), 0, true))
    return nullptr;
  // Drops any error the name search or deletion may have left. FitScope had already confirmed that
  // none was pending, so no failure of the fit is hidden.
  threadErrorClear();
  if (kind == 0) {
    Vector* limits = Vector::constructNamed(vstring(name.c_str()), m, true, true, true, true);
    if (limits == nullptr) return nullptr;
    for (int32_t c = 0; c < m; ++c) *limits->elementAddress(0, c) = results.values()[static_cast<size_t>(first + c)];
    limits->touch();
    return nullptr;
  }
  auto covariance = std::make_unique<TriangularMatrix>(m);
  // Only pairs with i >= j are written, which fills a symmetric matrix once: six entries for three
  // limits. The column index comes first in elementAddress.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i) *covariance->elementAddress(j, i) = results.covariance(first + i, first + j);
  // The matrix stays with the unique_ptr until the rename succeeds, so a refused name destroys it;
  // release() then gives up ownership.
  if (!covariance->rename(vstring(name.c_str()), true, true)) return nullptr;
  covariance.release()->touch();
  return nullptr;
}

ViewEntryHandler& previousHandler() {
  // Starts null, is set by registerDiscreteViews and is read by discreteViewEntry for calls it
  // does not claim.
  static ViewEntryHandler previous = nullptr;
  return previous;
}

viewObject* discreteViewEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  const int32_t main = equation != nullptr ? equation->mainMethod() : 0;
  // Frequencies, means and limits are claimed for equations of any method, and their functions
  // refuse the wrong ones with kNotForMethod. Prediction and goodness of fit are claimed only for
  // binary and ordered equations; for other methods the codes go to the previous handler.
  const bool ours = equation != nullptr && (call.code == eqview::kDependentFrequencies || call.code == eqview::kMeans ||
                                            call.code == eqproc::kMakeLimits ||
                                            ((call.code == eqview::kPredict || call.code == eqview::kGoodnessOfFit) &&
                                             (main == method::kBinary || main == method::kOrdered)));
  if (!ours) {
    ViewEntryHandler previous = previousHandler();
    if (previous == nullptr) {
      threadErrorSet(errorcode::kNotForMethod);
      return nullptr;
    }
    return previous(call);
  }
  // Needed before the dispatch, because makeLimits dereferences estimates() without a test of its
  // own.
  if (!equation->isEstimated() || equation->estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  switch (call.code) {
    case eqview::kDependentFrequencies: return frequencyView(*equation);
    case eqview::kMeans: return meansView(*equation);
    case eqview::kPredict:
      return main == method::kOrdered ? orderedPredictionView(*equation)
                                      : binaryPredictionView(*equation, call.options);
    case eqview::kGoodnessOfFit:
      // An ordered equation reaches this case because the claim above admits it, and it is refused
      // here since goodnessOfFitView casts the model to BinaryModel.
      if (main != method::kBinary) {
        threadErrorSet(errorcode::kNotForMethod);
        return nullptr;
      }
      return goodnessOfFitView(*equation, call.options);
    // The claim test lets no other code through, so the default stands for kMakeLimits alone.
    default: return makeLimits(*equation, call.arguments, call.options);
  }
}

}  // namespace

// Keeps the handler that installViewEntry returns, so that unclaimed calls still have somewhere to
// go. It should run once, as another run would overwrite the kept handler.
void registerDiscreteViews() { previousHandler() = installViewEntry(ViewEntry::kEquationMethodView, &discreteViewEntry); }

}  // namespace tamrix
