/*
 * Keeps the cells as one row-major array of slots, with long texts and comments held in the
 * table's stores and reached by handle. Readers get a slot loaded into a shared cell object;
 * writers change that object and pass it to storeCell. Most changes of size build a new array and
 * geometry, carry or release the old slots and end in adoptRebuilt, while rows added at the end
 * can grow in place. A line between two cells is a border bit on both, so code that shifts cells
 * has to mend both sides.
 */
#include "output/table/dense_table.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// A size typed by the user that no table holds is refused before any cell
// is made, and a program goes on past it as past any error.
void refuseCellCount(int64_t cells) {
  threadErrorSetWithTexts(kTooManyCellsError, vstring(std::to_string(cells).c_str()),
                          vstring(std::to_string(kMaxDenseTableCells).c_str()));
}

// A long text counts as empty when its handle leads to no text. Numbers, charts and other kinds
// are not empty, even a number that is NA.
bool slotIsEmpty(const CellSlot& slot, const CellStores& stores) {
  switch (slot.kind) {
    case cellkind::kEmpty: return true;
    case cellkind::kShortText: return slot.inlineText().empty();
    case cellkind::kLongText: return stores.text(slot.textHandle()) == nullptr;
    default: return false;
  }
}

// An array of n + 6 entries: `old` (its first `kept` entries) with `count`
// entries of `fill` inserted at `at` (count < 0 removes -count entries
// there), padded by repeating the last entry.
std::vector<int16_t> reshaped(const std::vector<int16_t>& old, int32_t kept, int32_t at, int32_t count,
                              int16_t fill, int32_t n) {
  // Widths 50, 60, 70 with kept 3, at 1, count 2, fill 100 and n 5 become 50, 100, 100, 60, 70 and
  // then six more entries of 70. The old padding is cut off first, so it cannot slip in among the
  // real entries, and a short array is filled up to kept.
  std::vector<int16_t> out(old.begin(),
                           old.begin() + std::min<size_t>(old.size(), static_cast<size_t>(kept)));
  out.resize(static_cast<size_t>(kept), fill);
  at = std::clamp(at, 0, kept);
  if (count > 0) {
    out.insert(out.begin() + at, static_cast<size_t>(count), fill);
  } else if (count < 0) {
    // count is negative here, so at - count is the end of the removed stretch, held to the kept
    // entries.
    out.erase(out.begin() + at, out.begin() + std::min(kept, at - count));
  }
  const int16_t last = out.empty() ? fill : out.back();
  out.resize(static_cast<size_t>(n) + 6, last);
  return out;
}

}  // namespace

DenseTable::DenseTable() {
  longTextPrototype_.reset(systemDisplayWord());
  shortTextPrototype_.reset(systemDisplayWord());
}

DenseTable::~DenseTable() { releaseAll(); }

void DenseTable::releaseAll() {
  // Texts and comments belong to the stores, not to the slots, so they are released before the
  // handles are lost with the array.
  for (CellSlot& slot : slots_) stores_.releaseSlot(slot, true);
  slots_.clear();
  plainRows_ = 0;
}

void DenseTable::constructSized(int32_t columns, int32_t rows, int32_t defaultColumnWidth, bool editable) {
  // The editable settings are applied below rather than by the base, which is passed false.
  Table::constructSized(columns, rows, defaultColumnWidth, false);
  layoutKind_ = tablelayout::kDense;
  // A refused size leaves slots_ empty. slotAt then returns null for every cell, because it checks
  // the array's length as well as the geometry.
  allocateCells(columns, rows);
  if (editable) {
    settings_.rowLabelBar = 1;
    settings_.columnLabelBar = 1;
    settings_.gridLines = 1;
    settings_.headerRow = 0;
  }
  setRowHeightMode(2, true);
  longTextPrototype_.setFormatWord(cellformat::kCentre);
  shortTextPrototype_.setFormatWord(cellformat::kCentre);
}

CellSlot DenseTable::freshSlot() const {
  CellSlot slot;
  slot.display = systemDisplayWord();
  return slot;
}

void DenseTable::allocateCells(int32_t columns, int32_t rows) {
  // The old cells go first, so a refused or zero size leaves the table without slots instead of
  // with the former ones.
  releaseAll();
  if (columns <= 0 || rows <= 0) return;
  // Multiplied in 64 bits: 100000 by 100000 cells would overflow an int32 and could slip under the
  // limit.
  if (int64_t{columns} * rows > kMaxDenseTableCells) {
    refuseCellCount(int64_t{columns} * rows);
    return;
  }
  slots_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), freshSlot());
}

// Reading through this overload lowers the mark as well. That costs appendRows some rows to carry
// again but does not change its result. The pointer holds until the array is rebuilt or grown,
// which isValidCell can cause.
CellSlot* DenseTable::slotAt(int32_t c, int32_t r) {
  CellSlot* slot = const_cast<CellSlot*>(std::as_const(*this).slotAt(c, r));
  // The slot may change through the pointer: its row is no longer known plain.
  if (slot != nullptr) plainRows_ = std::min(plainRows_, r);
  return slot;
}

