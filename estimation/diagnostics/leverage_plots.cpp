/*
 * Turns the estimates of a least-squares equation into data for scatter plots and passes it to an
 * installed builder, which makes the graph. The view reads the settings, sorts the chosen
 * variables into regressors and extras, collects scores and extras at the usable observations, and
 * fills a request with raw or partialled pairs. Partialling solves small Cholesky regressions on
 * one matrix of weighted cross products instead of refitting on the data. LeverageRows carries the
 * shared data and must be filled in order: scores, extras, weights. Failures come back as false or
 * null.
 */
#include "estimation/diagnostics/leverage_plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/diagnostics/diagnostic_tables.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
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

// Limits the titles of single plots and the dependent name in the overall title; names of saved
// series have their own limit in savedName.
constexpr size_t kTitleChars = 50;

// Splits at blanks and tabs outside parentheses, so "Y C LOG(X + 1)" gives "Y", "C" and "LOG(X +
// 1)". An opening parenthesis that is never closed takes the rest of the text into its word, and a
// stray closing one leaves the depth at zero.
std::vector<std::string> wordsKeepingGroups(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    int32_t depth = 0;
    while (i < text.size() && (depth > 0 || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && depth > 0) --depth;
      ++i;
    }
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& w : list) out += (out.empty() ? "" : " ") + w;
  return out;
}

// A name for a saved series: the base made a valid name, cut to leave room
// for the suffix, the suffix upper-cased, made unique in the page.
std::string savedName(const std::string& base, const std::string& suffix) {
  Page* page = currentPage();
  if (page == nullptr) return {};
  vstring valid(base.c_str());
  (void)valid.makeValidName(true, false);
  // An error left by makeValidName must not stay pending, because saveSeries would take it for a
  // failure of its own.
  threadErrorClear();
  std::string cut(valid.view());
  // The suffix is kept whole and the base gives way: with a 4-character suffix a 20-character base
  // is cut to 18, for a proposal of 22. A suffix longer than 22 makes the room negative, which the
  // clamp turns into an empty base; the upper bound stops resize from padding a short base with
  // null characters.
  const auto room = static_cast<int64_t>(22) - static_cast<int64_t>(suffix.size());
  cut.resize(static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(cut.size()))));
  const std::string proposal = cut + asciiUpperCopy(suffix);
  return asciiUpperCopy(std::string(page->uniqueNameFor(vstring(proposal.c_str()), true).view()));
}

// Saves the values (one per included observation) as a series of the page.
bool saveSeries(const std::string& name, const std::vector<double>& values,
                const std::vector<int32_t>& observations) {
  Page* page = currentPage();
  // Having nowhere to save counts as success, so the plots are still made. savedName answers an
  // empty name when there is no page.
  if (page == nullptr || name.empty()) return true;
  series* target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
  if (target == nullptr || threadErrorPending()) return false;
  // Observations that are not in the list keep this NA, since the next loop writes only the listed
  // ones.
  for (int32_t t = 0; t < target->obsCount(); ++t) target->elements()[t] = NA;
  for (size_t i = 0; i < observations.size() && i < values.size(); ++i)
    if (observations[i] < target->obsCount()) target->elements()[observations[i]] = values[i];
  target->touch();
  return true;
}

