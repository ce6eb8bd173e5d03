/*
 * Measures, places and draws a text label, turned by 90 degrees at the sides of a graph. layout
 * and draw run the same routine, layoutOrDraw, so both get their size and position from one
 * calculation; only draw goes on to paint. A pending title enlargement is applied in layout before
 * measuring, because it changes the font. Sizes are kept in graph units, and the factors h and v
 * turn them into device units.
 */
#include "graph/objects/gr_text_object.h"

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"

namespace tamrix {

namespace {

// The escapement a placement draws at: the two side placements read along
// the graph's edge; a user position keeps what it had.
int32_t escapementOf(int32_t placement, int32_t stored) {
  // Escapements are in tenths of a degree: 900 turns the text to read upwards and 2700 to read
  // downwards.
  if (placement == 0) return 900;
  if (placement == 1) return 2700;
  if (placement == 2 || placement == 3) return 0;
  return stored;
}

}  // namespace

// Font and colours come from the legend settings for an axis title and from the panel settings for
// other labels. Without a graph or an attribute set, the colours keep the class defaults and the
// font is a default GrFontRef.
GrTextObject::GrTextObject(GraphObject* parent, bool axisTitle, const std::string& labelText, int32_t where)
    : GraphObject(parent), text(labelText), placement(where) {
  isAxisTitle = axisTitle ? 1 : 0;
  justification = axisTitle ? 2 : 0;
  const Graph* graph = parentGraph();
  const GrAttributes* a = graph != nullptr ? graph->attributes() : nullptr;
  GrFontRef font;
  if (a != nullptr) {
    font = axisTitle ? a->legendFont : a->panelFont;
    textColour = axisTitle ? a->legendTextColour : a->panelColour5;
    frameColour = axisTitle ? a->legendFrameColour : a->panelColour3;
    fillColour = axisTitle ? a->legendFillColour : a->panelColour4;
  }
  setOwnFont(font);
}

GraphObject* GrTextObject::cloneInto(Graph* target) const {
  // The constructor fills in the target's colours, which are then overwritten with this label's.
  // The copy is not yet a child of the target: the caller adds it, as carryEditsFrom does.
  auto* copy = new GrTextObject(target, isAxisTitle != 0, text, 4);
  copy->fillColour = fillColour;
  copy->frameColour = frameColour;
  copy->textColour = textColour;
  copy->justification = justification;
  copy->inBox = inBox;
  copy->placement = placement;
  copy->storedWord = storedWord;
  copy->boxWidth = boxWidth;
  copy->tabStop = tabStop;
  // A title already sized stays known as a title; one still to be sized
  // is drawn at its font as it stands.
  if (titleSizing == 2) copy->titleSizing = 2;
  copyPartTo(copy);
  return copy;
}

// An empty text gives one empty line, and "a\r\n" gives "a" and an empty second line that still
// counts in the height. Text after the thirtieth line is dropped.
std::vector<std::string> GrTextObject::splitLines(const std::string& all) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (lines.size() < kMaxLines) {
    const size_t cr = all.find('\r', start);
    if (cr == std::string::npos) {
      // A line feed that ends the text closes its last line; it is not drawn.
      size_t end = all.size();
      if (end > start && all[end - 1] == '\n') --end;
      lines.push_back(all.substr(start, end - start));
      break;
    }
    lines.push_back(all.substr(start, cr - start));
    start = cr + 1;
    if (start < all.size() && all[start] == '\n') ++start;
  }
  return lines;
}

int32_t GrTextObject::titleSizePoints(int32_t fontHeight, int32_t extra) {
  // A height of -1000 gives c = 10 and d = 2, so 12 points. A height of -1800 gives 18 + 3 = 21,
  // which is rounded down to the even size 20.
  const int32_t c = std::max(std::abs(fontHeight) / 100, 9);
  const int32_t d = std::max(c / 6, 2) + extra;
  return c <= 12 ? c + d : ((c + d) / 2) * 2;
}

