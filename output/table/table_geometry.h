#pragma once
// The geometry of a table pane's sections, without widgets: column and row
// edges in pixels from the table's widths (tenths of the average character
// width) and heights (tenths of the standard row height), the mapping of
// visible rows to table rows past hidden ones, hit tests, scroll modes and
// positions, zoom factors, the title strip and the sizes for printing. The
// window classes and the painter read these numbers, so spool layout and
// printing measure a table exactly as its window does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamrix {

class Table;

namespace tablegeom {

// Columns at and beyond a table's column count are twelve characters wide.
inline constexpr int32_t kDefaultColumnTenths = 120;
// A total width at or above this scrolls by whole columns ...
inline constexpr int32_t kCellScrollMinTenths = 2000;
// ... unless a column is wider than this.
inline constexpr int32_t kWideColumnTenths = 500;

// The spreadsheet letters of a 0-based column: A..Z, AA..ZZ, AAA.. .
std::string columnLetters(int32_t column);
// Index + 1 in decimal; negative indices count as 0.
std::string rowNumberText(int32_t row);
// "A1" style; either index negative gives "A1".
std::string cellReference(int32_t column, int32_t row);

enum class ScrollMode : uint8_t { Cells, Pixels, PixelsByFirstColumn };
// How a section scrolls horizontally, from the column widths in tenths.
ScrollMode chooseScrollMode(const std::vector<int32_t>& widthsTenths, bool hasRowHeader);

// The font numbers a section is laid out with, in pixels.
struct Metrics {
  int32_t charHeight = 16;
  int32_t averageCharWidth = 7;
};

// Measures the table font at a scale (1 unzoomed).
using ScaledMetrics = std::function<Metrics(double scale)>;

struct ZoomFactors {
  double font = 1;
  double horizontal = 1;
  double vertical = 1;
};
// The zoom of a requested factor: the font scale whose character width
// comes closest to the factor from below (within 0.05), and the ratios of
// width and height the table then really shows.
ZoomFactors computeZoomFactors(double factor, int32_t rows, const ScaledMetrics& measure);
// The factor a pane keeps: 0 (refused) when the font would be under one
// pixel, else at least 0.1.
double acceptedZoom(double factor, int32_t charHeight);

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The visible-row mapping of a table: positions count rows that are shown
// (flags 0x10 and 0x40 hide a row). Each lookup walks from the nearest of
// three remembered positions, so sequential drawing stays linear.
class VisibleRows {
 public:
  explicit VisibleRows(Table& table) : table_(&table) {}
  // The table row of a visible row; the row count when past the end.
  int32_t tableRow(int32_t visibleRow);
  int32_t count() const;
  void forget();

 private:
  struct Position {
    int32_t visible = -1;
    int32_t row = -1;
  };
  bool shown(int32_t row) const;
  Table* table_;
  Position near_[2];
  int32_t nextSlot_ = 0;
};

// What a section knows of its pane when it lays itself out.
struct PaneShape {
  bool headersShown = true;
  bool hasRowHeader = false;
  bool hasColumnHeader = false;
  bool suppliesRowLabels = false;
  bool marginAllowed = true;
  // The table shows its wide (series) or transposed (group) layout.
  bool wideLayout = false;
};

// The geometry of one section (the cell area, or a header reusing its
// numbers): edges, offsets, scroll position and the client size.
class SectionGeometry {
 public:
  // Counts the table's columns and rows and builds the edges.
  void build(Table& table, const Metrics& metrics, const PaneShape& shape);
  void rebuildEdges(Table& table);

  int32_t columnCount() const { return columnCount_; }
  int32_t columnScrollBound() const { return columnScrollBound_; }
  int32_t visibleRowCount() const { return visibleRowCount_; }
  int32_t standardRowHeight() const { return standardRowHeight_; }
  int32_t gridLineHeight() const { return gridLineHeight_; }
  const Metrics& metrics() const { return metrics_; }
  bool hasRowEdges() const { return !rowEdges_.empty(); }
  const std::vector<int32_t>& columnEdges() const { return columnEdges_; }
  const std::vector<int32_t>& rowEdges() const { return rowEdges_; }
  std::vector<int32_t>& columnEdgesForDrag() { return columnEdges_; }
  std::vector<int32_t>& rowEdgesForDrag() { return rowEdges_; }
  ScrollMode scrollMode() const { return scrollMode_; }
  int32_t horizontalUnit() const { return horizontalUnit_; }
  int32_t leftOffset() const { return leftOffset_; }
  int32_t topOffset() const { return topOffset_; }

  // Column edge i in table pixels (past the array: 120 tenths a column).
  int32_t columnEdge(int32_t i) const;
  // Top of visible row v in table pixels (past the edges: the last row's
  // height repeats; uniform rows: v standard rows).
  int32_t rowTop(int32_t v) const;
  int32_t rowHeightPixels(int32_t v) const { return rowTop(v + 1) - rowTop(v); }

