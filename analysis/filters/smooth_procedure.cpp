// The exponential smoothing procedure of series ("SMOOTH"; the series
// window's view reaches it without options): method, parameters, output name
// and cycle from the command or the dialog, the estimation sample's last
// NA-free stretch, fitted values and forecasts in the output series, and the
// results table.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_dialog_ids.h"
#include "analysis/filters/filter_entries.h"
#include "analysis/filters/filter_support.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/filters/exp_smoothing.h"

namespace tamrix {
namespace {

// Passed to threadErrorSet() when exponentialSmoothing() reports notPositive; the other failures
// in estimate() use codes from the errorcode namespace.
constexpr int32_t kNotPositive = 419;

// A letter's position is the method number: S is 0, N 1, M 2, A 3 and D 4. kMethodNames, the
// dialog's kMethodRadios, the cast to SmoothingMethod and seasonal() all rely on the same
// numbering, so a reordering has to be made in every one of them.
constexpr const char kLetters[] = "SNMAD";
constexpr const char* kMethodNames[] = {"Single Exponential", "Holt-Winters No Seasonal",
                                        "Holt-Winters Multiplicative Seasonal",
                                        "Holt-Winters Additive Seasonal", "Double Exponential"};
constexpr const char* kParameterNames[] = {"Alpha", "Beta", "Gamma"};

using smdlg::kMethodRadios;
constexpr const int32_t* kParameterControls = smdlg::kParameters;
constexpr int32_t kSmoothCycleControl = smdlg::kCycle;
constexpr int32_t kNameControl = smdlg::kName;
constexpr int32_t kSampleControl = smdlg::kSample;

// Shows the trial values and checks for a break between evaluations.
class StatusMonitor : public SmoothingMonitor {
 public:
  // Returns false to stop the search once a break is found. The break check also runs when display
  // updates are off, so a quiet run can still be interrupted. The trial values index
  // kParameterNames, so there may be at most three of them.
  bool evaluating(std::span<const double> trial) override {
    if (displayUpdatesWanted()) {
      std::string text;
      for (size_t i = 0; i < trial.size(); ++i) {
        if (i > 0) text += "  ";
        text += kParameterNames[i];
        text += "=";
        vstring value;
        value.assignNumber(trial[i], 6.4f, 0);
        text += value.view();
      }
      showStatusMessage(vstring(text.c_str()));
    }
    return pumpMessagesAndCheckBreak() == 0;
  }
};

// State of one run. The steps build on each other in this order: parseSpec() settles the settings,
// prepare() needs the output name and sample text, estimate() needs output and range, and
// recordHistory() and resultsTable() read what was estimated. The two series pointers are not
// owned; the sample is.
struct SmoothingRun {
  series* source = nullptr;
  series* output = nullptr;
  // Set only after prepare() has constructed the output itself, so that the clean-up after an
  // error never deletes a series that was there before.
  bool created = false;
  vstring outputName{"SMOOTHED"};
  vstring sampleText;
  int32_t method = 1;
  int32_t cycle = 5;
  // -1 marks a parameter to be estimated; a value from 0 to 1 is one the user fixed.
  std::array<double, 3> user{-1, -1, -1};
  std::unique_ptr<sample> range;
  SmoothingResult result;

