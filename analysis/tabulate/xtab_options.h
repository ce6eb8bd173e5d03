#pragma once
// The options of one-way tabulation and cross tabulation: which statistics
// each cell shows, the tests, NA as a category, the limits of the
// distinct-value and average-count checks and the bin count, the layout and
// its margins; read from the command's option words.

#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class vstring;

// The options of one-way and cross tabulation.
struct XTabOptions {
  bool count = false;
  bool overallPercent = false;
  bool tablePercent = false;
  bool rowPercent = false;
  bool columnPercent = false;
  bool expected = false;
  bool tableExpected = false;
  bool tests = false;
  bool keepNA = false;
  bool distinctCheck = false;
  // The limits, each evaluated once (evaluateOptionNumber): the check and
  // the classification see one value.
  TextNumber maxDistinctText{evaluateOptionNumber};
  bool averageCheck = false;
  TextNumber minAverageText{evaluateOptionNumber};
  TextNumber binCountText{evaluateOptionNumber};
  bool tableLayout = false;
  bool listLayout = false;
  bool rowMargins = false;
  bool columnMargins = false;
  bool tableMargins = false;
  bool subMargins = false;
  bool sparseLabels = false;
  bool cumulative = false;

  // The words of the 20 slots, compared exactly (the command upper-cases
  // them); "V"/"VAL", "A"/"AVG" and "B"/"BINS" take a value after "=". An
  // error evaluating a "V" or "B" value stays pending, one of an "A" value
  // is cleared.
  void parse(std::span<const vstring> options);
  // The defaults of the one-way table, the words, and what the one-way
  // table makes of them (one "Percent" statistic). False with the error
  // pending: the evaluation error of a "V" or "B" value, or 80 "One-way
  // crosstab options may be invalid." when the limits do not pass.
  [[nodiscard]] bool prepareOneWay(std::span<const vstring> options);
  // The defaults of the cross tabulation and the words; in the list layout
  // the row, column and table percents and table expectations go. False
  // with the error pending, 80 "N-way crosstab options may be invalid."
  // when the limits do not pass.
  [[nodiscard]] bool prepareCross(std::span<const vstring> options);
  // The limits repaired to their defaults when they do not evaluate to
  // usable numbers; false when something was reset or an error is pending.
  [[nodiscard]] bool validate();

  // The statistics shown per cell (0 to 7).
  int32_t statisticCount() const;
  // The texts evaluated; an evaluation error is cleared and gives NA.
  double maxDistinctValues() const;
  double minAverageCount() const;
  double binCount() const;
};

}  // namespace tamrix
