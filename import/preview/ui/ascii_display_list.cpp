#include "import/preview/ui/ascii_display_list.h"

#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"
#include "platform/draw/canvas.h"
#include "platform/ui/ui_port.h"

namespace tamrix::importui {
namespace {

constexpr int32_t kScreenDpi = 96;

draw::Rgb rgbOf(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}
GridRgb gridRgb(draw::Rgb c) { return {c.r, c.g, c.b}; }
draw::Rgb drawRgb(GridRgb c) {
  return {static_cast<uint8_t>(std::clamp(c.red, 0, 255)), static_cast<uint8_t>(std::clamp(c.green, 0, 255)),
          static_cast<uint8_t>(std::clamp(c.blue, 0, 255))};
}

struct Colours {
  draw::Rgb text, window, face, shadow, highlightText, light;
};

Colours coloursOf(const QWidget& w) {
  const QPalette& p = w.palette();
  return {rgbOf(p.color(QPalette::WindowText)),      rgbOf(p.color(QPalette::Base)),
          rgbOf(p.color(QPalette::Button)),          rgbOf(p.color(QPalette::Dark)),
          rgbOf(p.color(QPalette::HighlightedText)), rgbOf(p.color(QPalette::Light))};
}

// The grid's fixed-pitch font: 8 points, no face, the modern family.
draw::FontSpec gridFontSpec() {
  return {"Courier New", static_cast<double>(draw::pointsToPixels(8, kScreenDpi)), 400, false};
}
// The ruler and line numbers: "arial" at 7 points.
draw::FontSpec stripFontSpec() {
  return {"Arial", static_cast<double>(draw::pointsToPixels(7, kScreenDpi)), 400, false};
}

GridScroll gridScrollOf(gui::ScrollCode code) {
  switch (code) {
    case gui::ScrollCode::LineBack: return GridScroll::LineBack;
    case gui::ScrollCode::LineAhead: return GridScroll::LineAhead;
    case gui::ScrollCode::PageBack: return GridScroll::PageBack;
    case gui::ScrollCode::PageAhead: return GridScroll::PageAhead;
    case gui::ScrollCode::Start: return GridScroll::Start;
    case gui::ScrollCode::End: return GridScroll::End;
    default: return GridScroll::Track;
  }
}

// A raised cell: a light line inside the left and top edges and the shadow
// line on the right and bottom.
void drawRaised(draw::Canvas& canvas, double x, double y, double w, double h, const Colours& c) {
  canvas.fillRect({x, y, w, h}, c.face);
  canvas.setPen({c.light, 1});
  canvas.drawLine(x + 1.5, y + 1, x + 1.5, y + h - 1);
  canvas.drawLine(x + 1, y + 1.5, x + w - 1, y + 1.5);
  canvas.setPen({c.shadow, 1});
  canvas.drawLine(x + w - 0.5, y, x + w - 0.5, y + h);
  canvas.drawLine(x, y + h - 0.5, x + w, y + h - 0.5);
}

}  // namespace

GridStrip::GridStrip(AsciiDisplayList& grid, Kind kind, QWidget* parent)
    : gui::PaneWidget(parent), grid_(grid), kind_(kind) {
  setScrollBarsShown(false, false);
}

void GridStrip::onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
                        Qt::KeyboardModifiers keys) {
  // The ruler passes every mouse action on; the column header presses.
  if (kind_ == Kind::Ruler || (kind_ == Kind::ColumnHeader && action != gui::MouseAction::Move &&
                               action != gui::MouseAction::Release))
    grid_.onMouse(action, button, at, keys);
}