// The coefficients of the target column on the given columns of the
// weighted cross products (c, order m, row-major), by the engine's Cholesky;
// false when those columns do not factor.
bool regressOn(const std::vector<double>& c, int32_t m, const std::vector<int32_t>& on, int32_t target,
               double extraScale, int32_t extraColumn, std::vector<double>& beta) {
  const auto q = static_cast<int32_t>(on.size());
  beta.assign(static_cast<size_t>(q), 0.0);
  // Regressing on nothing is valid, as for an equation with one coefficient: beta stays empty and
  // the caller subtracts nothing.
  if (q == 0) return true;
  std::vector<double> packed(static_cast<size_t>(q) * (q + 1) / 2);
  SymmMatrix a = SymmMatrix::overData(packed.data(), q);
  // Only elements with i >= j are set, which is all the packed storage holds: q(q+1)/2 values, 6
  // for q = 3.
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = j; i < q; ++i)
      *a.elementAddress(i, j) =
          c[static_cast<size_t>(on[static_cast<size_t>(i)]) * m + on[static_cast<size_t>(j)]];
  for (int32_t i = 0; i < q; ++i) {
    const size_t row = static_cast<size_t>(on[static_cast<size_t>(i)]) * m;
    // With an extra column the dependent side is the target plus extraScale times that column.
    // Cross products are linear, so the right-hand side is the same combination and needs no new
    // pass over the observations.
    beta[static_cast<size_t>(i)] =
        c[row + target] + (extraColumn >= 0 ? extraScale * c[row + extraColumn] : 0.0);
  }
  if (a.choleskyFactor(0, false, 1e-12) != 0) return false;
  // The vector lies over beta's own storage, so the solve replaces the right-hand side with the
  // coefficients and nothing has to be copied back.
  DblVector b = DblVector::overData(beta.data(), q);
  SymmMatrix::solveCholeskyVector(b, a);
  return !threadErrorPending();
}

LeveragePlotBuilder& plotBuilder() {
  static LeveragePlotBuilder builder = nullptr;
  return builder;
}

}  // namespace

void LeveragePlotOptions::parse(const std::string* arguments, std::span<const vstring>* options) {
  if (options != nullptr) {
    const auto slots = diagtable::optionSlots(*options);
    // Given an option list, both switches are set from it either way, so a list without RAW puts
    // partialOut back to 1.
    partialOut = hasOptionWord(slots.data(), kCommandOptionSlots, "RAW"_option) ? 0 : 1;
    fitLines = hasOptionWord(slots.data(), kCommandOptionSlots, "NOFIT"_option) ? 0 : 1;
  }
  const std::string text =
      arguments != nullptr ? trimmedText(*arguments, BlankSet::kSpaceTabLine) : std::string();
  // Blank text keeps the current variables and suffix; this is how the default list set by
  // askLeverageSettings survives.
  if (text.empty()) return;
  const std::string upper = asciiUpperOutsideQuotes(text);
  // For "x1 x2 @ _lev" the variables become "X1 X2" and the suffix "_LEV". Without "@", at is npos
  // and substr takes the whole text. Text that starts with "@" empties the variables.
  const size_t at = upper.find('@');
  variables = trimmedText(upper.substr(0, at), BlankSet::kSpaceTab);
  if (at != std::string::npos) suffix = trimmedText(upper.substr(at + 1), BlankSet::kSpaceTab);
}

// The order and repeats of the second list carry over to found: matching "C X1 X2" against "x2 z
// x2" gives found {2, 2}, missingNames "Z " and missing {0, 1}. A name that occurs twice in the
// first list is found at its first position. The outputs are cleared before the inputs are read,
// so missingNames must not be the same string as either input.
void matchNameLists(std::vector<int32_t>& found, std::vector<int32_t>& missing, std::string& missingNames,
                    const std::string& first, const std::string& second) {
  found.clear();
  missing.clear();
  missingNames.clear();
  const std::vector<std::string> a = wordsKeepingGroups(asciiUpperCopy(first));
  const std::vector<std::string> b = wordsKeepingGroups(asciiUpperCopy(second));
  for (const std::string& name : b) {
    const auto it = std::find(a.begin(), a.end(), name);
    if (it != a.end()) {
      found.push_back(static_cast<int32_t>(it - a.begin()));
    } else {
      missingNames += name + " ";
    }
  }
  for (size_t i = 0; i < a.size(); ++i)
    if (std::find(b.begin(), b.end(), a[i]) == b.end()) missing.push_back(static_cast<int32_t>(i));
}

