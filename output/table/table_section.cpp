/*
 * Keeps the current cell, the selection and the block drag of one section of a table, and turns
 * keys and pointer positions into changes of them. build() must run first, since it sets up the
 * geometry that the clamping, scrolling and hit tests read. Rows are visible rows here and go
 * through tableRow() before they reach the table. Methods that change the selection save the old
 * range, set the new one and pass the old one to repaintSelectionChange(), which hands the changed
 * areas to the invalidate_ callback. A drag runs from beginBlockDrag() through previews to
 * releaseBlockDrag(), whose result applyBlockMove() carries out.
 */
#include "output/table/table_section.h"

#include <algorithm>

#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/table.h"
#include "platform/ui/ui_port.h"

namespace tamrix {

using cellformat::kMergeAnchor, cellformat::kMergedAnchorLeft, cellformat::kMergedAnchorRight,
    cellformat::kReadOnly;
using tablegeom::Rect;

namespace {
// A count, not a flag, so that the end of a nested LongCellLoop does not lift the suspension of
// the outer one.
int32_t refreshSuspension = 0;
}  // namespace

int32_t tableRefreshSuspension() { return refreshSuspension; }

LongCellLoop::LongCellLoop() {
  ++refreshSuspension;
  ui::pushBusyCursor();
}

// Undoes the constructor in reverse order, also when the loop is left by an exception.
LongCellLoop::~LongCellLoop() {
  ui::popBusyCursor();
  --refreshSuspension;
}

TableSection::TableSection(Table& table, int32_t role) : table_(&table), role_(role), rows_(table) {}

// The geometry is built before the kept selection is read back, because the range checks below
// need the new column and row counts. Span handling is switched on for two layout kinds; for the
// others mergeActive_ stays false and the span code is skipped.
void TableSection::build(const tablegeom::Metrics& metrics, const tablegeom::PaneShape& shape) {
  shape_ = shape;
  const int16_t kind = table_->layoutKind();
  mergeActive_ = kind == tablekind::kCellTable || kind == tablekind::kTableObject;
  rows_.forget();
  geometry_.build(*table_, metrics, shape);
  // The table keeps the selection and the current cell across rebuilds.
  const auto& kept = table_->selection();
  // The kept values are the current column and row, then left, top, right and bottom. If the kept
  // cell no longer fits, the section's own current cell and selection stay as they are.
  if (kept[0] >= 0 && kept[0] < geometry_.columnCount() && kept[1] >= 0 &&
      kept[1] < geometry_.visibleRowCount()) {
    currentColumn_ = kept[0];
    currentRow_ = kept[1];
    // A table cut to 4 columns turns a kept range of columns 2 to 8 into 2 to 3. A range that
    // comes out empty or inverted shrinks to the current cell.
    selection_ = CellRange{std::min(kept[2], lastColumn()), std::min(kept[3], lastRow()),
                           std::min(kept[4], lastColumn()), std::min(kept[5], lastRow())};
    if (selection_.isEmpty() || selection_.right < selection_.left || selection_.bottom < selection_.top) {
      selection_ = CellRange{currentColumn_, currentRow_, currentColumn_, currentRow_};
    }
  }
}

void TableSection::resetCaches() {
  table_->relayout();
  rows_.forget();
}

// Null stands for any position without a cell, including a visible row that maps past the table's
// stored rows. cellFlags() turns it into 0 and isEmptyCell() into true, so the span loops can
// probe one column past the last without a check of their own.
cell* TableSection::cellAt(int32_t column, int32_t visibleRow) {
  if (column < 0 || visibleRow < 0 || column >= table_->columns() || visibleRow > lastRow()) return nullptr;
  const int32_t r = tableRow(visibleRow);
  if (r >= table_->rows()) return nullptr;
  return table_->cellAt(column, r);
}

uint32_t TableSection::cellFlags(int32_t column, int32_t visibleRow) {
  const cell* c = cellAt(column, visibleRow);
  return c == nullptr ? 0 : c->formatWord();
}

bool TableSection::isEmptyCell(int32_t column, int32_t visibleRow) {
  const cell* c = cellAt(column, visibleRow);
  return c == nullptr || c->isEmpty();
}

std::string TableSection::cellText(int32_t column, int32_t visibleRow) {
  const cell* c = cellAt(column, visibleRow);
  if (c == nullptr || c->isEmpty()) return {};
  const vstring* text = c->text(false, nullptr);
  return text == nullptr ? std::string() : std::string(text->view());
}

uint16_t TableSection::rowFlags(int32_t visibleRow) {
  if (visibleRow < 0 || visibleRow > lastRow()) return 0;
  return table_->rowFlags(tableRow(visibleRow));
}

// Widens the plain rectangle from the given cell toward the far end of its span, so the whole span
// comes back when `column` is the anchor. A row with long text takes the full width from whichever
// column is asked.
Rect TableSection::cellRect(int32_t column, int32_t visibleRow) {
  Rect r = geometry_.plainCellRect(column, visibleRow);
  if ((rowFlags(visibleRow) & rowflag::kLongText) != 0) {
    r.left = geometry_.plainCellRect(0, visibleRow).left;
    r.right = geometry_.plainCellRect(lastColumn(), visibleRow).right;
    return r;
  }
  if (!mergeActive_) return r;
  const uint32_t f = cellFlags(column, visibleRow);
  // The anchor is the left end and the span runs right. With the anchor in column 2 and
  // continuations in 3 and 4, k stops at 5 and the right side comes from column 4. Another anchor
  // also stops the walk, which keeps adjoining spans apart.
  if ((f & kMergedAnchorLeft) != 0) {
    int32_t k = column + 1;
    while (k <= lastColumn()) {
      const uint32_t g = cellFlags(k, visibleRow);
      if ((g & kMergedAnchorLeft) == 0 || (g & kMergeAnchor) != 0) break;
      ++k;
    }
    r.right = geometry_.plainCellRect(k - 1, visibleRow).right;
  } else if ((f & kMergedAnchorRight) != 0) {
    int32_t k = column - 1;
    while (k >= 0) {
      const uint32_t g = cellFlags(k, visibleRow);
      if ((g & kMergedAnchorRight) == 0 || (g & kMergeAnchor) != 0) break;
      --k;
    }
    r.left = geometry_.plainCellRect(k + 1, visibleRow).left;
  }
  return r;
}

// The flag on a continuation cell tells which end holds the anchor, and the walk goes that way
// until it meets the anchor or the table's edge.
void TableSection::moveToAnchorIfMerged() {
  if (!mergeActive_ || currentColumn_ < 0) return;
  const uint32_t f = cellFlags(currentColumn_, currentRow_);
  if ((f & kMergeAnchor) != 0) return;
  if ((f & kMergedAnchorLeft) != 0) {
    while (currentColumn_ > 0 && (cellFlags(currentColumn_, currentRow_) & kMergeAnchor) == 0)
      --currentColumn_;
  } else if ((f & kMergedAnchorRight) != 0) {
    while (currentColumn_ < lastColumn() && (cellFlags(currentColumn_, currentRow_) & kMergeAnchor) == 0) {
      ++currentColumn_;
    }
  }
}

void TableSection::setCurrentCell(int32_t column, int32_t visibleRow) {
  const CellRange before = selection_;
  // The inner max keeps the clamp's upper bound at 0 when there are no columns, where lastColumn()
  // could fall below the lower bound; the row is handled alike.
  currentColumn_ = std::clamp(column, 0, std::max(lastColumn(), 0));
  currentRow_ = std::clamp(visibleRow, 0, std::max(lastRow(), 0));
  moveToAnchorIfMerged();
  selection_ = CellRange{currentColumn_, currentRow_, currentColumn_, currentRow_};
  if (mergeActive_) growOverSpans(selection_);
  repaintSelectionChange(before);
}

void TableSection::clearCurrentCell() {
  const CellRange before = selection_;
  currentColumn_ = -1;
  currentRow_ = -1;
  selection_ = CellRange{};
  repaintSelectionChange(before);
}

// Widens the range until no span in the checked rows crosses its left or right side. One row's
// span can pull in another's, hence the repeat: with columns 2 to 3 selected, a span over 3 to 5
// in row 1 and one over 4 to 6 in row 0, the range ends as 2 to 6. It terminates because the sides
// move outward and stop at the table's edges. In a section of role 1 all rows are checked, not
// just those of the range.
void TableSection::growOverSpans(CellRange& s) {
  const int32_t top = role_ == 1 ? 0 : s.top;
  const int32_t bottom = role_ == 1 ? lastRow() : s.bottom;
  bool grown = true;
  while (grown) {
    grown = false;
    for (int32_t r = top; r <= bottom; ++r) {
      const uint32_t atLeft = cellFlags(s.left, r);
      // The left side cuts a span when it stands on a continuation whose anchor is further left,
      // or when the cell before it is a continuation of a span anchored on the right.
      const bool continuesLeft =
          ((atLeft & kMergedAnchorLeft) != 0 && (atLeft & kMergeAnchor) == 0) ||
          ((atLeft & kMergedAnchorRight) != 0 && s.left > 0 &&
           (cellFlags(s.left - 1, r) & (kMergedAnchorRight | kMergeAnchor)) == kMergedAnchorRight);
      if (s.left > 0 && continuesLeft) {
        --s.left;
        grown = true;
      }
      const uint32_t atRight = cellFlags(s.right, r);
      const uint32_t next = cellFlags(s.right + 1, r);
      // The right side cuts a span when the next cell continues one anchored on the left, or when
      // the cell on the side itself still has its anchor further right.
      const bool continuesRight = ((next & kMergedAnchorLeft) != 0 && (next & kMergeAnchor) == 0) ||
                                  ((atRight & kMergedAnchorRight) != 0 && (atRight & kMergeAnchor) == 0);
      if (s.right < lastColumn() && continuesRight) {
        ++s.right;
        grown = true;
      }
    }
  }
}

// The current cell is the fixed corner and the range is the box between it and the target: current
// column 3, row 2 and target column 1, row 5 give columns 1 to 3, rows 2 to 5. Returns false
// without a current cell or when the range stays the same.
bool TableSection::extendSelectionTo(int32_t column, int32_t visibleRow) {
  if (currentColumn_ < 0) return false;
  column = std::clamp(column, 0, std::max(lastColumn(), 0));
  visibleRow = std::clamp(visibleRow, 0, std::max(lastRow(), 0));
  const CellRange before = selection_;
  CellRange next{std::min(currentColumn_, column), std::min(currentRow_, visibleRow),
                 std::max(currentColumn_, column), std::max(currentRow_, visibleRow)};
  if (mergeActive_ && (role_ == 0 || role_ == 1)) growOverSpans(next);
  if (next == selection_) return false;
  selection_ = next;
  repaintSelectionChange(before);
  return true;
}

// Covers the used extent, not the whole grid; an empty table still gets its first cell. The
// current cell is taken from the scroll position, so the view does not move.
void TableSection::selectAll() {
  int32_t rows = 0;
  int32_t columns = 0;
  table_->usedExtent(rows, columns, 0);
  const CellRange before = selection_;
  currentColumn_ = geometry_.firstColumnInView();
  currentRow_ = geometry_.verticalPosition();
  selection_ = CellRange{0, 0, std::max(columns - 1, 0), std::max(rows - 1, 0)};
  selection_.right = std::min(selection_.right, std::max(lastColumn(), 0));
  selection_.bottom = std::min(selection_.bottom, std::max(lastRow(), 0));
  repaintSelectionChange(before);
}

// Takes the two columns in either order but does not clamp them, so both must exist. The current
// row comes from the scroll position.
void TableSection::selectColumns(int32_t first, int32_t last) {
  const CellRange before = selection_;
  currentColumn_ = std::min(first, last);
  currentRow_ = geometry_.verticalPosition();
  selection_ = CellRange{std::min(first, last), 0, std::max(first, last), lastRow()};
  repaintSelectionChange(before);
}

void TableSection::selectRows(int32_t first, int32_t last) {
  const CellRange before = selection_;
  currentRow_ = std::min(first, last);
  currentColumn_ = geometry_.firstColumnInView();
  selection_ = CellRange{0, std::min(first, last), lastColumn(), std::max(first, last)};
  repaintSelectionChange(before);
}

bool TableSection::spansAllColumns() const {
  int32_t last = lastColumn();
  // A group spreadsheet's last column is the empty new-series column.
  if (table_->layoutKind() == tablekind::kGroupSheet && !shape_.wideLayout) --last;
  return selection_.left == 0 && selection_.right >= last;
}

// In the wide layout it is the last row, not the last column, that is left out for a group
// spreadsheet.
bool TableSection::spansAllRows() const {
  int32_t last = lastRow();
  if (table_->layoutKind() == tablekind::kGroupSheet && shape_.wideLayout) --last;
  return selection_.top == 0 && selection_.bottom >= last;
}

// Starts past the label bars and lead cells, then steps down one column over read-only cells, by
// at most `maxSkip` rows. The cell returned can still be read-only when that limit or the last row
// is reached.
void TableSection::firstEditableCell(int32_t& column, int32_t& row, int32_t maxSkip) {
  const auto& s = table_->settings();
  column = s.columnLabelBar > 0 ? 1 : 0;
  row = s.rowLabelBar > 0 ? 1 : 0;
  if (table_->layoutKind() == tablekind::kLabelTable) {
    column = 1;
    row = 1;
  }
  column = std::max(column, geometry_.leadCells());
  row = std::max(row, geometry_.leadCells());
  const int32_t limit = std::min(row + maxSkip, lastRow());
  while (row < limit && (cellFlags(column, row) & kReadOnly) != 0) ++row;
}

// The column where a cursor that runs off the right end of a row continues in the next one: 1 when
// column 0 serves as a row header, otherwise the first column after the lead cells.
int32_t TableSection::wrapColumn() const {
  if (table_->layoutKind() == tablekind::kLabelTable) return 1;
  if (role_ == 0 && shape_.hasRowHeader && !(shape_.suppliesRowLabels && shape_.headersShown)) return 1;
  return geometry_.leadCells();
}

// The state of the neighbour, not of the starting cell, decides the jump. With 0 to 2 filled, 3
// and 4 empty and 5 filled, a step of 1 goes from 0 to 2, the end of the filled run, and from 2
// across the gap to 5. When a gap reaches the edge, the edge cell is returned.
int32_t TableSection::ctrlRun(int32_t from, int32_t step, bool columns, int32_t fixed) {
  const int32_t last = columns ? lastColumn() : lastRow();
  auto empty = [&](int32_t i) { return columns ? isEmptyCell(i, fixed) : isEmptyCell(fixed, i); };
  int32_t at = from + step;
  if (at < 0 || at > last) return std::clamp(at, 0, last);
  const bool runEmpty = empty(at);
  while (at + step >= 0 && at + step <= last && empty(at + step) == runEmpty) at += step;
  if (runEmpty && at + step >= 0 && at + step <= last) at += step;
  return at;
}

// Corrects the column after a move landed in a span. Keys going right run on past a span anchored
// on the left, Left runs out of one anchored on the right, and other keys go to the anchor.
void TableSection::navigateSpans(TableKey key, int32_t& c, int32_t r) {
  const uint32_t f = cellFlags(c, r);
  const bool inLeftSpan = (f & kMergedAnchorLeft) != 0 && (f & kMergeAnchor) == 0;
  const bool inRightSpan = (f & kMergedAnchorRight) != 0 && (f & kMergeAnchor) == 0;
  const bool forward = key == TableKey::Right || key == TableKey::Enter || key == TableKey::Tab;
  const bool horizontal = forward || key == TableKey::Left;
  if (inLeftSpan || inRightSpan || (f & kMergedAnchorRight) != 0) {
    // Remembers the column where the cursor first met a span, and keeps it through further spans,
    // so that vertical travel can return to it. From column 3, Down into a span over 1 to 4
    // anchored at 1 stops at 1; the next Down onto a plain cell goes back to 3.
    if (!insideSpan_) spanEntryColumn_ = c;
    insideSpan_ = true;
  }
  if (inLeftSpan) {
    if (forward) {
      while (c < lastColumn() && (cellFlags(c, r) & (kMergedAnchorLeft | kMergeAnchor)) == kMergedAnchorLeft)
        ++c;
    } else {
      while (c > 0 && (cellFlags(c, r) & kMergeAnchor) == 0) --c;
    }
    return;
  }
  if (inRightSpan) {
    if (key == TableKey::Left) {
      while (c > 0 && (cellFlags(c, r) & (kMergedAnchorRight | kMergeAnchor)) == kMergedAnchorRight) --c;
    } else {
      while (c < lastColumn() && (cellFlags(c, r) & kMergeAnchor) == 0) ++c;
    }
    return;
  }
  if ((f & (kMergedAnchorLeft | kMergedAnchorRight)) == 0) {
    if (insideSpan_ && !horizontal && spanEntryColumn_ >= 0) c = spanEntryColumn_;
    insideSpan_ = false;
  }
}

// Works in stages: the key gives a raw target, which is clamped, moved off skipped cells and out
// of spans, scrolled into view, and then made the selection or its far corner. Delete and Escape
// are answered first because they do not need a current cell.
KeyOutcome TableSection::moveCursor(TableKey key, bool shift, bool ctrl, int32_t repeat) {
  if (key == TableKey::Delete) return KeyOutcome::ClearSelection;
  if (key == TableKey::Escape) {
    if (table_->settings().editMode != 0) return KeyOutcome::ReloadEditor;
    clearCurrentCell();
    return KeyOutcome::Moved;
  }
  // Besides the missing current cell this turns away an empty grid, so the clamps below have an
  // upper bound of at least 0.
  if (currentColumn_ < 0 || lastColumn() < 0 || lastRow() < 0) return KeyOutcome::Nothing;
  if (key == TableKey::Tab) key = TableKey::Enter;
  repeat = std::max(repeat, 1);
  // With Shift the far corner moves; the anchor stays.
  int32_t c = currentColumn_;
  int32_t r = currentRow_;
  if (shift) {
    // If the current cell is in the left column, the right side is the one that moves, and the
    // other way round: current column 3 in a selection of 1 to 3 moves from column 1. Rows work
    // alike.
    c = selection_.left == currentColumn_ ? selection_.right : selection_.left;
    r = selection_.top == currentRow_ ? selection_.bottom : selection_.top;
  }
  const bool groupSheet = table_->layoutKind() == tablekind::kGroupSheet;
  int32_t last = lastColumn();
  // Enter wraps before the empty new-series column, while Right can still step into it.
  if (key == TableKey::Enter && groupSheet && !shape_.wideLayout) last = std::max(last - 1, 0);
  // Column 0 and row 0 may be drawn by the headers instead of the cells.
  const int32_t lead = geometry_.leadCells();
  // Counted in standard rows, at least one: a client height of 400 with a top offset of 20 and
  // rows of 19 gives 20. The max in the divisor prevents a division by zero.
  const int32_t pageRows = std::max(
      1, (geometry_.clientHeight() - geometry_.topOffset()) / std::max(geometry_.standardRowHeight(), 1));
  switch (key) {
    case TableKey::Right:
    case TableKey::Enter:
      c = ctrl ? ctrlRun(c, 1, true, r) : c + repeat;
      // A repeat that overshoots wraps a single time and drops the surplus: from column 8 of 0 to
      // 9, a repeat of 5 gives 13 and lands on the wrap column of the next row. With Shift or in
      // the last row it stops at the end instead.
      if (c > last) {
        if (shift || r >= lastRow()) {
          c = last;
        } else {
          c = wrapColumn();
          ++r;
        }
      }
      break;
    case TableKey::Left:
      c = ctrl ? ctrlRun(c, -1, true, r) : c - repeat;
      // The lead cells bound the move on the left; past them the cursor goes to the end of the
      // previous row, unless Shift is held or the row is already the first one.
      if (c < lead) {
        if (shift || r <= lead) {
          c = lead;
        } else {
          c = last;
          --r;
        }
      }
      break;
    case TableKey::Down: r = ctrl ? ctrlRun(r, 1, false, c) : r + repeat; break;
    case TableKey::Up: r = ctrl ? ctrlRun(r, -1, false, c) : r - repeat; break;
    case TableKey::PageDown:
      r += pageRows * repeat;
      // The view scrolls by the same number of rows as the cursor, so the cursor roughly keeps its
      // place on the screen.
      geometry_.setVerticalPosition(std::min(geometry_.verticalPosition() + pageRows * repeat, lastRow()));
      break;
    case TableKey::PageUp:
      r -= pageRows * repeat;
      geometry_.setVerticalPosition(geometry_.verticalPosition() - pageRows * repeat);
      break;
    case TableKey::Home: {
      const bool counted = shape_.headersShown && !shape_.suppliesRowLabels;
      c = std::max(counted && table_->settings().columnLabelBar > 0 ? 1 : 0, lead);
      r = std::max(counted && table_->settings().rowLabelBar > 0 ? 1 : 0, lead);
      break;
    }
    case TableKey::End: {
      int32_t rows = 0;
      int32_t columns = 0;
      table_->usedExtent(rows, columns, 0);
      // For an empty table this is -1, which the clamp after the switch raises to the first
      // allowed cell.
      c = columns - 1;
      r = rows - 1;
      break;
    }
    default: break;
  }
  // The lower bound is cut to the last column, since a table with fewer columns than lead cells
  // would otherwise give the clamp crossed bounds.
  c = std::clamp(c, std::min(lead, lastColumn()), lastColumn());
  r = std::clamp(r, std::min(lead, lastRow()), lastRow());
  if (!shift) {
    // Cells the cursor skips, in the direction of travel.
    const int32_t step = key == TableKey::Left ? -1 : 1;
    const bool horizontal = key == TableKey::Left || key == TableKey::Right || key == TableKey::Enter;
    for (int32_t guard = 0; guard < 1000 && (cellFlags(c, r) & 0x800) != 0; ++guard) {
      if (horizontal) {
        if (c + step < 0 || c + step > lastColumn()) break;
        c += step;
      } else {
        if (r + step < 0 || r + step > lastRow()) break;
        r += step;
      }
    }
    // The text of such a row spans the full width, so the cursor goes to column 0, or to 1 when
    // cell 0 is empty, whatever column was aimed at.
    if ((rowFlags(r) & rowflag::kLongText) != 0) c = isEmptyCell(0, r) ? 1 : 0;
  }
  if (mergeActive_) navigateSpans(key, c, r);
  c = std::clamp(c, 0, lastColumn());
  if (key == TableKey::Home) {
    // The unit depends on the scroll mode: a column number in cell mode, otherwise steps of the
    // horizontal unit, so an edge at 240 with a unit of 8 gives 30.
    geometry_.setHorizontalPosition(geometry_.scrollMode() == tablegeom::ScrollMode::Cells
                                        ? c
                                        : geometry_.columnEdge(c) / std::max(geometry_.horizontalUnit(), 1));
    geometry_.setVerticalPosition(r);
  } else {
    geometry_.ensureVisible(c, r);
  }
  // With Shift the current cell stays put and extendSelectionTo() moves the far corner; otherwise
  // the current cell moves and the selection collapses onto it, widened to whole spans.
  if (shift) {
    extendSelectionTo(c, r);
  } else {
    const CellRange before = selection_;
    currentColumn_ = c;
    currentRow_ = r;
    selection_ = CellRange{c, r, c, r};
    if (mergeActive_) growOverSpans(selection_);
    repaintSelectionChange(before);
  }
  return KeyOutcome::Moved;
}

// Edge n is the left side of column n, so a selection of columns 2 to 4 has its borders at edges 2
// and 5. The pointer must also lie within the selection's extent in the other direction.
bool TableSection::isOnSelectionBorder(int32_t x, int32_t y) const {
  if (selection_.isEmpty()) return false;
  const int32_t ce = geometry_.columnEdgeAt(x, false);
  const int32_t re = geometry_.rowEdgeAt(y);
  const int32_t c = geometry_.columnAtX(x);
  const int32_t r = geometry_.rowAtY(y);
  const bool onColumnEdge =
      (ce == selection_.left || ce == selection_.right + 1) && r >= selection_.top && r <= selection_.bottom;
  const bool onRowEdge =
      (re == selection_.top || re == selection_.bottom + 1) && c >= selection_.left && c <= selection_.right;
  return onColumnEdge || onRowEdge;
}

// Records the grabbed cell and the block. Later steps of the drag measure from dragStart_, not
// from the live selection. A negative edge means the pointer is on no such edge, and the cell
// under it is taken.
bool TableSection::beginBlockDrag(int32_t x, int32_t y) {
  if (!isOnSelectionBorder(x, y)) return false;
  const int32_t ce = geometry_.columnEdgeAt(x, false);
  const int32_t re = geometry_.rowEdgeAt(y);
  // An edge just right of (below) the last selected column (row) counts as
  // that column (row).
  grabColumn_ = ce < 0 ? geometry_.columnAtX(x) : (ce == selection_.right + 1 ? selection_.right : ce);
  grabRow_ = re < 0 ? geometry_.rowAtY(y) : (re == selection_.bottom + 1 ? selection_.bottom : re);
  dragStart_ = selection_;
  return true;
}

// The move is worked out before the grab is cleared, because the preview reads it. dragStart_
// stays, since applyBlockMove() still needs it.
BlockMove TableSection::releaseBlockDrag(int32_t x, int32_t y) {
  const BlockMove move = previewBlockDrag(x, y);
  grabColumn_ = -1;
  grabRow_ = -1;
  return move;
}

CellRange TableSection::blockOutline(int32_t x, int32_t y) const {
  const BlockMove move = previewBlockDrag(x, y);
  if (!move.moves) return {};
  const CellRange& b = dragStart_;
  return CellRange{b.left + move.columnShift, b.top + move.rowShift, b.right + move.columnShift,
                   b.bottom + move.rowShift};
}

// Works out the shift for a pointer position without changing anything, so it can be called for
// each pointer move. A result with `moves` false means that there is no drag, no shift or an
// error.
BlockMove TableSection::previewBlockDrag(int32_t x, int32_t y) const {
  BlockMove move;
  const CellRange block = dragStart_;
  const int32_t gc = grabColumn_;
  const int32_t gr = grabRow_;
  if (gc < 0 || block.isEmpty()) return move;
  const bool groupSheet = table_->layoutKind() == tablekind::kGroupSheet;
  // From client to content coordinates: x 150 with a left offset of 40 and a scroll of 200 is 310.
  const int32_t tx = x - geometry_.leftOffset() + geometry_.horizontalOffset();
  const int32_t ty = y - geometry_.topOffset() + geometry_.verticalOffset();
  const bool onCells = tx >= 0 && tx < geometry_.columnEdge(geometry_.columnCount()) && ty >= 0 &&
                       ty < geometry_.rowTop(geometry_.visibleRowCount());
  if (!groupSheet && !onCells) return move;
  int32_t c = geometry_.columnAtX(x);
  int32_t r = geometry_.rowAtY(y);
  int32_t lastTarget = lastColumn();
  if (groupSheet && !shape_.wideLayout) lastTarget = std::max(lastTarget - 1, 0);
  // Keeps the block inside the columns. Block 2 to 4 grabbed at 3 with last target 9 allows c up
  // to 8, a shift of 5 that ends at 9, and down to 1, a shift of -2 that starts at 0. In a group
  // spreadsheet the lower limit is one higher, which leaves column 0 in place.
  c = std::min(c, gc + lastTarget - block.right);
  c = std::max(c, gc - block.left + (groupSheet ? 1 : 0));
  r = std::max(r, gr - block.top);
  int32_t targetColumn = c;
  const int32_t rightEdge = geometry_.columnEdge(block.right + 1);
  const int32_t leftEdge = geometry_.columnEdge(block.left);
  // Within 6 pixels outside the block's own side the target is the block's side column, so a small
  // slip of the pointer from the grabbed side gives a shift of 0.
  if (tx >= rightEdge && tx <= rightEdge + 6) {
    targetColumn = block.right;
  } else if (tx >= leftEdge - 6 && tx <= leftEdge) {
    targetColumn = block.left;
  }
  int32_t targetRow = r;
  if (geometry_.hasRowEdges()) {
    const int32_t bottomEdge = geometry_.rowTop(block.bottom + 1);
    const int32_t topEdge = geometry_.rowTop(block.top);
    if (ty >= bottomEdge && ty <= bottomEdge + 6) {
      targetRow = block.bottom;
    } else if (ty >= topEdge - 6 && ty <= topEdge) {
      targetRow = block.top;
    }
  }
  move.columnShift = targetColumn - gc;
  // In a group spreadsheet a block moves across columns only.
  move.rowShift = groupSheet ? 0 : targetRow - gr;
  if (move.columnShift == 0 && move.rowShift == 0) return move;
  // The snap above comes after the limits, so it can still lead here: block 1 to 4 grabbed at 4
  // and released on its left side has a shift of -3 and would start at -2.
  if (block.left + move.columnShift < 0) {
    move.error = tablewinerror::kMoveBeforeFirstColumn;
    return move;
  }
  move.moves = true;
  return move;
}

// Expects the result of releaseBlockDrag() for the block still held in dragStart_. The edges are
// rebuilt before the selection moves, because the repaint takes its rectangles from the geometry.
void TableSection::applyBlockMove(const BlockMove& move) {
  if (!move.moves) return;
  const CellRange block = dragStart_;
  const int32_t columns = block.right - block.left + 1;
  const int32_t rows = block.bottom - block.top + 1;
  if (auto* sheet = dynamic_cast<DenseSheet*>(table_)) {
    sheet->moveBlock(block.left, columns, block.left + move.columnShift, tableRow(block.top), rows,
                     tableRow(block.top) + move.rowShift);
  }
  geometry_.rebuildEdges(*table_);
  const CellRange before = selection_;
  selection_ = CellRange{block.left + move.columnShift, block.top + move.rowShift,
                         block.right + move.columnShift, block.bottom + move.rowShift};
  currentColumn_ += move.columnShift;
  currentRow_ += move.rowShift;
  repaintSelectionChange(before);
  table_->touch();
}

// The arguments go top, left, bottom, right, unlike the left, top, right, bottom of CellRange.
// Nothing happens without a callback or with a negative corner.
void TableSection::invalidateRange(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (!invalidate_ || top < 0 || left < 0) return;
  if (mergeActive_) {
    for (int32_t r = top; r <= bottom; ++r) {
      // A span continuing past the right side is drawn across those cells, so the area is widened
      // to the furthest such end among the rows.
      int32_t k = right;
      while (k < lastColumn() &&
             (cellFlags(k + 1, r) & (kMergedAnchorLeft | kMergeAnchor)) == kMergedAnchorLeft)
        ++k;
      right = std::max(right, k);
    }
  }
  const Rect a = geometry_.plainCellRect(left, top);
  const Rect b = geometry_.plainCellRect(right, bottom);
  Rect r{a.left - 2, a.top - 2, b.right + 1, b.bottom + 1};
  for (int32_t v = top; v <= bottom; ++v) {
    // One such row is enough to take the full client width, since a single rectangle covers the
    // whole range.
    if (v == 0 || (rowFlags(v) & (0x02 | rowflag::kLongText)) != 0) {
      r.left = 0;
      r.right = geometry_.clientWidth();
      break;
    }
  }
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, geometry_.clientWidth());
  r.bottom = std::min(r.bottom, geometry_.clientHeight());
  if (r.right > r.left && r.bottom > r.top) invalidate_(r);
}

