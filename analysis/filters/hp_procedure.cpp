// The Hodrick-Prescott procedure of series ("HPF"; the series window's view
// reaches it without options): names and lambda from the command or the
// dialog, the sample's last NA-free stretch, the trend and cycle, and the
// outputs with their history line.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/filters/filter_dialog_ids.h"
#include "analysis/filters/filter_entries.h"
#include "analysis/filters/filter_output.h"
#include "analysis/filters/filter_support.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "stats/filters/hp_filter.h"

namespace tamrix {
namespace {

using hpdlg::kCycle;
using hpdlg::kLambda;
using hpdlg::kPower;
using hpdlg::kTrend;

// The state of one run. The source and periodsPerYear must be set before parseSpec; prepare,
// computeTrendAndCycle and storeOutputs follow in that order. The source is borrowed, while the
// sample and both outputs are owned, so an early return frees them. Storing can empty trend and
// cycle, because a new object passes to the page.
struct HPFilterRun {
  series* source = nullptr;
  std::unique_ptr<BaseMatrix> trend;
  std::unique_ptr<BaseMatrix> cycle;
  vstring trendName;
  vstring cycleName;
  std::unique_ptr<sample> range;
  double lambda = NA;
  double periodsPerYear = 1;

  bool parseSpec(std::span<const vstring> options, const vstring& arguments);
  bool prepare();
  void computeTrendAndCycle();
  void storeOutputs();
};

// An explicit value the filter cannot use: refused in a program, the
// dialog's to correct where one can be shown.
bool refuseOrAsk(const vstring& option, bool canAsk, bool& dialog) {
  // Parsing goes on with the bad value in place. A lambda of -5, for example, fails the test after
  // the option loop and becomes the default before the dialog shows it.
  if (canAsk) {
    dialog = true;
    return true;
  }
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstring("HPF"));
  return false;
}

// Collects names and lambda in three stages: arguments and options, then defaults, then the dialog
// if one is wanted and possible. The final values are read back from the field texts whether or
// not a dialog was shown, so both paths end alike.
bool HPFilterRun::parseSpec(std::span<const vstring> options, const vstring& arguments) {
  const std::string text(arguments.view());
  const size_t at = text.find('@');
  // Only the first token on each side of the first '@' counts: "tr @ cy" gives "tr" and "cy".
  // Without an '@' the whole text is searched for the trend name and the cycle name stays empty,
  // which later means that the cycle is not stored.
  trendName = vstring(firstToken(std::string_view(text).substr(0, at)).c_str());
  if (at != std::string::npos) cycleName = vstring(firstToken(std::string_view(text).substr(at + 1)).c_str());
  const bool canAsk =
      interactivePromptAllowed(options.empty() ? nullptr : options.data()) && ui::canAskUser();
  bool dialog = false;
  if (trendName.isEmpty()) {
    dialog = true;
    trendName = freeObjectName("HPTREND");
  }
  double power = NA;
  // Reading stops at the first empty slot. A later option overrides an earlier one, and a word
  // that is neither a number nor one of the two settings is passed over.
  for (const vstring& option : options.first(std::min<size_t>(options.size(), kFilterOptionSlots))) {
    if (option.isEmpty()) break;
    const std::string_view word = option.view();
    if (option.isNumericText()) {
      lambda = option.parseNumberLenient();
      // Written as a negated comparison so that a NaN is caught along with the negative values.
      if (!(lambda >= 0) && !refuseOrAsk(option, canAsk, dialog)) return false;
      power = hpPowerFromLambda(lambda, periodsPerYear);
    } else if (const OptionParts parts = optionParts(word);
               parts.isSetting && isSameOptionName(parts.name, "POWER")) {
      power = vstring(std::string(parts.value).c_str()).toDouble();
      if (power > 0) lambda = hpLambdaFromPower(power, periodsPerYear);
      // Lambda is tested as well, because a positive power may still yield no usable lambda.
      if ((!(power > 0) || isNA(lambda)) && !refuseOrAsk(option, canAsk, dialog)) return false;
    } else if (parts.isSetting && isSameOptionName(parts.name, "LAMBDA")) {
      lambda = vstring(std::string(parts.value).c_str()).toDouble();
      if (!(lambda >= 0) && !refuseOrAsk(option, canAsk, dialog)) return false;
      power = hpPowerFromLambda(lambda, periodsPerYear);
    }
  }
  // Reached without a usable lambda when no option gave one or when a bad one was left for the
  // dialog to correct.
  if (!(lambda >= 0)) {
    dialog = true;
    lambda = hpLambdaFromPower(2, periodsPerYear);
  }
  ui::DialogValues values;
  values.setText(kTrend, std::string(trendName.view()));
  values.setText(kCycle, std::string(cycleName.view()));
  values.setText(kLambda, g12Text(lambda));
  // The power is for display: once the dialog closes, only the two names and lambda are read.
  values.setText(kPower, isNA(power) ? "2" : g12Text(power));
  // Where no prompt is possible, a wanted dialog is skipped and the run continues with the
  // generated trend name and the default lambda.
  if (dialog && canAsk) {
    ui::DialogRequest request;
    request.templateName = "SERIES_HPFILTER";
    request.values = values;
    request.values.setNumber(hpdlg::kPeriodsPerYear, static_cast<int32_t>(periodsPerYear));
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      // A cancel travels as an error, so that the caller's ordinary failure path ends the run.
      threadErrorSet(errorcode::kSilentStop);
      return false;
    }
    values = answer.values;
  }
  trendName = vstring(values.text(kTrend).c_str());
  trendName.upperCaseAll();
  cycleName = vstring(values.text(kCycle).c_str());
  cycleName.upperCaseAll();
  // Lambda always passes through its twelve-digit text, as the dialog shows it.
  lambda = vstring(values.text(kLambda).c_str()).toDouble();
  // A field left blank or negative in the dialog falls back to the default without a message.
  if (!(lambda >= 0)) lambda = hpLambdaFromPower(2, periodsPerYear);
  return true;
}