void GridStrip::paintPane(draw::Canvas& canvas, const gui::Rect&) {
  const Colours c = coloursOf(*this);
  const PreviewGridLayout& layout = grid_.layout();
  const double w = width(), h = height();
  canvas.fillRect({0, 0, w, h}, c.face);
  if (grid_.preview().state() == kPreviewLoading) return;
  const int32_t cw = layout.charWidth(), lh = layout.lineHeight();
  switch (kind_) {
    case Kind::Ruler: {
      canvas.setFont(stripFontSpec());
      canvas.setTextColour(c.text);
      canvas.setPen({c.text, 1});
      int32_t position = layout.offset() / cw;
      for (double x = 1; x < w; x += cw, ++position) {
        if (position % 5 != 0) {
          canvas.drawLine(x + 0.5, h, x + 0.5, h - h / 4);
          continue;
        }
        canvas.fillRect({x, h - (h / 2 - 1), 2, h / 2 - 1}, c.text);
        const std::string label = std::to_string(position);
        const double tw = draw::measureTextWidth(stripFontSpec(), label);
        canvas.drawText(std::max(0.0, x + 1 - tw / 2), 0, label);
      }
      return;
    }
    case Kind::ColumnHeader: {
      IDataPreview& preview = grid_.preview();
      canvas.setFont(grid_.gridFont());
      canvas.setTextColour(c.text);
      double x = 2 - layout.offset();
      for (int32_t col = 0; col < layout.columnCount() && x < w; ++col) {
        const int32_t column = layout.firstColumn() + col;
        const double cellWidth = (std::max(preview.columnWidth(column), 0) + 1) * cw;
        if (col == grid_.selectedColumn()) {
          canvas.fillRect({x, 0, cellWidth, h}, c.shadow);
          canvas.setPen({c.text, 1});
          canvas.drawLine(x + 0.5, 0, x + 0.5, h);
          canvas.drawLine(x, 0.5, x + cellWidth, 0.5);
        } else {
          drawRaised(canvas, x, 0, cellWidth, h, c);
        }
        const char* text = preview.cellText(0, column);
        if (text != nullptr) {
          const double tw = draw::measureTextWidth(grid_.gridFont(), text);
          const double tx =
              preview.justification(column) == 'L' ? x + 2 : std::max(x + 2, x + (cellWidth - tw) / 2);
          canvas.drawText(tx, lh / 4.0, text);
        }
        x += cellWidth;
      }
      if (x < w) drawRaised(canvas, x, 0, w - x, h, c);
      return;
    }
    case Kind::RowHeader: {
      IDataPreview& preview = grid_.preview();
      canvas.setFont(grid_.gridFont());
      canvas.setTextColour(c.text);
      const int32_t first = layout.firstVisibleRow();
      const int32_t skipped = layout.headerRowsSkipped();
      auto labelOf = [&](int32_t r) {
        const char* t = preview.cellText(skipped + r, layout.firstColumn());
        return std::string(t != nullptr ? t : "");
      };
      int32_t r = first;
      while (r < layout.dataRows() && r < first + layout.visibleRows() + 1) {
        std::string label = labelOf(r);
        if (r == first && label.empty() && r > 0) label = labelOf(r - 1);
        int32_t end = r + 1;
        while (end < layout.dataRows() && end < first + layout.visibleRows() + 1 && labelOf(end).empty())
          ++end;
        const double y = (r - first) * lh;
        drawRaised(canvas, 0, y, w, (end - r) * lh, c);
        const double tw = draw::measureTextWidth(grid_.gridFont(), label);
        canvas.drawText((w - tw) / 2, y, label);
        r = end;
      }
      return;
    }
    case Kind::Corner: drawRaised(canvas, 0, 0, w, h, c); return;
    case Kind::LineNumbers: {
      canvas.setFont(stripFontSpec());
      canvas.setTextColour(c.text);
      canvas.setPen({c.text, 1});
      const double textHeight = draw::measureFontMetrics(stripFontSpec()).height;
      for (int32_t k = 1; k <= layout.visibleRows() && k * lh < h; ++k) {
        const double y = k * lh + 0.5;
        canvas.drawLine(w - 4, y, w, y);
        const std::string label = std::to_string(k + layout.firstVisibleRow());
        const double tw = draw::measureTextWidth(stripFontSpec(), label);
        canvas.drawText(w - 5 - tw, y - textHeight / 2, label);
      }
      return;
    }
  }
}

