#pragma once
// The choice records that the specification records of layers embed: how a
// layer names itself in the legend here, and which plotting positions a
// quantile computation uses (quantile_method_choice.h).

#include <cstdint>
#include <string>

#include "graph/smoothing/option_text.h"
#include "graph/smoothing/quantile_method_choice.h"

namespace tamrix {

class LegendChoice {
 public:
  static constexpr int32_t kCount = 5;
  static constexpr const char* kNames[kCount] = {"Default", "None", "Short", "Detailed", "Short multiple"};
  static constexpr const char* kKeywords[kCount] = {"default", "none", "short", "detail", "shortmult"};
  static constexpr const char* kAbbreviations[kCount] = {"def", "n", "s", "det", "sm"};

  explicit LegendChoice(OptionList list = nullptr) { readOptions(list); }
  // "leg", or "lgnd" when that is empty; only the first four keywords and
  // abbreviations are recognised.
  void readOptions(OptionList list);
  // Empty for the default, else "lgnd=" and the keyword.
  std::string optionText() const;

  int32_t choice = 0;
};

}  // namespace tamrix