const CellSlot* DenseTable::slotAt(int32_t c, int32_t r) const {
  if (c < 0 || r < 0 || c >= geometry_.columns || r >= geometry_.rows) return nullptr;
  // Row after row: with 4 columns, cell (2, 3) is slot 2 + 3 * 4 = 14. Adding rows at the end
  // therefore moves no index, while a change in the number of columns moves those from row 1 on.
  const size_t i = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(geometry_.columns);
  return i < slots_.size() ? &slots_[i] : nullptr;
}

// There is one object per kind for the whole table, so loading a second cell of a kind overwrites
// the first.
cell& DenseTable::prototypeOfKind(uint8_t kind) {
  switch (kind) {
    case cellkind::kLongText: return longTextPrototype_;
    case cellkind::kNumber: return numberPrototype_;
    case cellkind::kChart: return chartPrototype_;
    default: return shortTextPrototype_;
  }
}

cell* DenseTable::loadPrototype(const CellSlot& slot) {
  // An empty slot, or one of a kind without a prototype, is shown as an empty text cell. This
  // works on a copy, so the slot itself stays as it is.
  if (slot.kind == cellkind::kEmpty || (slot.kind != cellkind::kLongText && slot.kind != cellkind::kNumber &&
                                        slot.kind != cellkind::kChart && slot.kind != cellkind::kShortText)) {
    CellSlot empty = slot;
    empty.kind = cellkind::kEmpty;
    empty.clearPayload();
    // The slot's own format word is dropped apart from its borders: it becomes centred, or one of
    // the two rule words. The double rule is tested last and wins when both bits are set.
    uint32_t word = cellformat::kCentre;
    if ((slot.format & cellformat::kSingleRule) != 0) word = 20;
    if ((slot.format & cellformat::kDoubleRule) != 0) word = 12;
    empty.format = word | (slot.format & cellformat::kBorders);
    shortTextPrototype_.load(empty);
    return &shortTextPrototype_;
  }
  cell& prototype = prototypeOfKind(slot.kind);
  prototype.load(slot);
  return &prototype;
}

cell* DenseTable::cellAt(int32_t c, int32_t r) {
  const CellSlot* slot = slotAt(c, r);
  // What comes back is a loaded copy. Changes to it reach the table through storeCell.
  return slot == nullptr ? nullptr : loadPrototype(*slot);
}

cell* DenseTable::textCellAt(int32_t c, int32_t r, int32_t length) {
  CellSlot* slot = slotAt(c, r);
  if (slot == nullptr) return nullptr;
  if (slot->kind == cellkind::kLongText) {
    // The slot forgets the old string now, so that nothing refers to it
    // whether or not the caller stores.
    stores_.releaseText(slot->textHandle());
    slot->clearPayload();
    slot->kind = cellkind::kEmpty;
  }
  // The new text cell keeps the slot's format, colours and comments and loses its contents.
  // Nothing but the release of a long text has reached the slot yet; the rest waits for storeCell.
  CellSlot words = *slot;
  words.clearPayload();
  words.kind = length > kInlineTextMax ? cellkind::kLongText : cellkind::kShortText;
  cell& prototype = prototypeOfKind(words.kind);
  prototype.load(words);
  return &prototype;
}

cell* DenseTable::numberCellAt(int32_t c, int32_t r) {
  CellSlot* slot = slotAt(c, r);
  if (slot == nullptr) return nullptr;
  // A cell that is a number or chart already keeps its value, so a caller can change its format
  // and leave the number alone.
  if (slot->kind == cellkind::kNumber || slot->kind == cellkind::kChart) return loadPrototype(*slot);
  if (slot->kind == cellkind::kLongText) {
    stores_.releaseText(slot->textHandle());
    slot->clearPayload();
    slot->kind = cellkind::kEmpty;
  }
  CellSlot words = *slot;
  words.clearPayload();
  words.kind = cellkind::kNumber;
  // The missing value stands until the caller sets a number, so storing the cell unchanged gives
  // NA and not a stray value.
  words.setNumber(NA);
  numberPrototype_.load(words);
  return &numberPrototype_;
}

void DenseTable::storeCell(int32_t c, int32_t r, const cell& value) {
  CellSlot* slot = slotAt(c, r);
  if (slot == nullptr) return;
  // Handles have meaning in their own stores alone, so a cell that belongs to another table is
  // copied by content, not by its words.
  if (&value.stores() != &stores_) {
    // A cell of another table brings its own texts and comments.
    stores_.releaseSlot(*slot, true);
    value.copyToSlot(*slot, stores_);
    touch();
    return;
  }
  const CellSlot& words = value.slot();
  // The common case stores a prototype loaded from this same slot, with the same text handle.
  // Comparing the handles keeps that text; releasing it regardless would leave the slot referring
  // to a freed one. The comments follow the same rule.
  if (slot->kind == cellkind::kLongText &&
      (words.kind != cellkind::kLongText || words.textHandle() != slot->textHandle())) {
    stores_.releaseText(slot->textHandle());
  }
  if (slot->comments != 0 && slot->comments != words.comments) stores_.releaseComments(slot->comments);
  *slot = words;
  if (slot->kind == cellkind::kTextRef) {
    // The text prototype is never stored as itself.
    slot->kind = cellkind::kEmpty;
    value.copyToSlot(*slot, stores_);
    slot->comments = words.comments;
  }
  touch();
}

