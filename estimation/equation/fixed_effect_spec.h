#pragma once
// The effects tables of panel and pool estimates: each maps the values of
// one or more identifier series (the keys) to an estimated fixed or random
// effect, so that effects views, forecasts and representations can put the
// effects on a series. ANVector is one key column, numbers or texts of one
// width. Both are stored with the equation (records 76 and 77).
//
// Text keys compare in the user's collation (platform/text), numbers with
// NA below every number and equal to NA; the sort of the rows and the
// search over them use the same comparison.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/buffer_object.h"

namespace tamrix {

class DenseTable;
class MultiKeySort;
class SampleObservations;
class Vector;
class diskBuffer;
class series;

namespace tscxrecord {
inline constexpr int16_t kEstimates = 73;
inline constexpr int16_t kKeyColumn = 76;
inline constexpr int16_t kEffectsTable = 77;
inline constexpr int32_t kMaxKeys = 8;
}  // namespace tscxrecord

// One key column of an effects table: numbers or texts of one width.
class ANVector : public bufferObject {
 public:
  // rowCount rows of the series' kind: a text column as wide as the
  // series' longest text plus its terminator, or a number column (width 8).
  ANVector(int32_t rowCount, const series& keys);
  // Reads a record 76 whose rows the effects table gives; null with error
  // 51 when the block does not hold them.
  static std::unique_ptr<ANVector> readRecord(diskBuffer& record);
  std::unique_ptr<ANVector> copy() const;
  void write(workIOFile& file, ObjRef& ref) override;

  bool isAlpha() const { return isAlpha_ != 0; }
  int32_t width() const { return width_; }
  int32_t rowCount() const { return rowCount_; }
  // The text is cut to width - 1 characters.
  void setText(int32_t row, std::string_view text);
  void setNumber(int32_t row, double value);
  // The series' value at the observation into the row.
  void setFromSeries(int32_t row, const series& keys, int32_t observation);
  // The series' value at the observation against the row: -1, 0, 1.
  int32_t compareWithSeries(const series& keys, int32_t observation, int32_t row) const;
  // The storage as numbers (number columns) or as cells of width bytes
  // (text columns), for sorting.
  const double* numberView() const;
  const char* textView() const;
  // The row's text up to its terminator.
  std::string_view textAt(int32_t row) const;
  double numberAt(int32_t row) const;

 private:
  ANVector() = default;
  uint8_t* cell(int32_t row) const;

  int16_t isAlpha_ = 0;
  int32_t width_ = 8;
  int32_t rowCount_ = 0;
};

class FixedEffectSpec : public object {
 public:
  // A table of rowCount rows keyed by the series (keyCount of them, 1-8),
  // its effects NA.
  FixedEffectSpec(bool isRandom, std::span<const series* const> keys, int32_t rowCount);
  ~FixedEffectSpec() override;
  // Reads a record 77; null with error 51 for a key count outside 1-8 or a
  // damaged column.
  static std::unique_ptr<FixedEffectSpec> readRecord(diskBuffer& record);
  std::unique_ptr<FixedEffectSpec> copy() const;
  void write(workIOFile& file, ObjRef& ref) override;

  // The key values of the series at the observation, and the effect.
  void setRow(int32_t row, std::span<const series* const> keys, int32_t observation, double value);
  // The effect of the row whose keys equal the series' values at the
  // observation, by binary search (through the sort index when given); NA
  // and false when no row matches.
  bool find(std::span<const series* const> keys, int32_t observation, const MultiKeySort* sortIndex,
            double& value) const;
  // target(j) = b * (effect at j, or a without one) + c * target(j) over
  // the sample (all of the target without one); error 1737 when a key
  // series is not of its column's kind.
  [[nodiscard]] bool applyToSeries(series& target, std::span<const series* const> keys,
                                   SampleObservations* sample, double a, double b, double c) const;
  // The same with the key series found by their stored names in the active
  // page; error 1737 "not found" when one is missing or not a series.
  [[nodiscard]] bool applyByName(series& target, SampleObservations* sample, double a, double b,
                                 double c) const;
  // The effects view: one row per table row, keys and effect.
  std::unique_ptr<DenseTable> effectsTable(bool period) const;
  // The rows ordered by the keys.
  MultiKeySort sortIndex() const;

  bool isRandom() const { return isRandom_ != 0; }
  int32_t keyCount() const { return keyCount_; }
  int32_t rowCount() const { return rowCount_; }
  const std::string& keyName(int32_t k) const { return keyNames_[size_t(k)]; }
  const ANVector& keyColumn(int32_t k) const { return *keys_[size_t(k)]; }
  double effect(int32_t row) const;
  void setEffect(int32_t row, double value);

 private:
  FixedEffectSpec() = default;
  int32_t compareRow(std::span<const series* const> keys, int32_t observation, int32_t row) const;

  std::array<std::unique_ptr<ANVector>, tscxrecord::kMaxKeys> keys_;
  std::array<std::string, tscxrecord::kMaxKeys> keyNames_;
  std::unique_ptr<Vector> effects_;
  int32_t rowCount_ = 0;
  int32_t keyCount_ = 0;
  int16_t isRandom_ = 0;
};

// Registers the readers of records 76 and 77.
void registerEffectsTableRecordReaders();

}  // namespace tamrix
