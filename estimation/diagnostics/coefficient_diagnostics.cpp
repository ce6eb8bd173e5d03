/*
 * Builds the tables that judge an equation's estimated coefficients: confidence intervals,
 * variance inflation factors, scaled coefficients and the variance decomposition. A request enters
 * through one registered view entry, which picks the view by code or hands the call on to the
 * handler installed before it. The views share a pattern: check the estimates, take a diagnostic
 * handler, write the sample header from it, discard the estimation state, then fill the table from
 * the stored estimates. Failure is a null table, or -1 from the compute functions, which can also
 * be called without a table. Interval levels and their arrangement persist between requests in one
 * shared settings object.
 */
#include "estimation/diagnostics/coefficient_diagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/number_list.h"
#include "data/views/view_entries.h"
#include "estimation/diagnostics/diagnostic_tables.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kNotByListError = 1924;
constexpr const char* kLevelSubject = "for significance levels";

// The remembered level list takes a text only when it fits its field; a
// longer list still serves the view it was given to.
void rememberLevels(const std::string& text) {
  if (text.size() <= ConfidenceIntervalSettings::kLevelTextChars)
    confidenceIntervalSettings().confidenceLevelText = text;
}

// The arrangement is part of the parse, so a list must be parsed with the same paired value that
// the table is laid out with. The parser's integer result becomes true for any nonzero value.
bool parseLevels(std::vector<double>& levels, const std::string& text, bool paired, bool report) {
  return parseNumberListToVector(levels, vstring(text.c_str()), vstring(kLevelSubject), paired ? 0 : 2,
                                 report) != 0;
}

// Runs the level dialog until its list parses; false when it was not
// answered with OK (a failed parse leaves error 713 pending, which makes the
// next run return at once).
bool askLevels(std::string& working) {
  // The caller's text is not read here: the dialog opens on the remembered levels, and working is
  // written only after an answer with OK.
  ConfidenceIntervalSettings& settings = confidenceIntervalSettings();
  for (;;) {
    ui::DialogRequest request;
    request.templateName = confintdlg::kTemplate;
    request.values.setText(confintdlg::kLevels, settings.confidenceLevelText);
    request.values.setNumber(confintdlg::kPairs, settings.arrangeIntervalsInPairs);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    std::string text = answer.values.text(confintdlg::kLevels);
    // The cut comes before the text is remembered and parsed, so the stored, returned and checked
    // texts are the same.
    if (text.size() > confintdlg::kLevelChars) text.resize(confintdlg::kLevelChars);
    settings.arrangeIntervalsInPairs = answer.values.number(confintdlg::kPairs, 1) != 0 ? 1 : 0;
    rememberLevels(text);
    working = text;
    // This list only tests the text. The caller parses working again, because the answer may also
    // have changed the arrangement.
    std::vector<double> levels;
    if (parseLevels(levels, text, settings.arrangeIntervalsInPairs != 0, true)) return true;
  }
}

// Levels are fractions, so 0.95 gives the heading "95% CI".
std::string levelHeading(double level) { return g12Text(level * 100.0) + "% CI"; }

double standardError(const EqEstimates& estimates, int32_t j) {
  // The test is written as !(v >= 0.0) so that a NaN variance also yields NA; v < 0.0 would let it
  // through to the square root.
  const double v = estimates.covariance(j, j);
  return isNA(v) || !(v >= 0.0) ? NA : std::sqrt(v);
}

// V as packed lower storage, for the engine's factorisations.
std::vector<double> packedCovariance(const EqEstimates& estimates) {
  // Only the lower triangle is stored, k(k + 1)/2 values, so 6 for k = 3. The matrix object is a
  // view over the vector, and writing through it fills what is returned. Each caller gets its own
  // copy, which it can factor in place without touching the estimates.
  const int32_t k = estimates.coefficientCount();
  std::vector<double> packed(static_cast<size_t>(k) * (k + 1) / 2);
  SymmMatrix s = SymmMatrix::overData(packed.data(), k);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) *s.elementAddress(i, j) = estimates.covariance(i, j);
  return packed;
}

}  // namespace

// One object serves all equations, so the levels and arrangement of one request become the
// defaults of the next. The reference is writable, and callers change the settings through it.
ConfidenceIntervalSettings& confidenceIntervalSettings() {
  static ConfidenceIntervalSettings settings;
  return settings;
}