void DenseTable::setFormatWord(int32_t c, int32_t r, uint32_t word) {
  if (!isValidCell(c, r, false)) return;
  cell* target = cellAt(c, r);
  if (target == nullptr) return;
  // An empty slot loses its format word on loading, as loadPrototype puts a centred or rule word
  // in its place. As short text with nothing in it, the cell keeps the word given here.
  if (target->kind() == cellkind::kEmpty && target->takesContent())
    target->slot().kind = cellkind::kShortText;
  target->setFormatWord(word);
  storeCell(c, r, *target);
}

void DenseTable::insertOrDeleteCells(bool rows, bool remove, int32_t position, int32_t count) {
  const int32_t columnCount = rows ? 0 : count;
  const int32_t rowCount = rows ? count : 0;
  const int32_t atC = rows ? 0 : position;
  const int32_t atR = rows ? position : 0;
  if (remove) {
    // The pair -1, -1 means no block, so whole rows or columns are inserted or deleted.
    deleteCells(columnCount, rowCount, atC, atR, -1, -1);
  } else {
    insertCells(columnCount, rowCount, atC, atR, -1, -1);
  }
  touch();
}

// More than a test: a non-negative index beyond the edge enlarges the table to include it. In a
// table of 3 columns and 4 rows, asking for (5, 4) adds 3 columns and 1 row. This can replace the
// slot array, so slot pointers have to be fetched after the call.
bool DenseTable::isValidCell(int32_t c, int32_t r, bool report) {
  if (c >= 0 && r >= 0 && (c >= geometry_.columns || r >= geometry_.rows)) {
    // The new extent in 64 bits: a cell at INT32_MAX has one more row than an int32 holds.
    const int64_t columns = std::max<int64_t>(geometry_.columns, int64_t{c} + 1);
    const int64_t rows = std::max<int64_t>(geometry_.rows, int64_t{r} + 1);
    // A table that large could not be held: the cell is no valid index.
    if (columns * rows > kMaxDenseTableCells) return Table::isValidCell(c, r, report);
    insertCells(static_cast<int32_t>(columns - geometry_.columns), static_cast<int32_t>(rows - geometry_.rows),
                geometry_.columns, geometry_.rows, -1, -1);
  }
  // Asked after the growth, so a growth that insertCells declined, for instance because an error
  // was pending, is still judged by the real size.
  return Table::isValidCell(c, r, report);
}

void DenseTable::carrySlot(CellSlot& from, CellSlot& to) const {
  if (slotIsEmpty(from, stores_)) {
    // An empty cell carries only its format word, colours, kind and comments.
    CellSlot carried = freshSlot();
    carried.format = from.format;
    carried.colourPair = from.colourPair;
    // A long text without a text behind it must not keep its kind, since the carried slot drops
    // the handle.
    carried.kind = from.kind == cellkind::kLongText ? cellkind::kEmpty : from.kind;
    carried.comments = from.comments;
    to = carried;
  } else {
    to = from;
  }
  // Ownership of text and comments has passed to the new slot. Clearing the old one keeps the same
  // handles from being released twice.
  from = CellSlot{};
}

void DenseTable::adoptRebuilt(std::vector<CellSlot>&& slots, Geometry&& geometry) {
  // The old array is dropped without releasing its slots, so the caller must have carried or
  // released every one of them before this. The geometry is replaced in the same call because
  // slotAt indexes by it.
  slots_ = std::move(slots);
  plainRows_ = 0;
  geometry_ = std::move(geometry);
  geometry_.displayedColumns = std::max(geometry_.displayedColumns, geometry_.columns);
  pendingUpdate_ = 1;
  relayout();
  recountEntryUses(slots_);
}

void DenseTable::applyBorder(int32_t c, int32_t r, uint32_t bit) {
  // Cells outside the table are ignored, so callers pass the neighbours of edge cells without
  // testing them.
  if (CellSlot* slot = slotAt(c, r); slot != nullptr) slot->format |= bit;
}

void DenseTable::clearBorder(int32_t c, int32_t r, uint32_t bit) {
  if (CellSlot* slot = slotAt(c, r); slot != nullptr) slot->format &= ~bit;
}

