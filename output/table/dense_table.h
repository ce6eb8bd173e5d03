#pragma once
// The table that owns its cells: one 24-byte slot per column and row, row
// after row (the slot of column c, row r is c + r x columns). Result
// builders create one by size and fill it cell by cell; writing beyond the
// end grows it. ActiveDenseTable is the same table as the user's editable
// table object.

#include <cstdint>
#include <vector>

#include "output/table/table.h"

namespace tamrix {

// The most cells a dense table holds: its slots fit a data block of 32-bit
// size.
inline constexpr int64_t kMaxDenseTableCells = INT32_MAX / CellSlot::kBytes;
// "cells exceeds current limit of": a table of more cells than a table holds,
// with the count in front and the limit behind.
inline constexpr int32_t kTooManyCellsError = 621;

class DenseTable : public Table {
 public:
  DenseTable();
  ~DenseTable() override;

  // Layout kind 1, cells allocated, row heights on; an editable table shows
  // its label bars and grid lines and takes row 0 as its header row.
  void constructSized(int32_t columns, int32_t rows, int32_t defaultColumnWidth, bool editable);

  // The type 57 record (table_records.cpp).
  void write(workIOFile& file, ObjRef& ref) override;

  // Grows the table to include (c, r) first: writing grows, reading never does.
  bool isValidCell(int32_t c, int32_t r, bool report) override;
  cell* cellAt(int32_t c, int32_t r) override;
  cell* textCellAt(int32_t c, int32_t r, int32_t length) override;
  cell* numberCellAt(int32_t c, int32_t r) override;
  void storeCell(int32_t c, int32_t r, const cell& value) override;
  void setFormatWord(int32_t c, int32_t r, uint32_t word) override;
  cell& prototypeOfKind(uint8_t kind) override;
  void storeCellAt(int32_t c, int32_t r, const cell& value) { storeCell(c, r, value); }

  // Size and shape.
  void allocateCells(int32_t columns, int32_t rows);
  // Error 136 for a size below 1; otherwise keeps what overlaps.
  virtual bool resize(int32_t columns, int32_t rows);
  // Adds a columns and b rows at (atC, atR). With rows added the block
  // [from, to) is a range of columns (only their cells move down), with
  // columns added a range of rows; -1 in both is no block.
  // Rows added at the end keep the cells where they are: the slots grow in
  // place, so that writing a table a row past its end at a time takes time
  // in proportion to its cells, not to their square.
  void insertCells(int32_t a, int32_t b, int32_t atC, int32_t atR, int32_t from, int32_t to);
  void deleteCells(int32_t a, int32_t b, int32_t atC, int32_t atR, int32_t from, int32_t to);
  void insertOrDeleteCells(bool rows, bool remove, int32_t position, int32_t count) override;
  // The rows and columns up to the last used (each at least 1): a cell is
  // used when it holds something, has a double rule or colours.
  void usedSize(int32_t& rows, int32_t& columns);
  // Deletes what usedSize drops; true when the table changed.
  bool trimToUsed();
  void moveCell(int32_t fromC, int32_t fromR, int32_t toC, int32_t toR);
  // Clears the cell's borders and the facing ones of its neighbours, then
  // sets the borders of `mask` on both sides of each line.
  void resetCellBorders(int32_t c, int32_t r, uint32_t mask);
  // Copies source cells [fromRow..endRow] x [fromC..endC] to (toRow, toC).
  void copyRange(Table* source, int32_t toRow, int32_t toC, int32_t fromRow, int32_t fromC, int32_t endRow,
                 int32_t endC);
  // The same with cell references such as B2 (corners both included).
  void copyRangeA1(Table* source, const vstring& destination, const vstring& firstCorner,
                   const vstring& secondCorner);

  // Counts for the record writer.
  int32_t countComments() const;
  int32_t countLongTexts() const;
  int32_t countCommentLists() const;
  int32_t slotCapacity() const { return static_cast<int32_t>(slots_.size()); }

  // Direct slot access; null outside the table.
  CellSlot* slotAt(int32_t c, int32_t r);
  const CellSlot* slotAt(int32_t c, int32_t r) const;
  const std::vector<CellSlot>& slots() const { return slots_; }

  // The column and row of a cell reference (A1 is 0, 0); -1 for each part
  // that does not read.
  static void parseCellReference(const vstring& text, int32_t& column, int32_t& row);

 protected:
  // The prototype of the slot's kind loaded with its words.
  cell* loadPrototype(const CellSlot& slot);
  // A slot as a new sheet starts it.
  CellSlot freshSlot() const;
  // Moves slot `from` of this table into `to` as a structural change does:
  // empty cells keep only their format word, colours, kind and comments.
  void carrySlot(CellSlot& from, CellSlot& to) const;
  // Replaces the cells and geometry by rebuilt ones.
  void adoptRebuilt(std::vector<CellSlot>&& slots, Geometry&& geometry);
  // insertCells of b rows at the end, in place; false when the slots are
  // not the table's columns by its rows.
  bool appendRows(int32_t b);
  void applyBorder(int32_t c, int32_t r, uint32_t bit);
  void clearBorder(int32_t c, int32_t r, uint32_t bit);
  void releaseAll();

  std::vector<CellSlot> slots_;
  // The rows below this one are as a rebuild carried them (their empty
  // cells hold the display word below): no slot of theirs was handed out
  // since.
  int32_t plainRows_ = 0;
  uint16_t plainDisplay_ = 0;
  strCell longTextPrototype_{stores_};
  inlineCell shortTextPrototype_{stores_};
};

class ActiveDenseTable : public DenseTable {
 public:
  void construct(int32_t columns, int32_t rows, int32_t defaultColumnWidth, bool editable) {
    constructSized(columns, rows, defaultColumnWidth, editable);
  }
};

}  // namespace tamrix
