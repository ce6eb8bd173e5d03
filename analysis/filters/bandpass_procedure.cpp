// The band-pass procedure of series ("BPF" and "BANDPASS"; the series
// window's view reaches it without options): the option words or the
// dialog, validation, the NA-free continuous sample, the cycle and the
// non-cyclical remainder, the weight matrix, and the outputs with their
// history line.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/filters/filter_dialog_ids.h"
#include "analysis/filters/filter_entries.h"
#include "analysis/filters/filter_output.h"
#include "analysis/filters/filter_support.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/whole_number.h"
#include "sets/samples/sample.h"
#include "stats/filters/bandpass_filter.h"

namespace tamrix {
namespace {

constexpr int32_t kPeriodsNotUsable = 1164;
constexpr int32_t kLagNotPositive = 1165;

// Indexed by BandPassSettings::type, as are the titles below; the same number is cast to
// BandPassType, so the order of all three has to agree.
constexpr const char* kTypeWords[] = {"BK", "CFFIX", "CFASYM", "CFSYM"};
// A letter's position is its detrending code: T is at 2, so DETREND=T stores 2, and historyLine
// turns 2 back into T.
constexpr const char kDetrendLetters[] = "NCTD";
constexpr const char* kTypeTitles[] = {"Fixed Length Symmetric (Baxter-King) Filter",
                                       "Fixed Length Symmetric (Christiano-Fitzgerald) Filter",
                                       "Asymmetric (time-varying) Filter", "Symmetric (time-varying) Filter"};

// Controls of the dialog.
constexpr int32_t kCycleControl = bpdlg::kCycle;
constexpr int32_t kHighControl = bpdlg::kHigh;
constexpr int32_t kLowControl = bpdlg::kLow;
constexpr int32_t kLagControl = bpdlg::kLag;
constexpr int32_t kI0Radio = bpdlg::kI0;
constexpr int32_t kI1Radio = bpdlg::kI1;
constexpr int32_t kTypeCombo = bpdlg::kType;
constexpr int32_t kDetrendCombo = bpdlg::kDetrend;
constexpr int32_t kNonCyclicalControl = bpdlg::kNonCyclical;
constexpr int32_t kWeightsControl = bpdlg::kWeights;

// What the options or the dialog ask for. The periods and the lag given here are defaults that
// bandPassProcedure replaces for some page frequencies.
struct BandPassSettings {
  int32_t type = 0;
  int32_t detrending = 0;
  int32_t integrationOrder = 0;
  // Never empty: the single 1.0 means order 0, and readMaVector refuses a vector without elements.
  // A vector of three elements gives q() = 2.
  std::vector<double> ma{1.0};
  double high = 8;
  double low = 2;
  int32_t lag = 3;
  vstring cycleName;
  vstring nonCyclicalName;
  vstring weightsName;
  bool gain = true;
  // Not an option of its own; validate derives it from the signs and sizes of the two periods.
  BandPassMode mode = BandPassMode::band;

  int32_t q() const { return static_cast<int32_t>(ma.size()) - 1; }
  // For these types the lag is checked against zero and the sample size, and a frequency response
  // can be drawn.
  bool fixedLength() const { return type == 0 || type == 1; }
};

// The dialog's fields, remembered from one accepted dialog to the next.
struct BandPassDialogFields {
  std::string cycleName, nonCyclicalName, weightsName;
  // The zeros stand for "nothing remembered yet": they fail the tests in runDialog, which then
  // fills in the defaults computed for the current page.
  std::string highText = "0", lowText = "0", lagText = "0";
  int32_t typeIndex = 0;
  int32_t detrendIndex = 0;
  int32_t i0 = 1;
  int32_t i1 = 0;
};

BandPassDialogFields& rememberedFields() {
  static BandPassDialogFields fields;
  return fields;
}

// Error 1014 names BANDPASS, whichever of its words was written.
bool unrecognized(const vstring& option) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstring("BANDPASS"));
  return false;
}

// Compares the whole word exactly, case included, and gives -1 when the table lacks it.
int32_t indexOfWord(std::string_view word, std::initializer_list<std::pair<const char*, int32_t>> table) {
  for (const auto& [text, value] : table) {
    if (word == text) return value;
  }
  return -1;
}