// Cutting happens only on the way through the dialog, so a list typed as arguments keeps its full
// length unless the dialog is shown.
void leveragePlotOptionsToDialog(const LeveragePlotOptions& o, ui::DialogValues& values) {
  values.setNumber(leverageplotdlg::kPartialOut, o.partialOut);
  values.setNumber(leverageplotdlg::kFitLines, o.fitLines);
  values.setText(leverageplotdlg::kVariables, o.variables.substr(0, LeveragePlotOptions::kVariableChars));
  values.setText(leverageplotdlg::kSuffix, o.suffix.substr(0, LeveragePlotOptions::kSuffixChars));
}

void leveragePlotOptionsFromDialog(LeveragePlotOptions& o, const ui::DialogValues& values) {
  o.partialOut = values.number(leverageplotdlg::kPartialOut, o.partialOut) != 0 ? 1 : 0;
  o.fitLines = values.number(leverageplotdlg::kFitLines, o.fitLines) != 0 ? 1 : 0;
  o.variables = values.text(leverageplotdlg::kVariables).substr(0, LeveragePlotOptions::kVariableChars);
  // Trimmed before it is cut, so that leading blanks do not use up the 63 characters.
  o.suffix = trimmedText(values.text(leverageplotdlg::kSuffix), BlankSet::kSpaceTab)
                 .substr(0, LeveragePlotOptions::kSuffixChars);
}

namespace {

// The names the plots show: the regressors of a list specification after
// its dependent variable, or the coefficients of an expression, which plots
// against its derivatives.
struct LeverageNames {
  bool listSpec = false;
  std::string dependent;
  std::vector<std::string> regressors;
  std::vector<std::string> extraTexts;

