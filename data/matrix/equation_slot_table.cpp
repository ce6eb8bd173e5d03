/*
 * Keeps one optional equation for each structural nonzero of a compressed-row matrix, with its
 * flag byte and value in parallel arrays indexed by slot. Changes to a slot pass through setSlot
 * or clearSlot, and both rely on releaseSlot to delete an owned equation and correct the filled
 * count. The row operations turn a row number into a slot range through the row starts that the
 * constructor has checked.
 */
#include "data/matrix/equation_slot_table.h"

#include <utility>

#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {
// Equal neighbours pass, since they are rows without slots: starts 0, 2, 2, 5 describe three rows
// of 2, 0 and 3 slots.
bool wellFormed(const std::vector<int32_t>* starts) {
  if (starts == nullptr || starts->empty() || starts->front() != 0) return false;
  for (size_t r = 1; r < starts->size(); ++r) {
    if ((*starts)[r] < (*starts)[r - 1]) return false;
  }
  return true;
}

}  // namespace

EquationSlotTable::EquationSlotTable(std::shared_ptr<const std::vector<int32_t>> rowStarts,
                                     std::shared_ptr<const std::vector<int32_t>> columnIndexes,
                                     int32_t columnCount)
    : rowStarts_(std::move(rowStarts)), columnCount_(columnCount), columnIndexes_(std::move(columnIndexes)) {
  if (!wellFormed(rowStarts_.get())) {
    // A single 0 needs no special case below: the size less one gives 0 rows and the last start
    // gives 0 slots.
    rowStarts_ = std::make_shared<const std::vector<int32_t>>(1, 0);
  }
  rowCount_ = static_cast<int32_t>(rowStarts_->size()) - 1;
  slotCount_ = rowStarts_->back();
  equations_.assign(static_cast<size_t>(slotCount_), nullptr);
  flags_.assign(static_cast<size_t>(slotCount_), 0);
  values_.assign(static_cast<size_t>(slotCount_), 0.0);
}

EquationSlotTable::~EquationSlotTable() {
  for (int32_t s = 0; s < slotCount_; ++s) releaseSlot(s);
}

CompiledExpression* EquationSlotTable::equationAt(int32_t slot) const {
  return validSlot(slot) ? equations_[static_cast<size_t>(slot)] : nullptr;
}

uint8_t EquationSlotTable::flagsAt(int32_t slot) const {
  return validSlot(slot) ? flags_[static_cast<size_t>(slot)] : 0;
}

// Expects a slot already checked by the caller. An empty slot returns early, so clearing twice
// takes one off the filled count just once.
void EquationSlotTable::releaseSlot(int32_t slot) {
  CompiledExpression*& e = equations_[static_cast<size_t>(slot)];
  if (e == nullptr) return;
  if ((flags_[static_cast<size_t>(slot)] & kSlotOwned) != 0) delete e;
  e = nullptr;
  flags_[static_cast<size_t>(slot)] = 0;
  --filledCount_;
}

void EquationSlotTable::setSlot(const int32_t& slot, CompiledExpression* equation, uint8_t flags) {
  if (equation == nullptr) {
    clearSlot(slot);
    return;
  }
  if (!validSlot(slot)) {
    if ((flags & kSlotOwned) != 0) delete equation;
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // Storing the equation already in the slot must not delete it.
  if (equations_[static_cast<size_t>(slot)] != equation) releaseSlot(slot);
  // A replaced equation was counted off by releaseSlot and is counted on again here, so a count of
  // 3 falls to 2 and returns to 3. When the same equation is stored again the slot is not null and
  // the count is left alone.
  if (equations_[static_cast<size_t>(slot)] == nullptr) ++filledCount_;
  equations_[static_cast<size_t>(slot)] = equation;
  // This also runs for an equation already in the slot, so storing it again with another flag byte
  // changes whether the table owns it.
  flags_[static_cast<size_t>(slot)] = flags;
}

void EquationSlotTable::clearSlot(const int32_t& slot) {
  if (!validSlot(slot)) return;
  releaseSlot(slot);
}

void EquationSlotTable::bindRows(int32_t first, int32_t last) {
  for (int32_t r = first; r <= last; ++r) {
    if (!validRow(r)) continue;
    for (int32_t s = rowStart(r); s < rowStart(r + 1); ++s) {
      if (CompiledExpression* e = equations_[static_cast<size_t>(s)]; e != nullptr) e->bindData(false);
    }
  }
}

void EquationSlotTable::setRowEvaluationMode(int32_t row, int32_t mode) {
  if (!validRow(row)) return;
  // The higher bits are ignored: 0x100 gives unchecked evaluation, 0x101 checked.
  const bool checked = (mode & 0xFF) != 0;
  for (int32_t s = rowStart(row); s < rowStart(row + 1); ++s) {
    if (CompiledExpression* e = equations_[static_cast<size_t>(s)]; e != nullptr) e->setEvaluationMode(checked);
  }
}

bool EquationSlotTable::rowHasEmptySlot(int32_t row) const {
  if (!validRow(row)) return false;
  for (int32_t s = rowStart(row); s < rowStart(row + 1); ++s) {
    if (equations_[static_cast<size_t>(s)] == nullptr) return true;
  }
  return false;
}

}  // namespace tamrix
