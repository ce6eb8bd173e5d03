#pragma once
// The text form of a histogram-family layer: histogram, histogram polygon,
// edge polygon and average shifted histogram, with its anchor, bin-width
// rule, scale, number of shifts and fill.

#include <cstdint>
#include <string>

#include "graph/smoothing/choice_records.h"
#include "graph/smoothing/option_text.h"
#include "runtime/text/number_evaluation.h"

namespace tamrix {

class HistogramSpec {
 public:
  static constexpr int32_t kMaxShifts = 255;
  static constexpr int32_t kUserRule = 5;
  static constexpr const char* kTypeNames[4] = {"Histogram", "Histogram Polygon", "Histogram Edge Polygon",
                                                "Average Shifted Histogram"};
  static constexpr const char* kRuleNames[6] = {"Tamrix Default",     "Normal (Sigma)",    "Normal (IQR)",
                                                "Normal (Silverman)", "Freedman-Diaconis", "User-specified"};
  static constexpr const char* kRuleKeywords[6] = {"tamrix", "sigma", "iqr", "silverman", "freedman", "user"};
  static constexpr const char* kScaleNames[3] = {"Frequency", "Density", "Relative Frequency"};

  explicit HistogramSpec(int32_t type = 0, OptionList list = nullptr);

  void readOptions(OptionList list);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;

  // Evaluated texts: NA unless the anchor mode is 1 (anchor) or the rule is
  // the user's (bin width).
  double anchor() const;
  double binWidth() const;
  int32_t shifts() const;

  int32_t type = 0;
  int32_t scale = 0;
  int32_t axisTitleMode = 1;
  int32_t anchorMode = 1;
  int32_t rule = 0;
  // Each evaluated once for the text as set (the reader's check is the
  // reading).
  TextNumber anchorText{spectext::numberReading, "0"};
  TextNumber binWidthText{spectext::numberReading};
  TextNumber shiftsText{spectext::integerReading, "25"};
  int32_t rightClosed = 0;
  int32_t fill = 1;
  LegendChoice legend;
};

}  // namespace tamrix