  // The index counts coefficients from zero, one less than the column in Z. An index past the list
  // gives an empty name.
  std::string regressorName(int32_t index) const {
    return static_cast<size_t>(index) < regressors.size() ? regressors[static_cast<size_t>(index)]
                                                          : std::string();
  }
  // An extra beyond the split words gets an empty text instead of a read past the end.
  std::string extraText(int32_t e) const {
    return static_cast<size_t>(e) < extraTexts.size() ? extraTexts[static_cast<size_t>(e)] : "";
  }
  // The saved vertical series of a plot against the variable.
  std::string partialName(const std::string& variable) const {
    // With dependent Y and variable X1 this is "Y_P_X1", and for an expression "RESIDS_P_X1";
    // savedName then shortens it and adds the suffix.
    return (listSpec ? dependent + "_P_" : std::string("RESIDS_P_")) + variable;
  }
  std::string variablesWord() const { return listSpec ? "Regressors" : "Gradients"; }
};

LeverageNames leverageNamesOf(Equation& equation, EqHandler& handler, int32_t k) {
  LeverageNames names;
  // A variable list with ARMA terms is handled like an expression, so its plots go by coefficient
  // labels and count as gradients.
  names.listSpec = handler.variables() != nullptr && !handler.isExpressionSpecification() &&
                   !diagtable::hasArmaTerms(equation);
  if (names.listSpec) {
    const std::vector<std::string> all = wordsKeepingGroups(handler.variableListText());
    if (!all.empty()) names.dependent = all[0];
    // The size test keeps begin() + 1 from going past the end of an empty list; a list with only a
    // dependent variable has no regressors.
    names.regressors.assign(all.size() > 1 ? all.begin() + 1 : all.end(), all.end());
  } else {
    names.regressors = diagtable::coefficientLabels(equation, k);
  }
  return names;
}

// The settings from the command and, when the user may be asked, the
// dialog; false when the dialog is cancelled or an error is pending.
bool askLeverageSettings(LeveragePlotOptions& settings, const std::vector<std::string>& regressors,
                         const std::string& arguments, std::span<const vstring>* options) {
  settings.reset();
  // The full regressor list is the starting value, so without typed variables each regressor gets
  // a plot.
  settings.variables = joined(regressors);
  if (options != nullptr) settings.parse(&arguments, options);
  const auto slots = diagtable::optionSlots(options != nullptr ? *options : std::span<const vstring>());
  const bool prompt = hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  // The dialog opens for PROMPT or when no arguments were typed, and it starts from the settings
  // parsed so far. With a null option list the slots are built from an empty span.
  if (interactivePromptAllowed(options != nullptr ? slots.data() : nullptr) && ui::canAskUser() &&
      (prompt || trimmedText(arguments, BlankSet::kSpaceTabLine).empty())) {
    ui::DialogRequest request;
    request.templateName = leverageplotdlg::kTemplate;
    leveragePlotOptionsToDialog(settings, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    leveragePlotOptionsFromDialog(settings, answer.values);
  }
  return !threadErrorPending();
}

// The regressors (or, for an expression, the coefficients) among the
// variables are plotted in the user's order; the rest are extras.
bool sortLeverageVariables(const LeveragePlotOptions& settings, const std::vector<std::string>& regressors,
                           std::vector<int32_t>& plotted, std::string& extraNames, series_list& extras) {
  const std::string variables = asciiUpperOutsideQuotes(settings.variables);
  std::vector<int32_t> others;
  matchNameLists(plotted, others, extraNames, joined(regressors), variables);
  if (!trimmedText(extraNames, BlankSet::kSpaceTab).empty())
    (void)extras.addSpecList(vstring(extraNames.c_str()), false, true, 0, false, false);
  return !threadErrorPending();
}

// What the plots read at the included observations: the estimation sample
// where the residual has a value; Z's rows follow the estimation sample.
struct LeverageRows {
  int32_t k = 0;  // coefficients; Z has the dependent side in column 0
  int32_t j = 0;  // extras
  DblMatrix z;
  // Page observation of each plotted point; rows holds the matching row of Z at the same position,
  // so both must grow together.
  std::vector<int32_t> observations;
  std::vector<int32_t> rows;
  // Each value is scaled by the root of its observation's weight, so that
  // the slope of a partial plot is the coefficient of the weighted fit.
  std::vector<double> root;
  // Not owned: the list must outlive this struct.
  const series_list* extras = nullptr;
  double* const* extraColumns = nullptr;
  int32_t pageObs = 0;

  int32_t count() const { return static_cast<int32_t>(observations.size()); }
  int32_t observation(int32_t i) const { return observations[static_cast<size_t>(i)]; }
  double zAt(int32_t i, int32_t c) const { return z.at(rows[static_cast<size_t>(i)], c); }
  // Here t is a page observation, not a position in observations. A lag that reaches off the page
  // gives NA, such as lag -1 at t = 0, and readLeverageExtras turns that into an error.
  double extraAt(int32_t e, int32_t t) const {
    const int32_t lag = extras->memberLag(e);
    if (t + lag < 0 || t + lag >= pageObs) return NA;
    return extraColumns[e][t];
  }
};

bool readLeverageScores(Equation& equation, EqHandler& handler, const std::vector<double>& residuals,
                        LeverageRows& d) {
  SavedCoefficients saved;
  // The scores are computed between this call and restoreCoefValues. The restore comes before the
  // checks, so a failed scoring does not leave the changed coefficients behind.
  equation.updateCoefficients(1, &saved);
  const bool scored = handler.scoreMatrix(d.z);
  Equation::restoreCoefValues(saved);
  // Later code reads Z up to column k without checking, so the column count has to be exact.
  if (!scored || threadErrorPending() || d.z.cols != d.k + 1) return false;
  const sample& smpl = *handler.estimationSample();
  // Counts each included observation, also one without a residual, because Z has a row for it.
  // With a sample of 5 to 7 and no residual at 6, observations is {5, 7} and rows is {0, 2};
  // counting only the kept points would pair observation 7 with the row of 6.
  int32_t r = 0;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    const double e = static_cast<size_t>(t) < residuals.size() ? residuals[static_cast<size_t>(t)] : NA;
    if (!isNA(e) && r < d.z.rows) {
      d.observations.push_back(t);
      d.rows.push_back(r);
    }
    ++r;
  }
  return true;
}

// The extras' columns; false with the error set when one lacks a value at
// an included observation.
bool readLeverageExtras(series_list& extras, LeverageRows& d) {
  // extraAt reads extras, extraColumns and pageObs, so all three are set before the loop that
  // checks the values.
  d.extras = &extras;
  d.extraColumns = d.j > 0 ? extras.columnPointers(0) : nullptr;
  if (threadErrorPending()) return false;
  d.pageObs = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  // One unusable value refuses the whole view instead of dropping the observation, so that the
  // plots and their shared cross products rest on the same observations. Infinite values are
  // refused too.
  for (int32_t e = 0; e < d.j; ++e)
    for (int32_t t : d.observations)
      if (isNA(d.extraAt(e, t)) || !std::isfinite(d.extraAt(e, t))) {
        threadErrorSet(errorcode::kDifferentSamples);
        return false;
      }
  return true;
}

void weighLeverageRows(const EqHandler& handler, LeverageRows& d) {
  const int32_t n = d.count();
  // Without weights the roots stay 1 and scaling changes nothing; a weight of 4 gives a root of 2.
  // Weights are looked up by page observation, roots by position in observations.
  d.root.assign(static_cast<size_t>(n), 1.0);
  if (!handler.observationWeights().empty())
    for (int32_t i = 0; i < n; ++i)
      d.root[static_cast<size_t>(i)] =
          std::sqrt(handler.observationWeights()[static_cast<size_t>(d.observation(i))]);
}

void addResidualPlots(const LeverageRows& d, const LeverageNames& names, const std::vector<int32_t>& plotted,
                      const std::vector<double>& residuals, LeveragePlotRequest& request) {
  const int32_t n = d.count();
  std::vector<double> resid(static_cast<size_t>(n));
  // The index needs no check, because readLeverageScores keeps only observations that lie inside
  // residuals.
  for (int32_t i = 0; i < n; ++i)
    resid[static_cast<size_t>(i)] = residuals[static_cast<size_t>(d.observation(i))];
  for (int32_t index : plotted) {
    std::vector<double> x(static_cast<size_t>(n));
    // Column 0 of Z is the dependent side, hence index + 1 for the regressor.
    for (int32_t i = 0; i < n; ++i)
      x[static_cast<size_t>(i)] = d.zAt(i, index + 1) * d.root[static_cast<size_t>(i)];
    request.horizontal.push_back(std::move(x));
    request.vertical.push_back(resid);
    request.titles.push_back(names.regressorName(index).substr(0, kTitleChars));
  }
  for (int32_t e = 0; e < d.j; ++e) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = d.extraAt(e, d.observation(i));
    request.horizontal.push_back(std::move(x));
    request.vertical.push_back(resid);
    request.titles.push_back(static_cast<size_t>(e) < names.extraTexts.size()
                                 ? names.extraTexts[static_cast<size_t>(e)].substr(0, kTitleChars)
                                 : "");
  }
  request.title = "Residuals vs " + names.variablesWord();
}