AsciiDisplayList::AsciiDisplayList(IDataPreview& preview, ReadSpec& spec, DataDisplayParent& parent,
                                   int32_t gridId, StripIds strips)
    : preview_(preview),
      spec_(spec),
      parent_(parent),
      gridId_(gridId),
      strips_(strips),
      font_(gridFontSpec()) {
  const double zero = draw::measureTextWidth(font_, "0");
  const draw::FontMetrics metrics = draw::measureFontMetrics(font_);
  layout_.setMetrics(static_cast<int32_t>(std::lround(zero)),
                     static_cast<int32_t>(std::lround(metrics.height)));
  setScrollBarsShown(false, false);
}

AsciiDisplayList::~AsciiDisplayList() = default;

void AsciiDisplayList::attachTo(QWidget* placeholder) {
  if (placeholder == nullptr) return;
  setParent(placeholder->parentWidget());
  setGeometry(placeholder->geometry());
  placeholder->hide();
  show();
}

GridStrip* AsciiDisplayList::attachStrip(QWidget* placeholder, GridStrip::Kind kind) {
  if (placeholder == nullptr) return nullptr;
  auto* strip = new GridStrip(*this, kind, placeholder->parentWidget());
  strip->setGeometry(placeholder->geometry());
  placeholder->hide();
  strip->show();
  return strip;
}

GridStrip* AsciiDisplayList::strip(GridStrip::Kind kind) const {
  switch (kind) {
    case GridStrip::Kind::Ruler: return ruler_;
    case GridStrip::Kind::ColumnHeader: return columnHeader_;
    case GridStrip::Kind::RowHeader: return rowHeader_;
    case GridStrip::Kind::Corner: return corner_;
    case GridStrip::Kind::LineNumbers: return lineNumbers_;
  }
  return nullptr;
}

void AsciiDisplayList::syncBars() {
  const bool vertical = layout_.verticalBarShown();
  const bool horizontal = layout_.horizontalMaximum() > 0;
  if (vertical != verticalBarShown() || horizontal != horizontalBarShown())
    setScrollBarsShown(horizontal, vertical);
  verticalBar()->setRange(0, layout_.verticalMaximum());
  verticalBar()->setPageStep(std::max(layout_.visibleRows(), 1));
  verticalBar()->setValue(layout_.firstVisibleRow());
  horizontalBar()->setRange(0, layout_.horizontalMaximum());
  horizontalBar()->setPageStep(std::max(layout_.clientWidth(), 1));
  horizontalBar()->setSingleStep(layout_.charWidth());
  horizontalBar()->setValue(layout_.offset());
}

void AsciiDisplayList::rebuild(int32_t modeBits, int32_t baseline) {
  // The bars take room from the client: lay out, show the bars it needs,
  // and lay out again in the room left.
  const gui::Rect before = clientRect();
  layout_.setClientSize(before.width, before.height);
  layout_.rebuild(preview_, modeBits);
  syncBars();
  const gui::Rect after = clientRect();
  if (after.width != before.width || after.height != before.height) {
    layout_.setClientSize(after.width, after.height);
    layout_.rebuild(preview_, modeBits);
    syncBars();
  }
  if ((modeBits & kPreviewUndivided) != 0 && spec_.fieldType == 1 && spec_.binaryFile == 0) {
    breaks_.takeFromSpec(spec_, baseline != 0);
    parent_.columnBreaksChanged(breaks_.differsFromBaseline());
  } else {
    std::vector<int32_t> positions;
    int32_t at = 0;
    for (int32_t col = 0; col < layout_.columnCount(); ++col) {
      at += std::max(preview_.columnWidth(layout_.firstColumn() + col), 0) + layout_.gap();
      positions.push_back(at);
    }
    breaks_.setPlain(positions);
  }
  update();
}

