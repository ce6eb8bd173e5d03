#pragma once
// The base of the cell-based worksheet files of READ and WRITE: the start
// cell, the conversion between file cells and the target's relative cells,
// the size check before a write and the little-endian byte writers.

#include <cstdint>
#include <string_view>

#include "import/legacy/foreign_file.h"

namespace tamrix {

// Error of a start cell that names no cell.
inline constexpr int32_t kInvalidStartCell = 143;

// The row and column (from 0) of a start cell text such as "B2" (case
// ignored); false for a text without leading letters, a row below 1 or a
// row or column past the integer range.
[[nodiscard]] bool parseStartCell(std::string_view text, int32_t& row, int32_t& column);

class sample;

// The value of a WK3 coded 16-bit number.
double decodeWk3Number(uint16_t word);
// The day number of an observation counted from 1/1/1900 as workbooks count
// it (with their 29 February 1900); error 250 for a frequency without days.
int32_t excelSerialDay(const sample& range, int32_t obs, bool lastDay);
// A number read from a cell as the target takes it: NA for NA, NaN,
// infinities and magnitudes above 1e100; 0 for magnitudes below 1e-100.
double tamedCellValue(double value);

class SpreadSheetFile : public ForeignFile {
 public:
  SpreadSheetFile(ForeignFileOptions& options, FileSpecification& file, ForeignTarget& target);

  void readCellAddress(ForeignCell& cell) override;
  virtual void readRawCellAddress(int32_t& row, int32_t& column) = 0;
  virtual double readNumberValue() = 0;
  virtual void writeNumberValue(double value) = 0;

  [[nodiscard]] int32_t startRow() const { return startRow_; }
  [[nodiscard]] int32_t startCol() const { return startCol_; }

 protected:
  void putByte(uint8_t b) { putBytes(&b, 1); }
  void putWord(uint16_t w) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    putBytes(bytes, 2);
  }
  void putText(std::string_view text, bool withZero) {
    putBytes(text.data(), static_cast<int32_t>(text.size()));
    if (withZero) putByte(0);
  }
  // The file row and column of a relative cell; false (nothing to write)
  // when either is negative.
  [[nodiscard]] bool toFileCell(const ForeignCell& cell, int32_t& row, int32_t& column) const;
  // Error 147 when the transfer does not fit the format's last row and column.
  void checkRangeLimits(int32_t maxRow, int32_t maxCol);
  // The observation or matrix-row count of the transfer.
  [[nodiscard]] int32_t lineCount() const;
  // The last row and column a write fills, and the first with the labels
  // and names in front of the start cell.
  void writtenRange(int32_t& firstRow, int32_t& firstCol, int32_t& lastRow, int32_t& lastCol) const;
  // Reads and discards the rest of a record whose length is `length` and of
  // which `used` bytes were read; error `code` when the record is shorter
  // than what was read.
  void skipRest(int32_t length, int32_t used);

  int32_t startRow_ = -1;
  int32_t startCol_ = -1;
};

}  // namespace tamrix