// C: the weighted cross products of the extras, then Z.
std::vector<double> leverageCrossProducts(const LeverageRows& d) {
  // With two extras and three coefficients m is 6: columns 0 and 1 are the extras, 2 is the
  // dependent side and 3 to 5 are the regressors. The partial plots rely on this layout when they
  // compute j + col.
  const int32_t m = d.j + d.k + 1;
  std::vector<double> c(static_cast<size_t>(m) * m, 0.0);
  std::vector<double> rowValues(static_cast<size_t>(m));
  for (int32_t i = 0; i < d.count(); ++i) {
    const double w = d.root[static_cast<size_t>(i)] * d.root[static_cast<size_t>(i)];
    for (int32_t e = 0; e < d.j; ++e) rowValues[static_cast<size_t>(e)] = d.extraAt(e, d.observation(i));
    for (int32_t col = 0; col <= d.k; ++col) rowValues[static_cast<size_t>(d.j + col)] = d.zAt(i, col);
    // Both triangles are filled, so regressOn can read any row and column pair without ordering
    // the two indices.
    for (int32_t a = 0; a < m; ++a)
      for (int32_t b = 0; b < m; ++b)
        c[static_cast<size_t>(a) * m + b] +=
            w * rowValues[static_cast<size_t>(a)] * rowValues[static_cast<size_t>(b)];
  }
  return c;
}