void DenseTable::insertCells(int32_t a, int32_t b, int32_t atC, int32_t atR, int32_t from, int32_t to) {
  if (threadErrorPending()) return;
  a = std::max(a, 0);
  b = std::max(b, 0);
  if (a == 0 && b == 0) return;
  // A block limits the shift: inserted columns move just the rows from `from` up to but not
  // including `to`, and inserted rows just such columns. With 3 columns, one inserted at 1 for
  // block 0 to 1 shifts row 0 and leaves row 1 in place, in a table now 4 wide. Inserting in both
  // directions at once ignores the block.
  const bool blocked = !(a > 0 && b > 0) && !(from == -1 && to == -1);
  const int32_t C = geometry_.columns;
  const int32_t R = geometry_.rows;
  atC = std::clamp(atC, 0, C);
  atR = std::clamp(atR, 0, R);
  if ((int64_t{C} + a) * (int64_t{R} + b) > kMaxDenseTableCells) {
    refuseCellCount((int64_t{C} + a) * (int64_t{R} + b));
    return;
  }
  // Whole rows at the end need no shifting and can grow in place. When appendRows declines it has
  // changed nothing, and the rebuild below does the work.
  if (a == 0 && atR == R && !blocked && appendRows(b)) return;
  const int32_t newC = C + a;
  const int32_t newR = R + b;
  const auto inBlock = [&](int32_t v) { return !blocked || (v >= from && v < to); };
  const auto newColumn = [&](int32_t c, int32_t r) { return a > 0 && c >= atC && inBlock(r) ? c + a : c; };
  const auto newRow = [&](int32_t c, int32_t r) {
    // The row block is tested against the new column. That equals the old one whenever a block is
    // in force, since a is then 0 if b is not.
    const int32_t nc = newColumn(c, r);
    return b > 0 && r >= atR && inBlock(nc) ? r + b : r;
  };

  Geometry g;
  g.columns = newC;
  g.rows = newR;
  g.displayedColumns = std::max(geometry_.displayedColumns, newC);
  // With a block no column moves as a whole, so the widths stay in place and the added columns get
  // theirs at the end. The heights follow the same rule.
  g.widths = reshaped(geometry_.widths, C, blocked ? C : atC, a, 100, newC);
  if (rowHeightsOn_) g.heights = reshaped(geometry_.heights, R, blocked ? R : atR, b, 10, newR);
  g.flags.assign(static_cast<size_t>(newR), 0);
  for (int32_t r = 0; r < R; ++r) {
    // A row's flags go where the cell of its last column goes, as a block may shift part of a row.
    // Without columns there is no such cell, and the row is shifted directly.
    const int32_t target = C == 0 ? (r >= atR && !blocked ? r + b : r) : newRow(C - 1, r);
    g.flags[static_cast<size_t>(target)] = geometry_.flags[static_cast<size_t>(r)];
  }

  std::vector<CellSlot> slots(static_cast<size_t>(newC) * static_cast<size_t>(newR), freshSlot());
  const auto at = [&](int32_t c, int32_t r) -> CellSlot& {
    return slots[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(newC)];
  };
  for (int32_t r = 0; r < R; ++r) {
    for (int32_t c = 0; c < C; ++c) carrySlot(*slotAt(c, r), at(newColumn(c, r), newRow(c, r)));
  }

  // The line above inserted rows stays above them.
  if (b > 0 && atR < R) {
    for (int32_t c = 0; c < C; ++c) {
      const int32_t nc = newColumn(c, atR);
      const int32_t nr = newRow(c, atR);
      // A cell that the block left in place has no inserted cell above it, so its line stays.
      if (nr == atR) continue;
      CellSlot& moved = at(nc, nr);
      if ((moved.format & cellformat::kTopBorder) == 0) continue;
      // Two rows inserted at 3 move a top line from the cell now at row 5 to row 3. A cell with
      // both top and bottom lines keeps its own, and the first inserted cell gets both too.
      at(nc, atR).format |= cellformat::kTopBorder;
      if ((moved.format & cellformat::kBottomBorder) != 0) {
        at(nc, atR).format |= cellformat::kBottomBorder;
      } else {
        moved.format &= ~cellformat::kTopBorder;
      }
    }
  }
  // The line before inserted columns moves with the shifted cells.
  if (a > 0 && atC < C) {
    for (int32_t r = 0; r < R; ++r) {
      const int32_t nc = newColumn(atC, r);
      const int32_t nr = newRow(atC, r);
      if (nc == atC) continue;
      const CellSlot& moved = at(nc, nr);
      if ((moved.format & cellformat::kLeftBorder) == 0) continue;
      // With two columns inserted at 3, the old column 3 is now 5 and column 4 takes the facing
      // right border. Column 2 then loses its right border, unless the moved cell also had a right
      // border; in that case column 4 gets a left border as well.
      at(atC + a - 1, nr).format |= cellformat::kRightBorder;
      if ((moved.format & cellformat::kRightBorder) != 0) {
        at(atC + a - 1, nr).format |= cellformat::kLeftBorder;
      } else if (atC > 0) {
        at(atC - 1, nr).format &= ~cellformat::kRightBorder;
      }
    }
  }
  adoptRebuilt(std::move(slots), std::move(g));
  // Every cell was carried or is new.
  plainRows_ = newR;
  plainDisplay_ = systemDisplayWord();
}