// Takes a copy of the elements, so the settings do not depend on the page's vector afterwards.
bool readMaVector(const vstring& name, BandPassSettings& settings) {
  vstring upper(name);
  upper.upperCaseAll();
  const Page* page = currentPage();
  auto* vector = page != nullptr
                     ? dynamic_cast<BaseMatrix*>(page->findObject(upper, typecode::kVector, false))
                     : nullptr;
  // Drops any error the lookup may have raised, so that a missing vector, one of another class and
  // an empty one are all reported as not found.
  threadErrorClear();
  if (vector == nullptr || vector->rows() * vector->columns() < 1) {
    threadErrorSetWithTexts(errorcode::kNotFound, upper, vstring());
    return false;
  }
  const int32_t count = vector->rows() * vector->columns();
  settings.ma.assign(vector->elements(), vector->elements() + count);
  return true;
}

// Reads the slots in order up to the first empty one, so a later option overrides an earlier one
// for the same setting. The first option that cannot be read ends the parse with an error pending.
bool parseOptions(std::span<const vstring> options, BandPassSettings& settings) {
  for (const vstring& option : options.first(std::min(options.size(), kFilterOptionSlots))) {
    if (option.isEmpty()) break;
    const std::string_view text = option.view();
    if (text.find('=') == std::string_view::npos) {
      if (text == "I0") {
        settings.integrationOrder = 0;
      } else if (text == "I1") {
        settings.integrationOrder = 1;
      } else if (text == "NOGAIN") {
        settings.gain = false;
      } else if (text != "PROMPT") {
        // PROMPT gets past this point without effect, because bandPassProcedure has looked for it
        // before parsing.
        return unrecognized(option);
      }
      continue;
    }
    const std::string name(nameBeforeEquals(option).view());
    const vstring value(valueAfterEquals(option));
    const std::string_view v = value.view();
    if (name == "TYPE") {
      const int32_t type = indexOfWord(v, {{"BK", 0},
                                           {"BAXTERKING", 0},
                                           {"CFFIX", 1},
                                           {"FIXSYM", 1},
                                           {"FIX", 1},
                                           {"CFASYM", 2},
                                           {"ASYM", 2},
                                           {"NONSYM", 2},
                                           {"CFSYM", 3},
                                           {"SYM", 3}});
      if (type < 0) return unrecognized(option);
      settings.type = type;
    } else if (name == "DETREND") {
      const size_t at = v.size() == 1 ? std::string_view(kDetrendLetters).find(v[0]) : std::string_view::npos;
      if (at == std::string_view::npos) return unrecognized(option);
      settings.detrending = static_cast<int32_t>(at);
    } else if (name == "LOW" || name == "HIGH" || name == "UP" || name == "LAG") {
      // Negative numbers are let through here, since a negative period can mean an open side of
      // the band; validate decides whether the pair is usable.
      if (!value.isNumericText()) return unrecognized(option);
      const double number = value.parseNumberLenient();
      if (name == "LOW") {
        settings.low = number;
      } else if (name == "LAG") {
        settings.lag = truncatedInt32(number);
      } else {
        // HIGH and UP set the same field, and the last one written wins.
        settings.high = number;
      }
    } else if (name == "IORDER") {
      // A text that is not a number reads as 0.
      const double number = value.isNumericText() ? value.parseNumberLenient() : 0.0;
      if (number != 0 && number != 1) return unrecognized(option);
      settings.integrationOrder = static_cast<int32_t>(number);
    } else if (name == "MA") {
      if (!readMaVector(value, settings)) return false;
    } else if (name == "NONCYC") {
      settings.nonCyclicalName = value;
    } else if (name == "W") {
      settings.weightsName = value;
    } else {
      return unrecognized(option);
    }
  }
  return true;
}

