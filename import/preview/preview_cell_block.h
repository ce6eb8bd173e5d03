#pragma once
// The cells of a preview in one heap block, addressed by row starts, so
// that drawing a row allocates nothing. Each cell is a 16-bit length
// (little-endian), that many characters and a NUL; row r's cells run from
// its start to the start of row r + 1. The block grows by 4000 bytes at a
// time. Reading a row's cells left to right is linear through the cache of
// the last cell returned.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamrix {

class PreviewCellBlock {
 public:
  // The longest cell: its length must fit the length field, or it would
  // wrap and break the walk over the block.
  static constexpr size_t kLongestCell = 65535;
  static constexpr size_t kGrowth = 4000;

  // Frees the block; no rows.
  void clear();
  // Starts a fresh block with room for the row starts of `rows` rows.
  void beginRows(size_t rows);
  // Appends a cell to the row being filled; returns the length stored (cut
  // at kLongestCell).
  size_t append(const char* text, size_t length);
  // Ends the row being filled.
  void endRow();
  int32_t rowCount() const { return rowStarts_.empty() ? 0 : static_cast<int32_t>(rowStarts_.size()) - 1; }
  // The cell's text; empty past the row's last cell or the last row.
  const char* cell(int32_t row, int32_t column);
  size_t capacity() const { return block_.size(); }
  void forgetCache();

 private:
  std::vector<char> block_;  // size() is the capacity; used_ bytes hold cells
  size_t used_ = 0;
  std::vector<int32_t> rowStarts_;
  int32_t cachedRow_ = -1;
  int32_t cachedColumn_ = -1;
  size_t cachedPosition_ = 0;
};

}  // namespace tamrix