// Grows the table downwards without a second array, leaving the cells as a rebuild would. For a
// table filled row by row, the mark spares carrying the earlier rows at each growth.
bool DenseTable::appendRows(int32_t b) {
  const int32_t C = geometry_.columns;
  const int32_t R = geometry_.rows;
  // Tested before anything is changed, so that insertCells can still rebuild after a false. It
  // also turns away a table whose slots do not match its geometry.
  if (C <= 0 || slots_.size() != static_cast<size_t>(C) * static_cast<size_t>(R)) return false;
  // The rows the last rebuild carried and nothing changed since are as
  // carrying leaves them, while the empty slot's display word is the same.
  const int32_t plain = plainDisplay_ == systemDisplayWord() ? std::clamp(plainRows_, 0, R) : 0;
  for (auto slot = slots_.begin() + static_cast<ptrdiff_t>(plain) * C; slot != slots_.end(); ++slot) {
    // Carrying clears its source, so the result needs a slot of its own before it can be put back
    // in the same place.
    CellSlot carried;
    carrySlot(*slot, carried);
    *slot = carried;
  }
  slots_.resize(static_cast<size_t>(C) * static_cast<size_t>(R + b), freshSlot());
  // The geometry as the rebuild reshapes it: the widths padded as they are,
  // new rows of height 10 and no flags.
  std::vector<int16_t>& widths = geometry_.widths;
  // Cuts off the six padding entries, or fills up a short array, before the padding is made anew
  // from the last real width.
  widths.resize(static_cast<size_t>(C), 100);
  const int16_t lastWidth = widths.back();
  widths.resize(static_cast<size_t>(C) + 6, lastWidth);
  if (rowHeightsOn_) {
    // Cutting to R first turns the old padding back into new rows of height 10; otherwise the
    // padding would become their heights.
    geometry_.heights.resize(static_cast<size_t>(R), 10);
    geometry_.heights.resize(static_cast<size_t>(R + b) + 6, 10);
  } else {
    geometry_.heights.clear();
  }
  geometry_.flags.resize(static_cast<size_t>(R), 0);
  geometry_.flags.resize(static_cast<size_t>(R + b), 0);
  geometry_.rows = R + b;
  geometry_.displayedColumns = std::max(geometry_.displayedColumns, C);
  pendingUpdate_ = 1;
  relayout();
  // A carried empty cell loses its font: the counts of a table with fonts or
  // colours are taken again, as the rebuild takes them.
  if (fonts_ != nullptr || colours_ != nullptr || pairs_ != nullptr) recountEntryUses(slots_);
  plainRows_ = R + b;
  plainDisplay_ = systemDisplayWord();
  return true;
}