// Keeps one decimal, so a default that needs more comes back rounded from an accepted dialog.
std::string periodText(double value) {
  char buffer[64];
  formatCNumber(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// False when the dialog was cancelled or a break came after it.
bool runDialog(BandPassSettings& settings) {
  // Works on a copy, so a cancelled dialog leaves the remembered fields as they were. The output
  // names come from the settings each time, not from the previous dialog.
  BandPassDialogFields fields = rememberedFields();
  fields.cycleName = std::string(settings.cycleName.view());
  fields.nonCyclicalName = std::string(settings.nonCyclicalName.view());
  fields.weightsName = std::string(settings.weightsName.view());
  const double rememberedLow = vstring(fields.lowText.c_str()).toDouble();
  const double rememberedHigh = vstring(fields.highText.c_str()).toDouble();
  // The periods are replaced as a pair unless they form a proper band; the initial "0" and "0"
  // fail at once. The negated comparisons also turn away a NaN.
  if (!(rememberedLow >= 2) || !(rememberedHigh > rememberedLow)) {
    fields.lowText = periodText(settings.low);
    fields.highText = periodText(settings.high);
  }
  if (std::atoi(fields.lagText.c_str()) < 1) fields.lagText = std::to_string(settings.lag);
  ui::DialogRequest request;
  request.templateName = "SERIES_BANDPASS_FILTER";
  request.values.setText(kCycleControl, fields.cycleName);
  request.values.setText(kNonCyclicalControl, fields.nonCyclicalName);
  request.values.setText(kWeightsControl, fields.weightsName);
  request.values.setText(kHighControl, fields.highText);
  request.values.setText(kLowControl, fields.lowText);
  request.values.setText(kLagControl, fields.lagText);
  request.values.setNumber(kTypeCombo, fields.typeIndex);
  request.values.setNumber(kDetrendCombo, fields.detrendIndex);
  request.values.setNumber(kI0Radio, fields.i0);
  request.values.setNumber(kI1Radio, fields.i1);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // A break that arrives after the user has confirmed counts as a cancel, and nothing is
  // remembered.
  if (!answer.confirmed() || pumpMessagesAndCheckBreak() != 0) return false;
  const ui::DialogValues& v = answer.values;
  fields.cycleName = v.text(kCycleControl);
  fields.nonCyclicalName = v.text(kNonCyclicalControl);
  fields.weightsName = v.text(kWeightsControl);
  fields.highText = v.text(kHighControl);
  fields.lowText = v.text(kLowControl);
  fields.lagText = v.text(kLagControl);
  fields.typeIndex = v.number(kTypeCombo);
  fields.detrendIndex = v.number(kDetrendCombo);
  fields.i0 = v.number(kI0Radio);
  fields.i1 = v.number(kI1Radio);
  // Type and detrending later index four-entry tables, so both are held within 0 to 3.
  settings.type = std::clamp(fields.typeIndex, 0, 3);
  settings.detrending = std::clamp(fields.detrendIndex, 0, 3);
  settings.integrationOrder = fields.i1 != 0 ? 1 : 0;
  settings.low = vstring(fields.lowText.c_str()).toDouble();
  settings.high = vstring(fields.highText.c_str()).toDouble();
  settings.lag = std::atoi(fields.lagText.c_str());
  auto upper = [](const std::string& text) {
    vstring name(text.c_str());
    name.upperCaseAll();
    return name;
  };
  settings.cycleName = upper(fields.cycleName);
  settings.nonCyclicalName = upper(fields.nonCyclicalName);
  settings.weightsName = upper(fields.weightsName);
  // Remembered before validate runs, so entries it refuses can be offered again for correction.
  rememberedFields() = fields;
  return true;
}

bool validate(BandPassSettings& s, const series& source) {
  // A moving average read from five elements has order 4, so type 1 then needs a lag of at least
  // 4.
  if (s.type == 1 && s.lag < s.q()) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring("MA order cannot exceed fixed lag length."),
                            vstring());
    return false;
  }
  const double l = s.low, h = s.high;
  // Only type 0 accepts an open side; the other types need 2 <= low < high. The comparisons are
  // negated so that a NaN is refused too.
  if (s.type != 0) {
    if (!(h > l) || !(l >= 2)) {
      threadErrorSet(kPeriodsNotUsable);
      return false;
    }
    s.mode = BandPassMode::band;
  } else if (l >= 2 && h > l) {
    s.mode = BandPassMode::band;
  } else if (l >= 2 && h < 0) {
    // With type 0, LOW=6 and HIGH=-1 select the low mode, while LOW=-1 and HIGH=32 select the high
    // mode. Any pair that matches none of the three cases is an error.
    s.mode = BandPassMode::low;
  } else if (l < 0 && h >= 2) {
    s.mode = BandPassMode::high;
  } else {
    threadErrorSet(kPeriodsNotUsable);
    return false;
  }
  if (s.fixedLength() && s.lag <= 0) {
    threadErrorSet(kLagNotPositive);
    return false;
  }
  // The response is computed from one fixed set of weights, so the time-varying types drop it, and
  // their history line carries NOGAIN even if the user did not write it.
  if (!s.fixedLength()) s.gain = false;
  checkFilterOutputName(s.cycleName, typecode::kSeries, &source);
  checkFilterOutputName(s.nonCyclicalName, typecode::kSeries, &source);
  checkFilterOutputName(s.weightsName, typecode::kMatrix, &source);
  // One test covers the three name checks. It relies on no error being pending at entry, which
  // bandPassProcedure makes sure of.
  return !threadErrorPending();
}

