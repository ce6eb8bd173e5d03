/*
 * Stores and reads the cells of one EDF test through bounds-checked access, with NA standing for a
 * cell that was not written or does not exist.
 */
#include "stats/fitting/edf_result.h"

#include "runtime/missing_value.h"

namespace tamrix {

EdfResult::EdfResult() {
  cells.allocate(kStatisticCount, kColumnCount);
  cells.fill(NA);
}

void EdfResult::copyFrom(const EdfResult& other) {
  if (&other == this) return;
  observationCount = other.observationCount;
  for (int32_t r = 0; r < kStatisticCount; ++r) boundedFlags[r] = other.boundedFlags[r];
  for (int32_t r = 0; r < kStatisticCount; ++r) {
    // Going through cell() and setCell() covers a record without storage: as the source it gives
    // NA, as the target it drops the values.
    for (int32_t c = 0; c < kColumnCount; ++c) setCell(r, c, other.cell(r, c));
  }
}

double EdfResult::cell(int32_t row, int32_t column) const {
  if (row < 0 || row >= cells.rows || column < 0 || column >= cells.cols) return NA;
  return cells.at(row, column);
}

void EdfResult::setCell(int32_t row, int32_t column, double value) {
  if (row < 0 || row >= cells.rows || column < 0 || column >= cells.cols) return;
  cells.at(row, column) = value;
}

const char* edfStatisticLabel(int32_t row) {
  // The labels must keep the row order of edfrow.
  static const char* const kLabels[EdfResult::kStatisticCount] = {
      "Kolmogorov (D+)", "Kolmogorov (D-)",       "Kolmogorov (D)", "Lilliefors (D)",
      "Kuiper (V)",      "Cramer-von Mises (W2)", "Watson (U2)",    "Anderson-Darling (A2)"};
  if (row < 0 || row >= EdfResult::kStatisticCount) return "";
  return kLabels[row];
}

}  // namespace tamrix