void AsciiDisplayList::onResized(int32_t, int32_t) {
  const gui::Rect r = clientRect();
  layout_.setClientSize(r.width, r.height);
}

void AsciiDisplayList::invalidateStrips() {
  for (GridStrip* s : {ruler_, columnHeader_, rowHeader_, corner_, lineNumbers_})
    if (s != nullptr) s->update();
}

void AsciiDisplayList::moveWithStrips(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  const QPoint shift(x - this->x(), y - this->y());
  setGeometry(x, y, width, height);
  for (GridStrip* s : {ruler_, columnHeader_, rowHeader_, corner_, lineNumbers_}) {
    if (s == nullptr) continue;
    s->move(s->pos() + shift);
    if (repaint) s->update();
  }
  if (repaint) update();
}

void AsciiDisplayList::setColumnBreaks(const std::vector<int32_t>& breaks) {
  breaks_.setPlain(breaks);
  update();
}

void AsciiDisplayList::restoreBreaks() {
  breaks_.restoreBreaks();
  parent_.columnBreaksChanged(breaks_.differsFromBaseline());
  update();
}

int32_t AsciiDisplayList::boundaryAt(int32_t x) const {
  const int32_t cw = std::max(layout_.charWidth(), 1);
  const int32_t shifted = x + layout_.offset() + cw / 2;
  return shifted >= 0 ? shifted / cw : -((cw - 1 - shifted) / cw);
}

void AsciiDisplayList::followDrag(int32_t x) {
  const int32_t limit = std::min(layout_.totalWidthChars() * layout_.charWidth(), clientRect().width);
  dragX_ = std::clamp(x, 0, std::max(limit, 0));
}

void AsciiDisplayList::editBreaks(gui::MouseAction action, int32_t x) {
  const int32_t total = layout_.totalWidthChars();
  const int32_t b = boundaryAt(x);
  switch (action) {
    case gui::MouseAction::Press: {
      const ColumnBreakEditor::PressResult result = breaks_.press(b, total);
      if (result == ColumnBreakEditor::PressResult::Outside) return;
      if (breaks_.isFollowing()) followDrag(x);
      update();
      ui::setStatusText(result == ColumnBreakEditor::PressResult::EndOfLine ? "End of line breaks cannot be moved"
                                                                            : "");
      return;
    }
    case gui::MouseAction::Move:
      if (!breaks_.isFollowing()) return;
      followDrag(x);
      update();
      return;
    case gui::MouseAction::Release:
      (void)breaks_.release(b, total);
      parent_.columnBreaksChanged(breaks_.differsFromBaseline());
      dragX_ = -1;
      update();
      return;
    case gui::MouseAction::DoubleClick:
      if (breaks_.doubleClick(b, total)) {
        parent_.columnBreaksChanged(breaks_.differsFromBaseline());
        update();
      }
      return;
  }
}

void AsciiDisplayList::scrollRowsBy(int32_t rows) {
  layout_.scrollRowsBy(rows);
  syncBars();
  update();
  invalidateStrips();
}

void AsciiDisplayList::onScroll(bool vertical, gui::ScrollCode code, int32_t position) {
  if (code == gui::ScrollCode::EndScroll) return;
  if (vertical)
    layout_.scrollVertical(gridScrollOf(code), position);
  else
    layout_.scrollHorizontal(gridScrollOf(code), position);
  syncBars();
  update();
  invalidateStrips();
}

void AsciiDisplayList::selectColumn(int32_t column, int32_t notify) {
  const int32_t previous = selected_;
  selected_ = column;
  if (parent_.columnSelected(column, notify) == 0) {
    selected_ = previous;
    return;
  }
  update();
  invalidateStrips();
}