// Writes the settings in force, defaults included, as a command line. For a series GDP with the
// struct's defaults and the cycle name CYC, it reads gdp.bpf(type=bk, low=2, high=8, lag=3,
// detrend=n, iorder=0) cyc.
vstring historyLine(const BandPassSettings& s, const series& source) {
  std::string line;
  if (source.hasName()) line = std::string(source.nameTempString().view()) + ".";
  line += "bpf(TYPE=";
  line += kTypeWords[s.type];
  line += ", LOW=";
  line += formatWithDisplayFormat(s.low, "g.12").view();
  line += ", HIGH=";
  line += formatWithDisplayFormat(s.high, "g.12").view();
  line += ", LAG=" + std::to_string(s.lag);
  line += ", DETREND=";
  line += kDetrendLetters[s.detrending];
  line += s.integrationOrder == 1 ? ", IORDER=1" : ", IORDER=0";
  // Only the order of the moving average is recorded, not the vector's name or its elements.
  if (s.q() > 0) line += ", Q=" + std::to_string(s.q());
  if (!s.gain) line += ", NOGAIN";
  if (!s.nonCyclicalName.isEmpty()) line += ", NONCYC=" + std::string(s.nonCyclicalName.view());
  if (!s.weightsName.isEmpty()) line += ", W=" + std::string(s.weightsName.view());
  line += ") ";
  line += s.cycleName.view();
  vstring text(line.c_str());
  text.lowerCaseOutsideQuotes();
  return text;
}

}  // namespace

// Puts the "0" texts back, so the next dialog starts from computed defaults again.
void forgetBandPassDialogForTest() { rememberedFields() = BandPassDialogFields{}; }

