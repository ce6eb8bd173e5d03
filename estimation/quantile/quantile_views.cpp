/*
 * Runs the slope equality test, the symmetric quantiles test, the process view and the gradient
 * table of a quantile regression. quantileViewEntry sends the view codes it knows to
 * runQuantileView or gradientTable and passes the others to the handler that was installed before
 * it. runQuantileView settles the options, possibly through a prompt, builds the quantile list,
 * makes the output objects, runs the process and turns the result into a table or graph. The
 * equation's coefficients are set aside for the run and restored afterwards. The installed prompt,
 * the previous handler and the last accepted settings of each view live in function-local statics.
 */
#include "estimation/quantile/quantile_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/number_list.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_estimation.h"
#include "estimation/quantile/quantile_process.h"
#include "estimation/quantile/quantile_test_options.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/cell_slot.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

constexpr int32_t kTooFewQuantilesError = 1325;
// Bounds coefficients times quantiles, which is the order of the joint covariance; at 1000 its
// packed triangle already holds 1000 * 1001 / 2 = 500500 values.
constexpr int32_t kMaxProcessCoefficients = 1000;
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 2;

// Returned by reference so that installQuantileTestPrompt can replace it; null means that no
// prompt can be shown.
QuantileTestPrompt& installedPrompt() {
  static QuantileTestPrompt prompt = nullptr;
  return prompt;
}

// What the sheet last took for each view, offered again for the rest of the
// run when the view is opened without settings of its own.
std::optional<QuantileTestOptions>& rememberedSettings(int32_t view) {
  static std::array<std::optional<QuantileTestOptions>, 3> remembered;
  return remembered[view == kQrSlopeView ? 0 : view == kQrSymmetryView ? 1 : 2];
}

ViewEntryHandler& previousMethodViewHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

// For display only, with three significant digits: one third is shown as 0.333.
std::string shortNumber(double v) {
  char text[32];
  formatCNumber(text, sizeof text, "%.3g", v);
  return text;
}

// Blank entries do not count, so an option array holding only empty slots is treated like no
// options at all.
bool anyOption(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(),
                     [](const vstring& option) { return !trimmedText(option.view(), BlankSet::kSpaceTab).empty(); });
}

// The column comes before the row here and in number(), as in the table's own calls.
void put(DenseTable& table, int32_t c, int32_t r, const std::string& s, int32_t justification = kLeft) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(s.c_str()), static_cast<uint32_t>(justification));
}

void number(DenseTable& table, int32_t c, int32_t r, double x, double format) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, kRight);
}

// Uses up a row: the counter is taken by reference and stands on the next free row afterwards.
void rule(DenseTable& table, int32_t& counter) {
  table.isValidCell(0, counter, false);
  table.showRow(counter);
  ++counter;
}

// The sorted, checked quantile list of a view from its options.
std::vector<double> viewQuantiles(const QuantileTestOptions& options, int32_t view, double tau) {
  std::vector<double> values;
  const vstring context("for quantile values");
  // The count is -1 for a list and 0 in the own-quantile mode. The loops below then add nothing in
  // the latter case: (0 - 1) / 2 is 0 in integer division.
  const int32_t count = options.quantileCount();
  if (view == kQrSymmetryView) {
    std::string text;
    if (options.quantileMode == QuantileTestOptions::kListMode) {
      std::vector<double> given;
      // The list is parsed a first time to get the numbers to mirror. A list of .2 is extended to
      // .5 .2 .5 .8, and validQuantileList then drops the repeated .5. Mirrored values that miss a
      // given one by rounding alone fall under its 1e-8 limit too.
      if (parseNumberListToVector(given, vstring((".5  " + options.listText).c_str()), context, 0, true) == 0)
        return {};
      text = ".5  " + options.listText;
      for (const double v : given) text += " " + g12Text(1.0 - v);
    } else {
      // The equation's own quantile joins with its mirror image; .5 is its own mirror and is
      // written once.
      text = tau == 0.5 ? std::string(".5") : ".5 " + g12Text(tau) + " " + g12Text(1.0 - tau);
      // Adds pairs i/count and 1 - i/count below the middle. A count of 4 gives .25 and .75, a
      // count of 5 gives .2 .8 .4 .6; the .5 already in the text completes both.
      for (int32_t i = 1; i <= (count - 1) / 2; ++i)
        text += " " + g12Text(static_cast<double>(i) / count) + " " +
                g12Text(1.0 - static_cast<double>(i) / count);
    }
    if (parseNumberListToVector(values, vstring(text.c_str()), context, 1, true) == 0) return {};
  } else {
    // The equation's own quantile is part of the list in every mode. With tau .3 and a count of 4
    // the values are .25 .3 .5 .75.
    std::string text = g12Text(tau);
    if (options.quantileMode == QuantileTestOptions::kListMode) {
      text += " " + options.listText;
    } else {
      for (int32_t i = 1; i < count; ++i) text += " " + g12Text(static_cast<double>(i) / count);
    }
    if (parseNumberListToVector(values, vstring(text.c_str()), context, 1, true) == 0) return {};
  }
  return validQuantileList(values);
}

