#pragma once
// The table that tables become when they are frozen, copied, loaded from a
// workfile or edited as a spreadsheet: typed entry, rule rows, block moves
// and a used extent. Every stored table is read back as a sheet.

#include <cstdint>
#include <span>

#include "output/table/dense_table.h"

namespace tamrix {

class diskBuffer;
class object;

// Evaluates the expression of a formula entry (the text after "=") to a
// number; false with the evaluator's error pending when it cannot. Start-up
// installs the compiled-expression evaluator; without one a formula entry is
// an internal error.
using CellFormulaEvaluator = bool (*)(const vstring& expression, double& value);
CellFormulaEvaluator installCellFormulaEvaluator(CellFormulaEvaluator evaluator);

class DenseSheet : public DenseTable {
 public:
  DenseSheet();

  // A sheet by size: layout kind 12, sheet flag, its own copy of the
  // system's table font.
  void constructSized(int32_t columns, int32_t rows, int32_t width, bool editable);
  // The freeze: the rows visible in view mode 1 from the first body row on,
  // rule rows as double-rule cells, a double-rule row after the header row
  // of a table that is not a sheet. The caller owns the sheet.
  static DenseSheet* constructFromTable(Table& source);
  // The sheet an object list prints as: one row per object with its name
  // (lower-cased outside quotes when asked), type name and description
  // columns. The caller owns the sheet.
  static DenseSheet* constructForObjectList(std::span<object* const> objects, bool lowerCase);
  // The reading constructors of the record type codes 57 (variant 0) and
  // 29 (variant 1). A damaged record is the workfile format error 51.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);
  // The object's copy: every cell with its format, font, colours and
  // comment, the widths, heights and flags of the columns and rows, and the
  // table's title, fonts, colours and settings; named into the active page
  // when a name is given.
  nobject* copy(const vstring& name) const override;

  bool isSheet() const override { return true; }
  bool hasCommentSupport() const override { return true; }
  bool canMoveRanges() const override { return true; }
  void setTextChars(int32_t c, int32_t r, const char* chars) override { enterText(c, r, vstring(chars)); }
  void showRow(int32_t r) override { setRuleRow(r); }
  void usedExtent(int32_t& rows, int32_t& columns, int32_t mode) override;

  // Typed entry: a number, NA, a formula such as "=1+2", or text kept as typed.
  void enterText(int32_t c, int32_t r, const vstring& text);
  // Grows the sheet to include row r and gives every cell of it a double rule.
  void setRuleRow(int32_t r);
  bool updateUsedExtent() { return true; }
  int32_t spareRows() const { return usedRows_ - geometry_.rows + 21; }
  int32_t spareColumns() const { return usedColumns_ - geometry_.columns + 21; }
  // Moves the block of `columns` x `rows` cells at (a, c) to (b, d).
  void moveBlock(int32_t a, int32_t columns, int32_t b, int32_t c, int32_t rows, int32_t d);
  int32_t editState() const { return editState_; }
  void setEditState(int32_t state) { editState_ = state; }

 private:
  bool readRecord(diskBuffer& buffer);
  bool readOldRecord(diskBuffer& buffer);
  // Step common to both readers: selection, scroll, sheet flag, edit state
  // and the default font.
  void finishRead();

  int32_t editState_ = 1;
  int32_t usedRows_ = 0;
  int32_t usedColumns_ = 0;
};

// Registers the readers of the table records with the record type table,
// and the reader of the group report settings kept in group records.
void registerTableRecordReaders();

}  // namespace tamrix