// Settles everything that can fail on the input before any computing: the sample first, then the
// output names, then the empty result series.
bool HPFilterRun::prepare() {
  range = currentSampleCopy();
  if (range == nullptr) return false;
  range->adjustForMatrixNAs(*source);
  // The computation needs one unbroken stretch, since it addresses observations by offset from the
  // first. The result is kept to choose the error below: a sample that was cut needs a continuous
  // one, an uncut one is simply too short.
  const bool cut = range->makeContinuous(false);
  if (threadErrorPending()) return false;
  if (range->includedCount() < kHPMinObservations) {
    threadErrorSet(cut ? errorcode::kContinuousSampleRequired : errorcode::kInsufficientObservations);
    return false;
  }
  checkFilterOutputName(trendName, typecode::kSeries, source);
  // An empty cycle name passes this check.
  checkFilterOutputName(cycleName, typecode::kSeries, source);
  if (threadErrorPending()) return false;
  trend = series::constructEmpty();
  cycle = series::constructEmpty();
  return !threadErrorPending();
}

// Relies on prepare having made the sample continuous: with first 5 and n 3, it reads and writes
// observations 5, 6 and 7. Elements outside the stretch stay as constructEmpty left them.
void HPFilterRun::computeTrendAndCycle() {
  const int32_t first = range->firstObservation();
  const int32_t n = range->includedCount();
  std::vector<double> y(n), tau(n);
  for (int32_t i = 0; i < n; ++i) y[i] = source->valueAt(first + i);
  hpTrend(y, lambda, tau);
  double* trendValues = trend->elements();
  double* cycleValues = cycle->elements();
  for (int32_t i = 0; i < n; ++i) {
    trendValues[first + i] = tau[i];
    // Taken as the remainder, so trend and cycle add up to the source at each observation, apart
    // from rounding.
    cycleValues[first + i] = y[i] - tau[i];
  }
}

// Builds one history line for both outputs. A source GDP with lambda 1600 and trend HPTREND gives
// "gdp.hpf(1600) hptrend"; an unnamed source drops the leading name and dot.
void HPFilterRun::storeOutputs() {
  vstring command(source->hasName() ? source->nameTempString() : vstring());
  std::string line(command.view());
  if (!line.empty()) line += ".";
  line += "hpf(";
  line += formatWithDisplayFormat(lambda, "g.12").view();
  line += ") ";
  line += trendName.view();
  vstring history(line.c_str());
  history.lowerCaseOutsideQuotes();
  const vstring sampleText = range->describeForOutput(false, vstring(), true);
  storeFilterOutput(trendName, typecode::kSeries, trend, history, sampleText);
  // Does nothing if storing the trend left an error pending.
  storeFilterOutput(cycleName, typecode::kSeries, cycle, history, sampleText);
}

}  // namespace

viewObject* hpFilterProcedure(series& source, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (!refusePanelPage()) return nullptr;
  HPFilterRun run;
  run.source = &source;
  run.periodsPerYear = pagePeriodsPerYear();
  // The short circuit matters: prepare checks the names that parseSpec has settled.
  if (!run.parseSpec(options, arguments) || !run.prepare()) return nullptr;
  run.computeTrendAndCycle();
  // The graph is made before anything is stored, so that a failure leaves the
  // page as it was; a missing graph builder is reported after storing.
  std::string title = "Hodrick-Prescott Filter (lambda=";
  title += formatWithDisplayFormat(run.lambda, "g.12").view();
  title += ")";
  // These pointers are taken while the run still owns both outputs; after storeOutputs either one
  // may have been released to the page.
  series* members[] = {&source, static_cast<series*>(run.trend.get()), static_cast<series*>(run.cycle.get())};
  const char* legends[] = {"Trend", "Cycle"};
  std::unique_ptr<viewObject> graph = buildFilterGraph(members, legends, title);
  if (threadErrorPending()) return nullptr;
  run.storeOutputs();
  // On a failed store the graph is freed here with its unique_ptr.
  if (threadErrorPending()) return nullptr;
  return finishWithGraph(std::move(graph));
}

}  // namespace tamrix
