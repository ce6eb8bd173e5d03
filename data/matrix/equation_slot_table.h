#pragma once
// The per-slot derivative equations of a sparse Jacobian in compressed-row
// form: one row per equation, one slot per structural nonzero of the row.
// Each slot holds a compiled derivative equation or none, with a flag byte:
// bit 7 (kSlotOwned) says that the table owns the equation and deletes it
// when the slot is overwritten, cleared or the table destroyed; bits 0 to 6
// belong to the sparse-Jacobian code and are stored unchanged. The
// sparse-Jacobian code builds the structure (row starts, column indexes,
// values) and evaluates it; this table only keeps the equations.
//
// Invariant: the filled count equals the number of slots holding an
// equation; an empty slot has no equation and flag byte 0. A table belongs
// to the thread that runs the solver.

#include <cstdint>
#include <memory>
#include <vector>

namespace tamrix {

class CompiledExpression;

inline constexpr uint8_t kSlotOwned = 0x80;

class EquationSlotTable {
 public:
  // rows + 1 ascending row starts (row r covers slots start[r] ..
  // start[r + 1] - 1) and one column index per slot; both arrays may be
  // shared with other tables. The slot count is the last row start. A row
  // start array that is empty, does not start at 0 or descends gives a
  // table of no rows and no slots.
  EquationSlotTable(std::shared_ptr<const std::vector<int32_t>> rowStarts,
                    std::shared_ptr<const std::vector<int32_t>> columnIndexes, int32_t columnCount);
  ~EquationSlotTable();
  EquationSlotTable(const EquationSlotTable&) = delete;
  EquationSlotTable& operator=(const EquationSlotTable&) = delete;

  int32_t rowCount() const { return rowCount_; }
  int32_t columnCount() const { return columnCount_; }
  int32_t slotCount() const { return slotCount_; }
  int32_t filledCount() const { return filledCount_; }
  const std::shared_ptr<const std::vector<int32_t>>& rowStarts() const { return rowStarts_; }
  const std::shared_ptr<const std::vector<int32_t>>& columnIndexes() const { return columnIndexes_; }
  // One value per slot, this table's own.
  std::vector<double>& values() { return values_; }

  CompiledExpression* equationAt(int32_t slot) const;
  uint8_t flagsAt(int32_t slot) const;

  // Stores the equation and flag byte in the slot. An equation already there
  // is deleted when its flag byte has bit 7; the filled count stays the same
  // when one is replaced and rises by one otherwise. A null equation empties
  // the slot as clearSlot does. A slot outside the table is error 500 and
  // changes nothing (an equation given with bit 7 is then deleted, since the
  // table was to own it).
  void setSlot(const int32_t& slot, CompiledExpression* equation, uint8_t flags);
  // Empties the slot: its equation is deleted when the flag byte has bit 7,
  // the pointer and flag byte become null and 0, the filled count drops by
  // one. An empty slot is left as it is.
  void clearSlot(const int32_t& slot);
  // Binds the equations of rows first..last (both inclusive; nothing when
  // first > last) to the current data of the page, rows ascending and slots
  // ascending within a row. Rows outside the table are skipped.
  void bindRows(int32_t first, int32_t last);
  // Sets the evaluation mode of the equations of the row from the low byte
  // of mode: checked evaluation when it is not 0.
  void setRowEvaluationMode(int32_t row, int32_t mode);
  // True at the first slot of the row without an equation; false when every
  // slot has one, for a row without slots and for a row outside the table.
  bool rowHasEmptySlot(int32_t row) const;

 private:
  bool validSlot(int32_t slot) const { return slot >= 0 && slot < slotCount_; }
  bool validRow(int32_t row) const { return row >= 0 && row < rowCount_; }
  int32_t rowStart(int32_t row) const { return (*rowStarts_)[static_cast<size_t>(row)]; }
  void releaseSlot(int32_t slot);

  std::shared_ptr<const std::vector<int32_t>> rowStarts_;
  std::vector<CompiledExpression*> equations_;
  std::vector<uint8_t> flags_;
  int32_t filledCount_ = 0;
  int32_t rowCount_ = 0;
  int32_t columnCount_ = 0;
  int32_t slotCount_ = 0;
  std::shared_ptr<const std::vector<int32_t>> columnIndexes_;
  std::vector<double> values_;
};

// Whether the stopping state of the solvers' nonlinear search is one in
// which it converged: 7, 8 or 9.
inline bool isConvergedSearchStatus(int32_t status) { return status >= 7 && status <= 9; }

}  // namespace tamrix
