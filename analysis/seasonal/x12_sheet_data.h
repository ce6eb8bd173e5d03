#pragma once
// The flat record that the pages of the X12 options sheet exchange their
// controls with: filled from the options before the sheet opens and copied
// back after OK, when the regression texts are rebuilt from the calendar
// and outlier choices. Radio groups hold one flag per button; texts are cut
// to their field's capacity (terminator included).

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/seasonal/tramo_sheet.h"

namespace tamrix {

class X12Options;

struct X12SheetData {
  static constexpr size_t kBaseNameCapacity = 20;
  static constexpr size_t kShortTextCapacity = 16;
  static constexpr size_t kModelTextCapacity = 256;
  static constexpr size_t kSampleTextCapacity = 128;

  std::string baseName;
  int32_t modeMultiplicative = 0, modeAdditive = 0, modePseudoAdditive = 0, modeLogAdditive = 0;
  int32_t saveD10 = 0, saveD11 = 0, saveD12 = 0, saveD13 = 0, saveD16 = 0, saveD18 = 0;
  int32_t trendAuto = 0, trendManual = 0;
  std::string trendLengthText;
  int32_t stabilityNone = 0, stabilitySlidingSpans = 0, stabilityHistory = 0;
  int32_t residualChecks = 0;
  int32_t outlierDetection = 0;
  int32_t plotSpectra = 0;
  std::string arimaModelText;
  std::string modelSampleText;
  int32_t regressionConstant = 0;
  int32_t regressionSeasonal = 0;
  std::string modelFileText;
  int32_t arimaNone = 0, arimaGiven = 0, arimaAutomatic = 0;
  int32_t automaticOutOfSample = 0;
  int32_t automaticBest = 0;
  int32_t transformNone = 0, transformLogit = 0, transformAuto = 0, transformPower = 0;
  std::string powerText;
  int32_t calendarNone = 0, calendarInX11 = 0, calendarInRegArima = 0;
  int32_t aicTest = 0;
  int32_t tradingDayNone = 0, tradingDayFlow = 0, tradingDayOneCoef = 0, tradingDayStock = 0;
  int32_t easterEffect = 0, laborDayEffect = 0, thanksgivingEffect = 0, statCanEasterEffect = 0;
  int32_t seasonalFilterIndex = 0;
  int32_t stockDayIndex = 0;
  int32_t easterWindowIndex = 0, laborWindowIndex = 0, thanksWindowIndex = 0, statCanEasterWindowIndex = 0;

  void clear() { *this = X12SheetData{}; }
};

// One entry of the sheet's outlier lists as the date dialog edits it: the
// type as four flags and the dates as positions in the dialog's year lists
// (from the sample's first year) and period lists (from period 1).
struct X12OutlierDate {
  int32_t additive = 0, levelShift = 0, temporaryChange = 0, ramp = 0;
  int32_t firstYear = 0, secondYear = 0, firstPeriod = 0, secondPeriod = 0;
};

// What Add starts from: an additive outlier at the sample's first period.
X12OutlierDate newX12OutlierDate(const TramoSampleSpan& span);
// An entry such as "ls1995.03" or "rp1990.02-1991.01" read back into the
// dialog's positions. An entry of no known type is error 500; its dates are
// still read as one date.
bool readX12OutlierEntry(std::string_view entry, const TramoSampleSpan& span, X12OutlierDate& date);
// The dialog's check after OK: a date outside the sample is error 1117 (a
// level shift may not stand at the first observation), a ramp that ends
// before it starts error 1118.
bool checkX12OutlierDate(const X12OutlierDate& date, const TramoSampleSpan& span);
// The entry's text; empty for a record without a type.
std::string x12OutlierEntryText(const X12OutlierDate& date, const TramoSampleSpan& span);

// Shows the "X12 Options" sheet over the record and the options' outlier
// lists; true on OK. The window library installs it.
using X12SheetRunner = bool (*)(const ui::NativeWindow* owner, X12SheetData& data, X12Options& options,
                                const TramoSampleSpan& span);
X12SheetRunner installX12SheetRunner(X12SheetRunner runner);
X12SheetRunner x12SheetRunner();

}  // namespace tamrix