void DenseTable::deleteCells(int32_t a, int32_t b, int32_t atC, int32_t atR, int32_t from, int32_t to) {
  if (threadErrorPending()) return;
  a = std::max(a, 0);
  b = std::max(b, 0);
  // With a block the table keeps its size: the later cells of the block close the gap and fresh
  // cells remain at its end. In 5 columns, deleting 2 at 1 for row 0 moves its cells 3 and 4 to 1
  // and 2 and leaves 3 and 4 new.
  const bool blocked = !(a > 0 && b > 0) && !(from == -1 && to == -1);
  const int32_t C = geometry_.columns;
  const int32_t R = geometry_.rows;
  atC = std::clamp(atC, 0, C);
  atR = std::clamp(atR, 0, R);
  // The deletion ends at the table's edge: 4 columns deleted at 3 in a table of 5 become 2. With
  // nothing left to delete, the function returns before it rebuilds.
  a = std::min(a, C - atC);
  b = std::min(b, R - atR);
  if (a < 1) a = 0;
  if (b < 1) b = 0;
  if (a == 0 && b == 0) return;
  const int32_t newC = blocked ? C : C - a;
  const int32_t newR = blocked ? R : R - b;
  const auto inBlock = [&](int32_t v) { return !blocked || (v >= from && v < to); };

  Geometry g;
  g.columns = newC;
  g.rows = newR;
  g.displayedColumns = std::max(geometry_.displayedColumns - a, newC);
  g.widths = blocked ? reshaped(geometry_.widths, C, C, 0, 100, newC)
                     : reshaped(geometry_.widths, C, atC, -a, 100, newC);
  if (rowHeightsOn_) {
    g.heights = blocked ? reshaped(geometry_.heights, R, R, 0, 10, newR)
                        : reshaped(geometry_.heights, R, atR, -b, 10, newR);
  }
  g.flags.assign(static_cast<size_t>(newR), 0);

  std::vector<CellSlot> slots(static_cast<size_t>(newC) * static_cast<size_t>(newR), freshSlot());
  const auto at = [&](int32_t c, int32_t r) -> CellSlot& {
    return slots[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(newC)];
  };
  // Where an old cell goes; false when it is deleted.
  const auto place = [&](int32_t c, int32_t r, int32_t& nc, int32_t& nr) {
    nc = c;
    nr = r;
    if (a > 0 && inBlock(r)) {
      // With 2 columns deleted at 1, columns 1 and 2 report false and column 3 goes to 1. Columns
      // and rows are both tested against the old position.
      if (c >= atC && c < atC + a) return false;
      if (c >= atC + a) nc = c - a;
    }
    if (b > 0 && inBlock(c)) {
      if (r >= atR && r < atR + b) return false;
      if (r >= atR + b) nr = r - b;
    }
    return true;
  };
  for (int32_t r = 0; r < R; ++r) {
    for (int32_t c = 0; c < C; ++c) {
      CellSlot& old = *slotAt(c, r);
      int32_t nc = 0;
      int32_t nr = 0;
      if (place(c, r, nc, nr)) {
        carrySlot(old, at(nc, nr));
      } else {
        // A deleted cell's text and comments have no new owner, so they are released here.
        stores_.releaseSlot(old, true);
      }
    }
    // Row flags follow the cells of the last column.
    int32_t nc = 0;
    int32_t nr = 0;
    const int32_t last = C - 1;
    // If the last column's cell is deleted, the row's flags go with it, and a new row that
    // receives none keeps 0. Without columns the row number alone decides.
    const bool kept = last < 0 ? (r < atR || r >= atR + b) : place(last, r, nc, nr);
    if (last < 0) nr = r >= atR + b ? r - b : r;
    if (kept && nr < newR) g.flags[static_cast<size_t>(nr)] = geometry_.flags[static_cast<size_t>(r)];
  }
  if (newR > 2 && (g.flags[2] & rowflag::kLongText) != 0)
    g.displayedColumns = std::max(g.displayedColumns, 5);
  adoptRebuilt(std::move(slots), std::move(g));

  // A line along the seam is kept on both of its sides.
  if (b > 0 && atR < newR) {
    // After the shift two cells meet that were not neighbours before, and one may have a line the
    // other lacks. The seam passes its top lines up, then bottom lines are passed down through the
    // whole table. At row 0 the upper neighbour does not exist and applyBorder does nothing.
    for (int32_t c = 0; c < newC; ++c) {
      if ((slotAt(c, atR)->format & cellformat::kTopBorder) != 0)
        applyBorder(c, atR - 1, cellformat::kBottomBorder);
    }
    for (int32_t r = 1; r < newR; ++r) {
      for (int32_t c = 0; c < newC; ++c) {
        if ((slotAt(c, r - 1)->format & cellformat::kBottomBorder) != 0)
          applyBorder(c, r, cellformat::kTopBorder);
      }
    }
  }
  if (a > 0 && atC < newC) {
    for (int32_t r = 0; r < newR; ++r) {
      if ((slotAt(atC, r)->format & cellformat::kLeftBorder) != 0)
        applyBorder(atC - 1, r, cellformat::kRightBorder);
      for (int32_t c = 1; c < newC; ++c) {
        if ((slotAt(c - 1, r)->format & cellformat::kRightBorder) != 0)
          applyBorder(c, r, cellformat::kLeftBorder);
      }
    }
  }
}

// Keeps the top left corner, unlike an insertion or deletion at a position: cells outside the new
// size are released, and new ones appear at the right and bottom. A refused size leaves the table
// untouched.
bool DenseTable::resize(int32_t columns, int32_t rows) {
  if (columns < 1 || rows < 1) {
    threadErrorSet(tableerror::kNonPositiveDimension);
    return false;
  }
  if (int64_t{columns} * rows > kMaxDenseTableCells) {
    refuseCellCount(int64_t{columns} * rows);
    return false;
  }
  const int32_t C = geometry_.columns;
  const int32_t R = geometry_.rows;
  Geometry g;
  g.columns = columns;
  g.rows = rows;
  g.displayedColumns = std::max(geometry_.displayedColumns, columns);
  g.widths.assign(static_cast<size_t>(columns) + 6, 100);
  // The padding is left at 100 here instead of repeating the last width. Columns that existed
  // before keep theirs, up to the smaller count.
  for (int32_t c = 0; c < std::min(C, columns); ++c)
    g.widths[static_cast<size_t>(c)] = geometry_.widths[static_cast<size_t>(c)];
  if (rowHeightsOn_) {
    g.heights.assign(static_cast<size_t>(rows) + 6, 10);
    for (int32_t r = 0; r < std::min(R, rows); ++r)
      g.heights[static_cast<size_t>(r)] = geometry_.heights[static_cast<size_t>(r)];
  }
  g.flags.assign(static_cast<size_t>(rows), 0);
  for (int32_t r = 0; r < std::min(R, rows); ++r)
    g.flags[static_cast<size_t>(r)] = geometry_.flags[static_cast<size_t>(r)];
  std::vector<CellSlot> slots(static_cast<size_t>(columns) * static_cast<size_t>(rows), freshSlot());
  for (int32_t r = 0; r < R; ++r) {
    for (int32_t c = 0; c < C; ++c) {
      CellSlot& old = *slotAt(c, r);
      if (c < columns && r < rows) {
        carrySlot(old, slots[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(columns)]);
      } else {
        stores_.releaseSlot(old, true);
      }
    }
  }
  adoptRebuilt(std::move(slots), std::move(g));
  touch();
  return true;
}