// Levels come from the arguments, else from the remembered list, and the dialog steps in when
// there are none, when they do not parse or when PROMPT is given. A null options pointer keeps the
// remembered arrangement, whereas an empty list selects pairs. The caller owns the returned table.
Table* confidenceIntervalView(Equation& equation, const std::string& arguments,
                              const std::span<const vstring>* options) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  if (equation.mainMethod() == method::kCointreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  ConfidenceIntervalSettings& settings = confidenceIntervalSettings();
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = static_cast<int32_t>(estimates.statistics().getValue(summarystat::kCoefficientCount));
  const double n = estimates.statistics().getValue(summarystat::kObservations);
  const std::span<const vstring> none;
  const std::span<const vstring> list = options != nullptr ? *options : none;
  if (options != nullptr)
    settings.arrangeIntervalsInPairs = hasOptionWord(commandOptionSlots(list), "NOPAIR"_option) ? 0 : 1;

  std::string working = settings.confidenceLevelText;
  bool wantDialog = true;
  const std::string text = trimmedText(arguments, BlankSet::kSpaceTabLine);
  // Given levels are tried silently first. A bad list is no error yet, since the dialog may still
  // replace it, so the pending error is cleared whatever the outcome; left pending, it would make
  // the dialog's parse and the check below give up.
  if (!text.empty()) {
    std::vector<double> parsed;
    const bool ok = parseLevels(parsed, text, settings.arrangeIntervalsInPairs != 0, false);
    threadErrorClear();
    wantDialog = !ok || hasOptionWord(commandOptionSlots(list), "PROMPT"_option);
    working = text;
    rememberLevels(text);
  }
  if (wantDialog) {
    const auto slots = diagtable::optionSlots(list);
    // Cancelling the dialog ends the view without a table and without setting an error. Where
    // prompting is not allowed, the view goes on with the text it has.
    if (promptAllowed(options != nullptr ? slots.data() : nullptr) && !askLevels(working)) return nullptr;
  }
  if (threadErrorPending()) return nullptr;

  // Read again here because the dialog may have switched the arrangement since the trial parse.
  const bool paired = settings.arrangeIntervalsInPairs != 0;
  std::vector<double> levels;
  // A list that still does not parse gives h = 0: the table then shows the coefficients with no
  // interval columns.
  if (!parseLevels(levels, working, paired, false)) {
    levels.clear();
    threadErrorClear();
  }
  const auto h = static_cast<int32_t>(levels.size());

  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr) return nullptr;
  // Pairs take a spacer, a low and a high column per level after the label and the coefficient:
  // three levels need 11 columns. Side by side, the label, the coefficient and two bounds per
  // level need 8.
  const int32_t columns = paired ? 3 * h + 2 : 2 * h + 2;
  std::unique_ptr<DenseTable> table =
      diagtable::makeDiagnosticTable(columns, k + 10, 100, "Coefficient Confidence Intervals");
  int32_t r = 1;
  if (table != nullptr) diagtable::writeSampleHeader(*table, *handler, r, true);
  // The header has to be written before this call, as it reads the handler. Nothing below uses the
  // handler again, while the estimates are still read. The call stands ahead of the null check so
  // that the state is dropped on failure too.
  equation.discardEstimationState();
  if (table == nullptr || threadErrorPending()) return nullptr;

  const double df = static_cast<double>(n - k);
  const std::vector<std::string> labels = diagtable::coefficientLabels(equation, k);
  std::vector<double> low(static_cast<size_t>(k) * h), high(static_cast<size_t>(k) * h);
  for (int32_t j = 0; j < k; ++j) {
    const double b = estimates.values()[static_cast<size_t>(j)];
    const double se = standardError(estimates, j);
    for (int32_t i = 0; i < h; ++i) {
      // The probability left in one tail: a level of 0.95 gives p = 0.025. The Student t quantile
      // there is negative, hence the minus sign below, which makes the half width positive.
      const double p = (1.0 - levels[static_cast<size_t>(i)]) * 0.5;
      const double half = isNA(se) ? NA : -studentTQuantile(p, df) * se;
      // Bounds are stored by coefficient, with the level running fastest; the table loops below
      // index them the same way.
      const size_t at = static_cast<size_t>(j) * h + i;
      low[at] = isNA(half) || isNA(b) ? NA : b - half;
      high[at] = isNA(half) || isNA(b) ? NA : b + half;
    }
  }

  if (paired) {
    // Level i owns columns 2 + 3i (spacer), 3 + 3i (low) and 4 + 3i (high), so the second level
    // fills columns 5, 6 and 7. Its heading spans the two bounds.
    for (int32_t i = 0; i < h; ++i) {
      table->setColumnWidth(2 + 3 * i, 20);
      diagtable::putText(*table, 3 + 3 * i, r, levelHeading(levels[static_cast<size_t>(i)]),
                         diagtable::kCentre);
      table->mergeCells(3 + 3 * i, 4 + 3 * i, 3 + 3 * i, r);
      diagtable::putText(*table, 3 + 3 * i, r + 1, "Low", diagtable::kCentre);
      diagtable::putText(*table, 4 + 3 * i, r + 1, "High", diagtable::kCentre);
    }
    diagtable::putText(*table, 0, r + 1, "Variable", diagtable::kCentre);
    diagtable::putText(*table, 1, r + 1, "Coefficient", diagtable::kCentre);
    r += 2;
    diagtable::ruleRow(*table, r);
    for (int32_t j = 0; j < k; ++j, ++r) {
      diagtable::putText(*table, 0, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
      diagtable::putNumber(*table, 1, r, estimates.values()[static_cast<size_t>(j)]);
      for (int32_t i = 0; i < h; ++i) {
        diagtable::putNumber(*table, 3 + 3 * i, r, low[static_cast<size_t>(j) * h + i]);
        diagtable::putNumber(*table, 4 + 3 * i, r, high[static_cast<size_t>(j) * h + i]);
      }
    }
  } else {
    // Levels ascend: the widest interval stands outermost on both sides.
    diagtable::putText(*table, 0, r, "Variable", diagtable::kCentre);
    // With levels 0.90, 0.95 and 0.99, columns 1 to 3 hold the lower bounds for 99, 95 and 90
    // percent, column 4 the coefficient and columns 5 to 7 the upper bounds for 90, 95 and 99
    // percent. The lower side therefore reads index h - 1 - i, here and in the rows below.
    for (int32_t i = 0; i < h; ++i) {
      diagtable::putText(*table, 1 + i, r, levelHeading(levels[static_cast<size_t>(h - 1 - i)]),
                         diagtable::kCentre);
      diagtable::putText(*table, h + 2 + i, r, levelHeading(levels[static_cast<size_t>(i)]),
                         diagtable::kCentre);
    }
    diagtable::putText(*table, h + 1, r, "Coefficient", diagtable::kCentre);
    ++r;
    diagtable::ruleRow(*table, r);
    for (int32_t j = 0; j < k; ++j, ++r) {
      diagtable::putText(*table, 0, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
      for (int32_t i = 0; i < h; ++i) {
        diagtable::putNumber(*table, 1 + i, r, low[static_cast<size_t>(j) * h + (h - 1 - i)]);
        diagtable::putNumber(*table, h + 2 + i, r, high[static_cast<size_t>(j) * h + i]);
      }
      diagtable::putNumber(*table, h + 1, r, estimates.values()[static_cast<size_t>(j)]);
    }
  }
  diagtable::ruleRow(*table, r);
  diagtable::finishTable(*table, r);
  // Ownership passes to the caller only on success; with an error pending the unique_ptr frees the
  // table.
  return threadErrorPending() ? nullptr : table.release();
}

// Fills result with two values per coefficient, the uncentred factor at 2j and the centred one at
// 2j + 1. The factors come from the covariance V and its inverse W alone, without going back to
// the data. Returns 0, or -1 on failure.
int32_t computeVarianceInflationFactors(Equation& equation, std::vector<double>& result) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return -1;
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = estimates.coefficientCount();
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr) return -1;
  // The constant's position is taken before the state is discarded; a negative value means that
  // there is no constant.
  const int32_t c = handler->constantCoefIndex();
  equation.discardEstimationState();

  std::vector<double> packed = packedCovariance(estimates);
  SymmMatrix w = SymmMatrix::overData(packed.data(), k);
  // A nonzero result means that V could not be factored, so it has no usable inverse and no factor
  // can be given.
  if (w.choleskyFactor(0, false, 1e-12) != 0) {
    threadErrorSet(errorcode::kCannotInvertCovariance);
    return -1;
  }
  // The inverse replaces the factor in the same storage, so from here on w holds W and no longer
  // V.
  w.invertFromCholesky();
  // Centred entries stay NA for the constant itself, and for all coefficients when the equation
  // has no constant.
  result.assign(static_cast<size_t>(k) * 2, NA);
  // Only the lower triangle is stored, so the indices are swapped when the column exceeds the row.
  auto at = [&](int32_t i, int32_t j) { return i >= j ? *w.elementAddress(i, j) : *w.elementAddress(j, i); };
  for (int32_t j = 0; j < k; ++j) {
    const double v = estimates.covariance(j, j);
    // The uncentred factor is V_jj W_jj. For a constant and one regressor with W = [4 10; 10 30],
    // the slope has V_jj = 4/20 = 0.2 and the factor is 0.2 * 30 = 6. Centred it is 0.2 * (30 -
    // 100/4) = 1, as it must be for a sole regressor.
    result[static_cast<size_t>(j) * 2] = v * at(j, j);
    // Sweeping the constant's pivot out of W leaves the inverse covariance
    // of the other coefficients: the centred factors.
    if (c >= 0 && j != c)
      result[static_cast<size_t>(j) * 2 + 1] = v * (at(j, j) - at(j, c) * at(j, c) / at(c, c));
  }
  return 0;
}