// The names of the coefficients as the views show them.
std::vector<std::string> coefficientNamesOf(const Equation& equation, EqHandler& handler) {
  // The handler's labels take precedence; the equation's coefficient names are used when it has
  // none.
  std::vector<std::string> names = handler.labels();
  if (names.empty()) names = equation.coefficientNames();
  return names;
}

void fillSavedObjects(QuantileOutputObjects& objects, const QuantileProcessResult& process) {
  const int32_t k = process.k;
  const auto q = static_cast<int32_t>(process.quantiles.size());
  // The sizes go in as quantiles then coefficients, the element indices as coefficient then
  // quantile. The source is stored quantile by quantile: with k = 3, coefficient 1 at quantile 2
  // is entry 2 * 3 + 1 = 7. A failed resize skips just this object.
  if (objects.coefficients != nullptr && objects.coefficients->resizeFill(q, k, NA, false) >= 0) {
    for (int32_t t = 0; t < q; ++t)
      for (int32_t c = 0; c < k; ++c)
        *objects.coefficients->elementAt(c, t) = process.coefficients[static_cast<size_t>(t * k + c)];
    objects.coefficients->touch();
  }
  if (objects.covariance != nullptr && objects.covariance->resize(k * q, NA, false) >= 0) {
    const int32_t n = k * q;
    // The covariance is packed lower by columns, so one running index suffices as long as the
    // loops keep this order: for order 3 it visits (0,0) (1,0) (2,0) (1,1) (2,1) (2,2), written as
    // row, column.
    size_t at = 0;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) *objects.covariance->elementAddress(j, i) = process.covariance[at++];
    objects.covariance->touch();
  }
  // The values were stored by prepareQuantileOutputObjects; only the change is announced here.
  if (objects.quantiles != nullptr) objects.quantiles->touch();
}

