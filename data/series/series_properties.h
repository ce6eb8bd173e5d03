#pragma once
// The rules of a series' "Properties" sheet that do not depend on its
// window: the transfer record read from the series and applied back (the
// conversion code, the formula choice, the value map). The display page's
// labels, digits and date lists are the table format's
// (output/table/table_options.h).

#include <cstdint>
#include <string>

namespace tamrix {

class series;

namespace serprop {
inline constexpr int32_t kNumericData = 0;
inline constexpr int32_t kFormula = 1;
inline constexpr int32_t kDatabaseLink = 2;
inline constexpr int32_t kPropagateBit = 0x80;
// Format kinds of the display page (combo 3903).
inline constexpr int32_t kFixedCharacters = 0;
inline constexpr int32_t kSignificantDigits = 1;
inline constexpr int32_t kFixedDecimal = 2;
inline constexpr int32_t kScientific = 3;
inline constexpr int32_t kPercentage = 4;
inline constexpr int32_t kFraction = 5;
inline constexpr int32_t kPeriod = 6;
inline constexpr int32_t kDay = 7;
inline constexpr int32_t kDayTime = 8;
inline constexpr int32_t kTime = 9;
}  // namespace serprop

// What the pages read from the series and write back.
struct SeriesPropTransfer {
  int32_t valueChoice = serprop::kNumericData;
  int32_t initialValueChoice = serprop::kNumericData;
  std::string formulaText;
  std::string initialFormulaText;
  int32_t lowToHigh = 0;
  int32_t highToLow = 0;
  bool propagate = false;
  bool valMapChanged = false;
  std::string valMapName;
  std::string textWidth;  // alpha series: the maximum text length
};

// The record as the sheet opens on the series.
SeriesPropTransfer readSeriesProperties(const series& s);
// (low-to-high << 8) | high-to-low, with 0x80 when propagating and the code
// is not 0.
int32_t conversionCodeOf(int32_t lowToHigh, int32_t highToLow, bool propagate);
// Applies the record: the conversion code, the formula (an empty text keeps
// the data; leaving a formula freezes its values), the value map by its
// upper-cased name, and for alpha series the text width (1 to 1000, else
// error 864). False with the error shown when the sheet must open again.
bool applySeriesProperties(series& s, SeriesPropTransfer& transfer);

}  // namespace tamrix