// Returns the graph of the result, or null when an error is pending or the dialog was cancelled.
// No output is stored before the graph has been built, so a failure in the options, the sample or
// the filter leaves no partial results on the page.
viewObject* bandPassProcedure(series& source, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (!refusePanelPage()) return nullptr;
  Page* page = currentPage();
  std::unique_ptr<sample> range = currentSampleCopy();
  if (page == nullptr || range == nullptr) return nullptr;

  BandPassSettings settings;
  const int32_t frequency = page->range().frequency();
  const bool scaled = frequency == 11 || frequency == 12 || frequency == 13 || frequency == 17 ||
                      frequency == 18 || frequency == 19;
  if (scaled) {
    // With k = 52 periods a year, the defaults become a band from 78 to 416 periods and a lag of
    // 156. Other frequencies keep 2, 8 and 3.
    const double k = page->range().periodsPerYear();
    settings.low = 1.5 * k;
    settings.high = 8 * k;
    settings.lag = static_cast<int32_t>(3 * k);
  }
  // Caps the default lag at a third of the sample: 6 observations give 2. A lag from the options
  // or the dialog comes later and is not capped, which is why the length is tested again below.
  settings.lag = std::min(settings.lag, range->includedCount() / 3);
  settings.cycleName = freeObjectName("BPFILTER");
  const std::string given = firstToken(arguments.view());
  const int32_t slots = static_cast<int32_t>(std::min(options.size(), kFilterOptionSlots));
  const bool prompt = hasOptionWord(options.data(), slots, "PROMPT"_option);
  // PROMPT asks for the dialog even when a name was given; without it, a name in the arguments
  // suppresses the dialog. Neither counts when no user can be asked.
  const bool dialog =
      ui::canAskUser() &&
      ((given.empty() && interactivePromptAllowed(options.empty() ? nullptr : options.data())) || prompt);
  // Dialog and option words are alternatives: after a dialog the options are not parsed.
  if (dialog) {
    if (!runDialog(settings)) return nullptr;
  } else {
    if (!given.empty()) {
      settings.cycleName = vstring(given.c_str());
      settings.cycleName.upperCaseAll();
    }
    if (!parseOptions(options, settings)) return nullptr;
  }
  if (!validate(settings, source)) return nullptr;

  range->adjustForMatrixNAs(source);
  if (threadErrorPending()) return nullptr;
  // An observation index means the sample may have gaps, and the loops below address observations
  // as first + i.
  if (range->hasObservationIndex()) {
    threadErrorSet(errorcode::kContinuousSampleRequired);
    return nullptr;
  }
  const int32_t n = range->includedCount();
  // Checked after the NA adjustment, which can shorten the sample. For a fixed length with n = 7,
  // n / 2 is 3, so a lag of 3 is refused and 2 passes; order 2 needs at least 5 observations.
  if (n <= 3 || n < 2 * settings.q() + 1 || (settings.fixedLength() && settings.lag >= n / 2)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }

  const int32_t first = range->firstObservation();
  std::vector<double> x(n);
  for (int32_t i = 0; i < n; ++i) x[i] = source.valueAt(first + i);
  // Only the working copy x is detrended; the source series keeps its values.
  detrendForBandPass(x, static_cast<Detrending>(settings.detrending));
  BandPassSpec spec;
  spec.type = static_cast<BandPassType>(settings.type);
  spec.mode = settings.mode;
  spec.high = settings.high;
  spec.low = settings.low;
  spec.lags = settings.lag;
  spec.integrationOrder = settings.integrationOrder;
  spec.ma = settings.ma;
  BandPassOutput out;
  // The weight matrix is requested only when a name for it was given.
  if (!bandPassFilter(x, spec, !settings.weightsName.isEmpty(), out)) {
    threadErrorSet(errorcode::kNearSingular);
    return nullptr;
  }

  std::unique_ptr<BaseMatrix> cycle = series::constructEmpty();
  std::unique_ptr<BaseMatrix> nonCyclical = series::constructEmpty();
  if (cycle == nullptr || nonCyclical == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    // The filter counts from the start of the sample, the series from the start of the page, hence
    // the shift by first. Observations outside the sample keep what constructEmpty gave them.
    cycle->elements()[first + i] = out.cycle[i];
    // Subtracts from the original value, not the detrended one, so any trend removed before
    // filtering ends up in the non-cyclical part. Where the cycle is NA, the remainder is NA too.
    nonCyclical->elements()[first + i] = isNA(out.cycle[i]) ? NA : source.valueAt(first + i) - out.cycle[i];
  }
  std::unique_ptr<BaseMatrix> weights;
  if (!settings.weightsName.isEmpty()) {
    // The filter's matrix is row by row, the matrix object column by column.
    weights = std::make_unique<Matrix>(out.matrixCols, out.matrixRows, true);
    // For 2 rows and 3 columns, the element at row 1, column 0 moves from index 3 to index 1.
    for (int32_t r = 0; r < out.matrixRows; ++r) {
      for (int32_t c = 0; c < out.matrixCols; ++c) {
        weights->elements()[static_cast<size_t>(c) * out.matrixRows + r] =
            out.matrix[static_cast<size_t>(r) * out.matrixCols + c];
      }
    }
  }

  // Borrows the series from their owning pointers, so the graph has to be built before those
  // pointers are handed to storeFilterOutput.
  series* members[] = {&source, static_cast<series*>(nonCyclical.get()), static_cast<series*>(cycle.get())};
  const char* legends[] = {"Non-cyclical", "Cycle"};
  // Stays empty when no gain is wanted or the filter varies over time; the graph is built either
  // way.
  std::vector<double> response;
  if (settings.gain && settings.fixedLength()) {
    response = frequencyResponse(out.weights, settings.lag, settings.mode, settings.high, settings.low, true);
  }
  std::unique_ptr<viewObject> graph =
      buildFilterGraph(members, legends, kTypeTitles[settings.type], response, true);
  if (threadErrorPending()) return nullptr;

  const vstring history = historyLine(settings, source);
  const vstring sampleText = range->describeForOutput(false, vstring(), true);
  storeFilterOutput(settings.cycleName, typecode::kSeries, cycle, history, sampleText);
  storeFilterOutput(settings.nonCyclicalName, typecode::kSeries, nonCyclical, history, sampleText);
  // The pointer is null here when no matrix name was given.
  storeFilterOutput(settings.weightsName, typecode::kMatrix, weights, history, sampleText);
  if (threadErrorPending()) return nullptr;
  return finishWithGraph(std::move(graph));
}

}  // namespace tamrix
