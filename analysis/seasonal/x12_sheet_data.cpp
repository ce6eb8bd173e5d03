// The copies between the X12 options and the options sheet's record.

#include "analysis/seasonal/x12_sheet_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "analysis/seasonal/tramo_text.h"
#include "analysis/seasonal/x12_options.h"
#include "runtime/text/text_helpers.h"
#include "sets/samples/sample.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The order is shared with the flag arrays in fillSheetData and takeSheetData, which pair with it
// by index; change all three together.
constexpr const char* kSavedTables[] = {"D10", "D11", "D12", "D13", "D16", "D18"};

bool pageIsQuarterly() {
  const Page* page = currentPage();
  return page != nullptr && page->range().periodsPerYear() == 4;
}

int32_t inRange(int32_t value, int32_t low, int32_t high, int32_t otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

constexpr int32_t kRampEndsFirst = 1118;

// One static slot, handed out by reference so that installX12SheetRunner can write it and
// x12SheetRunner can read it. It is null until a runner is installed.
X12SheetRunner& installedRunner() {
  static X12SheetRunner runner = nullptr;
  return runner;
}

// A date as year * 100 + period: the order of year + period / 100.
int64_t dateKey(int32_t year, int32_t period) { return static_cast<int64_t>(year) * 100 + period; }

int32_t numberAt(std::string_view text, size_t from, size_t count) {
  // An entry shorter than expected gives 0 for the missing field; substr would throw for a start
  // past the end.
  if (from >= text.size()) return 0;
  const std::string digits(text.substr(from, count));
  return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

std::string dateText(int32_t year, int32_t period) {
  char text[32];
  // The period is padded to two digits because readX12OutlierEntry finds the parts of an entry by
  // fixed offsets, which also presume a four-digit year.
  std::snprintf(text, sizeof text, "%d.%02d", year, period);
  return text;
}

}  // namespace

X12OutlierDate newX12OutlierDate(const TramoSampleSpan& span) {
  X12OutlierDate date;
  date.additive = 1;
  // Positions count from 0, so a sample starting in period 3 gives 2. The year positions stay 0,
  // which is the sample's first year. The second date starts equal to the first, so turning the
  // entry into a ramp begins from a valid range.
  date.firstPeriod = date.secondPeriod = span.firstPeriod - 1;
  return date;
}

bool readX12OutlierEntry(std::string_view entry, const TramoSampleSpan& span, X12OutlierDate& date) {
  // The caller's record may still hold another entry; clearing it leaves at most one type flag
  // set.
  date = X12OutlierDate{};
  date.firstPeriod = date.secondPeriod = span.firstPeriod - 1;
  const std::string_view type = entry.substr(0, std::min<size_t>(2, entry.size()));
  bool known = true;
  if (type == "ao") {
    date.additive = 1;
  } else if (type == "ls") {
    date.levelShift = 1;
  } else if (type == "tc") {
    date.temporaryChange = 1;
  } else if (type == "rp") {
    date.ramp = 1;
  } else {
    known = false;
  }
  const size_t n = entry.size();
  const int32_t lastPeriod = n >= 2 ? numberAt(entry, n - 2, 2) : 0;
  if (date.ramp != 0) {
    // In "rp1990.02-1991.01" the years stand at offsets 2 and 10 and the periods at 7 and 15. With
    // a sample from 1985 the positions become year 5, period 1 and year 6, period 0.
    date.firstYear = numberAt(entry, 2, 4) - span.firstYear;
    date.firstPeriod = numberAt(entry, 7, 2) - 1;
    date.secondYear = numberAt(entry, 10, 4) - span.firstYear;
    date.secondPeriod = lastPeriod - 1;
  } else {
    // "ls1995.03" with a sample from 1990 becomes year position 5 and period position 2.
    date.firstYear = numberAt(entry, 2, 4) - span.firstYear;
    date.firstPeriod = lastPeriod - 1;
  }
  if (!known) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring("unknown X12 outlier type"), vstring());
    return false;
  }
  return true;
}