Table* varianceInflationView(Equation& equation) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = estimates.coefficientCount();
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr) return nullptr;
  const bool hasConstant = handler->constantCoefIndex() >= 0;
  std::unique_ptr<DenseTable> table =
      diagtable::makeDiagnosticTable(4, k + 10, 110, "Variance Inflation Factors");
  int32_t r = 1;
  if (table != nullptr) diagtable::writeSampleHeader(*table, *handler, r, true);
  // The factors are computed below with a handler of their own, so this one is finished with as
  // soon as the header is written.
  equation.discardEstimationState();
  if (table == nullptr || threadErrorPending()) return nullptr;
  std::vector<double> factors;
  if (computeVarianceInflationFactors(equation, factors) != 0) return nullptr;

  diagtable::putText(*table, 1, r, "Coefficient", diagtable::kCentre);
  diagtable::putText(*table, 2, r, "Uncentered", diagtable::kCentre);
  diagtable::putText(*table, 0, r + 1, "Variable", diagtable::kCentre);
  diagtable::putText(*table, 1, r + 1, "Variance", diagtable::kCentre);
  diagtable::putText(*table, 2, r + 1, "VIF", diagtable::kCentre);
  if (hasConstant) {
    diagtable::putText(*table, 3, r, "Centered", diagtable::kCentre);
    diagtable::putText(*table, 3, r + 1, "VIF", diagtable::kCentre);
  }
  r += 2;
  diagtable::ruleRow(*table, r);
  const std::vector<std::string> labels = diagtable::coefficientLabels(equation, k);
  for (int32_t j = 0; j < k; ++j, ++r) {
    const double v = estimates.covariance(j, j);
    diagtable::putText(*table, 0, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
    diagtable::putNumber(*table, 1, r, isNA(v) || v < 0.0 ? NA : v);
    diagtable::putNumber(*table, 2, r, factors[static_cast<size_t>(j) * 2]);
    // The column is filled only when there is a constant; the constant's own row passes NA.
    if (hasConstant) diagtable::putNumber(*table, 3, r, factors[static_cast<size_t>(j) * 2 + 1]);
  }
  diagtable::ruleRow(*table, r);
  diagtable::finishTable(*table, r);
  return threadErrorPending() ? nullptr : table.release();
}

