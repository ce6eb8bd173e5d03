// Placing the members of a multiple graph: the automatic grid with its
// column count and spacings, the square scatter matrix and the triangular
// matrix. Positions are graph units (7200 an inch); spacings are kept in
// hundredths of an inch.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/layout_pass.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kUnitsPerHundredthInch = 72;

// Children that are not graphs are skipped. The child order is kept, and it decides which grid
// cell a member takes.
std::vector<Graph*> directMembers(const Graph& g) {
  std::vector<Graph*> members;
  for (int32_t i = 0; i < g.childCount(); ++i) {
    if (GraphObject* c = g.childAt(i)) {
      if (Graph* m = c->asGraph()) members.push_back(m);
    }
  }
  return members;
}

// The member's frame in graph units: a single member's frame size, a
// nested multiple graph's laid-out size.
int32_t frameWidthUnits(Graph& m) {
  // A nested multiple graph has no frame of its own to measure, so its width must already be set
  // by its own layout.
  if (m.isMultiple()) return m.width;
  return static_cast<int32_t>(std::lround(m.frameWidthInches() * 100 * kUnitsPerHundredthInch));
}
int32_t frameHeightUnits(Graph& m) {
  if (m.isMultiple()) return m.height;
  return static_cast<int32_t>(std::lround(m.frameHeightInches() * 100 * kUnitsPerHundredthInch));
}

// The frame line of a side, in hundredths of a point.
int32_t borderUnits(const Graph& m) {
  const GrAttributes* a = m.attributes();
  if (a == nullptr) return 0;
  // A hundredth of a point equals one graph unit, as 72 points make an inch of 7200 units. A line
  // of 1 point counts as 165 units.
  return static_cast<int32_t>((widthPointsOfCode(a->frameLineWidth) + 0.65) * 100);
}

// The space a member takes in the grid: its frame plus the width of the frame line on each side
// that is drawn. Nested multiple graphs and members without attributes get no line width added.
void memberBox(Graph& m, int32_t& w, int32_t& h) {
  w = frameWidthUnits(m);
  h = frameHeightUnits(m);
  if (m.isMultiple() || m.attributes() == nullptr) return;
  bool sides[4] = {};
  m.frameSides(m.attributes()->frameStyle, sides);
  const int32_t b = borderUnits(m);
  w += (sides[0] ? b : 0) + (sides[1] ? b : 0);
  h += (sides[2] ? b : 0) + (sides[3] ? b : 0);
}

// The smallest multiple of the block size (the column count when the block
// size is below 1) that is at least the column count.
int32_t rowBlockOf(int32_t columns, int32_t blockSize) {
  // Three columns with blocks of 2 give 4, and with blocks of 4 also 4; a block size of 0 gives
  // the column count itself, so that blocks never break a row early.
  const int32_t unit = blockSize >= 1 ? blockSize : columns;
  if (unit < 1) return std::max(columns, 1);
  return (columns + unit - 1) / unit * unit;
}

// Row and column of each member: a new row after the last column or at
// the end of a row block.
struct Cell {
  int32_t row = 0;
  int32_t column = 0;
};
std::vector<Cell> gridCells(size_t n, int32_t columns, int32_t rowBlock) {
  std::vector<Cell> cells(n);
  int32_t row = 0;
  int32_t column = 0;
  int32_t inBlock = 0;
  for (size_t i = 0; i < n; ++i) {
    cells[i] = Cell{row, column};
    ++column;
    ++inBlock;
    // With 3 columns and a row block of 4, members 0 to 2 fill a row, member 3 stands alone in the
    // next and member 4 opens a third row. When a block ends exactly at the last column, the
    // single test below still moves down just one row.
    const bool blockDone = inBlock == rowBlock;
    if (blockDone) inBlock = 0;
    if (column == columns || blockDone) {
      column = 0;
      ++row;
    }
  }
  return cells;
}