void DenseTable::usedSize(int32_t& rows, int32_t& columns) {
  const auto used = [&](int32_t c, int32_t r) {
    const CellSlot& slot = *slotAt(c, r);
    // A colour pair or double rule counts as use even without contents. The test comes before
    // loading, because the loaded cell's emptiness does not tell of the colour.
    if (slot.colourPair != 0 || (slot.format & cellformat::kDoubleRule) != 0) return true;
    const cell* loaded = loadPrototype(slot);
    return !loaded->isEmpty();
  };
  // Columns are settled first over all rows, then rows within those columns. With its only content
  // in cell (2, 3) a table gives 3 columns and 4 rows, and a blank one gives 1 and 1, so trimming
  // does not ask for a table of no size.
  int32_t lastC = geometry_.columns;
  for (; lastC > 1; --lastC) {
    bool any = false;
    for (int32_t r = 0; r < geometry_.rows && !any; ++r) any = used(lastC - 1, r);
    if (any) break;
  }
  int32_t lastR = geometry_.rows;
  for (; lastR > 1; --lastR) {
    bool any = false;
    for (int32_t c = 0; c < lastC && !any; ++c) any = used(c, lastR - 1);
    if (any) break;
  }
  columns = std::max(lastC, 1);
  rows = std::max(lastR, 1);
}

bool DenseTable::trimToUsed() {
  int32_t rows = 0;
  int32_t columns = 0;
  usedSize(rows, columns);
  if (rows >= geometry_.rows && columns >= geometry_.columns) return false;
  // The deletion starts at the used size and runs to the edge. From 10 columns and 20 rows with 3
  // and 4 used, it takes 7 columns at 3 and 16 rows at 4.
  deleteCells(geometry_.columns - columns, geometry_.rows - rows, columns, rows, -1, -1);
  return true;
}

void DenseTable::resetCellBorders(int32_t c, int32_t r, uint32_t mask) {
  CellSlot* slot = slotAt(c, r);
  if (slot == nullptr) return;
  // The four lines are cleared on both of their sides before those in the mask are set, also on
  // both sides. For cell (2, 1), a mask with the right border alone leaves that bit here and the
  // left border on (3, 1). A mask of 0 removes the lines around the cell.
  slot->format &= ~cellformat::kBorders;
  clearBorder(c - 1, r, cellformat::kRightBorder);
  clearBorder(c + 1, r, cellformat::kLeftBorder);
  clearBorder(c, r - 1, cellformat::kBottomBorder);
  clearBorder(c, r + 1, cellformat::kTopBorder);
  if ((mask & cellformat::kRightBorder) != 0) {
    slot->format |= cellformat::kRightBorder;
    applyBorder(c + 1, r, cellformat::kLeftBorder);
  }
  if ((mask & cellformat::kLeftBorder) != 0) {
    slot->format |= cellformat::kLeftBorder;
    applyBorder(c - 1, r, cellformat::kRightBorder);
  }
  if ((mask & cellformat::kTopBorder) != 0) {
    slot->format |= cellformat::kTopBorder;
    applyBorder(c, r - 1, cellformat::kBottomBorder);
  }
  if ((mask & cellformat::kBottomBorder) != 0) {
    slot->format |= cellformat::kBottomBorder;
    applyBorder(c, r + 1, cellformat::kTopBorder);
  }
}

void DenseTable::moveCell(int32_t fromC, int32_t fromR, int32_t toC, int32_t toR) {
  // This may enlarge the table and replace the slot array, so both slots are fetched afterwards.
  // It also ensures one row and one column beyond the cells involved.
  if (!isValidCell(std::max(fromC, toC) + 1, std::max(fromR, toR) + 1, false)) return;
  CellSlot* source = slotAt(fromC, fromR);
  CellSlot* target = slotAt(toC, toR);
  if (source == nullptr || target == nullptr || source == target) return;
  stores_.releaseSlot(*target, true);
  *target = *source;
  // The target now holds the source's handles, so the source is released with false, unlike the
  // target above, whose old contents are given up.
  stores_.releaseSlot(*source, false);
  // Clears lines left by the former target on its neighbours and gives them the moved cell's
  // lines. The source's neighbours keep theirs, which moveBlock clears afterwards for vacated
  // places.
  resetCellBorders(toC, toR, target->format & cellformat::kBorderArgumentMask);
}