namespace {

// The method and specification checks of the scaled coefficients; false
// with the error pending.
bool scalableEquation(Equation& equation, EqHandler& handler) {
  // The checks run from the method to the specification to the terms, and the first to fail sets
  // the error. The scaling pairs each coefficient with a regressor column by position, so it needs
  // a plain variable list.
  if (equation.mainMethod() != method::kLeastSquares) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  if (handler.variables() == nullptr || handler.isExpressionSpecification()) {
    threadErrorSet(kNotByListError);
    return false;
  }
  if (diagtable::hasArmaTerms(equation)) {
    threadErrorSet(errorcode::kArmaNotAllowedHere);
    return false;
  }
  return true;
}

}  // namespace

// Fills result with two values per coefficient, the standardized coefficient at 2j and the
// elasticity at the means at 2j + 1. The data are rebuilt through the handler, because the scales
// and means are not taken from the estimates. Returns 0, or -1 on failure.
int32_t computeScaledCoefficients(Equation& equation, std::vector<double>& result) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return -1;
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr || !scalableEquation(equation, *handler)) {
    equation.discardEstimationState();
    return -1;
  }
  DblMatrix z;
  const bool ok = handler->regressorMatrix(z, true);
  // The sample is borrowed from the handler, so the weights and the row count are taken from it
  // before the state is discarded.
  const sample& smpl = *handler->estimationSample();
  // The combined weights of the estimation rows, in row order.
  std::vector<double> weights;
  if (!handler->observationWeights().empty()) {
    // Weights are indexed by observation, while the matrix has rows for the estimation sample.
    // Skipping excluded observations lines the two up.
    for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
      if (smpl.isIncluded(t)) weights.push_back(handler->observationWeights()[static_cast<size_t>(t)]);
  }
  const int32_t n = smpl.includedCount();
  equation.discardEstimationState();
  if (!ok || threadErrorPending()) return -1;

  const int32_t columns = z.cols;
  ColumnList list(z.rows, columns);
  if (threadErrorPending()) return -1;
  // The list holds pointers into z, so z must stay alive and unresized until the moments are
  // computed. Column 0 is the dependent variable and the regressors follow.
  for (int32_t j = 0; j < columns; ++j) list.columns[j] = &z.at(0, j);
  std::vector<double> momentData(static_cast<size_t>(columns) * (columns + 1) / 2);
  // The moments and means are views over local vectors, which is why the means can be read from
  // meanData after the call.
  SymmMatrix m = SymmMatrix::overData(momentData.data(), columns);
  std::vector<double> meanData(static_cast<size_t>(columns));
  DblVector means = DblVector::overData(meanData.data(), columns);
  DblVector w;
  if (!weights.empty()) w = DblVector::overData(weights.data(), static_cast<int32_t>(weights.size()));
  crossProductMomentMatrix(m, list, nullptr, weights.empty() ? nullptr : &w, nullptr, 0.5, 0, nullptr,
                           &means);
  if (threadErrorPending()) return -1;

  const std::vector<double>& b = equation.estimates()->values();
  // One column less, because column 0 is not a regressor; regressor column j therefore belongs to
  // coefficient j - 1.
  const int32_t k = columns - 1;
  result.assign(static_cast<size_t>(k) * 2, NA);
  const double dependentScale = std::sqrt(*m.elementAddress(0, 0));
  for (int32_t j = 1; j <= k; ++j) {
    const double bj = b[static_cast<size_t>(j - 1)];
    // The coefficient is scaled by the ratio of the root moments: b = 2 with moments 4 for the
    // regressor and 25 for the dependent variable gives 2 * 2 / 5 = 0.8. With a single row there
    // is no spread to scale by and the entry stays NA.
    if (n > 1)
      result[static_cast<size_t>(j - 1) * 2] = bj * std::sqrt(*m.elementAddress(j, j)) / dependentScale;
    // With b = 2 and means of 3 and 12, the elasticity is 2 * 3 / 12 = 0.5.
    result[static_cast<size_t>(j - 1) * 2 + 1] = bj * meanData[static_cast<size_t>(j)] / meanData[0];
  }
  return 0;
}