// The column count near d that the block size asks for.
int32_t columnsForBlock(int32_t n, int32_t d, int32_t block) {
  if (block <= 1 || block == d) return d;
  if (block < d) {
    // The multiples of the block just below and above d. For n = 12, d = 5 and block = 3 they are
    // 3 and 6: 6 divides 12 and lies less than a third above d, and 3 is under four fifths of d,
    // so 6 wins.
    const int32_t m = d / block * block;
    const int32_t big = m + block;
    if (n % big == 0 && 3 * big < 4 * d && (n % m != 0 || 5 * m < 4 * d)) return big;
    if (n % m == 0 || 5 * m >= 4 * d) return m;
    return big;
  }
  // From here the block is larger than d. A block of 6 over 3 columns fills two whole rows, so d
  // can stay.
  if (block % d == 0) return d;
  // The search goes outwards from d by at most a third of it, rounded up, and tries the smaller
  // count first. For d = 4 and block = 10, 3 does not divide 10 but 5 does, so 5 is returned if
  // there are that many members. The k < d test keeps the divisor above 0.
  const int32_t h = std::max(1, (d + 2) / 3);
  for (int32_t k = 1; k <= h; ++k) {
    if (d + k == block) return d + k;
    if (k < d && block % (d - k) == 0) return d - k;
    if (d + k <= n && block % (d + k) == 0) return d + k;
  }
  // No count near d divides the block: one column fewer when that fills the
  // last row of each block better.
  if (d > 2 && block % (d - 1) > block % d) return d - 1;
  return d;
}

// Frame style codes by the sides they draw (left, right, bottom, top bits).
int32_t frameCodeOfSides(bool left, bool bottom) {
  if (left && bottom) return 6;
  if (left) return 2;
  if (bottom) return 3;
  return 16;
}

// Takes the inner axis of a matrix cell away: no ticks, no labels, no
// legend text for the series on it, and no axis object.
void hideInnerAxis(Graph& cell, int32_t axis) {
  (void)cell.setAxisTickStyle(axis, 3);
  (void)cell.setAxisLabelsShown(axis, false);
  // Used without a null test, so callers must have checked that the cell has attributes.
  GrAttributes* a = cell.attributes();
  for (int32_t i = 0; i < a->styleCount(); ++i) {
    GrLineStyle* s = a->lineStyle(i, false);
    if (s != nullptr && s->axisCode == axis) s->legendText = vstring();
  }
  if (axis < cell.childCount()) (void)cell.removeChildAt(axis);
}

// Gathers the single graphs below g depth first, in child order, which later fixes the matrix cell
// of each. A nested multiple graph is laid out before its leaves are taken, so what the outer
// matrix then sets on those leaves replaces the nested result.
void collectLeaves(Graph& g, std::vector<Graph*>& leaves, bool hideLabels, bool square) {
  for (Graph* m : directMembers(g)) {
    if (m->isMultiple()) {
      if (square) {
        m->layoutSquareMatrix(hideLabels);
      } else {
        m->layoutTriangle(hideLabels, 0, 0);
      }
      collectLeaves(*m, leaves, hideLabels, square);
    } else {
      leaves.push_back(m);
    }
  }
}

void styleCell(Graph& cell, int32_t frameCode, bool hideLabels) {
  GrAttributes* a = cell.attributes();
  if (a == nullptr) return;
  a->frameStyle = static_cast<uint8_t>(frameCode);
  a->marginX = 5;
  a->marginY = 4;
  (void)a->setOption(14, 0);
  cell.rebuildScales(-1);
  if (hideLabels) {
    (void)cell.setAxisLabelsShown(0, false);
    (void)cell.setAxisLabelsShown(1, false);
  }
}

}  // namespace

int32_t Graph::rebuildLayout(int32_t requestedColumns) {
  if (!isMultiple()) return 0;
  refreshTopGraph();
  // A graph without attributes has no matrix bits and gets the automatic grid. If both bits are
  // set, the square matrix wins. The requested column count matters only to the automatic grid.
  const uint32_t subKind = attributes() != nullptr ? attributes()->types[0].subKind : 0;
  if ((subKind & grsubkind::kSquareMatrix) != 0) {
    layoutSquareMatrix(false);
  } else if ((subKind & grsubkind::kLowerTriangle) != 0) {
    layoutTriangle(false, 0, 0);
  } else {
    layoutAuto(requestedColumns);
  }
  return 1;
}