  // The client area of the section in pixels.
  void setClientSize(int32_t width, int32_t height) {
    clientWidth_ = width;
    clientHeight_ = height;
  }
  int32_t clientWidth() const { return clientWidth_; }
  int32_t clientHeight() const { return clientHeight_; }

  // Scroll positions in scroll units: by cells the first column in view,
  // by pixels multiples of the horizontal unit; vertically the first
  // visible row in view.
  int32_t horizontalPosition() const { return hPosition_; }
  int32_t verticalPosition() const { return vPosition_; }
  void setHorizontalPosition(int32_t p) { hPosition_ = p < leadCells_ ? leadCells_ : p; }
  void setVerticalPosition(int32_t p) { vPosition_ = p < leadCells_ ? leadCells_ : p; }
  // 1 when the headers draw column 0 and row 0 (a table that supplies its
  // row labels, with headers shown): the cells then start at column 1 and
  // row 1, so that no label shows twice; else 0.
  int32_t leadCells() const { return leadCells_; }
  int32_t horizontalOffset() const;
  int32_t verticalOffset() const { return rowTop(vPosition_); }
  // The first column shown at the left of the client area.
  int32_t firstColumnInView() const;

  // Hit tests in client coordinates; clamped to the table.
  int32_t columnAtX(int32_t x) const;
  int32_t rowAtY(int32_t y) const;
  // The edge under the pointer (for resizing or grabbing a border), or -1.
  // rowHeaderLabelEdge: the pane has a row header and the table does not
  // supply row labels, so a pointer from -6 to 4 takes edge 1.
  int32_t columnEdgeAt(int32_t x, bool rowHeaderLabelEdge) const;
  int32_t rowEdgeAt(int32_t y) const;
  // A cell's rectangle in client coordinates (before merge widening).
  Rect plainCellRect(int32_t column, int32_t visibleRow) const;
  // The first and last columns and rows a client rectangle covers.
  void visibleRange(const Rect& r, int32_t& c0, int32_t& c1, int32_t& r0, int32_t& r1) const;

  // Scrolls so that the cell is in view; true when a position changed.
  bool ensureVisible(int32_t column, int32_t visibleRow);

  // Writes widths back after the edges were dragged: (edge[i+1] - edge[i]
  // + 1) x 10 / average character width, for columns first..last (last < 0:
  // to the end).
  void setColumnWidthsFromEdges(Table& table, int32_t first, int32_t last) const;
  void setRowHeightsFromEdges(Table& table, VisibleRows& rows, int32_t first, int32_t last,
                              bool startAtRowZero) const;

  // The content size: the edge at the scroll bound plus 1.5 left offsets;
  // the rows plus the top offset.
  int32_t contentWidth() const;
  int32_t contentHeight() const;

 private:
  int32_t columnCount_ = 0;
  int32_t columnScrollBound_ = 0;
  int32_t visibleRowCount_ = 0;
  int32_t gridLineHeight_ = 0;
  int32_t standardRowHeight_ = 0;
  Metrics metrics_;
  std::vector<int32_t> columnEdges_;
  std::vector<int32_t> rowEdges_;
  ScrollMode scrollMode_ = ScrollMode::Pixels;
  int32_t horizontalUnit_ = 1;
  int32_t leftOffset_ = 0;
  int32_t topOffset_ = 0;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  int32_t hPosition_ = 0;
  int32_t vPosition_ = 0;
  int32_t leadCells_ = 0;
};

// The title strip: reserved when the pane shows the title and it is not
// empty, or when there is an edit line.
bool hasTitleStrip(bool showTitle, bool titleEmpty, bool hasEditLine);
// The title area left of the edit line (0 when the title is empty, the
// whole pane without an edit line, and 0 when 200 pixels for the edit line
// leave no room for the title).
int32_t titleAreaWidth(int32_t paneWidth, int32_t titleTextWidth, bool titleEmpty, bool hasEditLine,
                       int32_t averageCharWidth);

// Sizes of the whole table for printing and export at a zoom.
int32_t printWidth(int32_t totalTenths, int32_t averageCharWidth);
// flags: 0x400 leaves out the margin of one character width, 0x10 adds the
// title height when the title is not empty.
int32_t printHeight(int32_t rows, int32_t gridLineHeight, const Metrics& metrics, int32_t flags,
                    bool titleEmpty, int32_t titleHeight);

// The initial size of a table's own window; c and h are the application
// font's character width and height.
struct WindowSizeInputs {
  int32_t totalTenths = 0;
  int32_t rows = 0;
  int32_t gridLineHeight = 0;
  bool editModeOrTitle = false;
  int32_t charWidth = 7;
  int32_t charHeight = 16;
  int32_t scrollBarWidth = 16;
  int32_t frameExtraHeight = 0;  // caption, tool bar, frame borders, scroll bar
};
void tableWindowSize(const WindowSizeInputs& in, int32_t& width, int32_t& height);

}  // namespace tablegeom
}  // namespace tamrix