Table* scaledCoefficientsView(Equation& equation) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  // Tested ahead of the handler so that a wrong method is turned away before any estimation state
  // is set up.
  if (equation.mainMethod() != method::kLeastSquares) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = estimates.coefficientCount();
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr || !scalableEquation(equation, *handler)) {
    equation.discardEstimationState();
    return nullptr;
  }
  std::unique_ptr<DenseTable> table = diagtable::makeDiagnosticTable(4, k + 10, 120, "Scaled Coefficients");
  int32_t r = 1;
  if (table != nullptr) diagtable::writeSampleHeader(*table, *handler, r, true);
  equation.discardEstimationState();
  if (table == nullptr || threadErrorPending()) return nullptr;
  std::vector<double> scaled;
  if (computeScaledCoefficients(equation, scaled) != 0) return nullptr;

  diagtable::putText(*table, 2, r, "Standardized", diagtable::kCentre);
  diagtable::putText(*table, 3, r, "Elasticity", diagtable::kCentre);
  diagtable::putText(*table, 0, r + 1, "Variable", diagtable::kCentre);
  diagtable::putText(*table, 1, r + 1, "Coefficient", diagtable::kCentre);
  diagtable::putText(*table, 2, r + 1, "Coefficient", diagtable::kCentre);
  diagtable::putText(*table, 3, r + 1, "at Means", diagtable::kCentre);
  r += 2;
  diagtable::ruleRow(*table, r);
  const std::vector<std::string> labels = diagtable::coefficientLabels(equation, k);
  // An exact zero (the constant's standardized coefficient) says nothing.
  auto shown = [](double x) { return x == 0.0 ? NA : x; };
  // The row count comes from the estimates and the scaled values from the regressor columns, so
  // the second condition stops the loop at the shorter of the two.
  for (int32_t j = 0; j < k && static_cast<size_t>(j) * 2 + 1 < scaled.size(); ++j, ++r) {
    diagtable::putText(*table, 0, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
    diagtable::putNumber(*table, 1, r, estimates.values()[static_cast<size_t>(j)]);
    diagtable::putNumber(*table, 2, r, shown(scaled[static_cast<size_t>(j) * 2]));
    diagtable::putNumber(*table, 3, r, shown(scaled[static_cast<size_t>(j) * 2 + 1]));
  }
  diagtable::ruleRow(*table, r);
  diagtable::finishTable(*table, r);
  return threadErrorPending() ? nullptr : table.release();
}

