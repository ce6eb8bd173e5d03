#pragma once
// The record of one EDF goodness-of-fit test: the number of observations
// tested and, for each of the eight statistics, its value, its modified
// value, its upper-tail probability and the bounds of that probability when
// only bounds are known. The distribution analysis creates one per test,
// copies and frees it; the distribution classes fill it.

#include <cstdint>

#include "matrix/views/dbl_matrix.h"

namespace tamrix {

// Rows of the record, one per statistic, in the order the output prints them.
namespace edfrow {
inline constexpr int32_t kKolmogorovPlus = 0;
inline constexpr int32_t kKolmogorovMinus = 1;
inline constexpr int32_t kKolmogorov = 2;
inline constexpr int32_t kLilliefors = 3;
inline constexpr int32_t kKuiper = 4;
inline constexpr int32_t kCramerVonMises = 5;
inline constexpr int32_t kWatson = 6;
inline constexpr int32_t kAndersonDarling = 7;
}  // namespace edfrow

// Columns of the record.
namespace edfcol {
inline constexpr int32_t kStatistic = 0;
inline constexpr int32_t kAdjusted = 1;
inline constexpr int32_t kProbability = 2;
inline constexpr int32_t kUpperBound = 3;
inline constexpr int32_t kLowerBound = 4;
}  // namespace edfcol

struct EdfResult {
  static constexpr int32_t kStatisticCount = 8;
  static constexpr int32_t kColumnCount = 5;

  int32_t observationCount = 0;
  // Per statistic: 1 when its probability is only bounded by the upper and
  // lower bound columns, 0 when the probability column holds it.
  uint8_t boundedFlags[kStatisticCount] = {};
  // 8 x 5, column-major; every cell NA until a test writes it. When the
  // storage cannot be had the matrix is 0 x 0 with error 1 or 2 pending.
  DblMatrix cells;

  EdfResult();
  // A copy would share the cells; copyFrom copies them.
  EdfResult(const EdfResult&) = delete;
  EdfResult& operator=(const EdfResult&) = delete;

  // Count, flags and every cell of another record.
  void copyFrom(const EdfResult& other);
  // The cell, or NA outside the record.
  [[nodiscard]] double cell(int32_t row, int32_t column) const;
  // Writes the cell; nothing outside the record.
  void setCell(int32_t row, int32_t column, double value);
};

// The row's label as the output prints it ("Kolmogorov (D+)" ...); "" for
// a row outside 0 to 7.
const char* edfStatisticLabel(int32_t row);

}  // namespace tamrix