  bool parseSpec(std::span<const vstring> options, const vstring& arguments);
  bool readCycle(const vstring& text);
  bool runDialog(std::span<const vstring> options);
  bool prepare();
  bool estimate();
  void recordHistory();
  Table* resultsTable();
  int32_t parameterCount() const { return smoothingParameterCount(static_cast<SmoothingMethod>(method)); }
  bool seasonal() const { return method == 2 || method == 3; }
};

// Takes whole cycles from 2 to 999. Text that yields NA keeps the present cycle and counts as
// success, so the default survives. The fraction is cut off: 4.9 gives 4, while 1.9 gives 1 and is
// refused.
bool SmoothingRun::readCycle(const vstring& text) {
  const double value = text.parseNumberLenient();
  if (isNA(value)) return true;
  // Clamping comes before the cast because converting a double outside the int32_t range is
  // undefined. A value of 1e12 becomes 1000000 and then fails the range test.
  const auto whole = static_cast<int32_t>(std::clamp(value, -1.0, 1.0e6));
  if (whole <= 1 || whole >= 1000) {
    threadErrorSetWithTexts(errorcode::kErrorIn, vstring(),
                            vstring("number of cycles: argument must be between 1 and 1000"));
    return false;
  }
  cycle = whole;
  return true;
}

// Reads the method letter from options[0], the parameters from options 1 to 3, and the output name
// and optional cycle from the arguments. With options M and 0.3 and the tokens SM and 4, the
// method is 2, the output SM, the cycle 4 and the parameters {0.3, -1, -1}. A missing or unknown
// letter or a missing name leads to the dialog, which then opens with whatever was read here.
bool SmoothingRun::parseSpec(std::span<const vstring> options, const vstring& arguments) {
  bool complete = !options.empty() && !options[0].isEmpty();
  if (complete) {
    const std::string_view letter = options[0].view();
    const size_t code =
        letter.size() == 1 ? std::string_view(kLetters).find(letter[0]) : std::string_view::npos;
    if (code == std::string_view::npos) {
      complete = false;
    } else {
      method = static_cast<int32_t>(code);
    }
    vstring args(arguments);
    args.upperCaseOutsideQuotes();
    const std::string text(args.view());
    const std::string name = firstToken(text);
    if (name.empty()) complete = false;
    if (!name.empty()) {
      outputName = vstring(name.c_str());
      // The end of the first token is looked up in the full text, so the second token is read only
      // from what follows the name.
      const size_t after = text.find(name) + name.size();
      const std::string second = firstToken(std::string_view(text).substr(after));
      if (!second.empty() && !readCycle(vstring(second.c_str()))) return false;
    }
    // A parameter of exactly 1 is a value the user chose, as in the dialog.
    for (size_t i = 1; i <= 3 && i < options.size(); ++i) {
      // Text that is not numeric, and a number outside 0 to 1, raise no error here: the entry
      // stays at -1 and the parameter is estimated.
      if (!options[i].isNumericText()) continue;
      const double v = options[i].parseNumberLenient();
      if (v >= 0 && v <= 1) user[i - 1] = v;
    }
  }
  if (!complete && !runDialog(options)) return false;
  // A method without seasonals gets cycle 0, whatever was typed. resultsTable() also adds the
  // cycle to its row count, so no rows are reserved for seasonals.
  if (!seasonal()) cycle = 0;
  return true;
}

// Offers the current settings for editing and reads them back. Where no user can be asked, it sets
// an error instead of running on defaults.
bool SmoothingRun::runDialog(std::span<const vstring> options) {
  if (!interactivePromptAllowed(options.empty() ? nullptr : options.data()) || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  ui::DialogRequest request;
  request.templateName = "SERIES_SMOOTH";
  for (int32_t m = 0; m < 5; ++m) request.values.setNumber(kMethodRadios[m], m == method ? 1 : 0);
  for (int32_t i = 0; i < 3; ++i) {
    // E stands in the field for a parameter still at -1; a fixed value is shown as a number.
    vstring text("E");
    if (user[i] >= 0) text.assignNumber(user[i], 5.3f, 0);
    request.values.setText(kParameterControls[i], std::string(text.view()));
  }
  std::string name(outputName.view());
  // The default name gives way to one built from the source: CONSUMPTION gives CONSUMSM and GDP
  // gives GDPSM, so the proposal has at most eight characters.
  if (name == "SMOOTHED" && source->hasName())
    name = std::string(source->nameTempString().view()).substr(0, 6) + "SM";
  request.values.setText(kNameControl, name);
  request.values.setText(kSmoothCycleControl, std::to_string(cycle));
  request.values.setText(kSampleControl, std::string(sampleText.view()));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Cancelling sets no error here, so the whole procedure ends quietly with a null result.
  if (!answer.confirmed()) return false;
  outputName = vstring(answer.values.text(kNameControl).c_str());
  outputName.upperCaseAll();
  sampleText = vstring(answer.values.text(kSampleControl).c_str());
  // The cycle is checked before the method is read, so its range applies to every method;
  // parseSpec() drops it afterwards if the method has no seasonals.
  if (!readCycle(vstring(answer.values.text(kSmoothCycleControl).c_str()))) return false;
  for (int32_t m = 0; m < 5; ++m) {
    if (answer.values.number(kMethodRadios[m]) != 0) method = m;
  }
  for (int32_t i = 0; i < 3; ++i) {
    const vstring text(answer.values.text(kParameterControls[i]).c_str());
    const double v = text.isNumericText() ? text.parseNumberLenient() : NA;
    // A number outside the range, such as 1.5, falls back to -1 and the parameter is estimated.
    user[i] = v >= 0 && v <= 1 ? v : -1;
  }
  return true;
}

// Finds or makes the output series, then reduces the sample to one unbroken stretch. Returns false
// with nothing estimated if either part fails.
bool SmoothingRun::prepare() {
  Page* page = currentPage();
  nobject* found = page->findObject(outputName, typecode::kSeries, false);
  // A name not yet in use is a normal case, handled below by making the series, so an error left
  // by the lookup must not count as a failure of the run.
  threadErrorClear();
  // The source has to be ruled out before fillNA(), which would wipe the data that estimate() is
  // about to read.
  if (found == source) {
    threadErrorSet(errorcode::kDestinationIsOriginal);
    return false;
  }
  output = dynamic_cast<series*>(found);
  if (output != nullptr) {
    // Blanks the old values so that none remain outside the observations estimate() writes.
    output->fillNA();
  } else {
    output = series::constructNamed(outputName, true, true, serieskind::kNumeric);
    if (output == nullptr) return false;
    created = true;
  }
  range = currentSampleCopy();
  if (range == nullptr) return false;
  range->setFromText(sampleText, 0, false);
  if (threadErrorPending()) return false;
  // Observations with NAs are taken out first, which can leave gaps; makeContinuous() then settles
  // on one stretch. estimate() depends on this, as it reads includedCount() observations in a row
  // from the first. At least four must remain.
  range->adjustForMatrixNAs(*source);
  const bool cut = range->makeContinuous(false);
  if (threadErrorPending()) return false;
  if (range->includedCount() <= 3) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                            vstring(cut ? " - Procedure requires continuous sample" : ""));
    return false;
  }
  return true;
}

// Runs the smoothing on the prepared stretch and stores the values. The output is written only
// when the status is ok.
bool SmoothingRun::estimate() {
  const int32_t first = range->firstObservation();
  const int32_t n = range->includedCount();
  std::vector<double> y(n);
  for (int32_t i = 0; i < n; ++i) y[i] = source->valueAt(first + i);
  SmoothingSpec spec;
  spec.method = static_cast<SmoothingMethod>(method);
  spec.cycle = cycle;
  for (int32_t i = 0; i < 3; ++i) spec.parameters[i] = user[i];
  // Forecasts fill the output from the first observation after the sample to its end. With 100
  // observations, first 10 and n 80, the next index is 90 and 10 forecasts cover 90 to 99; a
  // sample reaching the end gives 0.
  spec.forecasts = std::max(0, output->obsCount() - (first + n));
  StatusMonitor monitor;
  result = exponentialSmoothing(y, spec, &monitor);
  switch (result.status) {
    case SmoothingStatus::ok: break;
    case SmoothingStatus::divisionByZero: threadErrorSet(errorcode::kDivisionByZero); return false;
    case SmoothingStatus::notPositive: threadErrorSet(kNotPositive); return false;
    case SmoothingStatus::interrupted:
      // An error already pending tells more about why the run stopped, so the user-break code is
      // set only if there is none.
      if (!threadErrorPending()) threadErrorSet(errorcode::kUserBreak);
      return false;
  }
  for (size_t i = 0; i < result.values.size(); ++i)
    (void)output->setValueAt(first + static_cast<int32_t>(i), result.values[i]);
  // Dependents are told once, after all the values are in, and not at each write.
  output->notifyDependents(kUpdateValuesChanged, true);
  return !threadErrorPending();
}

// Stores the equivalent command with the output series, E marking estimated parameters. Single
// smoothing of GDP into GDPSM with alpha estimated is recorded as gdp.smooth(s,e) gdpsm. The text
// of the estimation sample goes with it.
void SmoothingRun::recordHistory() {
  std::string line;
  if (source->hasName()) line = std::string(source->nameTempString().view()) + ".";
  line += "smooth(";
  line += kLetters[method];
  for (int32_t i = 0; i < parameterCount(); ++i) {
    if (user[i] > 0) {
      line += ",";
      line += formatWithDisplayFormat(user[i], "g.12").view();
    } else {
      line += ",E";
    }
  }
  line += ") ";
  line += outputName.view();
  vstring history(line.c_str());
  history.lowerCaseOutsideQuotes();
  const vstring estimation = range->describeForOutput(false, vstring(), true);
  output->recordHistory(history, &estimation);
}

// Builds the table from the finished run; the caller owns the result. Null comes back if the table
// could not be set up.
Table* SmoothingRun::resultsTable() {
  const int32_t s = cycle;
  auto table = std::make_unique<DenseTable>();
  // The rows are the cycle plus 20 for all other lines, so a cycle of 12 gives 32. More fixed
  // lines need a larger allowance; unused rows are hidden at the end.
  table->constructSized(5, s + 20, 80, false);
  if (threadErrorPending()) return nullptr;
  const int32_t widths[] = {120, 90, 100, 80};
  for (int32_t c = 0; c < 4; ++c) table->setColumnWidth(c, widths[c]);
  int32_t row = 0;
  SampleResultHeader header(*range, false);
  writeEstimationHeader(*table, header, row, false);
  auto text = [&](int32_t c, int32_t r, const std::string& t) {
    table->setText(c, r, vstring(t.c_str()), cellformat::kLeft);
  };
  text(0, row++, std::string("Method: ") + kMethodNames[method]);
  text(0, row++, "Original Series: " + std::string(source->nameTempString().view()));
  text(0, row++, "Forecast Series: " + std::string(outputName.view()));
  table->showRow(row++);
  text(0, row, "Parameters:");
  // The row is not advanced after the caption, so the first parameter stands on the same line as
  // "Parameters:".
  for (int32_t i = 0; i < parameterCount(); ++i, ++row) {
    text(1, row, kParameterNames[i]);
    table->setNumberJustified(4, row, result.parameters[i], 7.4, cellformat::kRight);
  }
  const int32_t n = range->includedCount();
  text(0, row, "Sum of Squared Residuals");
  // The mean squared error is turned back into a sum over the n sample observations: n 50 and mse
  // 0.04 give a sum of 2 and a root mean squared error of 0.2.
  table->setNumberWidthSpec(4, row++, n * result.mse, -9);
  text(0, row, "Root Mean Squared Error");
  table->setNumberWidthSpec(4, row++, std::sqrt(result.mse), -9);
  table->showRow(row++);
  text(0, row, "End of Period Levels:");
  text(2, row, "Mean");
  table->setNumberWidthSpec(4, row++, result.level, -9);
  if (method != 0) {
    text(2, row, "Trend");
    table->setNumberWidthSpec(4, row++, result.trend, -9);
  }
  if (seasonal()) {
    text(2, row, "Seasonals:");
    const int32_t last = range->lastObservation();
    for (int32_t k = 0; k < s; ++k, ++row) {
      // The seasonals are labelled with the last s observations of the sample. With last 99 and s
      // 4, k from 0 to 3 labels 96 to 99.
      table->setText(3, row, range->obsLabel(last - s + 1 + k), cellformat::kLeft);
      table->setNumberWidthSpec(4, row, result.seasonals[k], -9);
    }
  }
  table->showRow(row++);
  table->hideRowsFrom(row);
  return table.release();
}

}  // namespace