// Works in place on p, k x k with eigenvector i in row i, paired with values[i]. A zero flag turns
// the products into shares that sum to one over the eigenvalues for each coefficient; any other
// flag leaves the raw variance parts.
void varianceDecompositionProportions(std::vector<double>& p, const std::vector<double>& values,
                                      int32_t flag) {
  const auto k = static_cast<int32_t>(values.size());
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) {
      // With values 1 and 4 and vectors (0.6, 0.8) and (0.8, -0.6), coefficient 0 gets the parts
      // 0.36 and 2.56. They sum to its variance, 2.92, and the shares become about 0.123 and
      // 0.877.
      double& e = p[static_cast<size_t>(i) * k + j];
      e = e * e * values[static_cast<size_t>(i)];
    }
  if (flag != 0) return;
  for (int32_t j = 0; j < k; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < k; ++i) sum += p[static_cast<size_t>(i) * k + j];
    // A coefficient whose parts sum to zero keeps them as they are, which avoids dividing zero by
    // zero.
    if (sum == 0.0) continue;
    for (int32_t i = 0; i < k; ++i) p[static_cast<size_t>(i) * k + j] /= sum;
  }
}

Table* coefVarianceDecompositionView(Equation& equation) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  const EqEstimates& estimates = *equation.estimates();
  const int32_t k = estimates.coefficientCount();
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  if (handler == nullptr) return nullptr;

  std::vector<double> packed = packedCovariance(estimates);
  SymmMatrix s = SymmMatrix::overData(packed.data(), k);
  std::vector<double> descending(static_cast<size_t>(k));
  std::vector<double> vectorData(static_cast<size_t>(k) * k);
  DblVector valueView = DblVector::overData(descending.data(), k);
  DblMatrix vectorView = DblMatrix::overData(vectorData.data(), k, k, k);
  // An empty matrix is not decomposed; a nonzero result is a failure, and the state is discarded
  // before leaving.
  if (k > 0 && SymmMatrix::eigenDecompose(valueView, vectorView, s, true) != 0) {
    threadErrorSet(errorcode::kCannotInvertCovariance);
    equation.discardEstimationState();
    return nullptr;
  }
  // Ascending order: the decomposition gives them largest first.
  std::vector<double> values(descending.rbegin(), descending.rend());
  std::vector<double> e(static_cast<size_t>(k) * k);
  // The vectors are reversed along with the values, so that row i of e still belongs to values[i].
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j)
      e[static_cast<size_t>(i) * k + j] = vectorData[static_cast<size_t>(k - 1 - i) * k + j];
  // The proportions overwrite their input, and the plain eigenvectors are printed from e further
  // down, so p has to be a copy.
  std::vector<double> p = e;
  varianceDecompositionProportions(p, values, 0);

  std::unique_ptr<DenseTable> table = diagtable::makeDiagnosticTable(std::max(k + 1, 3), 2 * k + 30, 100,
                                                                     "Coefficient Variance Decomposition");
  int32_t r = 1;
  if (table != nullptr) diagtable::writeSampleHeader(*table, *handler, r, false);
  equation.discardEstimationState();
  if (table == nullptr || threadErrorPending()) return nullptr;
  ++r;
  diagtable::ruleRow(*table, r);
  diagtable::putText(*table, 0, r, "Eigenvalues", diagtable::kLeft);
  diagtable::putText(*table, 0, r + 1, "Condition", diagtable::kLeft);
  for (int32_t i = 0; i < k; ++i) {
    diagtable::putNumber(*table, 1 + i, r, values[static_cast<size_t>(i)]);
    // The values ascend, so the last is the largest and the row shows the largest over each:
    // eigenvalues 1 and 4 give 4 and 1.
    diagtable::putNumber(*table, 1 + i, r + 1,
                         values[static_cast<size_t>(k - 1)] / values[static_cast<size_t>(i)]);
  }
  r += 2;
  diagtable::ruleRow(*table, r);

  const std::vector<std::string> labels = diagtable::coefficientLabels(equation, k);
  // Each call starts at the current row and advances r through the shared reference, so the two
  // blocks stack in the order in which they are called. Table columns follow eigenvalues and rows
  // follow coefficients, the transpose of how the data are stored.
  auto block = [&](const char* heading, int32_t justification, const std::vector<double>& columns) {
    ++r;
    diagtable::putText(*table, 0, r++, heading, justification);
    diagtable::ruleRow(*table, r);
    if (k > 0) {
      diagtable::putText(*table, 1, r, "Associated Eigenvalue", diagtable::kCentre);
      table->mergeCells(1, k, 1, r);
    }
    ++r;
    diagtable::putText(*table, 0, r, "Variable", diagtable::kCentre);
    for (int32_t i = 0; i < k; ++i)
      diagtable::putText(*table, 1 + i, r, std::to_string(i + 1), diagtable::kCentre);
    ++r;
    diagtable::ruleRow(*table, r);
    for (int32_t j = 0; j < k; ++j, ++r) {
      diagtable::putText(*table, 0, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
      for (int32_t i = 0; i < k; ++i)
        diagtable::putNumber(*table, 1 + i, r, columns[static_cast<size_t>(i) * k + j]);
    }
    diagtable::ruleRow(*table, r);
  };
  block("Variance Decomposition Proportions", diagtable::kCentre, p);
  block("Eigenvectors", diagtable::kLeft, e);
  diagtable::finishTable(*table, r);
  return threadErrorPending() ? nullptr : table.release();
}

