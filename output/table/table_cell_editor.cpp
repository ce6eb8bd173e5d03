/*
 * Holds one text for the table's current cell and moves it between the table and the typing.
 * loadCurrentCell reads the cell in, setTypedText replaces the text and marks it modified, and
 * commit writes it back. key ties them together for a plain move: commit, then move the cursor,
 * then load, so column_ and row_ must still name the old cell while commit runs. fitToText works
 * from the loaded position and changes nothing but the alignment flag.
 */
#include "output/table/table_cell_editor.h"

#include <algorithm>
#include <cmath>

#include "output/table/cells.h"
#include "output/table/table.h"
#include "output/table/table_section.h"
#include "platform/ui/ui_port.h"

namespace tamrix {

using tablegeom::Rect;

void CellEditState::loadCurrentCell() {
  column_ = cells_.currentColumn();
  row_ = cells_.currentRow();
  editing_ = false;
  modified_ = false;
  // Starts read-only and is released only after the position checks, so the messages put into
  // text_ below can never be typed over or committed.
  readOnly_ = true;
  text_.clear();
  if (column_ < 0 && row_ < 0) {
    text_ = "a cell has not been selected";
    return;
  }
  Table& table = cells_.table();
  // Table objects skip the upper limits; a negative column or row alone counts as outside for them
  // too.
  const bool outside = column_ < 0 || row_ < 0 ||
                       (table.layoutKind() != tablekind::kTableObject &&
                        (column_ >= table.columns() || row_ > cells_.lastRow()));
  const cell* found = outside ? nullptr : cells_.cellAt(column_, row_);
  if (outside || (found != nullptr && (found->formatWord() & cellformat::kReadOnly) != 0)) {
    text_ = "cell can not be edited";
    return;
  }
  readOnly_ = false;
  // A missing or empty cell stays editable with an empty text.
  if (found == nullptr || found->isEmpty()) return;
  const vstring* shown = found->text(true, nullptr);
  if (shown != nullptr) text_.assign(shown->view());
}

void CellEditState::setTypedText(std::string_view text) {
  if (readOnly_) return;
  text_.assign(text);
  modified_ = true;
}

bool CellEditState::commit() {
  if (!modified_ || row_ < 0 || column_ < 0 || readOnly_) return false;
  // Cleared before storing, so a second commit without new typing returns false.
  modified_ = false;
  const std::string stored = text_.substr(0, std::min(text_.size(), kCellEditMaxChars));
  ui::clearStatusText();
  Table& table = cells_.table();
  // row_ counts in the pane's rows; tableRow turns it into the table's row.
  table.setTextChars(column_, cells_.tableRow(row_), stored.c_str());
  cells_.resetCaches();
  cells_.invalidateRange(row_, 0, row_, std::max(cells_.lastColumn(), 0));
  table.touch();
  return true;
}

bool CellEditState::key(EditKey key, bool shift) {
  switch (key) {
    case EditKey::Escape:
      // The typing is dropped; the cell's own text comes back.
      loadCurrentCell();
      return true;
    case EditKey::F2:
      if (!readOnly_) editing_ = !editing_;
      return true;
    case EditKey::Left:
    case EditKey::Right:
      // Returning false leaves the arrow to the text field, which moves its caret.
      if (editing_) return false;
      break;
    default: break;
  }
  // With Shift the typed text stays pending and the old cell stays loaded while the cursor moves.
  if (!shift) (void)commit();
  TableKey move = TableKey::Down;
  switch (key) {
    case EditKey::Tab: move = TableKey::Right; break;
    case EditKey::Up: move = TableKey::Up; break;
    case EditKey::Left: move = TableKey::Left; break;
    case EditKey::Right: move = TableKey::Right; break;
    default: move = TableKey::Down; break;
  }
  (void)cells_.moveCursor(move, shift, false, 1);
  if (!shift) loadCurrentCell();
  return true;
}

Rect CellEditState::fitToText(const std::function<double(std::string_view)>& measure) {
  alignRight_ = false;
  if (column_ < 0 || row_ < 0) return {};
  // Rounds up before adding the 5: a measured 41.2 needs 47 pixels.
  const int32_t needed =
      static_cast<int32_t>(std::ceil(measure(text_.empty() ? std::string_view("Tj") : text_))) + 5;
  const Rect cellRect = cells_.cellRect(column_, row_);
  const cell* found = cells_.cellAt(column_, row_);
  const bool right = found != nullptr && found->justification() == static_cast<int32_t>(cellformat::kRight);
  Rect span = cellRect;
  const auto growRight = [&]() {
    for (int32_t k = column_ + 1; span.width() < needed && k <= cells_.lastColumn(); ++k) {
      span.right = cells_.geometry().plainCellRect(k, row_).right;
    }
  };
  if (right) {
    for (int32_t k = column_ - 1; span.width() < needed && k >= 0; --k) {
      span.left = cells_.geometry().plainCellRect(k, row_).left;
    }
    // Reaching x 0 counts as failure even when the text would fit.
    if (span.width() < needed || span.left <= 0) {
      // The window's edge: grow to the right from the cell instead.
      span = cellRect;
      growRight();
    } else {
      alignRight_ = true;
    }
  } else {
    growRight();
  }
  // The neighbours ran out, so the span is stretched past them from its fixed side.
  if (span.width() < needed) {
    if (alignRight_) {
      span.left = span.right - needed;
    } else {
      span.right = span.left + needed;
    }
  }
  return span;
}

}  // namespace tamrix