// The table of the two tests.
DenseTable* testTable(int32_t view, const Equation& equation, EqHandler& handler, const QuantileWaldResult& wald,
                      const QuantileProcessResult& process, bool interceptOnly) {
  const auto restrictions = static_cast<int32_t>(wald.values.size());
  auto table = std::make_unique<DenseTable>();
  // Leaves 25 rows beyond the restrictions for titles, headings and a wrapped specification; those
  // left over are hidden at the end.
  table->constructSized(5, restrictions + 25, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 130);
  table->setColumnWidth(1, 160);
  const bool slope = view == kQrSlopeView;
  int32_t counter = 0;
  put(*table, 0, counter++, slope ? "Quantile Slope Equality Test" : "Symmetric Quantiles Test");
  put(*table, 0, counter++,
      "Equation: " + (equation.hasName() ? asciiUpperCopy(equation.name()) : std::string("Untitled")));
  appendWrappedText(*table, counter, vstring(("Specification: " + equation.specificationText()).c_str()));
  ++counter;
  if (!slope)
    put(*table, 0, counter++,
        interceptOnly ? "Test statistic compares intercept only" : "Test statistic compares all coefficients");
  rule(*table, counter);
  put(*table, 0, counter, "Test Summary");
  put(*table, 2, counter, "Chi-Sq. Statistic", kRight);
  put(*table, 3, counter, "Chi-Sq. d.f.", kRight);
  put(*table, 4, counter, "Prob. ", kRight);
  ++counter;
  rule(*table, counter);
  // With an NA statistic the summary has no row, but the restriction detail is still shown.
  if (!isNA(wald.statistic)) {
    put(*table, 0, counter, "Wald Test");
    number(*table, 2, counter, wald.statistic, -9.0);
    number(*table, 3, counter, restrictions, slope ? 9.0 : 5.0);
    number(*table, 4, counter, wald.probability, 9.4);
    ++counter;
  }
  rule(*table, counter);
  ++counter;
  put(*table, 0, counter++,
      slope ? "Restriction Detail:  b(tau_h) - b(tau_k) = 0" : "Restriction Detail:  b(tau) + b(1-tau) - 2*b(.5) = 0");
  rule(*table, counter);
  const bool list = handler.variables() != nullptr;
  put(*table, 0, counter, "Quantiles");
  put(*table, 1, counter, list ? "Variable" : "Coefficient");
  put(*table, 2, counter, "Restr. Value", kRight);
  put(*table, 3, counter, "Std. Error", kRight);
  put(*table, 4, counter, "Prob. ", kRight);
  ++counter;
  rule(*table, counter);
  // The names kept must match one block of restrictions in number and order: the slope test leaves
  // out the constant, and the intercept-only symmetry test keeps nothing else. Their count is used
  // below to split the restrictions into blocks.
  std::vector<std::string> all = coefficientNamesOf(equation, handler);
  std::vector<std::string> names;
  for (int32_t c = 0; c < static_cast<int32_t>(all.size()); ++c) {
    if (slope && c == wald.constantIndex) continue;
    if (!slope && interceptOnly && c != wald.constantIndex) continue;
    names.push_back(all[static_cast<size_t>(c)]);
  }
  // At least 1, since the loop divides by it.
  const auto r = static_cast<int32_t>(std::max<size_t>(names.size(), 1));
  const auto m = static_cast<int32_t>(process.quantiles.size());
  const int32_t p = restrictions;
  for (int32_t i = 0; i < p; ++i, ++counter) {
    // Restrictions run through the coefficients within a quantile block. With three names,
    // restriction 5 is item 2 of block 1.
    const int32_t block = i / r;
    const int32_t item = i % r;
    if (item == 0) {
      if (r > 1 && block > 0)
        (void)table->setRangeBorders(0, counter, 4, counter, cellformat::kTopBorder, 0, false);
      // For quantiles .25 .5 .75, block 0 of the slope test is headed 0.25, 0.5 and compares
      // neighbours, while the symmetry test pairs .25 with its mirror .75.
      const double low = process.quantiles[static_cast<size_t>(block)];
      const double high = slope ? (block + 1 < m ? process.quantiles[static_cast<size_t>(block + 1)] : NA) : 1.0 - low;
      put(*table, 0, counter, shortNumber(low) + ", " + shortNumber(high));
    }
    if (r > 1 || item == 0) put(*table, 1, counter, static_cast<size_t>(item) < names.size() ? names[static_cast<size_t>(item)] : "");
    const double v = wald.values[static_cast<size_t>(i)];
    // Position of diagonal element i in a lower triangle packed by columns. For p = 4 and i = 2 it
    // is 8 + 2 - 3 = 7, right after the first two columns with their 4 + 3 entries.
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(p) + static_cast<size_t>(i) -
                      static_cast<size_t>(i) * static_cast<size_t>(i + 1) / 2;
    const double var = wald.covariance[at];
    // A variance that is NA or negative gives an NA standard error instead of a square root of a
    // negative number.
    const double se = isNA(var) || var < 0.0 ? NA : std::sqrt(var);
    double z = NA;
    const double prob = normalTestProbability(v, se, z, 0);
    number(*table, 2, counter, v, -9.0);
    number(*table, 3, counter, se, -9.0);
    number(*table, 4, counter, prob, 6.4);
  }
  rule(*table, counter);
  if (counter < table->rows()) table->hideRowsFrom(counter);
  // After an error the unique_ptr frees the table; otherwise the caller owns it.
  return threadErrorPending() ? nullptr : table.release();
}