namespace {

// Returns a reference so that registration can assign the handler and the entry can read it. Being
// a function's static, it is initialised on first use, whatever the order in which registration
// runs.
ViewEntryHandler& previousCoefficientViewHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

viewObject* coefficientDiagnosticEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation != nullptr) {
    // The menu (no argument text) numbers the views 60, 61, 63 and 64; the
    // commands COEFSCALE, VARINF, CINTERVAL and CVARDECOMP are 60, 61, 64, 65.
    const bool menu = call.arguments == nullptr;
    // Code 64 means the intervals from a command but the decomposition from the menu, so the
    // source of the call must be known before the code is compared.
    const int32_t interval = menu ? 63 : 64;
    const int32_t decomposition = menu ? 64 : 65;
    if (call.code == eqview::kScaledCoefficients) return scaledCoefficientsView(*equation);
    if (call.code == eqview::kVarianceInflation) return varianceInflationView(*equation);
    if (call.code == interval) {
      const std::string arguments = menu ? std::string() : std::string(call.arguments->view());
      // A null options pointer tells the view that the call came from the menu, and the remembered
      // arrangement then stands.
      return confidenceIntervalView(*equation, arguments, menu ? nullptr : &call.options);
    }
    if (call.code == decomposition) return coefVarianceDecompositionView(*equation);
  }
  // Reached for other objects and for codes not handled above; without an earlier handler the
  // request ends in an error.
  ViewEntryHandler previous = previousCoefficientViewHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

// What the installation returns becomes the fallback for codes not handled here. The entry must
// never become its own fallback, or an unhandled code would recurse without end.
void registerCoefficientDiagnosticViews() {
  previousCoefficientViewHandler() =
      installViewEntry(ViewEntry::kEquationMethodView, &coefficientDiagnosticEntry);
}

}  // namespace tamrix
