/*
 * Paints one section of a table on a canvas: the cell body for role 0, heading strips for the
 * others, with a free function for the title strip. paint() sets the clip and hands over to
 * paintCells or paintHeader, which fill a CellPaint per cell or heading and pass it to drawText
 * for cutting, alignment and drawing. Cells, selection and column and row positions come from the
 * main section, so headings line up with the body. The body is painted row by row downward and,
 * within a row, from right to left, because text may run over empty neighbours and must come after
 * their fills.
 */
#include "output/table/table_painter.h"

#include <algorithm>
#include <cmath>

#include "output/table/cells.h"
#include "output/table/table.h"
#include "output/table/table_section.h"
#include "platform/draw/canvas.h"

namespace tamrix {

using tablegeom::Rect;

namespace {

constexpr int32_t kScreenDpi = 96;
// Overflow searches stop after ten columns once this many pixels are covered.
constexpr int32_t kOverflowSearchPixels = 2500;
// Either bit marks a cell as part of a merged span, so tests compare the masked word with 0 rather
// than with both bits.
constexpr uint32_t kSkipMergeBits = cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight;
constexpr int32_t kDoubleLineGap = 2;

draw::Box boxOf(const Rect& r) {
  return draw::Box{double(r.left), double(r.top), double(r.width()), double(r.height())};
}

// True for a cell inside a merged span that is not its anchor. Such cells are passed over, and the
// anchor paints for them.
bool isMergeContinuation(uint32_t f) {
  return (f & kSkipMergeBits) != 0 && (f & cellformat::kMergeAnchor) == 0;
}

}  // namespace

TableTextMeasure TableTextMeasure::drawing() {
  return TableTextMeasure{
      [](const draw::FontSpec& font, std::string_view text) { return draw::measureTextWidth(font, text); }};
}

// What the drawing helpers need to know of one cell, held by value so that it outlives the cell
// lookup it came from. inset is in pixels; available is the width from the cell's left edge that
// its text may cover, including empty cells to the right.
struct TablePainter::CellPaint {
  Rect rect;
  int32_t column = 0;
  int32_t row = 0;
  uint32_t format = 0;
  uint32_t justification = 0;
  double inset = 2;
  bool centredTitle = false;
  double available = 0;
  draw::FontSpec font;
  draw::Rgb textColour;
  int32_t textHeight = 0;
  bool grid = false;
};

TablePainter::TablePainter(TableSection& main, TableSection& section, TableTextMeasure measure)
    : main_(main), section_(section), measure_(std::move(measure)) {
  // A measure without a width function is replaced here, so textWidth can call it without a test.
  if (!measure_.width) measure_ = TableTextMeasure::drawing();
}

double TablePainter::textWidth(const draw::FontSpec& font, std::string_view text) const {
  return text.empty() ? 0 : measure_.width(font, text);
}

// The font of a cell at the current zoom. A missing cell asks for font index -1. The height is
// rounded to whole pixels and kept at 1 or more: 13 pixels at zoom 0.5 become 7.
draw::FontSpec TablePainter::fontFor(int32_t column, int32_t row, bool bold) {
  Table& t = main_.table();
  const cell* c = main_.cellAt(column, row);
  draw::FontSpec font = t.fontObject(kScreenDpi, bold, c == nullptr ? -1 : c->fontIndex());
  if (bold) font.weight = 700;
  font.pixelHeight = std::max(1.0, std::round(font.pixelHeight * zoom_));
  return font;
}

// Returns the text unchanged when it fits into width less inset, else a prefix with "..." that
// stays 4 pixels below that limit. The result is empty when not even one dot fits, and drawText
// then draws nothing.
std::string TablePainter::fitText(const draw::FontSpec& font, std::string_view text, double width,
                                  double inset) const {
  if (textWidth(font, text) <= width - inset) return std::string(text);
  // The longest prefix that fits, by bisection (widths grow with length).
  size_t lo = 0;
  size_t hi = text.size();
  while (lo < hi) {
    // Rounded up so that lo = mid makes progress: with lo 3 and hi 4, rounding down would give 3
    // again and never end.
    const size_t mid = (lo + hi + 1) / 2;
    if (textWidth(font, text.substr(0, mid)) <= width - inset) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  std::string cut = std::string(text.substr(0, lo)) + "...";
  // Each round drops one letter, not one dot: "abcd..." loses its last dot and then has its last
  // three characters replaced, giving "abc...". Once only "..." is left, the dots go one by one
  // until the text is empty.
  while (!cut.empty() && textWidth(font, cut) > width - inset - 4) {
    cut.pop_back();
    if (cut.size() > 2) cut.replace(cut.size() - 3, 3, "...");
  }
  return cut;
}

// The current cell counts as unselected while it has the edit line: it keeps its own fill and gets
// the frame drawn at the end of paintCells instead.
bool TablePainter::isSelectedCell(int32_t column, int32_t row) {
  const CellRange& s = main_.selection();
  if (s.isEmpty()) return false;
  if (column == main_.currentColumn() && row == main_.currentRow() && hasEditLine_) return false;
  return s.contains(column, row);
}

void TablePainter::paint(draw::Canvas& canvas, const Rect& clip) {
  // This comes before the record is cleared, so a suspended paint leaves the texts recorded by the
  // previous one in place.
  if (tableRefreshSuspension() > 0) return;
  if (recording_) drawn_.clear();
  canvas.save();
  canvas.clip(boxOf(clip));
  // Rules and grid lines are one pixel wide and placed on half coordinates, so they stay sharp
  // without smoothing. drawChart turns smoothing on for its lines and must turn it off again.
  canvas.setAntialias(false);
  if (section_.role() == 0) {
    paintCells(canvas, clip);
  } else {
    paintHeader(canvas, clip);
  }
  canvas.restore();
  main_.table().releaseGdiObjects();
}

// Width of the empty run just beyond the last visible column. Text near the right edge is fitted
// against it, so it is not shortened with "..." merely because its empty neighbours are out of
// view. A missing cell counts as empty; a cell with text or a chart ends the run.
int32_t TablePainter::emptyWidthRightOf(int32_t row, int32_t lastVisible) {
  const auto& g = main_.geometry();
  int32_t total = 0;
  int32_t counted = 0;
  for (int32_t c = lastVisible + 1; c < g.columnCount(); ++c) {
    const cell* found = main_.cellAt(c, row);
    if (found != nullptr && !(found->takesContent() && found->isEmpty())) break;
    total += g.columnEdge(c + 1) - g.columnEdge(c);
    // Both limits must be reached: with columns of 100 pixels the search goes on past the tenth
    // and stops at the twenty-fifth.
    if (++counted >= 10 && total >= kOverflowSearchPixels) break;
  }
  return total;
}

// The column where a row's pass must end so that text running into view from outside is drawn too.
// With column 5 the first visible, 3 to 5 empty and text in 2, the walk stops at 2, whose text may
// reach into view.
int32_t TablePainter::firstColumnToPaint(int32_t row, int32_t firstVisible) {
  if ((main_.rowFlags(row) & 0x02) != 0) return 0;
  const auto& g = main_.geometry();
  int32_t s = firstVisible;
  int32_t moves = 0;
  int32_t passed = 0;
  while (s > 0 && main_.isEmptyCell(s, row)) {
    passed += g.columnEdge(s) - g.columnEdge(s - 1);
    --s;
    if (++moves >= 10 && passed >= kOverflowSearchPixels) break;
  }
  // Text can also run to the left: if the first filled cell from the visible edge on is
  // right-aligned, the pass has to reach the left end of the empty run, because paintCells draws
  // such text from there.
  for (int32_t c = firstVisible; c < g.columnCount(); ++c) {
    const cell* found = main_.cellAt(c, row);
    if (found == nullptr || found->isEmpty()) continue;
    if ((found->formatWord() & cellformat::kJustifyMask) == cellformat::kRight) {
      int32_t k = std::min(s, c);
      while (k > 0 && main_.isEmptyCell(k - 1, row)) --k;
      return k;
    }
    break;
  }
  return s;
}

// The area limits how long the text may be and where glyphs show; the position comes from the
// cell's own rectangle. With fromSource the text belongs to a cell further right and is aligned to
// sourceRight instead.
void TablePainter::drawText(draw::Canvas& canvas, const CellPaint& p, std::string_view text, double areaLeft,
                            double areaWidth, bool fromSource, double sourceRight) {
  if (areaWidth < 2 || p.rect.height() < 2) return;
  const std::string shown = fitText(p.font, text, areaWidth, p.inset);
  if (shown.empty()) return;
  const double tw = textWidth(p.font, shown);
  const double cellWidth = p.rect.width();
  const bool topHeader = section_.role() == 1;
  double x = 0;
  if (fromSource) {
    x = sourceRight - tw - p.inset - 1;
  } else if (p.justification == cellformat::kCentre || p.centredTitle) {
    // Centring uses the cell's own width, not the wider area. Text of 100 pixels in a cell of 60
    // would start at -20, so it starts at the inset and runs over to the right.
    x = p.rect.left + std::max(p.inset, (cellWidth - tw) / 2);
  } else if (p.justification == cellformat::kRight) {
    x = p.rect.left + cellWidth - tw - p.inset;
  } else {
    x = p.rect.left + p.inset;
  }
  if (topHeader) x -= 1;
  if (p.column == 0 && p.inset == 0 && p.justification != cellformat::kRight) x += 1;
  double y = 0;
  if ((p.format & cellformat::kVerticalTop) != 0) {
    y = p.rect.top;
  } else if ((p.format & cellformat::kVerticalMiddle) != 0) {
    y = p.rect.top + (p.rect.height() - p.textHeight) / 2;
  } else {
    // Bottom alignment leaves one pixel for the grid line and one for the underline: top 100,
    // height 20 and text height 13 with both give y 105.
    y = p.rect.top + p.rect.height() - (p.grid ? 1 : 0) - ((p.format & cellformat::kUnderline) != 0 ? 1 : 0) -
        p.textHeight;
  }
  canvas.save();
  // Glyphs stay inside the cells the text may cover.
  canvas.clip(draw::Box{areaLeft, double(p.rect.top), areaWidth, double(p.rect.height())});
  canvas.setFont(p.font);
  canvas.setTextColour(p.textColour);
  canvas.drawText(x, y, shown);
  if ((p.format & cellformat::kUnderline) != 0) {
    canvas.setPen(draw::Pen{p.textColour, 1});
    const double u = y + p.textHeight - 0.5;
    canvas.drawLine(x, u, x + tw, u);
  }
  canvas.restore();
  // Records the text as drawn, so a shortened one is kept with its "...".
  if (recording_) drawn_.push_back(DrawnTableText{p.column, p.row, x, y, shown, p.textColour});
}

// Draws a chart cell: scale lines first, then either a bar, when the cell has no point, or a point
// with lines to the rows above and below. Parts whose position is kChartAbsent are left out.
void TablePainter::drawChart(draw::Canvas& canvas, const CellPaint& p, int32_t column, int32_t row) {
  // The cell is looked up again because the caller keeps no pointer. No other cell may be looked
  // up while chart is in use, since that would reload the prototype behind it.
  auto* chart = dynamic_cast<graphCell*>(main_.cellAt(column, row));
  if (chart == nullptr) return;
  const auto& g = main_.geometry();
  const double w = std::min<double>(p.available, g.columnEdge(column + 1) - g.columnEdge(column));
  // Positions run from 0 at the cell's left edge to 253 at the right end of w: with w 100,
  // position 253 lies 100 pixels in.
  const auto xOf = [&](uint8_t pos) { return p.rect.left + pos * w / 253.0; };
  const int32_t height = p.rect.height();
  const double centre = p.rect.top + std::ceil(height / 2.0);
  canvas.setPen(draw::Pen{colours_.grid, 1});
  // Counts through the line indexes, so the major and minor ones must stay consecutive with the
  // minors last. Major lines span the whole row and join those of the next; minor ones are
  // shortened at both ends by a third of the standard row height.
  for (int32_t b = graphCell::kMajor1; b <= graphCell::kMinor2; ++b) {
    const uint8_t pos = chart->position(b);
    if (pos == kChartAbsent) continue;
    const double inset = b >= graphCell::kMinor1 ? g.standardRowHeight() / 3.0 : 0;
    canvas.drawLine(xOf(pos) + 0.5, p.rect.top - 1 + inset, xOf(pos) + 0.5, p.rect.bottom - inset);
  }
  const uint8_t point = chart->position(graphCell::kPoint);
  if (point == kChartAbsent) {
    const uint8_t from = chart->position(graphCell::kBarFrom);
    const uint8_t to = chart->position(graphCell::kBarTo);
    if (from != kChartAbsent && to != kChartAbsent) {
      const double inset = 0.2 * height;
      // The bar takes the middle 60 percent of the row: height 20 gives an inset of 4 and a bar of
      // 12. The extra pixel keeps it visible when both ends are equal.
      canvas.fillRect(draw::Box{xOf(from), p.rect.top + inset, xOf(to) - xOf(from) + 1, height - 2 * inset},
                      kTableChartBrush);
    }
    return;
  }
  canvas.setAntialias(true);
  const double px = xOf(point);
  const draw::Rgb brush = kTableChartBrush;
  canvas.setPen(draw::Pen{draw::Rgb{0, 0, 0}, 1});
  const auto neighbourCentre = [&](int32_t v) {
    const Rect r = g.plainCellRect(column, v);
    return r.top + std::ceil(r.height() / 2.0);
  };
  const uint8_t previous = chart->position(graphCell::kPrevious);
  if (previous != kChartAbsent && row > 0) {
    const draw::Point line[] = {{xOf(previous), neighbourCentre(row - 1)}, {px, centre}};
    canvas.strokePolyline(line);
  }
  const uint8_t next = chart->position(graphCell::kNext);
  // The next row is painted later and its fill covers the lower part of this line, so that row
  // draws the connection again from its side through kPrevious. Both halves of the code are
  // needed.
  if (next != kChartAbsent) {
    const draw::Point line[] = {{px, centre}, {xOf(next), neighbourCentre(row + 1)}};
    canvas.strokePolyline(line);
  }
  // Drawn after the lines so that the marker covers their ends.
  canvas.drawEllipse(draw::Box{px - 3, centre - 3, 6, 6}, &brush, false);
  canvas.setAntialias(false);
}

void TablePainter::drawRules(draw::Canvas& canvas, const CellPaint& p) {
  canvas.setPen(draw::Pen{p.textColour, 1});
  const double h = p.rect.height();
  if ((p.format & cellformat::kDoubleRule) != 0) {
    // Rounded down and moved by half a pixel to hit the centre of a pixel row: top 100 and height
    // 20 give lines at 109.5 and 111.5.
    const double y1 = std::floor(p.rect.top + h / 2 - kDoubleLineGap / 2.0) + 0.5;
    canvas.drawLine(p.rect.left, y1, p.rect.right, y1);
    canvas.drawLine(p.rect.left, y1 + kDoubleLineGap, p.rect.right, y1 + kDoubleLineGap);
  }
  if ((p.format & cellformat::kSingleRule) != 0)
    canvas.drawLine(p.rect.left, p.rect.bottom - 0.5, p.rect.right, p.rect.bottom - 0.5);
}

void TablePainter::drawCommentBox(draw::Canvas& canvas, int32_t column, int32_t row) {
  const cell* found = main_.cellAt(column, row);
  if (found == nullptr || isMergeContinuation(found->formatWord())) return;
  const vstring* comment = found->commentText();
  if (comment == nullptr) return;
  std::vector<std::string> lines;
  std::string_view rest = comment->view();
  for (size_t at = rest.find("\r\n"); at != std::string_view::npos; at = rest.find("\r\n")) {
    lines.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + 2);
  }
  // The rest after the last break is added even when empty, so there is at least one line, and a
  // comment ending in a break gets an empty last one.
  lines.emplace_back(rest);
  const Rect r = main_.cellRect(column, row);
  draw::FontSpec font{"MS Sans Serif", 11, 400, false};
  double widest = 0;
  for (const auto& line : lines) widest = std::max(widest, textWidth(font, line));
  // The font is fixed and ignores the zoom. A line takes 13 pixels, so a comment of two lines gets
  // a box 30 high.
  const double lineHeight = font.pixelHeight + 2;
  const draw::Point mark[] = {
      {r.right - 1.0, r.top + 3.0}, {r.right + 3.0, double(r.top)}, {r.right + 3.0, r.top + 6.0}};
  canvas.fillPolygon(mark, draw::Rgb{0, 0, 0});
  canvas.setPen(draw::Pen{draw::Rgb{0, 0, 0}, 1});
  canvas.drawLine(r.right, r.top + 3.5, r.right + 9, r.top + 3.5);
  const draw::Box box{r.right + 9.0, r.top + 3.0, widest + 5, lines.size() * lineHeight + 4};
  canvas.fillRect(box, kCommentBrush);
  canvas.drawRect(box);
  canvas.setFont(font);
  canvas.setTextColour(draw::Rgb{0, 0, 0});
  for (size_t i = 0; i < lines.size(); ++i)
    canvas.drawText(r.right + 11, r.top + i * lineHeight + 4, lines[i]);
}

// Paints the rows in layers: background, grid, then per cell the fill, text or chart, rules, marks
// and borders. Row rules follow each row's cells; the edit frame, comment box and move outline
// come last because they reach over neighbouring cells.
void TablePainter::paintCells(draw::Canvas& canvas, const Rect& clip) {
  Table& t = main_.table();
  auto& g = main_.geometry();
  main_.rowMap().forget();
  int32_t c0 = 0;
  int32_t c1 = 0;
  int32_t r0 = 0;
  int32_t r1 = 0;
  g.visibleRange(clip, c0, c1, r0, r1);
  if (main_.mergeActive()) {
    // A span cut by the clip is painted whole from its anchor.
    for (int32_t r = r0, guard = 0; r <= r1 && guard < 10000; ++guard) {
      // The row advances only when neither end cuts a span in it; until then the range grows one
      // column at a time and the same row is tested again. guard bounds the steps over all rows
      // together.
      if (c1 < main_.lastColumn() && (main_.cellFlags(c1, r) & kSkipMergeBits) != 0 &&
          (main_.cellFlags(c1 + 1, r) & kSkipMergeBits) != 0) {
        ++c1;
        continue;
      }
      if (c0 > 0 && (main_.cellFlags(c0, r) & kSkipMergeBits) != 0) {
        --c0;
        continue;
      }
      ++r;
    }
  }
  const bool grid = t.settings().gridLines != 0;
  // Filled before the return below, so a table without columns or rows still shows its background.
  canvas.fillRect(boxOf(clip), draw::rgbOfColourWord(t.fillColour()));
  if (g.columnCount() == 0 || g.visibleRowCount() == 0) return;
  const int32_t textHeight = g.metrics().charHeight;
  // Grid lines first: cell fills leave their last pixel column and row to
  // them, and merged spans cover the lines inside themselves.
  if (grid) {
    canvas.setPen(draw::Pen{colours_.grid, 1});
    // Each line lies in the last pixel row before row r, so the loop goes one past r1 to close the
    // last row; the column loop does the same.
    for (int32_t r = r0; r <= r1 + 1; ++r) {
      const double y = g.plainCellRect(0, r).top - 0.5;
      canvas.drawLine(clip.left, y, clip.right, y);
    }
    for (int32_t c = c0; c <= c1 + 1; ++c) {
      const double x = g.plainCellRect(c, 0).left - 0.5;
      canvas.drawLine(x, clip.top, x, clip.bottom);
    }
  }
  for (int32_t r = r0; r <= r1; ++r) {
    const uint16_t flags = main_.rowFlags(r);
    int32_t titleStart = -1;
    // In a title row only the columns up to titleStart are painted, and that one takes the title.
    // In other rows it stays -1, which turns the title branches off.
    if ((flags & (rowflag::kLongText | rowflag::kTitleLeft)) != 0) {
      titleStart = t.settings().rowLabelBar;
      if (titleStart == 0 && !main_.isEmptyCell(1, r)) titleStart = 1;
    }
    // Grows as the pass moves left over empty cells and drops to 0 after text or a chart. With
    // nothing beyond the edge, two empty columns of 50 pixels give a cell of 50 to their left 150
    // for its text.
    double available = emptyWidthRightOf(r, c1);
    // Limited to c1 so that the pass covers at least the last visible column.
    const int32_t first = std::min(firstColumnToPaint(r, c0), c1);
    // Right-aligned text that may run left is held back here until the empty cells it covers have
    // been filled; drawn at once, it would be wiped by their fills.
    int32_t pendingSource = -1;
    std::string pendingText;
    CellPaint pending;
    for (int32_t c = c1; c >= first; --c) {
      // The cell is a prototype that the next lookup reloads: take what the
      // pass needs of it now.
      const cell* found = main_.cellAt(c, r);
      const bool exists = found != nullptr;
      const uint32_t format = exists ? found->formatWord() : 0;
      const uint32_t justification =
          exists ? static_cast<uint32_t>(found->justification()) : cellformat::kLeft;
      const double indent = exists ? found->indent() : -1;
      const uint8_t pair = exists ? found->colourPair() : 0;
      const bool takesContent = !exists || found->takesContent();
      const bool commented = exists && found->hasComment();
      // Cleared so that nothing below can read the cell after another lookup has reloaded it.
      found = nullptr;
      if (main_.mergeActive() && isMergeContinuation(format)) continue;
      if (titleStart >= 0 && c > titleStart) continue;
      CellPaint p;
      p.column = c;
      p.row = r;
      p.rect = main_.cellRect(c, r);
      p.format = format;
      p.justification = justification;
      // A negative indent means none and gives 2 pixels. Others are converted from points at 96
      // dpi and rounded down below: 6 gives 8, and 5 gives 6.
      p.inset = indent < 0 ? 2 : indent * double(kScreenDpi) / 72.0;
      p.inset = std::floor(p.inset);
      p.font = fontFor(c, r, false);
      p.textHeight = textHeight;
      p.grid = grid;
      p.textColour = draw::rgbOfColourWord(t.cellTextColour(c, main_.tableRow(r)));
      std::string text = main_.cellText(c, r);
      if (titleStart >= 0 && c == titleStart) {
        // A title spans from its first column to the table's right edge.
        for (int32_t k = c; text.empty() && k <= main_.lastColumn(); ++k) text = main_.cellText(k, r);
        p.centredTitle = (flags & rowflag::kTitleLeft) == 0;
        p.justification = p.centredTitle ? cellformat::kCentre : cellformat::kLeft;
        const int32_t tableRight = g.plainCellRect(main_.lastColumn(), r).right;
        const int32_t textEnd = p.rect.left + static_cast<int32_t>(textWidth(p.font, text) + 2 * p.inset + 1);
        // The title reaches to the table's right edge or the end of its text, whichever is
        // further, but not past the client area: text ending at 305, a table edge at 250 and a
        // client width of 280 give 280.
        p.rect.right = std::min(std::max(textEnd, tableRight), g.clientWidth());
      }
      // In the column label rows text does not run over the cells to its right: the width
      // collected so far is dropped and only the cell's own remains.
      if (r < t.settings().columnLabelBar) available = 0;
      available += p.rect.width();
      p.available = available;
      // Background: the cell's fill, or the selection brush.
      const bool selected = isSelectedCell(c, r);
      draw::Rgb fill = draw::rgbOfColourWord(t.cellFillColour(c, main_.tableRow(r)));
      if (selected) {
        // Colour pairs count from 1, with 0 for none, hence the -1. A cell with its own pair gets
        // that pair's selection brush.
        fill = pair != 0 ? draw::rgbOfColourWord(t.fillBrush(pair - 1, true)) : kTableSelectionBrush;
      }
      const int32_t g1 = grid ? 1 : 0;
      canvas.fillRect(draw::Box{double(p.rect.left), double(p.rect.top), double(p.rect.width() - g1),
                                double(p.rect.height() - g1)},
                      fill);
      if (!text.empty()) {
        // An empty left neighbour that belongs to a merged span does not count, since text must
        // not run into the span.
        const bool leftEmpty =
            c > 0 && main_.isEmptyCell(c - 1, r) && (main_.cellFlags(c - 1, r) & kSkipMergeBits) == 0;
        if (p.justification == cellformat::kRight && leftEmpty && titleStart < 0) {
          // Drawn once, from the left end of the empty run it may cover.
          pendingSource = c;
          pendingText = text;
          pending = p;
        } else {
          const double width = p.justification == cellformat::kRight ? p.rect.width() : available;
          drawText(canvas, p, text, p.rect.left, width, false, 0);
        }
        available = 0;
      } else if (takesContent) {
        // The empty run ends at the table's or the pass's first column, or before a filled or
        // merged cell. Its fills are then all done and the waiting text can be drawn: with text in
        // 1 and 4 and 2 and 3 empty, the text of 4 is drawn at column 2 over the area from 2 to 4.
        const bool runEnds = c == 0 || c == first || !main_.isEmptyCell(c - 1, r) ||
                             (main_.cellFlags(c - 1, r) & kSkipMergeBits) != 0;
        if (pendingSource >= 0 && runEnds) {
          CellPaint q = pending;
          q.format = (q.format & ~0x18007u) | (pending.format & 0x18007u);
          drawText(canvas, q, pendingText, p.rect.left, pending.rect.right - p.rect.left, true,
                   pending.rect.right);
          pendingSource = -1;
        }
      } else {
        drawChart(canvas, p, c, r);
        available = 0;
      }
      drawRules(canvas, p);
      if (t.hasCommentSupport() && t.commentMarksShown() && commented) {
        const draw::Point mark[] = {{p.rect.right - 1.0, p.rect.top - 1.0},
                                    {p.rect.right - 1.0, p.rect.top + 3.0},
                                    {p.rect.right - 4.0, p.rect.top - 1.0}};
        canvas.fillPolygon(mark, draw::Rgb{255, 0, 0});
      }
      uint32_t borders = format;
      if ((borders & cellformat::kRightBorder) != 0 || (borders & cellformat::kTopBorder) != 0) {
        canvas.setPen(draw::Pen{draw::rgbOfColourWord(t.textColour()), 1});
        if ((borders & cellformat::kRightBorder) != 0) {
          canvas.drawLine(p.rect.right - 0.5, p.rect.bottom - 2, p.rect.right - 0.5, p.rect.top - 2);
        }
        // This border lies in the last pixel row of the row above, which is already painted, so no
        // later fill removes it.
        if ((borders & cellformat::kTopBorder) != 0) {
          canvas.drawLine(p.rect.left, p.rect.top - 0.5, p.rect.right + 1, p.rect.top - 0.5);
        }
      }
    }
    // The pass ended without reaching the run's end, for example when the source was the first
    // column painted. The text then stays within its own cell.
    if (pendingSource >= 0) {
      drawText(canvas, pending, pendingText, pending.rect.left, pending.rect.width(), false, 0);
    }
    // Rules of the row flags across the table.
    if ((flags & (rowflag::kRule | 0x1)) != 0) {
      const Rect a = g.plainCellRect(0, r);
      const double left = std::max<double>(clip.left, g.leftOffset() / 2.0 - g.horizontalOffset());
      const double right = std::min<double>(clip.right, g.plainCellRect(main_.lastColumn(), r).right);
      if (right > left) {
        canvas.setPen(draw::Pen{draw::rgbOfColourWord(t.textColour()), 1});
        if ((flags & rowflag::kRule) != 0) {
          const double y1 = std::floor(a.top + a.height() / 2.0 - kDoubleLineGap / 2.0) + 0.5;
          canvas.drawLine(left, y1, right, y1);
          canvas.drawLine(left, y1 + kDoubleLineGap, right, y1 + kDoubleLineGap);
        }
        if ((flags & 0x1) != 0) canvas.drawLine(left, a.bottom - 0.5, right, a.bottom - 0.5);
      }
    }
  }
  if (hasEditLine_ && main_.currentColumn() >= 0 && main_.currentColumn() < g.columnCount()) {
    const Rect r = main_.cellRect(main_.currentColumn(), main_.currentRow());
    canvas.setPen(draw::Pen{colours_.windowText, 2});
    canvas.drawRect(draw::Box{r.left - 1.0, r.top - 1.0, r.width() + 1.0, r.height() + 1.0});
  }
  if (hoverColumn_ >= 0 && t.hasCommentSupport()) drawCommentBox(canvas, hoverColumn_, hoverRow_);
  if (!moveOutline_.isEmpty()) {
    // Where the dragged block would land: its columns, over its rows in a
    // table object and over the whole height elsewhere.
    const Rect a = g.plainCellRect(moveOutline_.left, moveOutline_.top);
    const Rect b = g.plainCellRect(moveOutline_.right, moveOutline_.bottom);
    const bool rowsToo = t.layoutKind() == tablekind::kTableObject;
    const double top = rowsToo ? a.top - 1 : 0;
    const double bottom = rowsToo ? b.bottom : g.clientHeight();
    canvas.setPen(draw::Pen{draw::Rgb{255, 0, 0}, 2, draw::LineCap::Square});
    canvas.drawRect(draw::Box{double(a.left), top, double(b.right - a.left), bottom - top});
  }
}

// Role 1 paints column headings, role 2 row headings, and other roles a single corner without
// text. Positions along the strip come from the main section's geometry, the strip's thickness
// from its own.
void TablePainter::paintHeader(draw::Canvas& canvas, const Rect& clip) {
  const auto& g = main_.geometry();
  const auto& own = section_.geometry();
  const CellRange& s = main_.selection();
  canvas.fillRect(boxOf(clip), colours_.header);
  const int32_t role = section_.role();
  struct Heading {
    Rect rect;
    int32_t column;
    int32_t row;
    bool full;
    bool partly;
  };
  std::vector<Heading> headings;
  if (role == 1) {
    // The clip's right edge is exclusive, so the last column is the one under the pixel before it.
    for (int32_t c = g.columnAtX(clip.left); c <= g.columnAtX(clip.right - 1); ++c) {
      const Rect cellRect = g.plainCellRect(c, 0);
      const bool in = !s.isEmpty() && c >= s.left && c <= s.right;
      // A heading is full when its column is in the selection and the selection spans all rows,
      // and partly when only the first holds. A full heading is also partly, so the colour choice
      // below must test full first.
      headings.push_back(
          {Rect{cellRect.left, 0, cellRect.right, own.clientHeight()}, c, 0, in && main_.spansAllRows(), in});
    }
  } else if (role == 2) {
    for (int32_t r = g.rowAtY(clip.top); r <= g.rowAtY(clip.bottom - 1); ++r) {
      const Rect cellRect = g.plainCellRect(0, r);
      const bool in = !s.isEmpty() && r >= s.top && r <= s.bottom;
      headings.push_back({Rect{0, cellRect.top, own.clientWidth(), cellRect.bottom}, 0, r,
                          in && main_.spansAllColumns(), in});
    }
  } else {
    const bool all = main_.spansAllColumns() && main_.spansAllRows();
    headings.push_back({Rect{0, 0, own.clientWidth(), own.clientHeight()}, -1, -1, all, all});
  }
  for (const Heading& h : headings) {
    const draw::Rgb fill = h.full     ? colours_.headerFullySelected
                           : h.partly ? colours_.headerPartlySelected
                                      : colours_.header;
    canvas.fillRect(boxOf(h.rect), fill);
    canvas.setPen(draw::Pen{colours_.headerEdge, 1});
    canvas.drawLine(h.rect.right - 0.5, h.rect.top, h.rect.right - 0.5, h.rect.bottom);
    canvas.drawLine(h.rect.left, h.rect.bottom - 0.5, h.rect.right, h.rect.bottom - 0.5);
    if (h.column < 0) continue;
    std::string text;
    if (labelMode_) {
      text = role == 1 ? tablegeom::columnLetters(h.column) : tablegeom::rowNumberText(h.row);
    } else {
      // Without label mode the headings show the table's own cells: row 0 for columns, column 0
      // for rows.
      text = main_.cellText(h.column, h.row);
    }
    if (text.empty()) continue;
    CellPaint p;
    p.column = h.column;
    p.row = h.row;
    p.rect = h.rect;
    p.justification = cellformat::kCentre;
    p.inset = std::max(1, g.metrics().averageCharWidth / 2);
    p.font = fontFor(h.column, h.row, true);
    p.textHeight = g.metrics().charHeight;
    p.format = cellformat::kVerticalMiddle;
    // A label table keeps the normal heading colour even when the heading is fully selected.
    p.textColour = h.full && main_.table().layoutKind() != tablekind::kLabelTable ? kSelectedHeaderText
                                                                                  : colours_.headerText;
    drawText(canvas, p, text, h.rect.left, h.rect.width(), false, 0);
  }
}

// Paints the title strip without a painter, so it repeats the zoom rounding of fontFor and the
// fallback for a missing width function. An empty title still gets the background.
void paintTableTitle(draw::Canvas& canvas, Table& table, const Rect& strip, const TableTextMeasure& measure,
                     const TablePaintColours& colours, double zoom) {
  canvas.fillRect(boxOf(strip), colours.header);
  const std::string title(table.title().view());
  if (title.empty() || strip.width() <= 0) return;
  draw::FontSpec font = table.fontObject(kScreenDpi, false, -1);
  font.weight = 700;
  font.pixelHeight = std::max(1.0, std::round(font.pixelHeight * zoom));
  const double w = measure.width ? measure.width(font, title) : draw::measureTextWidth(font, title);
  const double half = table.scaledFontMetrics(zoom, kScreenDpi).averageCharWidth / 2 + 2;
  // Centred, but not closer to the left edge than half. In a strip of 200 a title of 120 starts at
  // 40; one of 220 would start at -10 and starts at half instead. It is not shortened with "...";
  // the clip cuts it.
  const double x = strip.left + std::max((strip.width() - w) / 2, half);
  canvas.save();
  canvas.clip(boxOf(strip));
  canvas.setFont(font);
  canvas.setTextColour(colours.titleText);
  canvas.drawText(x, strip.top + 2, title);
  canvas.restore();
  table.releaseGdiObjects();
}

}  // namespace tamrix
