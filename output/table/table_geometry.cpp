/*
 * Turns table columns and rows into pixel positions and back, and does the sizing arithmetic for
 * zoom, print and windows. SectionGeometry works from running pixel edges: build takes the
 * metrics, offsets and scroll mode, rebuildEdges sums widths and heights, and hit tests, cell
 * rectangles and scrolling then read those sums. Rows in that geometry are counted among visible
 * rows only, and VisibleRows maps such an index to a table row. The geometry is a snapshot, so
 * build or rebuildEdges has to run again after widths, heights or row visibility change. Dragged
 * edges travel the other way, from pixels back into the table's tenths.
 */
#include "output/table/table_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "output/table/table.h"

namespace tamrix::tablegeom {

std::string columnLetters(int32_t column) {
  std::string letters;
  // Negative columns count as column 0. Letters come out last first, hence the insert at the
  // front: 27 gives B, then 27 / 26 - 1 = 0 gives A, so "AB".
  int64_t n = std::max(column, 0);
  // Bijective base 26: A is 0, Z 25, AA 26.
  do {
    letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
    n = n / 26 - 1;
  } while (n >= 0);
  return letters;
}

// Widened to 64 bits before adding 1, so the largest int32_t row doesn't overflow.
std::string rowNumberText(int32_t row) { return std::to_string(row < 0 ? 1 : int64_t{row} + 1); }

std::string cellReference(int32_t column, int32_t row) {
  if (column < 0 || row < 0) return "A1";
  return columnLetters(column) + rowNumberText(row);
}

// With a row header, only 1 to 19 columns including a wide one scroll by pixels. Without one, a
// narrow table scrolls by pixels whatever its columns, and a broader one does so only if it has a
// wide column.
ScrollMode chooseScrollMode(const std::vector<int32_t>& widthsTenths, bool hasRowHeader) {
  int64_t total = 0;
  bool wide = false;
  for (const int32_t w : widthsTenths) {
    total += w;
    wide = wide || w > kWideColumnTenths;
  }
  if (hasRowHeader) {
    const auto n = widthsTenths.size();
    return n >= 1 && n <= 19 && wide ? ScrollMode::PixelsByFirstColumn : ScrollMode::Cells;
  }
  if (total < kCellScrollMinTenths) return ScrollMode::Pixels;
  return wide ? ScrollMode::Pixels : ScrollMode::Cells;
}

double acceptedZoom(double factor, int32_t charHeight) {
  if (charHeight * factor < 1) return 0;
  return std::max(factor, 0.1);
}

namespace {

// The small addend absorbs binary rounding: 0.29 * 100 comes out just below 29 and would otherwise
// be cut to 0.28.
double truncate2(double x) { return std::floor(x * 100 + 1e-9) / 100; }

}  // namespace

// Searches for a font scale in steps of 0.01, because measured character widths are whole pixels
// and don't follow the factor smoothly. The scale may widen characters by up to 0.05 more than
// asked. The returned horizontal and vertical factors are measured from the chosen font, so they
// can differ from the requested one.
ZoomFactors computeZoomFactors(double factor, int32_t rows, const ScaledMetrics& measure) {
  if (factor == 1) return {};
  const Metrics base = measure(1);
  const double baseWidth = std::max(1, base.averageCharWidth);
  const double limit = factor + 0.05;
  auto ratio = [&](double s) { return s <= 0 ? 0 : measure(s).averageCharWidth / baseWidth; };
  double s = truncate2(factor);
  // Bounded walks: fonts stop changing width long before a hundred steps.
  if (ratio(s) > limit) {
    // The extra 0.0005 keeps a step from losing a second hundredth to rounding: 0.50 becomes
    // 0.4905, which truncates to 0.49.
    for (int32_t i = 0; i < 1000 && s > 0 && ratio(s) > limit; ++i) s = truncate2(s - 0.01 + 0.0005);
    s = std::max(s, 0.0);
  } else {
    for (int32_t i = 0; i < 1000 && ratio(s + 0.01) <= limit; ++i) s = truncate2(s + 0.01 + 0.0005);
  }
  // Many scales share one pixel width, so this settles on the smallest neighbouring scale that
  // still has it.
  if (s > 0) {
    const int32_t width = measure(s).averageCharWidth;
    for (int32_t i = 0; i < 1000 && s > 0.01 && measure(s - 0.01).averageCharWidth == width; ++i) {
      s = truncate2(s - 0.01 + 0.0005);
    }
  }
  ZoomFactors z;
  z.font = truncate2(s + 0.005);
  const Metrics at = measure(z.font);
  z.horizontal = at.averageCharWidth / baseWidth;
  // One character width is added to the rows' height at both scales, as a margin that scales with
  // the font.
  const double unzoomed = double(rows) * base.charHeight + base.averageCharWidth;
  z.vertical = unzoomed <= 0 ? 1 : (double(rows) * at.charHeight + at.averageCharWidth) / unzoomed;
  return z;
}

bool VisibleRows::shown(int32_t row) const { return Table::isRowVisible(table_->rowFlags(row), 0); }

int32_t VisibleRows::count() const { return table_->visibleRowCount(0); }

// Remembered positions hold only while the same rows stay visible, so they have to be dropped when
// visibility changes.
void VisibleRows::forget() {
  near_[0] = {};
  near_[1] = {};
}

// Walks from the nearest known position, counting only shown rows. A negative index gives 0, and
// one past the last visible row gives rows(), which is not a valid row. For index 10 with 4 and 18
// remembered, the walk starts at 4, six steps away; a remembered 30 would lose to the table's
// start.
int32_t VisibleRows::tableRow(int32_t visibleRow) {
  const int32_t rows = table_->rows();
  if (visibleRow < 0) return 0;
  // The start of the table is the third remembered position.
  Position at;
  int32_t best = visibleRow + 1;
  for (const Position& p : near_) {
    if (p.visible >= 0 && std::abs(p.visible - visibleRow) < best) {
      best = std::abs(p.visible - visibleRow);
      at = p;
    }
  }
  if (at.visible < 0) {
    at.row = 0;
    while (at.row < rows && !shown(at.row)) ++at.row;
    if (at.row >= rows) return rows;
    at.visible = 0;
  }
  while (at.visible < visibleRow) {
    ++at.row;
    while (at.row < rows && !shown(at.row)) ++at.row;
    if (at.row >= rows) return rows;
    ++at.visible;
  }
  while (at.visible > visibleRow) {
    --at.row;
    while (at.row > 0 && !shown(at.row)) --at.row;
    --at.visible;
  }
  // The two slots are overwritten in turn, so calls alternating between two distant places each
  // find a close start. Lookups that run off the end return earlier and leave both slots alone.
  near_[nextSlot_] = at;
  nextSlot_ = 1 - nextSlot_;
  return at.row;
}

// The order matters: rebuildEdges needs the character width and standard row height set above it,
// and the scroll units below it read the new edges.
void SectionGeometry::build(Table& table, const Metrics& metrics, const PaneShape& shape) {
  metrics_ = metrics;
  if (metrics_.averageCharWidth < 1) metrics_.averageCharWidth = 1;
  gridLineHeight_ = table.settings().gridLines != 0 ? 1 : 0;
  standardRowHeight_ = gridLineHeight_ + metrics_.charHeight;
  const bool counted = shape.headersShown && (table.settings().columnLabelBar > 0 ||
                                              table.settings().rowLabelBar > 0 || shape.suppliesRowLabels);
  leftOffset_ = counted ? 0 : metrics_.averageCharWidth;
  topOffset_ = shape.marginAllowed ? leftOffset_ : 0;
  leadCells_ = shape.headersShown && shape.suppliesRowLabels && shape.hasRowHeader && shape.hasColumnHeader ? 1 : 0;
  // Raises both scroll positions so that the lead cells can't be scrolled back into view.
  hPosition_ = std::max(hPosition_, leadCells_);
  vPosition_ = std::max(vPosition_, leadCells_);
  rebuildEdges(table);
  std::vector<int32_t> widths;
  widths.reserve(static_cast<size_t>(table.columns()));
  for (int32_t c = 0; c < table.columns(); ++c) widths.push_back(table.columnWidth(c));
  scrollMode_ = chooseScrollMode(widths, shape.hasRowHeader);
  switch (scrollMode_) {
    // The unit is kept at 1 or more because ensureVisible divides by it, and a hidden column may
    // have zero width.
    case ScrollMode::Cells: horizontalUnit_ = std::max(1, columnEdge(2) - columnEdge(1)); break;
    case ScrollMode::PixelsByFirstColumn: horizontalUnit_ = std::max(1, columnEdge(1) - columnEdge(0)); break;
    case ScrollMode::Pixels: horizontalUnit_ = 2 * metrics_.averageCharWidth; break;
  }
}

void SectionGeometry::rebuildEdges(Table& table) {
  columnCount_ = table.columns();
  columnScrollBound_ = std::max(columnCount_, table.displayedColumns());
  VisibleRows rows(table);
  visibleRowCount_ = rows.count();
  // Spare edges past the last column use the default width, so positions there still advance.
  const size_t nEdges = static_cast<size_t>(std::max(columnScrollBound_ + 2, columnCount_ + 10));
  columnEdges_.assign(nEdges, 0);
  for (size_t i = 0; i + 1 < nEdges; ++i) {
    const int32_t c = static_cast<int32_t>(i);
    const int32_t tenths = c < columnCount_ ? table.columnWidth(c) : kDefaultColumnTenths;
    // Widths are tenths of a character, cut to whole pixels per column before summing: 85 tenths
    // at 7 pixels make 59.
    columnEdges_[i + 1] = columnEdges_[i] + tenths * metrics_.averageCharWidth / 10;
  }
  rowEdges_.clear();
  // An empty rowEdges_ is the signal for uniform rows, which other methods test before falling
  // back to standardRowHeight_.
  if (!table.rowHeightsOn()) return;
  rowEdges_.assign(static_cast<size_t>(visibleRowCount_ + 10), 0);
  for (int32_t v = 0; v < visibleRowCount_; ++v) {
    const int32_t h = table.rowHeight(rows.tableRow(v));
    rowEdges_[static_cast<size_t>(v) + 1] = rowEdges_[static_cast<size_t>(v)] + h * standardRowHeight_ / 10;
  }
  for (size_t i = static_cast<size_t>(visibleRowCount_) + 1; i < rowEdges_.size(); ++i) {
    // Spare rows repeat the height of the row before, or the standard height if that was zero, so
    // these edges keep rising.
    const int32_t step = i >= 2 ? rowEdges_[i - 1] - rowEdges_[i - 2] : standardRowHeight_;
    rowEdges_[i] = rowEdges_[i - 1] + (step > 0 ? step : standardRowHeight_);
  }
}

int32_t SectionGeometry::columnEdge(int32_t i) const {
  if (i <= 0 || columnEdges_.empty()) return 0;
  const int32_t last = static_cast<int32_t>(columnEdges_.size()) - 1;
  if (i <= last) return columnEdges_[static_cast<size_t>(i)];
  return columnEdges_.back() + (i - last) * (kDefaultColumnTenths * metrics_.averageCharWidth / 10);
}

int32_t SectionGeometry::rowTop(int32_t v) const {
  if (v <= 0) return 0;
  if (rowEdges_.empty()) return v * standardRowHeight_;
  const int32_t last = static_cast<int32_t>(rowEdges_.size()) - 1;
  if (v <= last) return rowEdges_[static_cast<size_t>(v)];
  const int32_t step = last >= 1
                           ? rowEdges_[static_cast<size_t>(last)] - rowEdges_[static_cast<size_t>(last) - 1]
                           : standardRowHeight_;
  return rowEdges_.back() + (v - last) * std::max(step, 1);
}

int32_t SectionGeometry::horizontalOffset() const {
  if (scrollMode_ == ScrollMode::Cells) return columnEdge(hPosition_);
  return hPosition_ * horizontalUnit_;
}

int32_t SectionGeometry::firstColumnInView() const {
  if (scrollMode_ == ScrollMode::Cells) return hPosition_;
  return columnAtX(leftOffset_);
}

namespace {

// The index i with edges[i] <= x < edges[i + 1], by bisection over [0, n].
int32_t bisect(const std::vector<int32_t>& edges, int32_t n, int32_t x) {
  // Keeps edges[lo] <= x < edges[hi]. Zero-width entries are passed over: with edges 0, 50, 50,
  // 120, x = 50 gives 2. At or past the last edge the result is n itself, which callers clamp or
  // accept as an edge index.
  int32_t lo = 0;
  int32_t hi = std::min(n, static_cast<int32_t>(edges.size()) - 1);
  if (hi <= 0 || x < edges[0]) return 0;
  if (x >= edges[static_cast<size_t>(hi)]) return hi;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (edges[static_cast<size_t>(mid)] <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

int32_t SectionGeometry::columnAtX(int32_t x) const {
  const int32_t at = x - leftOffset_ + horizontalOffset();
  const int32_t c = bisect(columnEdges_, columnCount_, at);
  return std::clamp(c, 0, std::max(columnCount_ - 1, 0));
}

int32_t SectionGeometry::rowAtY(int32_t y) const {
  const int32_t at = y - topOffset_ + verticalOffset();
  int32_t r = 0;
  if (rowEdges_.empty()) {
    r = at < 0 ? 0 : at / std::max(standardRowHeight_, 1);
  } else {
    r = bisect(rowEdges_, visibleRowCount_, at);
  }
  return std::clamp(r, 0, std::max(visibleRowCount_ - 1, 0));
}

namespace {

// Whether position p hits edge i of n sizes: within a quarter of each
// neighbour (at most 6 pixels); the outer sides of the end edges take 5.
bool hitsEdge(const std::vector<int32_t>& edges, int32_t i, int32_t n, int32_t p, bool columns) {
  const auto at = [&](int32_t k) { return edges[static_cast<size_t>(k)]; };
  const auto quarter = [&](int32_t size) { return std::min(columns ? (size + 1) / 4 : size / 4, 6); };
  // Each side is measured on its own neighbour. For a column edge at 100 between widths 60 and 15,
  // the hit range is 94 to 104.
  const int32_t before = i == 0 ? 5 : quarter(at(i) - at(i - 1));
  const int32_t after = i == n ? 5 : quarter(at(i + 1) - at(i));
  return p >= at(i) - before && p <= at(i) + after;
}

}  // namespace

// Returns the index of the edge, where edge i is the left side of column i, or -1 for no hit. Both
// edges of the column under x are tried, the left one first, so it wins where the ranges overlap.
int32_t SectionGeometry::columnEdgeAt(int32_t x, bool rowHeaderLabelEdge) const {
  if (x < -6 || x >= clientWidth_) return -1;
  if (rowHeaderLabelEdge && x <= 4) return 1;
  const int32_t at = x - leftOffset_ + horizontalOffset();
  const int32_t c = bisect(columnEdges_, columnCount_, at);
  for (int32_t i = c; i <= std::min(c + 1, columnCount_); ++i) {
    if (hitsEdge(columnEdges_, i, columnCount_, at, true)) return i;
  }
  return -1;
}

int32_t SectionGeometry::rowEdgeAt(int32_t y) const {
  if (rowEdges_.empty() || y < 0 || y >= clientHeight_) return -1;
  const int32_t at = y - topOffset_ + verticalOffset();
  const int32_t r = bisect(rowEdges_, visibleRowCount_, at);
  for (int32_t i = r; i <= std::min(r + 1, visibleRowCount_); ++i) {
    if (hitsEdge(rowEdges_, i, visibleRowCount_, at, false)) return i;
  }
  return -1;
}

Rect SectionGeometry::plainCellRect(int32_t column, int32_t visibleRow) const {
  Rect r;
  r.left = columnEdge(column) + leftOffset_ - horizontalOffset();
  r.right = columnEdge(column + 1) + leftOffset_ - horizontalOffset();
  r.top = rowTop(visibleRow) + topOffset_ - verticalOffset();
  r.bottom = rowTop(visibleRow + 1) + topOffset_ - verticalOffset();
  return r;
}

void SectionGeometry::visibleRange(const Rect& r, int32_t& c0, int32_t& c1, int32_t& r0, int32_t& r1) const {
  c0 = columnAtX(r.left);
  // The right side is exclusive, so the last pixel inside is tested; the max keeps an empty
  // rectangle from running backwards.
  c1 = columnAtX(std::max(r.left, r.right - 1));
  r0 = rowAtY(r.top);
  r1 = rowAtY(std::max(r.top, r.bottom - 1));
}

// Moves the scroll positions only if the cell is outside the view, and returns whether either
// changed. A negative column or row leaves that direction alone.
bool SectionGeometry::ensureVisible(int32_t column, int32_t visibleRow) {
  bool changed = false;
  const int32_t width = clientWidth_ - leftOffset_;
  const int32_t viewLeft = horizontalOffset();
  if (column >= 0) {
    int32_t start = -1;
    if (columnEdge(column + 1) - viewLeft > width) {
      start = column;
      while (start > 0 && columnEdge(column + 1) - columnEdge(start - 1) <= width) --start;
    } else if (columnEdge(column) < viewLeft) {
      start = column;
    }
    if (start >= 0) {
      start = std::max(start, leadCells_);
      // Pixel positions count whole units, and rounding down keeps the start column's left edge in
      // view.
      const int32_t p = scrollMode_ == ScrollMode::Cells ? start : columnEdge(start) / horizontalUnit_;
      changed = changed || p != hPosition_;
      hPosition_ = p;
    }
  }
  if (visibleRow >= 0) {
    const int32_t height = clientHeight_ - topOffset_;
    const int32_t viewTop = verticalOffset();
    int32_t first = -1;
    if (rowTop(visibleRow + 1) - viewTop > height) {
      // Takes the closest row above that puts the target's bottom within 20 pixels of the view's
      // height or beyond. With 20-pixel rows and a height of 200, row 15 ends at 320, so the view
      // starts at row 7. If no row qualifies, it starts at 0.
      first = 0;
      for (int32_t k = visibleRow - 1; k >= 0; --k) {
        if (rowTop(visibleRow + 1) - rowTop(k) >= height - 20) {
          first = k;
          break;
        }
      }
      if (rowHeightPixels(visibleRow) >= height - 20) first = std::max(visibleRow - 1, 0);
    } else if (rowTop(visibleRow) < viewTop) {
      first = visibleRow;
    }
    if (first >= 0) first = std::max(first, leadCells_);
    if (first >= 0 && first != vPosition_) {
      vPosition_ = first;
      changed = true;
    }
  }
  return changed;
}

void SectionGeometry::setColumnWidthsFromEdges(Table& table, int32_t first, int32_t last) const {
  if (last < 0) last = columnCount_ - 1;
  for (int32_t i = std::max(first, 0); i <= last && i + 1 < static_cast<int32_t>(columnEdges_.size()); ++i) {
    const int32_t pixels = columnEdges_[static_cast<size_t>(i) + 1] - columnEdges_[static_cast<size_t>(i)];
    // A column the drag left as it was keeps its tenths: converting its
    // pixels back would round it up by a tenth on every drag.
    if (pixels == table.columnWidth(i) * metrics_.averageCharWidth / 10) continue;
    // The added pixel offsets truncation: 59 pixels at width 7 become 85 tenths, which convert
    // back to 59, whereas 590 / 7 = 84 would give 58.
    table.setColumnWidth(i, (pixels + 1) * 10 / metrics_.averageCharWidth);
  }
  table.touch();
}

// Edges are indexed by visible row but heights are stored by table row, so rows must describe the
// same table. Does nothing for uniform rows, and a negative last means through the last visible
// row.
void SectionGeometry::setRowHeightsFromEdges(Table& table, VisibleRows& rows, int32_t first, int32_t last,
                                             bool startAtRowZero) const {
  if (rowEdges_.empty()) return;
  if (last < 0) last = visibleRowCount_ - 1;
  first = std::max(first, startAtRowZero ? 0 : 1);
  for (int32_t v = first; v <= last && v + 1 < static_cast<int32_t>(rowEdges_.size()); ++v) {
    const int32_t pixels = rowEdges_[static_cast<size_t>(v) + 1] - rowEdges_[static_cast<size_t>(v)];
    const int32_t r = rows.tableRow(v);
    if (pixels == table.rowHeight(r) * standardRowHeight_ / 10) continue;
    table.setRowHeight(r, (pixels + 1) * 10 / std::max(standardRowHeight_, 1));
  }
  table.touch();
}

int32_t SectionGeometry::contentWidth() const { return columnEdge(columnScrollBound_) + leftOffset_ * 3 / 2; }

int32_t SectionGeometry::contentHeight() const { return rowTop(visibleRowCount_) + topOffset_; }

bool hasTitleStrip(bool showTitle, bool titleEmpty, bool hasEditLine) {
  return (showTitle && !titleEmpty) || hasEditLine;
}

// Returns 0 when the title can't fit beside an edit line that keeps 200 pixels. With a 60-pixel
// title and width 7, 71 are needed: a pane of 300 gives 71, but one of 250 leaves only 50, so 0.
int32_t titleAreaWidth(int32_t paneWidth, int32_t titleTextWidth, bool titleEmpty, bool hasEditLine,
                       int32_t averageCharWidth) {
  if (titleEmpty) return 0;
  if (!hasEditLine) return paneWidth;
  const int32_t needed = titleTextWidth + averageCharWidth + 4;
  int32_t area = std::max(paneWidth / 9 + 4 * averageCharWidth, needed);
  if (paneWidth - area < 200) area = paneWidth - 200;
  return area < needed ? 0 : area;
}

int32_t printWidth(int32_t totalTenths, int32_t averageCharWidth) {
  // Computed in 64 bits so the product can't overflow before the cap at 32767 applies.
  const int64_t w = int64_t{totalTenths} * averageCharWidth / 10 + 2 * int64_t{averageCharWidth};
  return static_cast<int32_t>(std::min<int64_t>(w, 32767));
}

int32_t printHeight(int32_t rows, int32_t gridLineHeight, const Metrics& metrics, int32_t flags,
                    bool titleEmpty, int32_t titleHeight) {
  int32_t h = rows * (gridLineHeight + metrics.charHeight);
  if ((flags & 0x400) == 0) h += metrics.averageCharWidth;
  if ((flags & 0x10) != 0 && !titleEmpty) h += titleHeight;
  return h;
}

// Width stays between 40 and 80 characters, and height allows for at least four lines, so a table
// of two rows still gets four.
void tableWindowSize(const WindowSizeInputs& in, int32_t& width, int32_t& height) {
  const int32_t c = in.charWidth;
  const int32_t inner = in.totalTenths * c / 10 + in.scrollBarWidth + 6 * c + 2;
  width = std::max(40 * c, std::min(80 * c, inner));
  const int32_t n = std::max(4, in.rows + 1);
  height = n * (in.gridLineHeight + in.charHeight + 2) + (in.editModeOrTitle ? in.charHeight + 8 : 0) +
           in.frameExtraHeight;
}

}  // namespace tamrix::tablegeom