void Graph::layoutAuto(int32_t requestedColumns) {
  if (!isMultiple()) return;
  int32_t h = 0;
  int32_t v = 0;
  // Spacing has to come first: it moves the members to the origin and measures them, and the
  // alignment then places them with the spacings found.
  autoSpacing(requestedColumns, h, v);
  alignMemberGraphs(requestedColumns, h, v);
}

// Picks the column count from the number of members and the largest width to height ratio among
// them, then adjusts it to the block size. The result is also stored in columns, even when the
// caller only wanted spacings.
int32_t Graph::autoColumns() {
  const std::vector<Graph*> members = directMembers(*this);
  const auto n = static_cast<int32_t>(members.size());
  double r = 0;
  for (Graph* m : members) {
    // Nested multiple graphs count as square, so their size does not influence the choice.
    double ratio = 1;
    if (!m->isMultiple()) {
      const int32_t w = frameWidthUnits(*m);
      const int32_t hgt = frameHeightUnits(*m);
      ratio = hgt > 0 ? static_cast<double>(w) / hgt : 1;
    }
    r = std::max(r, ratio);
  }
  // c is one less than the column count throughout. The default puts all members in one row.
  int32_t c = n - 1;
  if (r < 0.4) {
    if (n > 4) c = 2;
    if (n > 6) c = static_cast<int32_t>(2 * std::sqrt(n / 2.0 - 1));
  } else {
    const bool wide = r >= 0.7;
    if (n > 3) {
      c = wide ? 1 : n / 2 - 1;
    } else if (wide) {
      c = 0;
    }
    if (n > 6) c = wide ? 2 : 3;
    // The later tests override the earlier ones as n grows. Twelve members of ratio 1.5 give
    // sqrt(11), cut to 3, so 4 columns; with a ratio above 2 they give 0.5 * sqrt(23), cut to 2,
    // so 3 columns.
    if (n > 9) {
      const double d = !wide ? 2 : (r > 2 ? 0.5 : 1);
      c = static_cast<int32_t>(d * std::sqrt(n / d - 1));
    }
  }
  const int32_t count = columnsForBlock(n, std::max(c + 1, 1), blockSize);
  columns = static_cast<int16_t>(count);
  return count;
}

void Graph::autoSpacing(int32_t requestedColumns, int32_t& hOut, int32_t& vOut) {
  hOut = vOut = 0;
  if (!isMultiple()) return;
  const std::vector<Graph*> members = directMembers(*this);
  // Done before the early return too, so a lone member ends at the origin with both spacings 0.
  for (Graph* m : members) m->x = m->y = 0;
  if (members.size() < 2) return;

  std::lock_guard<std::recursive_mutex> hold(graphLayoutLock());
  measureWithPaintDC();
  // The lock is recursive and the measurement returns with one more hold on it. That one must be
  // given back here, or the lock would stay taken after this function ends; the guard still
  // protects the extents read below.
  graphLayoutLock().unlock();  // the measurement's own hold; ours stays

  const int32_t cols = requestedColumns > 0 ? requestedColumns : autoColumns();
  const std::vector<Cell> cells = gridCells(members.size(), cols, rowBlockOf(cols, blockSize));
  const int32_t lastRow = cells.back().row;
  int32_t leftEdge = 0;
  int32_t rightOver = 0;
  int32_t topEdge = 0;
  int32_t bottomOver = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    Graph& m = *members[i];
    // Everything the member draws beyond its frame, its legend and title
    // too, so that they clear the next member; measured from the member's
    // own corner, which the measurement has moved in from the edge.
    const GrRect box = m.extentWithMargins(false, true);
    const Cell cell = cells[i];
    // Only overhang that faces a neighbour counts: what sticks out left of the first column or
    // right of the last needs no gap. leftEdge and topEdge are zero or negative, the other two
    // zero or positive.
    if (cell.column > 0) leftEdge = std::min(leftEdge, box.left - m.x);
    if (cell.column < cols - 1) rightOver = std::max(rightOver, box.right - m.x - m.width);
    if (cell.row > 0) topEdge = std::min(topEdge, box.top - m.y);
    if (cell.row < lastRow) bottomOver = std::max(bottomOver, box.bottom - m.y - m.height);
  }
  // The worst overhang to the right and the worst to the left are added, since they may meet in
  // the same gap: 3600 units each give 100 hundredths of an inch.
  const int32_t h = (rightOver - leftEdge) / kUnitsPerHundredthInch;
  const int32_t v = (bottomOver - topEdge) / kUnitsPerHundredthInch;
  const double s = memberScaleFactor();
  const int32_t w = 20 + static_cast<int32_t>(15 * s);
  const auto grow = static_cast<int32_t>(25 * s);
  // Rounded down to tens after adding the slack w. At a scale factor of 1, w is 35 and the least h
  // is 70, so 105 becomes 100; a measured h of 100 gives 130.
  hOut = 10 * ((std::max(h, 45 + grow) + w) / 10);
  vOut = 10 * ((std::max(v, 55 + grow) + w) / 10);
}