bool checkX12OutlierDate(const X12OutlierDate& date, const TramoSampleSpan& span) {
  // Positions are turned back into calendar dates before comparing: year 5 and period 2 with a
  // sample from 1990 give the key 199503.
  const int64_t first = dateKey(span.firstYear + date.firstYear, date.firstPeriod + 1);
  const int64_t lo = dateKey(span.firstYear, span.firstPeriod);
  const int64_t hi = dateKey(span.lastYear, span.lastPeriod);
  // A level shift needs an observation before it, hence the strict lower bound: in a sample from
  // 1990.01 an "ls" at 1990.01 fails while an "ao" there passes.
  const bool inside = date.levelShift != 0 ? lo < first && first <= hi : lo <= first && first <= hi;
  if (!inside) {
    threadErrorSet(errorcode::kOutlierOutsideSample);
    return false;
  }
  if (date.ramp == 0) return true;
  const int64_t second = dateKey(span.firstYear + date.secondYear, date.secondPeriod + 1);
  // Tested before the sample bounds, so a ramp running backwards gets its own error even if its
  // end also lies before the sample. Equal dates pass.
  if (second < first) {
    threadErrorSet(kRampEndsFirst);
    return false;
  }
  if (second < lo || second > hi) {
    threadErrorSet(errorcode::kOutlierOutsideSample);
    return false;
  }
  return true;
}

std::string x12OutlierEntryText(const X12OutlierDate& date, const TramoSampleSpan& span) {
  // If several flags are set, the first in this order wins. The ramp test below repeats the order,
  // so a second date is added only to an "rp" entry.
  const char* type = date.additive != 0          ? "ao"
                     : date.levelShift != 0      ? "ls"
                     : date.temporaryChange != 0 ? "tc"
                     : date.ramp != 0            ? "rp"
                                                 : nullptr;
  if (type == nullptr) return {};
  std::string text = type + dateText(span.firstYear + date.firstYear, date.firstPeriod + 1);
  if (date.ramp != 0 && date.additive == 0 && date.levelShift == 0 && date.temporaryChange == 0) {
    text += "-" + dateText(span.firstYear + date.secondYear, date.secondPeriod + 1);
  }
  return text;
}

// The previous runner is returned, so a caller can put it back later.
X12SheetRunner installX12SheetRunner(X12SheetRunner runner) { return std::exchange(installedRunner(), runner); }
X12SheetRunner x12SheetRunner() { return installedRunner(); }