void AsciiDisplayList::onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
                               Qt::KeyboardModifiers) {
  if (preview_.state() == kPreviewLoading) return;
  if (layout_.isEditing()) {
    if (action == gui::MouseAction::Move || button == ui::MouseButton::Left) editBreaks(action, at.x);
    return;
  }
  if (action != gui::MouseAction::Press || button != ui::MouseButton::Left) return;
  selectColumn(layout_.columnAt(preview_, at.x), 1);
}

void AsciiDisplayList::paintPane(draw::Canvas& canvas, const gui::Rect&) {
  const Colours c = coloursOf(*this);
  const bool editing = layout_.isEditing();
  const draw::Rgb background = editing ? c.window : c.face;
  const gui::Rect client = clientRect();
  canvas.fillRect({0, 0, double(width()), double(height())}, background);
  if (preview_.state() == kPreviewLoading || preview_.state() == kPreviewEmpty) return;
  canvas.setFont(font_);
  const int32_t cw = layout_.charWidth(), lh = layout_.lineHeight();
  const draw::Rgb dimmed = drawRgb(dimmedHeaderColour(gridRgb(c.text), gridRgb(background)));
  const int32_t first = layout_.firstVisibleRow();
  const int32_t maxChars = client.width / cw + 1;
  for (int32_t r = first; r < layout_.dataRows() && r < first + layout_.visibleRows(); ++r) {
    const double y = (r - first) * lh;
    const bool header = layout_.isHeaderRow(preview_, r);
    int32_t left = 0;
    for (int32_t col = 0; col < layout_.columnCount() && left * cw - layout_.offset() < client.width; ++col) {
      const int32_t column = layout_.firstColumn() + col;
      const int32_t widthChars = std::max(preview_.columnWidth(column), 0);
      const char* text = preview_.cellText(layout_.headerRowsSkipped() + r, column);
      const bool selected = hasColumnHeader() && col == selected_;
      if (selected) {
        const double x = left * cw - layout_.offset();
        canvas.fillRect({x, y, double((widthChars + 1) * cw), double(client.height) - y}, c.shadow);
      }
      if (text != nullptr && *text != '\0') {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        const CellPlacement place =
            layout_.placeCell(left, widthChars, length, preview_.justification(column) == 'L');
        const int32_t shown = std::min(length - place.skipped, maxChars);
        if (shown > 0) {
          canvas.setTextColour(selected ? c.highlightText : header ? dimmed : c.text);
          canvas.drawText(place.x, y, std::string_view(text + place.skipped, static_cast<size_t>(shown)));
        }
      }
      left += layout_.gap() + widthChars;
    }
  }
  canvas.setPen({c.text, 1});
  for (const ColumnBreak& b : breaks_.breaks()) {
    const int32_t x = b.position * cw - layout_.offset();
    if (x < 0 || x >= client.width) continue;
    canvas.drawLine(x + 0.5, 0, x + 0.5, client.height);
  }
  if (dragX_ >= 0) {
    // Dotted and inverted over the background, at the nearest boundary.
    const int32_t x = boundaryAt(dragX_) * cw - layout_.offset();
    const draw::Rgb inverse{static_cast<uint8_t>(~(c.text.r ^ background.r)),
                            static_cast<uint8_t>(~(c.text.g ^ background.g)),
                            static_cast<uint8_t>(~(c.text.b ^ background.b))};
    for (int32_t y = 1; y < client.height; y += 2) canvas.fillRect({double(x), double(y), 1, 1}, inverse);
  }
  const int32_t totalPixels = layout_.totalWidthChars() * cw - layout_.offset();
  if (editing && totalPixels < client.width) {
    const double x = totalPixels + 1;
    const draw::Point area[] = {{x, 0},
                                {double(client.width), 0},
                                {double(client.width), double(client.height)},
                                {x, double(client.height)}};
    canvas.hatchPolygon(area, draw::Hatch::BackwardDiagonal,
                        drawRgb(hatchColour(gridRgb(c.text), gridRgb(background))));
  }
}

}  // namespace tamrix::importui