// Call it after selection_ has changed, with the range from before. It repaints as little as the
// change allows: nothing for equal ranges, strips when one corner stayed, otherwise both ranges in
// full. When no selection was drawn, the new range alone is enough.
void TableSection::repaintSelectionChange(const CellRange& before) {
  const CellRange& now = selection_;
  if (before == now) return;
  if (!selectionDrawn_ || before.isEmpty()) {
    invalidateRange(now.top, now.left, now.bottom, now.right);
  } else if (now.isEmpty()) {
    invalidateRange(before.top, before.left, before.bottom, before.right);
  } else if (before.left == now.left && before.top == now.top) {
    // Only the strips between the old and new far edges change.
    if (before.bottom != now.bottom) {
      invalidateRange(std::min(before.bottom, now.bottom) + 1, now.left, std::max(before.bottom, now.bottom),
                      std::max(before.right, now.right));
    }
    // Columns 2 to 4 grown to 2 to 6 repaint 5 and 6. The strip runs down to the larger bottom,
    // and the margin in invalidateRange() reaches back over the old border.
    if (before.right != now.right) {
      invalidateRange(now.top, std::min(before.right, now.right) + 1, std::max(before.bottom, now.bottom),
                      std::max(before.right, now.right));
    }
  } else if (before.right == now.right && before.bottom == now.bottom) {
    if (before.top != now.top) {
      invalidateRange(std::min(before.top, now.top), std::min(before.left, now.left),
                      std::max(before.top, now.top) - 1, now.right);
    }
    if (before.left != now.left) {
      invalidateRange(std::min(before.top, now.top), std::min(before.left, now.left), now.bottom,
                      std::max(before.left, now.left) - 1);
    }
  } else {
    invalidateRange(before.top, before.left, before.bottom, before.right);
    invalidateRange(now.top, now.left, now.bottom, now.right);
  }
  selectionDrawn_ = !now.isEmpty();
}

}  // namespace tamrix