// Expects a cleared record: some fields, such as trendAuto, trendManual and stockDayIndex, are
// written only in some cases and otherwise keep what the record held.
void X12Options::fillSheetData(X12SheetData& d, const series* s) {
  d.baseName = leadingText(baseName, X12SheetData::kBaseNameCapacity - 1);
  int32_t* saves[] = {&d.saveD10, &d.saveD11, &d.saveD12, &d.saveD13, &d.saveD16, &d.saveD18};
  for (size_t i = 0; i < 6; ++i) *saves[i] = saveListHas(kSavedTables[i]) ? 1 : 0;
  d.modeAdditive = mode == 1;
  d.modePseudoAdditive = mode == 2;
  d.modeLogAdditive = mode == 3;
  // Any mode outside 1 to 3 counts as multiplicative, so exactly one button of the group is on.
  // The other radio groups below have a similar catch-all.
  d.modeMultiplicative = mode < 1 || mode > 3;
  d.seasonalFilterIndex = seasonalFilter;
  if (trendLength != 0) {
    d.trendManual = 1;
    d.trendLengthText = std::to_string(trendLength);
  } else {
    d.trendAuto = 1;
    // A displayed default only: takeSheetData ignores this text unless trendManual is set.
    d.trendLengthText = runSample != nullptr && runSample->periodsPerYear() == 4 ? "5" : "13";
  }
  d.powerText = leadingText(g12Text(transformPower), X12SheetData::kShortTextCapacity - 1);
  d.transformLogit = transformKind == 0;
  d.transformAuto = transformKind == 1;
  d.transformPower = transformKind == 3;
  d.transformNone = transformKind != 0 && transformKind != 1 && transformKind != 3;
  d.stabilitySlidingSpans = slidingSpans != 0;
  // The two settings can both be on, but the sheet has one radio group, so sliding spans take
  // precedence.
  d.stabilityHistory = slidingSpans == 0 && historyDiagnostics != 0;
  d.stabilityNone = slidingSpans == 0 && historyDiagnostics == 0;
  d.residualChecks = checkBlock;
  d.outlierDetection = outlierBlock;
  d.plotSpectra = plotSpectra;
  d.arimaModelText =
      leadingText(arimaModelText.empty() ? "(0 1 1)(0 1 1)" : arimaModelText, X12SheetData::kModelTextCapacity - 1);
  // The sample text is offered again only on the page where the sheet was last accepted; on
  // another page the field is left as it was.
  if (!modelSampleText.empty() && currentPage() == rememberedPage) {
    d.modelSampleText = leadingText(modelSampleText, X12SheetData::kSampleTextCapacity - 1);
  }
  std::string programFolder = trimmedText(globalSettings().programFolder, BlankSet::kSpaceTabLine);
  // The separator is added again below, so "/opt/x12/" and "/opt/x12" both lead to
  // "/opt/x12/X12A.MDL".
  if (!programFolder.empty() && programFolder.back() == '/') programFolder.pop_back();
  d.modelFileText =
      leadingText(modelFile.empty() ? programFolder + "/X12A.MDL" : modelFile, X12SheetData::kModelTextCapacity - 1);
  d.automaticBest = automaticBest;
  d.automaticOutOfSample = automaticOutOfSample;
  d.arimaGiven = arimaSource == 1;
  d.arimaAutomatic = arimaSource == 2;
  d.arimaNone = arimaSource != 1 && arimaSource != 2;
  d.calendarInX11 = calendarPlacement == 1;
  d.calendarInRegArima = calendarPlacement == 2;
  d.calendarNone = calendarPlacement != 1 && calendarPlacement != 2;
  d.aicTest = aicTestChosen;
  d.tradingDayFlow = tradingDayKind == 1;
  d.tradingDayOneCoef = tradingDayKind == 2;
  d.tradingDayStock = tradingDayKind == 3;
  d.tradingDayNone = tradingDayKind < 1 || tradingDayKind > 3;
  // A position counted from 0, like the windows below; addCalendarRegressors adds 1. Other values
  // leave the record's own index.
  if (stockDay >= 1 && stockDay <= 30) d.stockDayIndex = stockDay;
  d.easterEffect = easterEffect;
  d.laborDayEffect = laborEffect;
  d.thanksgivingEffect = thanksEffect;
  d.statCanEasterEffect = statCanEasterEffect;
  // A setting outside the given range keeps the record's index: an easterWindow of 30 is not
  // clipped to 24.
  d.easterWindowIndex = inRange(easterWindow, 0, 24, d.easterWindowIndex);
  d.laborWindowIndex = inRange(laborWindow, 0, 24, d.laborWindowIndex);
  d.thanksWindowIndex = inRange(thanksWindow, 0, 25, d.thanksWindowIndex);
  d.statCanEasterWindowIndex = inRange(statCanEasterWindow, 0, 23, d.statCanEasterWindowIndex);
  // Outlier dates belong to one series on one page. This empties the options' own lists, not the
  // record, so the dates are gone even if the sheet is not accepted.
  if (s != rememberedSeries || currentPage() != rememberedPage) {
    x11OutlierDates.clear();
    regressionOutlierDates.clear();
  }
  // Has to come after the flags are filled, since it overrides them. Stock trading days turn into
  // "none" so that the group still has a button on.
  if (pageIsQuarterly()) {
    d.laborDayEffect = 0;
    d.thanksgivingEffect = 0;
    if (d.tradingDayStock != 0) {
      d.tradingDayStock = 0;
      d.tradingDayNone = 1;
    }
  }
}

