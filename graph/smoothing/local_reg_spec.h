#pragma once
// The text form of a nearest-neighbour (local regression) fit: span,
// degree, exact or subsampled evaluation, weighting, symmetric neighbours
// and robustness iterations.

#include <cstdint>
#include <string>

#include "graph/smoothing/choice_records.h"
#include "graph/smoothing/option_text.h"
#include "runtime/text/number_evaluation.h"

namespace tamrix {

class LocalRegSpec {
 public:
  explicit LocalRegSpec(OptionList list = nullptr);
  void readOptions(OptionList list);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;

  double span() const;
  int32_t degree() const;
  // 0 unless subsampling (evaluation points) or robustness (iterations) is on.
  int32_t evaluationPoints() const;
  int32_t robustIterations() const;

  TextNumber spanText{spectext::numberReading};  // evaluated once for the text as set
  TextNumber degreeText{spectext::integerReading, "1"};
  int32_t subsampling = 1;
  TextNumber pointsText{spectext::integerReading, "100"};  // evaluated once for the text as set
  int32_t bracketed = 0;
  int32_t symmetric = 0;
  int32_t localWeighting = 1;
  int32_t robust = 0;
  TextNumber iterationsText{spectext::integerReading, "4"};
  std::string resultName;
  LegendChoice legend;
};

}  // namespace tamrix
