#pragma once
// The flat record that the pages of the X12 options sheet exchange their
// controls with: filled from the options before the sheet opens and copied
// back after OK, when the regression texts are rebuilt from the calendar
// and outlier choices. Radio groups hold one flag per button; texts are cut
// to their field's capacity (terminator included).

#include <cstdint>
#include <string>

namespace tamrix {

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

}  // namespace tamrix