// One partial plot per plotted regressor; false with the error set.
bool addPartialRegressorPlots(const LeverageRows& d, const LeverageNames& names, const std::vector<double>& c,
                              const std::vector<double>& coefficients, const std::vector<int32_t>& plotted,
                              const std::string& suffix, LeveragePlotRequest& request) {
  const int32_t n = d.count();
  const int32_t j = d.j;
  const int32_t m = j + d.k + 1;
  // The dependent side and the regressor are each freed of the other regressors. By the
  // Frisch-Waugh theorem the slope through the origin of one on the other is then the regressor's
  // coefficient in the full fit. With j = 2 and k = 3, index 1 has column 4 and on is {3, 5}.
  for (int32_t index : plotted) {
    const int32_t column = j + index + 1;
    std::vector<int32_t> on;
    for (int32_t col = 1; col <= d.k; ++col)
      if (col != index + 1) on.push_back(j + col);
    // An expression's dependent side is its residual plus b_j g_j.
    const double bj = names.listSpec ? 0.0 : coefficients[static_cast<size_t>(index)];
    // A least-squares residual is orthogonal to the gradients, so its own slope would be zero;
    // adding b_j g_j back makes the plotted slope b_j. For a list bj is 0 and the extra column is
    // switched off with -1.
    std::vector<double> beta, gamma;
    if (!regressOn(c, m, on, j, bj, names.listSpec ? -1 : column, beta) ||
        !regressOn(c, m, on, column, 0.0, -1, gamma)) {
      threadErrorSet(errorcode::kCannotInvertCovariance);
      return false;
    }
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Must be the same combination that regressOn received as its target, or beta would belong
      // to a different series.
      double vy = d.zAt(i, 0) + bj * d.zAt(i, index + 1);
      double vx = d.zAt(i, index + 1);
      for (size_t q = 0; q < on.size(); ++q) {
        // on holds columns of the cross products, and taking off j gives the column of Z: 5 with j
        // = 2 reads column 3.
        const double zq = d.zAt(i, on[q] - j);
        vy -= beta[q] * zq;
        vx -= gamma[q] * zq;
      }
      // Scaled only after partialling, as beta and gamma already come from weighted products. With
      // the root on both sides, the sum of xy over the sum of xx is the weighted coefficient.
      y[static_cast<size_t>(i)] = vy * d.root[static_cast<size_t>(i)];
      x[static_cast<size_t>(i)] = vx * d.root[static_cast<size_t>(i)];
    }
    const std::string name = names.regressorName(index);
    if (!suffix.empty()) {
      // Names are made unique against what the page holds, so the horizontal series is saved
      // before the vertical name is chosen.
      const std::string horizontalName = savedName(name, suffix);
      if (!saveSeries(horizontalName, x, d.observations)) return false;
      const std::string verticalName = savedName(names.partialName(name), suffix);
      if (!saveSeries(verticalName, y, d.observations)) return false;
      request.horizontalNames.push_back(horizontalName);
      request.verticalNames.push_back(verticalName);
    }
    // The vectors are moved away here, so saving has to come first.
    request.horizontal.push_back(std::move(x));
    request.vertical.push_back(std::move(y));
    request.titles.push_back(name.substr(0, kTitleChars));
  }
  return true;
}

