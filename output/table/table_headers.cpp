/*
 * Turns pointer drags and double clicks on row and column boundaries into sizes stored in the
 * table. A drag runs press, move, release: press copies the section's pixel edges, move recomputes
 * the live edges from that copy, and release converts them to tenths in the table and rebuilds the
 * edges from there. The fitting functions skip the pixel stage: they measure cell text or fonts,
 * write tenths to the table, and rebuild the edges when a size has changed.
 */
#include "output/table/table_headers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/table/cells.h"
#include "output/table/table.h"
#include "output/table/table_section.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/ui_port.h"

namespace tamrix {

// Gives the section's live array, not a copy, so a drag shows at once to whatever reads the
// geometry while the table still holds the old sizes.
std::vector<int32_t>& BoundaryDrag::edges() {
  return columns_ ? cells_.geometry().columnEdgesForDrag() : cells_.geometry().rowEdgesForDrag();
}

bool BoundaryDrag::press(int32_t edge, int32_t p) {
  if (ui::busyCursorDepth() > 0 || edge <= 0) return false;
  // Columns size only in tables that record a sizing mode of 2.
  if (columns_ && cells_.table().sizingMode() != 2) return false;
  if (!columns_ && !cells_.geometry().hasRowEdges()) return false;
  if (edge >= static_cast<int32_t>(edges().size())) return false;
  // move computes from this copy and never from the live edges, so a long drag adds up no error
  // and can be undone by moving back.
  saved_ = edges();
  edge_ = edge;
  start_ = p;
  moved_ = false;
  return true;
}

// With saved edges 0, 50, 100, 150 and edge 2 pressed at 100, a pointer at 30 gives 0, 30, 30, 80:
// column 1 shrinks to nothing and the later edge follows. Back at 90 it gives 0, 50, 90, 140.
void BoundaryDrag::move(int32_t p) {
  if (edge_ < 0) return;
  std::vector<int32_t>& e = edges();
  const size_t at = static_cast<size_t>(edge_);
  const int32_t target = std::max(saved_[at] + (p - start_), 0);
  const int32_t shift = target - saved_[at];
  for (size_t i = at; i < e.size(); ++i) e[i] = saved_[i] + shift;
  // Edges the drag passed come back from the saved copy as far as the
  // dragged edge allows, so no size goes negative.
  for (size_t i = at; i-- > 1;) e[i] = std::min(saved_[i], e[i + 1]);
  moved_ = moved_ || p != start_;
}

void BoundaryDrag::release() {
  if (edge_ < 0) return;
  const int32_t edge = edge_;
  // Cleared first, so isDragging is false from here on; the local copy serves the rest.
  edge_ = -1;
  std::vector<int32_t>& e = edges();
  const CellRange& s = cells_.selection();
  const bool whole = columns_ ? cells_.spansAllRows() : cells_.spansAllColumns();
  const int32_t first = columns_ ? s.left : s.top;
  const int32_t last = columns_ ? s.right : s.bottom;
  // Edge n closes row or column n - 1, so a selection of columns 2 to 4 owns edges 3 to 5.
  if (moved_ && whole && !s.isEmpty() && edge > first && edge <= last + 1) {
    // Every selected row (column) takes the dragged size.
    const int32_t size = e[static_cast<size_t>(edge)] - e[static_cast<size_t>(edge) - 1];
    // The old sizes are read before any edge is rewritten, because the loop that rebuilds the
    // edges is a running sum and would otherwise mix new positions with old ones.
    std::vector<int32_t> sizes(e.size() - 1);
    for (size_t i = 0; i + 1 < e.size(); ++i) sizes[i] = e[i + 1] - e[i];
    for (int32_t i = first; i <= last && static_cast<size_t>(i) < sizes.size(); ++i)
      sizes[static_cast<size_t>(i)] = size;
    for (size_t i = 0; i < sizes.size(); ++i) e[i + 1] = e[i] + sizes[i];
  }
  Table& table = cells_.table();
  if (columns_) {
    cells_.geometry().setColumnWidthsFromEdges(table, 0, -1);
  } else {
    const bool fromZero = cells_.shape().headersShown && cells_.shape().suppliesRowLabels;
    cells_.geometry().setRowHeightsFromEdges(table, cells_.rowMap(), 0, -1, fromZero);
  }
  saved_.clear();
  moved_ = false;
  cells_.geometry().rebuildEdges(table);
}

bool autoFitColumns(TableSection& cells, int32_t edge, const HeaderTextWidth& measure) {
  if (edge <= 0) return false;
  Table& table = cells.table();
  const CellRange& s = cells.selection();
  int32_t first = edge - 1;
  int32_t last = edge - 1;
  const int16_t kind = table.layoutKind();
  // In these layouts the columns are fitted together, whichever edge was clicked.
  if (kind == tablekind::kMatrixSheet || (kind == tablekind::kGroupSheet && cells.shape().wideLayout)) {
    first = 0;
    last = cells.lastColumn();
  } else if (!s.isEmpty() && cells.spansAllRows() && edge > s.left && edge <= s.right + 1) {
    first = s.left;
    last = s.right;
  }
  const double averageWidth = std::max(1, cells.geometry().metrics().averageCharWidth);
  bool changed = false;
  for (int32_t c = first; c <= last && c <= cells.lastColumn(); ++c) {
    double widest = 0;
    // Every row but the last; rows that span the table are titles.
    for (int32_t v = 0; v < cells.lastRow(); ++v) {
      if ((cells.rowFlags(v) & rowflag::kLongText) != 0) continue;
      const cell* found = cells.cellAt(c, v);
      if (found == nullptr || found->isEmpty()) continue;
      const int32_t index = found->fontIndex();
      const vstring* text = found->text(false, "NA");
      if (text == nullptr || text->length() == 0) continue;
      const std::string copy(text->view());
      const draw::FontSpec& font = table.fontObject(96, false, index);
      const double w = measure ? measure(font, copy) : draw::measureTextWidth(font, copy);
      const double n = static_cast<double>(copy.size());
      // Adds two characters of this text's own average width: 10 characters 70 pixels wide need
      // 84, which at an average width of 7 is 120 tenths. The empty-text test above keeps n from
      // being 0.
      widest = std::max(widest, (n + 2) * w / n);
    }
    // A column with nothing to measure keeps its width.
    if (widest <= 0) continue;
    const int32_t tenths = static_cast<int32_t>(widest * 10 / averageWidth);
    if (tenths != table.columnWidth(c)) {
      table.setColumnWidth(c, tenths);
      changed = true;
    }
  }
  table.releaseGdiObjects();
  if (changed) {
    cells.geometry().rebuildEdges(table);
    table.touch();
  }
  return changed;
}

bool autoFitRows(TableSection& cells, int32_t edge) {
  if (edge <= 0 || !cells.geometry().hasRowEdges()) return false;
  Table& table = cells.table();
  const CellRange& s = cells.selection();
  int32_t first = edge - 1;
  int32_t last = edge - 1;
  if (!s.isEmpty() && cells.spansAllColumns() && edge > s.top && edge <= s.bottom + 1) {
    first = s.top;
    last = s.bottom;
  }
  const auto& g = cells.geometry();
  const double standard = std::max(1, g.standardRowHeight());
  bool changed = false;
  // press refuses while the busy count is above zero, so each push needs its pop; a return added
  // between them would block later drags.
  ui::pushBusyCursor();
  for (int32_t v = first; v <= last && v <= cells.lastRow(); ++v) {
    double tallest = 0;
    for (int32_t c = 0; c < cells.lastColumn(); ++c) {
      const cell* found = cells.cellAt(c, v);
      if (found == nullptr || found->isEmpty()) continue;
      const int32_t index = found->fontIndex();
      const double h = index < 0 ? g.metrics().charHeight
                                 : draw::measureFontMetrics(table.fontObject(96, false, index)).height;
      tallest = std::max(tallest, h);
    }
    if (tallest <= 0) continue;
    const int32_t r = cells.tableRow(v);
    // The pixel height is rounded up before the division and the tenths are cut: a 20 pixel font
    // with a 1 pixel grid line and a standard row of 17 gives 210 / 17, stored as 12.
    const int32_t tenths = static_cast<int32_t>((std::ceil(tallest) + g.gridLineHeight()) * 10 / standard);
    if (tenths != table.rowHeight(r)) {
      table.setRowHeight(r, tenths);
      changed = true;
    }
  }
  ui::popBusyCursor();
  table.releaseGdiObjects();
  if (changed) {
    cells.geometry().rebuildEdges(table);
    table.touch();
  }
  return changed;
}

}  // namespace tamrix