// Returns an object the caller owns, or null. Null comes with an error pending when something
// failed, but without one when the user cancels the prompt, so callers must not take null alone
// for an error.
viewObject* runQuantileView(Equation& equation, int32_t view, const vstring& arguments,
                            std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!equation.isEstimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kNoEstimates);
    return nullptr;
  }
  if (equation.mainMethod() != method::kQreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  QuantileRegOptions regression;
  regression.initForEquation(equation);
  const double tau = regression.quantileValue();
  if (threadErrorPending()) return nullptr;
  const std::string argumentText = trimmedText(arguments.view(), BlankSet::kSpaceTab);
  QuantileTestOptions settings;
  settings.init(argumentText, options, view != kQrProcessView);
  // This first check reports only to the status line, because a prompt may still correct the
  // settings. The check after the prompt raises the error for whatever is still wrong.
  const bool valid = settings.validate(false) != 0;
  // The option array is passed on only when it has its full length; for a shorter one
  // interactivePromptAllowed gets null.
  const vstring* slots = options.size() >= static_cast<size_t>(kEquationOptionCount) ? options.data() : nullptr;
  const bool prompt =
      (!valid || (argumentText.empty() && !anyOption(options))) || hasOptionWord(options, "PROMPT"_option);
  // When the user cannot be asked, the run goes on with the parsed or default settings, and
  // invalid ones end in the raised error below.
  if (prompt && installedPrompt() != nullptr && interactivePromptAllowed(slots) && ui::canAskUser()) {
    std::optional<QuantileTestOptions>& remembered = rememberedSettings(view);
    // Remembered settings replace the defaults only when the view was opened bare; arguments or
    // options given with PROMPT are what the prompt starts from. They are stored after the prompt
    // is accepted, so a cancelled one changes nothing.
    if (remembered && argumentText.empty() && !anyOption(options)) settings = *remembered;
    if (!installedPrompt()(settings, view, tau)) {
      ui::clearStatusText();
      return nullptr;
    }
    remembered = settings;
  }
  if (settings.validate(true) == 0) return nullptr;
  const std::vector<double> quantiles = viewQuantiles(settings, view, tau);
  if (threadErrorPending()) return nullptr;
  const auto m = static_cast<int32_t>(quantiles.size());
  // Symmetry needs .5 and one pair around it, the other views two quantiles. A count of 0 with tau
  // .5 leaves a single value and ends here.
  if (m < (view == kQrSymmetryView ? 3 : 2)) {
    threadErrorSet(kTooFewQuantilesError);
    return nullptr;
  }
  const auto k = static_cast<int32_t>(equation.estimates()->coefficientCount());
  // Multiplied in 64 bits so that the product cannot wrap before the comparison. 120 coefficients
  // at 9 quantiles make 1080 and are refused.
  if (static_cast<int64_t>(k) * m > kMaxProcessCoefficients) {
    threadErrorSetWithTexts(errorcode::kTooManyCoefficients, vstring(""),
                            vstring("for testing. Reduce number of quantiles."));
    return nullptr;
  }
  std::string base = view == kQrSlopeView ? "qrslope" : view == kQrSymmetryView ? "qrsymm" : "qrprocess";
  // The label becomes, for example, "eq01.qrslope"; an equation named UNTITLED is treated as
  // having no name.
  if (equation.hasName() && asciiUpperCopy(equation.name()) != "UNTITLED")
    base = asciiLowerCopy(equation.name()) + "." + base;
  QuantileOutputObjects saved;
  // Done before any fitting, so an output name that belongs to another type stops the run early.
  // Once this has succeeded, a later failure has to go through deleteCreated.
  if (!prepareQuantileOutputObjects(saved, settings, quantiles, base)) return nullptr;
  // The start values are taken before updateCoefficients is called; if the estimates hold fewer
  // than k values the rest start at 0.
  std::vector<double> start = equation.estimates()->values();
  start.resize(static_cast<size_t>(k), 0.0);
  SavedCoefficients kept;
  // Pairs with restoreCoefValues below. There is no return between the two, so the coefficients
  // are put back after a failed run as well; keep it that way when adding branches.
  equation.updateCoefficients(1, &kept);
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  viewObject* result = nullptr;
  if (handler != nullptr) {
    QuantileProcessResult process;
    QuantileWaldResult wald;
    if (view == kQrSlopeView) {
      // Both tests take the quantiles before the start values, but quantileProcessEstimates takes
      // the start values first. The two are vectors of the same type, so the compiler does not
      // notice a swap.
      if (quantileSlopeEqualityWald(*handler, wald, process, quantiles, start))
        result = testTable(view, equation, *handler, wald, process, false);
    } else if (view == kQrSymmetryView) {
      const bool interceptOnly = settings.interceptOnly != 0;
      if (symmetricQuantilesWald(*handler, wald, process, quantiles, start, interceptOnly))
        result = testTable(view, equation, *handler, wald, process, interceptOnly);
    } else if (quantileProcessEstimates(*handler, process, start, quantiles)) {
      const std::vector<std::string> names = coefficientNamesOf(equation, *handler);
      if (settings.asGraph != 0) {
        QuantileProcessGraphRequest request;
        // The process is a local of this block, so the pointer in the request must not be used
        // once this run is over.
        request.process = &process;
        request.names = names;
        request.ciSize = settings.intervalSize();
        result = quantileProcessGraph(request);
      } else {
        result = quantileProcessTable(process, equation, names);
      }
    }
    // Each of the three branches fills the process, so the saved objects are written in one place,
    // and only from a run without error.
    if (!threadErrorPending()) fillSavedObjects(saved, process);
  }
  Equation::restoreCoefValues(kept);
  equation.discardEstimationState();
  // A result may exist although an error came later; it is freed, and the objects made for this
  // run are removed while the error stays pending.
  if (threadErrorPending()) {
    delete result;
    saved.deleteCreated();
    return nullptr;
  }
  return result;
}

