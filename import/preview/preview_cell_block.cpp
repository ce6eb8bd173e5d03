/*
 * Stores cells back to back as length-prefixed records and finds them again by walking. append()
 * writes at the end of the used bytes, endRow() notes where the next row starts, and cell() steps
 * over records from the row's start or from the cell it returned last. Growing the block can move
 * it, so a pointer from cell() holds only until the next append() or clear().
 */
#include "import/preview/preview_cell_block.h"

#include <algorithm>
#include <cstring>

namespace tamrix {

void PreviewCellBlock::clear() {
  block_.clear();
  block_.shrink_to_fit();
  used_ = 0;
  rowStarts_.clear();
  forgetCache();
}

void PreviewCellBlock::beginRows(size_t rows) {
  clear();
  // One more start than rows, since each row's end is the start of the next.
  rowStarts_.reserve(rows + 1);
  rowStarts_.push_back(0);
}

size_t PreviewCellBlock::append(const char* text, size_t length) {
  if (rowStarts_.empty()) rowStarts_.push_back(0);
  length = std::min(length, kLongestCell);
  // Two length bytes and the NUL come on top of the text.
  const size_t need = used_ + length + 3;
  if (need > block_.size()) {
    size_t capacity = block_.size();
    while (capacity < need) capacity += kGrowth;
    block_.resize(capacity);
  }
  // Low byte first: a length of 300 is stored as 0x2C, 0x01.
  block_[used_] = static_cast<char>(length & 0xFF);
  block_[used_ + 1] = static_cast<char>(length >> 8);
  if (length > 0) std::memcpy(block_.data() + used_ + 2, text, length);
  block_[used_ + 2 + length] = '\0';
  used_ += length + 3;
  return length;
}

void PreviewCellBlock::endRow() {
  if (rowStarts_.empty()) rowStarts_.push_back(0);
  rowStarts_.push_back(static_cast<int32_t>(used_));
}

void PreviewCellBlock::forgetCache() {
  cachedRow_ = -1;
  cachedColumn_ = -1;
  cachedPosition_ = 0;
}

const char* PreviewCellBlock::cell(int32_t row, int32_t column) {
  if (row < 0 || row >= rowCount() || column < 0) return "";
  size_t position = 0;
  int32_t at = 0;
  // The cache helps only the next column of the same row, which then takes one step; other
  // requests walk from the row's start.
  if (row == cachedRow_ && column == cachedColumn_ + 1) {
    position = cachedPosition_;
    at = cachedColumn_;
  } else {
    position = static_cast<size_t>(rowStarts_[static_cast<size_t>(row)]);
  }
  const size_t rowEnd = static_cast<size_t>(rowStarts_[static_cast<size_t>(row) + 1]);
  while (at < column) {
    if (position + 3 > rowEnd) return "";  // a row that ended early
    // Without the casts a byte above 127 could be sign-extended and spoil the length.
    const size_t length =
        static_cast<uint8_t>(block_[position]) | (static_cast<uint8_t>(block_[position + 1]) << 8);
    position += length + 3;
    ++at;
  }
  if (position + 3 > rowEnd) return "";
  cachedRow_ = row;
  cachedColumn_ = column;
  cachedPosition_ = position;
  return block_.data() + position + 2;
}

}  // namespace tamrix