void Graph::alignMemberGraphs(int32_t requestedColumns, int32_t h, int32_t v) {
  if (threadErrorPending() || !isMultiple()) return;
  const int32_t cols = requestedColumns < 1 ? autoColumns() : requestedColumns;
  const std::vector<Graph*> members = directMembers(*this);
  int32_t w = 0;
  int32_t e = 0;
  for (Graph* m : members) {
    int32_t mw = 0;
    int32_t mh = 0;
    memberBox(*m, mw, mh);
    w = std::max(w, mw);
    e = std::max(e, mh);
  }
  h = std::max(h, -1000);
  v = std::max(v, -1000);
  const std::vector<Cell> cells = gridCells(members.size(), cols, rowBlockOf(cols, blockSize));
  for (size_t i = 0; i < members.size(); ++i) {
    // All columns share the width of the widest box. With w = 21600 and h = 100, column 2 starts
    // at 2 * (21600 + 7200) = 57600.
    members[i]->x = cells[i].column * (w + h * kUnitsPerHundredthInch);
    members[i]->y = cells[i].row * (e + v * kUnitsPerHundredthInch);
  }
  setModifiedTime(0);
  if (threadErrorPending()) return;
  columns = static_cast<int16_t>(cols);
  hSpace = static_cast<int16_t>(h);
  vSpace = static_cast<int16_t>(v);
}

void Graph::normaliseMemberPositions() {
  const std::vector<Graph*> members = directMembers(*this);
  if (members.empty()) return;
  int32_t minX = 32000;
  int32_t minY = 32000;
  int32_t right = -32000;
  int32_t bottom = -32000;
  for (Graph* m : members) {
    minX = std::min(minX, m->x);
    minY = std::min(minY, m->y);
    right = std::max(right, m->x + m->width);
    bottom = std::max(bottom, m->y + m->height);
  }
  for (Graph* m : members) {
    // Leaves a tenth of an inch, 720 units, around the members. If they span -200 to 5000, each
    // moves by 920, the first starts at 720 and the width becomes 5200 + 1440 = 6640.
    m->x += 720 - minX;
    m->y += 720 - minY;
  }
  width = right - minX + 1440;
  height = bottom - minY + 1440;
}