// The page's coefficient vector in coefficient order.
std::vector<double> currentCoefficients(int32_t k) {
  // Coefficients the page does not hold stay 0: with k = 5 and a vector of three rows, the last
  // two are 0.
  std::vector<double> values(static_cast<size_t>(k), 0.0);
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i)
    values[static_cast<size_t>(i)] = *c->elementAddress(0, i);
  return values;
}

viewObject* gradientTable(Equation& equation) {
  if (threadErrorPending()) return nullptr;
  // Missing estimates do not stop this view, unlike the others; they only change the title.
  const bool valid = equation.isEstimated() && equation.estimates() != nullptr;
  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  std::unique_ptr<DenseTable> table;
  if (handler != nullptr) {
    QuantileRegOptions options;
    options.initForEquation(equation);
    QuantileEquationData prepared;
    if (!threadErrorPending() && options.validate(true) != 0 && prepareQuantileData(*handler, options, prepared)) {
      const QuantileData& data = prepared.data;
      const int32_t k = data.coefficientCount();
      const std::vector<double> b = currentCoefficients(k);
      std::vector<double> roots;
      // The objective takes square roots of the weights, in an array indexed by observation like
      // the weights themselves. Entries outside the sample stay NA, and without weights a null
      // pointer is passed.
      if (data.weights != nullptr) {
        roots.assign(static_cast<size_t>(data.observationCount), NA);
        for (const int32_t t : data.sampleIndex) roots[static_cast<size_t>(t)] = std::sqrt(data.weights[t]);
      }
      // Sized to k beforehand, since the gradients are written through plain pointers.
      std::vector<double> left(static_cast<size_t>(k));
      std::vector<double> right(static_cast<size_t>(k));
      (void)quantileObjectiveAndGradients(left.data(), right.data(), b, data.x, roots.empty() ? nullptr : roots.data(),
                                          data.sampleIndex, options.quantileValue(), data.y);
      table = std::make_unique<DenseTable>();
      table->constructSized(3, k + 15, 90, false);
      if (!threadErrorPending()) {
        table->setColumnWidth(0, 150);
        int32_t counter = 0;
        put(*table, 0, counter++,
            std::string("Gradients of the objective function at ") +
                (valid ? "estimated parameters" : "current parameters (invalid estimates)"));
        put(*table, 0, counter++,
            "Equation: " + (equation.hasName() ? std::string(equation.name()) : std::string("Untitled")));
        put(*table, 0, counter++, "Method: " + equation.methodDescription(false));
        appendWrappedText(*table, counter, vstring(("Specification: " + equation.specificationText()).c_str()));
        rule(*table, counter);
        put(*table, 0, counter, prepared.isList ? "Variable" : "Coefficient");
        put(*table, 1, counter, "Left Gradient", kRight);
        put(*table, 2, counter, "Right Gradient", kRight);
        ++counter;
        rule(*table, counter);
        const std::vector<std::string> names = coefficientNamesOf(equation, *handler);
        for (int32_t j = 0; j < k; ++j, ++counter) {
          put(*table, 0, counter, static_cast<size_t>(j) < names.size() ? names[static_cast<size_t>(j)] : "");
          number(*table, 1, counter, left[static_cast<size_t>(j)], -9.0);
          number(*table, 2, counter, right[static_cast<size_t>(j)], -9.0);
        }
        rule(*table, counter);
        if (counter < table->rows()) table->hideRowsFrom(counter);
      }
    }
  }
  // Reached on every path that fetched the handler, including failed preparation, so the
  // estimation state is dropped in each case.
  equation.discardEstimationState();
  if (threadErrorPending()) return nullptr;
  return table.release();
}