// Rebuilds the save list and both regression texts from empty, so accepting the sheet repeatedly
// does not pile up words. The order of the steps fixes the order within regressionText: constant,
// seasonal, calendar terms, then outlier dates, as in "const td easter[8] ao1995.03 ".
void X12Options::takeSheetData(const X12SheetData& d, series* s) {
  saveList.clear();
  x11RegressionText.clear();
  regressionText.clear();
  baseName = asciiUpperCopy(d.baseName);
  const int32_t saves[] = {d.saveD10, d.saveD11, d.saveD12, d.saveD13, d.saveD16, d.saveD18};
  for (size_t i = 0; i < 6; ++i) {
    // Each word is written with a space before it, giving for example " D10 D11".
    if (saves[i] != 0 && !saveListHas(kSavedTables[i])) saveList += std::string(" ") + kSavedTables[i];
  }
  // No flag set gives 0, which fillSheetData shows as multiplicative.
  mode = d.modeAdditive != 0 ? 1 : d.modePseudoAdditive != 0 ? 2 : d.modeLogAdditive != 0 ? 3 : 0;
  seasonalFilter = d.seasonalFilterIndex;
  if (d.trendManual != 0) {
    trendLength = evaluateInteger(vstring(asciiUpperCopy(d.trendLengthText).c_str()));
    // A length that cannot be evaluated means automatic, not a failed sheet. The error must be
    // cleared, as it would otherwise stay pending for the thread and be taken for a failure by
    // later checks.
    if (threadErrorPending()) {
      threadErrorClear();
      trendLength = 0;
    }
  } else {
    trendLength = 0;
  }
  slidingSpans = d.stabilitySlidingSpans != 0;
  historyDiagnostics = d.stabilityHistory != 0;
  checkBlock = d.residualChecks != 0;
  outlierBlock = d.outlierDetection != 0;
  plotSpectra = d.plotSpectra;
  if (d.regressionConstant != 0) regressionText += "const ";
  if (d.regressionSeasonal != 0) regressionText += "seasonal ";
  if (d.arimaGiven != 0) {
    arimaModelText = d.arimaModelText;
    arimaSource = 1;
    automaticModelMode = 2;
  } else if (d.arimaAutomatic != 0) {
    // Only the chosen branch's settings are copied, so a typed arimaModelText survives a switch to
    // automatic selection and back.
    modelFile = d.modelFileText;
    automaticModelMode = 1;
    arimaSource = 2;
    automaticBest = d.automaticBest;
    automaticOutOfSample = d.automaticOutOfSample;
  } else {
    arimaSource = 0;
    automaticModelMode = 2;
  }
  modelSampleText = d.modelSampleText;
  if (d.transformLogit != 0) {
    transformKind = 0;
  } else if (d.transformAuto != 0) {
    transformKind = 1;
  } else if (d.transformPower != 0) {
    transformKind = 3;
    transformPower = evaluateNumber(vstring(asciiUpperCopy(d.powerText).c_str()));
    if (threadErrorPending()) threadErrorClear();
  } else {
    transformKind = 2;
  }
  easterEffect = d.easterEffect;
  laborEffect = d.laborDayEffect;
  thanksEffect = d.thanksgivingEffect;
  statCanEasterEffect = d.statCanEasterEffect;
  // Stored as list positions; the numbers written to the specification text are derived in
  // addCalendarRegressors.
  easterWindow = d.easterWindowIndex;
  laborWindow = d.laborWindowIndex;
  thanksWindow = d.thanksWindowIndex;
  statCanEasterWindow = d.statCanEasterWindowIndex;
  tradingDayKind = d.tradingDayFlow != 0 ? 1 : d.tradingDayOneCoef != 0 ? 2 : d.tradingDayStock != 0 ? 3 : 0;
  stockDay = d.stockDayIndex;
  calendarPlacement = d.calendarInX11 != 0 ? 1 : d.calendarInRegArima != 0 ? 2 : 0;
  aicTestChosen = d.aicTest;
  if (aicTestChosen != 0) aicX11 = aicRegression = 1;
  // Reads the placement, kinds and windows just assigned, so it cannot move above them.
  addCalendarRegressors();
  addOutlierDates();
  // fillSheetData compares these two with the series and page it is given to decide whether the
  // outlier dates still apply.
  rememberedSeries = s;
  rememberedPage = activePage();
}

void X12Options::addCalendarRegressors() {
  // With a placement other than 1 or 2 no calendar term is written, whatever effects are chosen.
  // Terms are appended with a trailing space, so the caller must have emptied the texts to avoid
  // repeats.
  std::string* target = calendarPlacement == 1   ? &x11RegressionText
                        : calendarPlacement == 2 ? &regressionText
                                                 : nullptr;
  if (target == nullptr) return;
  if (tradingDayKind == 1) *target += "td ";
  if (tradingDayKind == 2) *target += "td1coef ";
  // Position 0 is day 1 and position 30 is day 31.
  if (tradingDayKind == 3) *target += "tdstock[" + std::to_string(stockDay + 1) + "] ";
  // The default window position 7 is written as easter[8].
  if (easterEffect != 0) *target += "easter[" + std::to_string(easterWindow + 1) + "] ";
  if (laborEffect != 0) *target += "labor[" + std::to_string(laborWindow + 1) + "] ";
  // This list starts at -8 instead of 1: the default position 16 gives thank[8], position 0 gives
  // thank[-8] and position 25 gives thank[17].
  if (thanksEffect != 0) *target += "thank[" + std::to_string(thanksWindow - 8) + "] ";
  if (statCanEasterEffect != 0) *target += "sceaster[" + std::to_string(statCanEasterWindow + 1) + "] ";
}

void X12Options::addOutlierDates() {
  // Outlier dates go to the text of their own list, independent of calendarPlacement.
  for (const std::string& date : x11OutlierDates) x11RegressionText += date + " ";
  for (const std::string& date : regressionOutlierDates) regressionText += date + " ";
}

}  // namespace tamrix
