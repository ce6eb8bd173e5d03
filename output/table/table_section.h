#pragma once
// The state and rules of one section of a table pane without widgets: the
// cell area (role 0) or a header (roles 1 to 3) with its geometry, the
// current cell and the ordered selection, keys, merged-span navigation,
// whole rows and columns, block moves by dragging a selection edge, and the
// minimal repaints that selection changes ask for. The window classes turn
// events into these calls; the painter reads the same state.

#include <cstdint>
#include <functional>
#include <string>

#include "output/table/table_geometry.h"

namespace tamrix {

class Table;
class cell;

namespace tablekind {
inline constexpr int16_t kCellTable = 1;
inline constexpr int16_t kGroupSheet = 2;
inline constexpr int16_t kSeriesSheet = 3;
inline constexpr int16_t kMatrixSheet = 4;
inline constexpr int16_t kResidTable = 6;
inline constexpr int16_t kLabelTable = 7;
inline constexpr int16_t kPoolSheet = 8;
inline constexpr int16_t kGroupReport = 10;
inline constexpr int16_t kTableObject = 12;
}  // namespace tablekind

// Error codes of table windows.
namespace tablewinerror {
inline constexpr int32_t kNotEditable = 408;
inline constexpr int32_t kPasteShape = 1528;
inline constexpr int32_t kMoveBeforeFirstColumn = 1557;
// Carries its text in the subject (code 998 serves other messages too).
inline constexpr const char* kNoCellsSelectedText = "No cells were selected. Font will not be changed";
}  // namespace tablewinerror

// Raised while long cell loops run, so that windows do not refresh in
// between; sections do not paint while it is above 0.
int32_t tableRefreshSuspension();
// A long cell loop: raises the suspension and shows the busy cursor.
class LongCellLoop {
 public:
  LongCellLoop();
  ~LongCellLoop();
  LongCellLoop(const LongCellLoop&) = delete;
  LongCellLoop& operator=(const LongCellLoop&) = delete;
};

struct CellRange {
  int32_t left = -1;
  int32_t top = -1;
  int32_t right = -1;
  int32_t bottom = -1;
  bool isEmpty() const { return left < 0 || top < 0; }
  bool contains(int32_t c, int32_t r) const {
    return !isEmpty() && c >= left && c <= right && r >= top && r <= bottom;
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

enum class TableKey : uint8_t {
  Enter,
  Tab,
  Right,
  Left,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Escape,
  Delete
};

// What a key asks of the pane beyond moving.
enum class KeyOutcome : uint8_t { Nothing, Moved, ClearSelection, ReloadEditor };

// What a released drag-move comes to.
struct BlockMove {
  bool moves = false;
  int32_t error = 0;  // 1557 when the block would start left of the first column
  int32_t columnShift = 0;
  int32_t rowShift = 0;
};

class TableSection {
 public:
  TableSection(Table& table, int32_t role);

  Table& table() const { return *table_; }
  int32_t role() const { return role_; }
  tablegeom::SectionGeometry& geometry() { return geometry_; }
  const tablegeom::SectionGeometry& geometry() const { return geometry_; }
  tablegeom::VisibleRows& rowMap() { return rows_; }
  const tablegeom::PaneShape& shape() const { return shape_; }
  // Counts, measures and lays out; takes the table's remembered selection.
  void build(const tablegeom::Metrics& metrics, const tablegeom::PaneShape& shape);
  // The table's rows changed: forget the row mapping and the cached cell.
  void resetCaches();

  // The merge flag: only cell tables and table objects have spans.
  bool mergeActive() const { return mergeActive_; }
  bool suppliesRowLabels() const { return shape_.suppliesRowLabels; }
  int32_t tableRow(int32_t visibleRow) { return rows_.tableRow(visibleRow); }
  // The cell (a prototype) at a visible row; null outside the table.
  cell* cellAt(int32_t column, int32_t visibleRow);
  uint32_t cellFlags(int32_t column, int32_t visibleRow);
  bool isEmptyCell(int32_t column, int32_t visibleRow);
  std::string cellText(int32_t column, int32_t visibleRow);
  uint16_t rowFlags(int32_t visibleRow);
  // The rectangle of a cell on screen, widened over merged cells and over
  // the whole row for rows that span the width.
  tablegeom::Rect cellRect(int32_t column, int32_t visibleRow);
  int32_t lastColumn() const { return geometry_.columnCount() - 1; }
  int32_t lastRow() const { return geometry_.visibleRowCount() - 1; }

  // Current cell and selection.
  int32_t currentColumn() const { return currentColumn_; }
  int32_t currentRow() const { return currentRow_; }
  const CellRange& selection() const { return selection_; }
  // The cell becomes current and the selection shrinks to it (to the
  // span's anchor when it lies in a merged span).
  void setCurrentCell(int32_t column, int32_t visibleRow);
  void clearCurrentCell();
  // Extends the selection from the anchor to (c, r); false when unchanged.
  bool extendSelectionTo(int32_t column, int32_t visibleRow);
  void selectAll();
  // Selects the whole columns or rows of a header click.
  void selectColumns(int32_t first, int32_t last);
  void selectRows(int32_t first, int32_t last);
  bool spansAllColumns() const;
  bool spansAllRows() const;
  // The first editable cell: by the header counts, passing locked cells.
  void firstEditableCell(int32_t& column, int32_t& row, int32_t maxSkip);

  KeyOutcome moveCursor(TableKey key, bool shift, bool ctrl, int32_t repeat);

  // Drag-move of a selection by its edge.
  bool isOnSelectionBorder(int32_t x, int32_t y) const;
  // Starts a drag when the press lies on an edge of the selection.
  bool beginBlockDrag(int32_t x, int32_t y);
  bool isDragging() const { return grabColumn_ >= 0; }
  // What releasing at (x, y) would do; the drag ends.
  BlockMove releaseBlockDrag(int32_t x, int32_t y);
  // What releasing at (x, y) would do, the drag going on; the outline of
  // the block there (empty when it would not move).
  BlockMove previewBlockDrag(int32_t x, int32_t y) const;
  CellRange blockOutline(int32_t x, int32_t y) const;
  // Moves the block by the shifts through the table; the selection and the
  // current cell move with it.
  void applyBlockMove(const BlockMove& move);
  const CellRange& dragStart() const { return dragStart_; }

  // Receives the rectangles a change needs repainted (client coordinates).
  void setInvalidator(std::function<void(const tablegeom::Rect&)> invalidate) {
    invalidate_ = std::move(invalidate);
  }
  // Repaints a block of cells, enlarged by 2 at the top and left and 1 at
  // the bottom and right, across the whole width for title and whole rows.
  void invalidateRange(int32_t top, int32_t left, int32_t bottom, int32_t right);

 private:
  void moveToAnchorIfMerged();
  void growOverSpans(CellRange& r);
  void navigateSpans(TableKey key, int32_t& c, int32_t r);
  int32_t wrapColumn() const;
  int32_t ctrlRun(int32_t from, int32_t step, bool columns, int32_t fixed);
  void repaintSelectionChange(const CellRange& before);

  Table* table_;
  int32_t role_;
  tablegeom::SectionGeometry geometry_;
  tablegeom::VisibleRows rows_;
  tablegeom::PaneShape shape_;
  bool mergeActive_ = false;
  int32_t currentColumn_ = -1;
  int32_t currentRow_ = -1;
  CellRange selection_;
  bool selectionDrawn_ = false;
  // Merged navigation: the column where the cursor entered a span.
  int32_t spanEntryColumn_ = -1;
  bool insideSpan_ = false;
  // Drag-move.
  int32_t grabColumn_ = -1;
  int32_t grabRow_ = -1;
  CellRange dragStart_;
  std::function<void(const tablegeom::Rect&)> invalidate_;
};

}  // namespace tamrix