// One partial plot per extra, all against the dependent side partialled on
// Z; false with the error set.
bool addPartialExtraPlots(const LeverageRows& d, const LeverageNames& names, const std::vector<double>& c,
                          const std::string& suffix, LeveragePlotRequest& request) {
  const int32_t n = d.count();
  const int32_t j = d.j;
  const int32_t m = j + d.k + 1;
  std::vector<int32_t> on;
  // An extra is not among the regressors, so both sides are partialled on all k of them and a
  // single y serves each extra.
  for (int32_t col = 1; col <= d.k; ++col) on.push_back(j + col);
  std::vector<double> beta;
  if (!regressOn(c, m, on, j, 0.0, -1, beta)) {
    threadErrorSet(errorcode::kCannotInvertCovariance);
    return false;
  }
  std::vector<double> y(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    double vy = d.zAt(i, 0);
    for (size_t q = 0; q < on.size(); ++q) vy -= beta[q] * d.zAt(i, on[q] - j);
    y[static_cast<size_t>(i)] = vy * d.root[static_cast<size_t>(i)];
  }
  std::string verticalName;
  for (int32_t e = 0; e < j; ++e) {
    std::vector<double> gamma;
    // Extras fill the first columns of the cross products, so e is itself the target column.
    if (!regressOn(c, m, on, e, 0.0, -1, gamma)) {
      threadErrorSet(errorcode::kCannotInvertCovariance);
      return false;
    }
    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      double vx = d.extraAt(e, d.observation(i));
      for (size_t q = 0; q < on.size(); ++q) vx -= gamma[q] * d.zAt(i, on[q] - j);
      x[static_cast<size_t>(i)] = vx * d.root[static_cast<size_t>(i)];
    }
    const std::string text = names.extraText(e);
    if (!suffix.empty()) {
      const std::string horizontalName = savedName(text, suffix);
      if (!saveSeries(horizontalName, x, d.observations)) return false;
      // The shared vertical series ends with the name of the last plot.
      verticalName = savedName(names.partialName(text), suffix);
      request.horizontalNames.push_back(horizontalName);
      request.verticalNames.push_back(verticalName);
    }
    request.horizontal.push_back(std::move(x));
    request.vertical.push_back(y);
    request.titles.push_back(text.substr(0, kTitleChars));
  }
  // Written once after the loop, because the values are the same for each extra. An empty name, as
  // without a suffix, means there is nothing to save.
  return verticalName.empty() || saveSeries(verticalName, y, d.observations);
}

bool addPartialPlots(const LeverageRows& d, const LeverageNames& names,
                     const std::vector<double>& coefficients, const std::vector<int32_t>& plotted,
                     const std::string& suffix, LeveragePlotRequest& request) {
  const std::vector<double> c = leverageCrossProducts(d);
  if (!addPartialRegressorPlots(d, names, c, coefficients, plotted, suffix, request)) return false;
  // Without extras the regression on the full set of regressors is skipped. Regressors come before
  // extras in the request, whatever order the user typed them in.
  if (d.j > 0 && !addPartialExtraPlots(d, names, c, suffix, request)) return false;
  // Gives "Y vs Variables (Partialled on Regressors)" for a list with dependent Y, and "Residuals
  // vs Variables (Partialled on Gradients)" for an expression.
  request.title =
      (names.listSpec ? names.dependent.substr(0, kTitleChars) + " " : std::string("Residuals ")) +
      "vs Variables (Partialled on " + names.variablesWord() + ")";
  return true;
}