viewObject* quantileViewEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  // The gradients view of a quantile regression is its objective's one-sided
  // gradients.
  if (equation != nullptr && call.code == eqview::kGradientSheet && equation->mainMethod() == method::kQreg)
    return gradientTable(*equation);
  // These codes are taken only for an Equation; another object with the same code falls through to
  // the previous handler.
  if (equation != nullptr &&
      (call.code == kQrSlopeView || call.code == kQrSymmetryView || call.code == kQrProcessView)) {
    // Stands in for absent arguments, because runQuantileView takes a reference.
    static const vstring empty;
    return runQuantileView(*equation, call.code, call.arguments != nullptr ? *call.arguments : empty, call.options);
  }
  // Views not handled here go on down the chain; with no earlier handler they end in an error.
  ViewEntryHandler previous = previousMethodViewHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

viewObject* quantileSlopeEqualityTest(Equation& equation, const vstring& arguments, std::span<const vstring> options) {
  return runQuantileView(equation, kQrSlopeView, arguments, options);
}

viewObject* symmetricQuantilesTest(Equation& equation, const vstring& arguments, std::span<const vstring> options) {
  return runQuantileView(equation, kQrSymmetryView, arguments, options);
}

viewObject* quantileProcessView(Equation& equation, const vstring& arguments, std::span<const vstring> options) {
  return runQuantileView(equation, kQrProcessView, arguments, options);
}

// Returns the prompt it replaces so that the caller can put it back. Installing null turns
// prompting off.
QuantileTestPrompt installQuantileTestPrompt(QuantileTestPrompt prompt) {
  return std::exchange(installedPrompt(), prompt);
}

// To be called once: the handler it replaces becomes the fallback, and a second call would make
// quantileViewEntry its own fallback, so that an unknown view would call itself without end.
void registerQuantileViewEntry() {
  previousMethodViewHandler() = installViewEntry(ViewEntry::kEquationMethodView, &quantileViewEntry);
}

}  // namespace tamrix
