#pragma once
// The settings of the equality tests (between the series of a group, and
// of a series by classification) and of the hypothesis tests on one series:
// read from the command's option words and, when those are missing, invalid
// or ask for it, from a dialog that edits a transfer copy until the copy
// validates. Limit texts are kept as typed and evaluated when used.
//
// Option words are compared exactly (the command layer upper-cases them).
// Validation shows its sentence in the status line and repairs the limit
// texts it rejects, so a second validation of the same record passes unless
// nothing can be repaired (an empty classifier text, no test chosen).

#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class vstring;

// Control ids of the equality-test dialogs.
namespace equalityctl {
inline constexpr int32_t kClassifiers = 1485;
inline constexpr int32_t kMean = 1497;
inline constexpr int32_t kMedian = 1498;
inline constexpr int32_t kVariance = 1499;
inline constexpr int32_t kCommonSample = 1500;
inline constexpr int32_t kKeepNA = 1523;
inline constexpr int32_t kDistinctCheck = 1524;
inline constexpr int32_t kMaxDistinct = 1525;
inline constexpr int32_t kAvgCheck = 1526;
inline constexpr int32_t kMinAverage = 1527;
inline constexpr int32_t kBinCount = 1528;
}  // namespace equalityctl

// Control ids of the hypothesis-test dialog.
namespace hypothesisctl {
inline constexpr int32_t kMean = 1497;
inline constexpr int32_t kMedian = 1498;
inline constexpr int32_t kVariance = 1499;
inline constexpr int32_t kStdDev = 1501;
}  // namespace hypothesisctl

struct EqualityTestOptions {
  int32_t testMeans = 0;
  int32_t testMedians = 0;
  int32_t testVariances = 0;
  std::string classifierText;
  int32_t keepNA = 0;
  int32_t distinctCheck = 0;
  // The limits, each evaluated once (evaluateOptionNumber): the check and
  // the classification see one value.
  TextNumber maxDistinctText{evaluateOptionNumber};
  int32_t avgCheck = 0;
  TextNumber minAverageText{evaluateOptionNumber};
  TextNumber binCountText{evaluateOptionNumber};
  int32_t commonSample = 0;

  // Between series: means by default, "MEAN", "MED"/"MEDIAN", "VAR", "C";
  // the dialog "STAT_BETWEENTEST". False with the error pending (80, or 999
  // after Cancel).
  bool parseBetween(std::span<const vstring> options);
  // By classification: also "V="/"VAL=", "A="/"AVG=", "B="/"BINS=",
  // "K"/"KEEPNA", "D"/"DROPNA", "NOV", "NOA"; the dialog "STAT_ByGroupTest".
  bool parseByClassification(const std::string& classifiers, std::span<const vstring> options);
  [[nodiscard]] bool validate();

  int32_t maxDistinctValues() const;
  double minAverageCount() const;
  int32_t binCount() const;
};

struct HypothesisTestOptions {
  // The hypothesized values, each evaluated once (evaluateOptionNumber):
  // the check, the test and its output line see one value.
  TextNumber meanText{evaluateOptionNumber};
  TextNumber stdDevText{evaluateOptionNumber};
  TextNumber varianceText{evaluateOptionNumber};
  TextNumber medianText{evaluateOptionNumber};

  // "MEAN=", "STD="/"STDDEV=", "VAR="/"VARIANCE=", "MED="/"MEDIAN="; the
  // dialog "STAT_TestStatistics". False with the error pending.
  bool parse(std::span<const vstring> options);
  [[nodiscard]] bool validate();

  double meanValue() const;
  double stdDevValue() const;
  double varianceValue() const;
  double medianValue() const;
  bool hasMean() const;
  bool hasStdDev() const;
  bool hasVariance() const;
  bool hasMedian() const;
  bool hasAnyTest() const { return hasMean() || hasVariance() || hasMedian(); }
};

}  // namespace tamrix
