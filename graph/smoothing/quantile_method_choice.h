#pragma once
// The choice among the six plotting-position methods of empirical
// quantiles, read from the option "q" and written back as "q=" and its key;
// the confidence-interval and quantile-quantile specifications of graph
// layers and quantile regression embed it.

#include <cstdint>
#include <span>
#include <string>

#include "graph/smoothing/option_text.h"

namespace tamrix {

class QuantileMethodChoice {
 public:
  static constexpr int32_t kMethodCount = 6;
  static constexpr const char* kNames[kMethodCount] = {
      "Rankit (Cleveland)", "Ordinary", "Van der Waerden", "Blom", "Tukey", "Gumbel"};
  static constexpr const char* kKeys[kMethodCount] = {"r", "o", "v", "b", "t", "g"};

  int32_t choice = 0;

  QuantileMethodChoice() = default;
  // Choice 0, then the list's options.
  explicit QuantileMethodChoice(std::span<const vstring> options);
  explicit QuantileMethodChoice(OptionList list) { readOptions(list); }

  // The display name of a method; empty outside 0 to 5.
  static const char* methodName(int32_t index);

  // The value of "q", lower-cased, selects the method of the equal key; an
  // unknown value leaves the choice. Nothing while an error is pending.
  void readOptions(std::span<const vstring> options);
  void readOptions(OptionList list);
  // "q=" and the key, the default included.
  [[nodiscard]] std::string optionText() const;
  // "Quantile method: " and the display name.
  void summarize(SummaryLines& lines) const;
};

}  // namespace tamrix