// Runs the steps in order and returns a table the caller owns, or null after an error or a
// cancelled dialog. An error pending on entry stops it at once, since the later steps take any
// pending error as their own failure.
viewObject* smoothProcedure(series& source, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  SmoothingRun run;
  run.source = &source;
  const int32_t pageCycle = page->range().cycleLength();
  // A page cycle below 2 has no seasonal pattern and would be refused by readCycle(), so 5 is
  // proposed instead; a cycle of 4 is kept.
  run.cycle = pageCycle < 2 ? 5 : pageCycle;
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) {
    run.sampleText = sample(*current).describeForOutput(false, vstring(), false);
  } else {
    run.sampleText = vstring("@ALL");
  }
  if (!run.parseSpec(options, arguments)) return nullptr;
  Table* table = nullptr;
  if (run.prepare() && run.estimate()) {
    run.recordHistory();
    // Clears the trial values that StatusMonitor left in the status line.
    showStatusMessage(vstring(""));
    table = run.resultsTable();
  }
  // The pending error decides, not the table pointer, so a failure while recording history or
  // filling the table also discards the result. Deleting a null table has no effect.
  if (threadErrorPending()) {
    delete table;
    if (run.created) {
      // The series the run made goes again; the error that stopped the run stays.
      ThreadErrorScope failure;
      (void)page->deleteObjectByName(run.outputName, typecode::kSeries, false);
    }
    return nullptr;
  }
  return table;
}

}  // namespace tamrix