void DenseTable::copyRange(Table* source, int32_t toRow, int32_t toC, int32_t fromRow, int32_t fromC,
                           int32_t endRow, int32_t endC) {
  if (threadErrorPending()) return;
  if (source == nullptr || toRow < 0 || toC < 0 || fromRow < 0 || fromC < 0 || endRow < 0 || endC < 0) {
    threadErrorSet(tableerror::kInvalidRange);
    return;
  }
  // A start outside the source copies nothing and is no error, while an end outside it is drawn in
  // to the last row or column.
  if (fromRow >= source->rows() || fromC >= source->columns()) return;
  endRow = std::min(endRow, source->rows() - 1);
  endC = std::min(endC, source->columns() - 1);
  if (endRow < fromRow || endC < fromC) {
    threadErrorSet(tableerror::kRangeCornersReversed);
    return;
  }
  // Distances, not counts: rows 2 to 4 give height 2, and the loops run up to and including it to
  // copy three rows.
  const int32_t height = endRow - fromRow;
  const int32_t width = endC - fromC;
  if (!isValidCell(toC + width, toRow + height, false)) return;
  if (source != this) {
    for (int32_t r = 0; r <= height; ++r) {
      for (int32_t c = 0; c <= width; ++c) {
        const cell* from = source->cellAt(fromC + c, fromRow + r);
        CellSlot* target = slotAt(toC + c, toRow + r);
        if (from == nullptr || target == nullptr) continue;
        stores_.releaseSlot(*target, true);
        from->copyToTable(*target, *this, *source);
      }
    }
    touch();
    return;
  }
  // Within one table the block is first copied aside (with texts and
  // comments of its own), so that overlapping ranges copy what was there.
  std::vector<CellSlot> aside;
  try {
    // Copying rows 0 to 2 onto 1 to 3 directly would overwrite row 1 before it was read. If memory
    // runs out here, no cell has been overwritten yet.
    aside.resize(static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1));
  } catch (const std::bad_alloc&) {
    threadErrorSetWithTexts(tableerror::kCopyOutOfMemory, vstring(), vstring(tableerror::kCopyOutOfMemoryText));
    showThreadError();
    return;
  }
  for (int32_t r = 0; r <= height; ++r) {
    for (int32_t c = 0; c <= width; ++c) {
      const cell* from = loadPrototype(*slotAt(fromC + c, fromRow + r));
      from->copyToSlot(
          aside[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(width + 1)], stores_);
    }
  }
  for (int32_t r = 0; r <= height; ++r) {
    for (int32_t c = 0; c <= width; ++c) {
      CellSlot& kept =
          aside[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(width + 1)];
      CellSlot* target = slotAt(toC + c, toRow + r);
      stores_.releaseSlot(*target, true);
      loadPrototype(kept)->copyToTable(*target, *this, *this);
      // The copy set aside has texts and comments of its own in the stores, and this vector would
      // drop their handles without releasing them.
      stores_.releaseSlot(kept, true);
    }
  }
  touch();
}

void DenseTable::parseCellReference(const vstring& text, int32_t& column, int32_t& row) {
  column = -1;
  row = -1;
  const std::string_view s = text.view();
  size_t i = 0;
  int64_t c = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) != 0 && c <= INT32_MAX / 26) {
    // Letters count from 1 without a zero digit: A is 1, Z is 26, AA is 27. For "AB12" the column
    // is 1 * 26 + 2 = 28, returned as 27, and the row is returned as 11.
    c = c * 26 + (textchars::asciiUpper(s[i]) - 'A' + 1);
    ++i;
  }
  // Letters alone or digits alone are no reference. Both results are still -1 then, as they are
  // for a row of 0 or a trailing character.
  if (i == 0 || i == s.size()) return;
  int64_t r = 0;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) != 0 && r <= INT32_MAX / 10) {
    r = r * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i != s.size() || r < 1) return;
  column = static_cast<int32_t>(c - 1);
  row = static_cast<int32_t>(r - 1);
}

void DenseTable::copyRangeA1(Table* source, const vstring& destination, const vstring& firstCorner,
                             const vstring& secondCorner) {
  int32_t toC = 0;
  int32_t toR = 0;
  int32_t c1 = 0;
  int32_t r1 = 0;
  int32_t c2 = 0;
  int32_t r2 = 0;
  parseCellReference(destination, toC, toR);
  parseCellReference(firstCorner, c1, r1);
  parseCellReference(secondCorner, c2, r2);
  // Testing the rows is enough, because the parser sets row and column together or leaves both at
  // -1.
  if (toR < 0 || r1 < 0 || r2 < 0) {
    threadErrorSetWithTexts(tableerror::kInvalidCellReference, vstring(), vstring());
    return;
  }
  // copyRange takes the row before the column, while the parser returns the column first.
  // Destination B2 with corners A1 and A3 passes 1, 1, 0, 0, 2, 0.
  copyRange(source, toR, toC, r1, c1, r2, c2);
}

int32_t DenseTable::countComments() const {
  int32_t n = 0;
  // Counts cells whose comments lead to a text; a slot that merely holds a handle does not count.
  // countCommentLists below asks for the list in the same way.
  for (const CellSlot& slot : slots_) n += stores_.commentText(slot) != nullptr ? 1 : 0;
  return n;
}

int32_t DenseTable::countLongTexts() const {
  int32_t n = 0;
  // Goes by the kind alone, so a long text cell with no text behind its handle is counted too,
  // though slotIsEmpty calls it empty.
  for (const CellSlot& slot : slots_) n += slot.kind == cellkind::kLongText ? 1 : 0;
  return n;
}

int32_t DenseTable::countCommentLists() const {
  int32_t n = 0;
  for (const CellSlot& slot : slots_) n += stores_.comments(slot.comments) != nullptr ? 1 : 0;
  return n;
}

}  // namespace tamrix