void GrTextObject::applyTitleSizing() {
  if (titleSizing != 1) return;
  // The state moves on before the font is looked up, so the enlargement is applied once and
  // repeated layouts do not make the title grow. applyTextStyleToAll sets it back to 1 after
  // giving the title a new font.
  titleSizing = 2;
  const GrFontRef* own = ownFont();
  if (own == nullptr) return;
  int32_t extra = 0;
  const Graph* graph = parentGraph();
  Graph* top = topGraph();
  // A multiple graph's own title grows with the number of its members.
  if (graph != nullptr && (graph->attributes() == nullptr || graph->isMultiple()) && top == graph) {
    // The steps add up: up to 9 members give 2 extra points, 10 to 25 give 4, and more than 25
    // give 6.
    extra = 2;
    const int32_t members = countTopGraphMembers();
    if (members > 9) extra += 2;
    if (members > 25) extra += 2;
  }
  GrFontRef sized = *own;
  sized.height = -titleSizePoints(own->height, extra) * 100;
  setOwnFont(sized);
}

void GrTextObject::layout() {
  applyTitleSizing();
  layoutOrDraw(false);
}

void GrTextObject::draw() { layoutOrDraw(true); }

void GrTextObject::layoutOrDraw(bool drawing) {
  DrawContext* dc = drawContext();
  if (dc == nullptr) return;
  // The escapement is written into the label's own font before realiseFont, so that a changed
  // placement also turns the text.
  if (const GrFontRef* own = ownFont()) {
    GrFontRef turned = *own;
    turned.escapement = static_cast<int16_t>(escapementOf(placement, own->escapement));
    setOwnFont(turned);
  }
  const int32_t escapement = ownFont() != nullptr ? ownFont()->escapement : 0;
  const int32_t rotation = escapement == 900 ? -1 : (escapement == 2700 ? 1 : 0);
  if (!realiseFont(0).has_value()) return;
  dc->loadTextMetrics();
  const int32_t lineHeight = dc->textMetrics().lineHeight;
  double h = 0;
  double v = 0;
  topGraphFrameSize(h, v);
  // Both factors are divisors below, so a frame without size ends the work here and leaves the
  // earlier width and height.
  if (h <= 0 || v <= 0) return;

  const std::vector<std::string> lines = splitLines(text);
  int32_t widest = 0;
  int32_t widestChars = 0;
  std::vector<int32_t> widths;
  for (const std::string& line : lines) {
    const int32_t w = line.empty() ? 0 : dc->measureTabbedText(line, tabStop);
    widths.push_back(w);
    if (w > widest) {
      widest = w;
      widestChars = static_cast<int32_t>(line.size());
    }
  }
  const int32_t totalHeight = lineHeight * static_cast<int32_t>(lines.size());
  int32_t textHeight = static_cast<int32_t>(totalHeight / v);
  int32_t textWidth = static_cast<int32_t>(widest / h);
  double squeeze = 1;
  // When drawing, the text is fitted to the stored box width. With h = 0.5, boxWidth = 400 and a
  // widest line of 160 device units, squeeze is 200 / 160 = 1.25.
  if (drawing && boxWidth != 0 && widest > 0) {
    boxWidth = std::abs(boxWidth);
    textWidth = boxWidth;
    squeeze = h * boxWidth / widest;
  } else if (!drawing && (boxWidth < 0.2 * textWidth || boxWidth > 4.0 * textWidth) && widestChars > 0) {
    // Layout replaces a stored width that is out of proportion to the text. For a measured width
    // of 1000, values from 200 to 4000 stay; 0 and negative values fall below the limit and are
    // measured again. The minus sign marks the result as automatic.
    boxWidth = -static_cast<int32_t>((1 + 0.001 / widestChars) * textWidth);
  }
  int32_t w = textWidth;
  int32_t ht = textHeight;
  if (rotation != 0) std::swap(w, ht);
  int32_t marginV = 0;
  int32_t marginH = 0;
  if (inBox != 0) {
    const double lineUnits = lineHeight / v;
    // The margin is rounded to whole device units and then turned back into graph units. With v =
    // 0.5 and a line height of 16, lineUnits is 32, and 302 * 0.5 = 151 gives a margin of 302.
    marginV = static_cast<int32_t>(std::lround((300 + lineUnits * 0.0625) * v) / v);
    marginH = static_cast<int32_t>(std::lround((300 + lineUnits * 0.25) * h) / h);
    if (rotation != 0) std::swap(marginV, marginH);
    ht += 2 * marginV;
    w += 2 * marginH;
  }
  width = w;
  height = ht;

  Graph* graph = parentGraph();
  if (graph != nullptr && placement != 4) {
    const GrAttributes* a = graph->attributes();
    const double frameHeight = a != nullptr ? a->frameHeight : 300;
    // With a frame height of 300 the gap is 1200 graph units before the member scale is applied.
    const int32_t gap =
        static_cast<int32_t>(400 * frameHeight / 100 * graph->memberScaleFactor()) + (inBox != 0 ? marginV / 4 : 0);
    switch (placement) {
      case 3:
        // Negative y lies above the graph. The minimum keeps the label at least 0.3 of a line
        // above the top edge even if the outer box reaches less far.
        y = std::min(graph->outerBox(3), static_cast<int32_t>(-0.3 * lineHeight / v)) - height - gap;
        x = (graph->width - width) / 2;
        break;
      case 2:
        y = graph->outerBox(2) + gap;
        x = (graph->width - width) / 2;
        break;
      case 0:
        x = graph->outerBox(0) - width - gap;
        y = (graph->height - height) / 2;
        break;
      case 1:
        x = graph->outerBox(1) + gap;
        y = (graph->height - height) / 2;
        break;
      default:
        break;
    }
  }
  if (!drawing || !dc->drawingEnabled()) return;

  int32_t ax = 0;
  int32_t ay = 0;
  absolutePosition(ax, ay);
  int32_t left = static_cast<int32_t>(ax * h);
  int32_t top = static_cast<int32_t>(ay * v);
  int32_t boxW = static_cast<int32_t>(width * h);
  const int32_t boxH = static_cast<int32_t>(height * v);
  double spacing = 1;
  if (squeeze != 1 && widestChars > 0) {
    const double n = widestChars;
    // A misfit of about one character is left alone: with 10 characters a squeeze of 1.1 gives
    // spacing 1, and 1.65 gives 1.5. For a single character the lower branch divides by zero, and
    // the infinite result is capped at 1.
    spacing = squeeze > 1 ? std::max(squeeze / (1 + 1 / n), 1.0) : std::min(squeeze / (1 - 1 / n), 1.0);
    // The box gives up the width the scaled text leaves, half on each side.
    const int32_t filled = static_cast<int32_t>(widest * spacing) + 2 * static_cast<int32_t>(marginH * h);
    const int32_t spare = (rotation == 0 ? boxW : boxH) - filled;
    if (rotation == 0 && spare > 0) {
      left += spare / 2;
      boxW -= spare;
    }
  }
  if (inBox != 0) {
    GraphBrush brush;
    brush.createSolid(fillColour, dc);
    brush.select(*dc);
    const GrAttributes* a = graph != nullptr ? graph->attributes() : nullptr;
    GraphPen pen(kPenSolid, std::max<int32_t>(a != nullptr ? a->frameLineWidth : 1, 1), frameColour, dc, false);
    dc->rectangle(left, top, left + boxW, top + boxH);
  }
  const int32_t insideH = static_cast<int32_t>(marginH * h);
  const int32_t insideV = static_cast<int32_t>(marginV * v);
  const int32_t available = rotation == 0 ? boxW - 2 * insideH : boxH - 2 * insideV;
  int32_t along = 0;
  for (size_t i = 0; i < lines.size(); ++i, along += lineHeight) {
    if (lines[i].empty()) continue;
    double lineSpacing = spacing;
    // In a text of several lines a shorter line is narrowed only if it does not fit by itself.
    // With 200 units available, a line of 150 keeps spacing 1 and one of 240 gets 0.83.
    if (spacing != 1 && lines.size() > 1 && widths[i] < widest && widths[i] > 0)
      lineSpacing = std::min(static_cast<double>(available) / widths[i], 1.0);
    const int32_t drawn = static_cast<int32_t>(widths[i] * lineSpacing);
    int32_t shift = 0;
    if (justification == 2) shift = (available - drawn) / 2;
    if (justification == 1) shift = available - drawn;
    // A line wider than the room starts at the margin instead of before it.
    shift = std::max(shift, 0);
    int32_t px = left + insideH + shift;
    int32_t py = top + insideV + along;
    if (rotation == -1) {
      // Reads upwards: the first line at the left, its start at the bottom.
      px = left + insideH + along;
      py = top + boxH - insideV - shift;
    } else if (rotation == 1) {
      // Reads downwards: the first line is at the right and its start at the top.
      px = left + boxW - insideH - along;
      py = top + insideV + shift;
    }
    dc->drawKernedText(px, py, lines[i], tabStop, escapement, lineSpacing);
  }
}

}  // namespace tamrix
