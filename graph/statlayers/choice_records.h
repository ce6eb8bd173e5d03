#pragma once
// The two choice records that several specification records embed: how a
// layer names itself in the legend, and which plotting positions a quantile
// computation uses.

#include <cstdint>
#include <string>

#include "graph/statlayers/option_text.h"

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

class QuantileMethodChoice {
 public:
  static constexpr int32_t kCount = 6;
  static constexpr const char* kNames[kCount] = {
      "Rankit (Cleveland)", "Ordinary", "Van der Waerden", "Blom", "Tukey", "Gumbel"};
  static constexpr const char* kKeys[kCount] = {"r", "o", "v", "b", "t", "g"};

  explicit QuantileMethodChoice(OptionList list = nullptr) { readOptions(list); }
  // "q": an unknown key leaves the method.
  void readOptions(OptionList list);
  // "q=" and the key, the default included.
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;

  int32_t choice = 0;
};

}  // namespace tamrix
