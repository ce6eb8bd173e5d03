#pragma once
// The settings of the goodness-of-fit view of binary equations: how the
// observations are grouped into cells (by predicted risk or by a series,
// by quantiles or by distinct values), read from the view's option words
// or edited in its dialog.

#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

// The texts' lengths in the dialog's record.
inline constexpr int32_t kGofSeriesTextLength = 256;
inline constexpr int32_t kGofNumberTextLength = 8;

struct BinaryGofOptions {
  int32_t byRisk = 1;
  int32_t bySeries = 0;
  std::string seriesText;
  int32_t quantiles = 1;
  int32_t distinctValues = 0;
  int32_t randomizeTies = 1;
  // Each evaluated once (numberReading): the check and the view see one
  // value.
  TextNumber groupsText{numberReading, "10"};
  TextNumber maxCellsText{numberReading, "100"};

  // A number text trimmed and upper-cased; NA, with the error cleared, when
  // it is empty or does not evaluate.
  static double numberReading(const vstring& text);

  // Copies another record field by field.
  void assign(const BinaryGofOptions& other);
  // Applies the option words S=, L=, H, U, V and a number of groups; false
  // with the error pending. `wantsDialog` answers whether the words leave
  // the grouping to the dialog (no S= and no H).
  [[nodiscard]] bool parseOptions(std::span<const vstring> options, bool* wantsDialog = nullptr);
  // False, with the reason in `problem`, for a quantile grouping without a
  // positive number of groups (the groups text then returns to "10") or a
  // series grouping without a series text.
  [[nodiscard]] bool validate(std::string* problem = nullptr);
  // What the dialog starts from: a number of groups or a cell limit that
  // is not a positive integer returns to "10" or "100", and a grouping by
  // risk shows no series.
  void prepareForDialog();
  // The number of groups and the cell limit as integers (NA texts give 10
  // and 100).
  int32_t groups() const;
  int32_t maxCells() const;
};

}  // namespace tamrix