viewObject* buildLeverageGraph(LeveragePlotRequest& request, int32_t plots) {
  // A lone plot goes by the overall title; the list still keeps one entry so that it matches the
  // pairs.
  if (plots == 1) request.titles.assign(1, std::string());
  if (plotBuilder() == nullptr) {
    refuseNotYetImplemented("Leverage plots");
    return nullptr;
  }
  viewObject* graph = plotBuilder()(request);
  // A builder may return a graph and still leave an error pending. The graph is then deleted here,
  // which is harmless for null; otherwise it passes to the caller.
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph;
}

}  // namespace

viewObject* leveragePlotsView(Equation& equation, const std::string& arguments,
                              std::span<const vstring>* options) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  if (equation.mainMethod() != method::kLeastSquares) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  std::vector<double> residuals;
  if (!equation.fetchResiduals(residuals, nullptr, nullptr, 0)) return nullptr;
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr) return nullptr;
  diagtable::EstimationStateGuard discard{equation};
  const auto k =
      static_cast<int32_t>(equation.estimates()->statistics().getValue(summarystat::kCoefficientCount));
  LeverageNames names = leverageNamesOf(equation, *handler, k);

  LeveragePlotOptions settings;
  if (!askLeverageSettings(settings, names.regressors, arguments, options)) return nullptr;

  std::vector<int32_t> plotted;
  std::string extraNames;
  // Declared before d, which keeps a pointer to it, so it is destroyed after d.
  series_list extras(30);
  if (!sortLeverageVariables(settings, names.regressors, plotted, extraNames, extras)) return nullptr;
  const int32_t j = extras.count();
  const int32_t plots = j + static_cast<int32_t>(plotted.size());
  // A list that names no variable has no plot to show: refused, so that no
  // title is left without a graph.
  if (plots == 0) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("(no variables to plot)"));
    return nullptr;
  }

  LeverageRows d;
  d.k = k;
  d.j = j;
  // The order matters: extras are checked at the observations collected with the scores, and
  // weights are looked up for the same ones.
  if (!readLeverageScores(equation, *handler, residuals, d)) return nullptr;
  if (!readLeverageExtras(extras, d)) return nullptr;
  weighLeverageRows(*handler, d);

  LeveragePlotRequest request;
  request.fitLines = settings.fitLines != 0;
  names.extraTexts = wordsKeepingGroups(extraNames);
  // Raw plots are not given the suffix, so they save no series and leave the name lists empty.
  if (settings.partialOut == 0) {
    addResidualPlots(d, names, plotted, residuals, request);
  } else if (!addPartialPlots(d, names, equation.estimates()->values(), plotted, settings.suffix, request)) {
    return nullptr;
  }
  return buildLeverageGraph(request, plots);
}

// Answers the builder that was installed before, so a caller can put it back. Installing null
// makes the view refuse again.
LeveragePlotBuilder installLeveragePlotBuilder(LeveragePlotBuilder builder) {
  return std::exchange(plotBuilder(), builder);
}

namespace {

ViewEntryHandler& previousLeverageViewHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

viewObject* leverageEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation != nullptr) {
    // A call without argument text is the menu's form and passes null options, which skips
    // parsing. Each form accepts only its own code; other combinations go on to the previous
    // handler.
    const bool menu = call.arguments == nullptr;
    if ((menu && call.code == eqview::kLeveragePlotsMenu) || (!menu && call.code == eqview::kLeveragePlots)) {
      const std::string arguments = menu ? std::string() : std::string(call.arguments->view());
      std::span<const vstring> options = call.options;
      return leveragePlotsView(*equation, arguments, menu ? nullptr : &options);
    }
  }
  ViewEntryHandler previous = previousLeverageViewHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

// Must run only once: a second call would record leverageEntry as its own predecessor, and a call
// it does not claim would then recurse without end.
void registerLeveragePlotViews() {
  previousLeverageViewHandler() = installViewEntry(ViewEntry::kEquationMethodView, &leverageEntry);
}

}  // namespace tamrix