void Graph::layoutSquareMatrix(bool hideLabels) {
  std::vector<Graph*> cells;
  collectLeaves(*this, cells, hideLabels, true);
  const auto count = static_cast<int32_t>(cells.size());
  const auto n = static_cast<int32_t>(std::sqrt(static_cast<double>(count)));
  // Only a full square of at least 2 by 2 is a matrix: 9 leaves give n = 3, while 10 also give 3
  // but fail the product test and fall back to the automatic grid.
  if (n <= 1 || n * n != count) {
    layoutAuto(-1);
    return;
  }
  GrAttributes* top = attributes();
  if (top != nullptr) {
    top->fixedMask = 0x50000037;
    top->fixedMask2 = 0;
  }
  for (int32_t k = 0; k < count; ++k) {
    Graph& cell = *cells[static_cast<size_t>(k)];
    // Leaves fill the matrix row by row: with n = 3, leaf 5 is row 1, column 2.
    const int32_t row = k / n;
    const int32_t column = k % n;
    int32_t frameCode = 7;
    if (row == 0 && column == 0) {
      frameCode = 1;
    } else if (row == 0) {
      frameCode = 13;
    } else if (column == 0) {
      frameCode = 12;
    }
    styleCell(cell, frameCode, hideLabels);
    if (cell.attributes() == nullptr) continue;
    uint32_t mask = 0;
    // Axis 0 stays only on cells of the first column and axis 2 only on the last row; cells
    // further in rely on those.
    if (column > 0) {
      hideInnerAxis(cell, 0);
      mask = 0x10000000;
    }
    if (row < n - 1) {
      hideInnerAxis(cell, 2);
      mask = 0x40000000;
    }
    // Comes after hideInnerAxis, which empties the legend texts of the series on the removed axes.
    cell.buildLegend();
    cell.attributes()->fixedMask = mask | 0x37;
    cell.attributes()->fixedMask2 = 0;
  }
  if (top != nullptr) top->types[0].subKind |= grsubkind::kMatrixStyle;
  // With zero spacing the boxes of neighbouring members touch. Only direct members are placed
  // here; leaves of nested graphs keep their position within their own parent.
  alignMemberGraphs(-1, 0, 0);
}

void Graph::layoutTriangle(bool hideLabels, int32_t h, int32_t v) {
  std::vector<Graph*> cells;
  collectLeaves(*this, cells, hideLabels, false);
  const auto count = static_cast<int32_t>(cells.size());
  int32_t n = 0;
  while ((n + 1) * (n + 2) / 2 <= count) ++n;
  // n is the largest triangle side that the leaves can fill. Six leaves give exactly 3 rows; seven
  // also give 3, but one is left over, so the automatic grid is used.
  if (n < 2 || n * (n + 1) / 2 != count) {
    layoutAuto(-1);
    return;
  }
  // Zero spacing both ways asks for a joined matrix whose cells are restyled. With other spacings
  // the cells only move and keep their own frames and axes.
  const bool matrixStyle = h == 0 && v == 0;
  if (matrixStyle) {
    if (attributes() != nullptr) attributes()->types[0].subKind |= grsubkind::kMatrixStyle;
  } else {
    h = std::max(h, -5);
    v = std::max(v, -5);
  }
  int32_t w = 0;
  int32_t e = 0;
  for (Graph* m : cells) {
    int32_t mw = 0;
    int32_t mh = 0;
    memberBox(*m, mw, mh);
    w = std::max(w, mw);
    e = std::max(e, mh);
  }
  int32_t k = 0;
  for (int32_t row = 0; row < n; ++row) {
    // Row r holds r + 1 cells, so leaves 3, 4 and 5 form row 2. Positions are set on the leaves
    // themselves, not through alignMemberGraphs.
    for (int32_t column = 0; column <= row; ++column, ++k) {
      Graph& cell = *cells[static_cast<size_t>(k)];
      cell.x = column * (w + h * kUnitsPerHundredthInch);
      cell.y = row * (e + v * kUnitsPerHundredthInch);
      if (!matrixStyle || cell.attributes() == nullptr) continue;
      // Frame lines are drawn only along the outer left and bottom edges: with n = 3, leaf 3 has
      // both and gets code 6, while leaf 2 has neither and gets 16.
      styleCell(cell, frameCodeOfSides(column == 0, row == n - 1), hideLabels);
      if (column > 0) hideInnerAxis(cell, 0);
      if (row < n - 1) hideInnerAxis(cell, 2);
      cell.attributes()->fixedMask = 0x37;
    }
  }
  columns = static_cast<int16_t>(n);
  // Keeps the spacings actually used, after the limit of -5.
  hSpace = static_cast<int16_t>(h);
  vSpace = static_cast<int16_t>(v);
}

}  // namespace tamrix
